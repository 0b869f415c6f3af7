// Settings that are not the player's progress (hosts of outside services, quality, volumes...):
// a flat `key = value` file, settings.ini in the data folder. The command line may override a
// key for one run; an override wins over the file and is never written back.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

class Settings {
public:
    /// Reads the file; a missing file is an empty one. Lines that cannot be read are skipped,
    /// each reported in `problems` with its line number. Returns false when the file exists but
    /// cannot be read at all (not a regular file, too large, unreadable).
    static bool Load(const std::string& path, std::vector<std::string>& problems);
    /// Replaces the file's values with those of `text`, as Load does with the file's content.
    static void Read(const std::string& text, std::vector<std::string>& problems);
    /// Forgets every value and override, and the file (tests, shutdown).
    static void Clear();

    static bool Has(const std::string& key);
    static std::string Get(const std::string& key, const std::string& fallback = {});
    /// The value as a whole number or a number; the fallback when absent or malformed.
    static int GetInt(const std::string& key, int fallback);
    static double GetNumber(const std::string& key, double fallback);
    /// "1", "true", "yes", "on" and "0", "false", "no", "off"; anything else is the fallback.
    static bool GetBool(const std::string& key, bool fallback);

    /// For this run only (command line): wins over the file, never saved.
    static void Override(const std::string& key, const std::string& value);
    /// Keeps the value and saves the whole file at once (temporary file, then rename), so a
    /// crash leaves either the old file or the new one. False (and logged) when it cannot save.
    static bool Set(const std::string& key, const std::string& value);

    static const std::string& FilePath();
    /// A key is letters, digits, '-', '_' and '.'; a value is one line of printable text.
    static bool ValidKey(const std::string& key);
    static bool ValidValue(const std::string& value);
    static constexpr size_t maxFileBytes = 64 * 1024;

private:
    static bool Save();
};

}  // namespace engine
