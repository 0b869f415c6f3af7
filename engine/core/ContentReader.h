// Reads content files (JSON) with exact complaints: a broken file stops the game at load with the
// file, the field and what is wrong, e.g.
//   assets/trucks.json: trucks[3].mass: expected a number from 500 to 60000, found "heavy"
#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& field, const std::string& problem);
    std::string file, field, problem;
};

/// One JSON value and where it sits in its file. Readers of members and elements carry the path
/// along, so every complaint names the exact field.
class ContentReader {
public:
    static constexpr size_t maxFileSize = 8 * 1024 * 1024;  ///< bytes
    static constexpr int maxDepth = 64;                     ///< lists and objects inside each other
    static constexpr size_t maxEntries = 2000;              ///< of a list, unless its reader says otherwise

    /// Parses the file; a missing, special or oversized file, bad JSON, a number out of range or
    /// nesting deeper than maxDepth is a ContentError naming the file.
    static ContentReader Load(const std::string& path);
    static ContentReader Parse(const std::string& text, const std::string& file);

    ContentReader Member(const std::string& name) const;  ///< required
    bool Has(const std::string& name) const;
    /// The elements of a required array, from `minCount` to `maxCount` of them.
    std::vector<ContentReader> Elements(size_t minCount = 0, size_t maxCount = maxEntries) const;
    std::vector<ContentReader> Elements(const std::string& name, size_t minCount = 0, size_t maxCount = maxEntries) const {
        return Member(name).Elements(minCount, maxCount);
    }

    double Number(double min, double max) const;
    float Float(const std::string& name, float min, float max) const;
    float Float(const std::string& name, float min, float max, float fallback) const;
    int Int(const std::string& name, int min, int max) const;
    int Int(const std::string& name, int min, int max, int fallback) const;
    bool Bool(const std::string& name, bool fallback) const;
    std::string String(const std::string& name) const;  ///< required, not empty
    std::string String(const std::string& name, const std::string& fallback) const;
    /// [x, y, z], each within its range.
    Vec3 Vector3(const std::string& name, float limit = 1e5f) const;
    Vec3 Vector3(const std::string& name, Vec3 fallback, float limit = 1e5f) const;
    /// [r, g, b] or [r, g, b, a], 0 to 1.
    Vec4 Color(const std::string& name, Vec4 fallback) const;

    /// Stops with a complaint about this value.
    [[noreturn]] void Fail(const std::string& problem) const;

    const std::string& File() const { return *file_; }
    const std::string& Path() const { return path_; }
    const nlohmann::json& Json() const { return *json_; }

private:
    ContentReader(std::shared_ptr<nlohmann::json> root, const nlohmann::json* json, std::shared_ptr<std::string> file,
                  std::string path)
        : root_(std::move(root)), json_(json), file_(std::move(file)), path_(std::move(path)) {}
    std::string Found() const;

    std::shared_ptr<nlohmann::json> root_;  ///< keeps the document alive for the readers made from it
    const nlohmann::json* json_;
    std::shared_ptr<std::string> file_;
    std::string path_;
};

}  // namespace engine
