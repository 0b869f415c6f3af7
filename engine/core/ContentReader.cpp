/*
 * Turns JSON text into checked values, and any mismatch into a ContentError that names file, field
 * and problem. Load reads the file and hands it to Parse, which builds the document and returns a
 * reader for its root. Member and Elements step down to child readers that share the same document
 * and extend the path. The typed getters go through Member, check the kind and range, and throw by
 * way of Fail. Getters with a fallback use it just for an absent name; a value that is present but
 * wrong still throws.
 */
#include "engine/core/ContentReader.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace engine {

// An empty field drops the middle part: "a.json: is missing" against "a.json: trucks[3].mass: is
// missing".
ContentError::ContentError(const std::string& f, const std::string& fld, const std::string& p)
    : std::runtime_error(f + ": " + (fld.empty() ? "" : fld + ": ") + p), file(f), field(fld), problem(p) {}

ContentReader ContentReader::Load(const std::string& path) {
    std::string problem;
    std::optional<std::string> text = ReadRegularFile(path, maxFileSize, problem);
    if (!text) throw ContentError(path, "", problem);
    return Parse(*text, path);
}

ContentReader ContentReader::Parse(const std::string& text, const std::string& file) {
    // Load has already limited the file's size; this covers text handed straight to Parse. Exactly
    // maxFileSize bytes still pass.
    if (text.size() > maxFileSize)
        throw ContentError(file, "", Str("is ", text.size(), " bytes, more than ", maxFileSize));
    auto root = std::make_shared<nlohmann::json>();
    // The parser itself keeps its own stack; the limit keeps every later walk over the document
    // (reading, freeing) shallow.
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The root list or object has depth 0, so 64 levels (depths 0 to 63) pass and the 65th
        // throws. ContentError is not one of nlohmann's exceptions, so it leaves through the
        // handlers below unchanged.
        if (depth >= maxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                 event == nlohmann::json::parse_event_t::array_start))
            throw ContentError(file, "", Str("nests lists and objects more than ", maxDepth, " deep"));
        return true;
    };
    try {
        *root = nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", Str("is not valid JSON (byte ", e.byte, ")"));
    } catch (const nlohmann::json::out_of_range& e) {
        // nlohmann's text ends in the number as written: "... number overflow parsing '1e400'".
        std::string what = e.what();
        // Keeps the part from the first quote on, so the complaint ends in ": '1e400'" without the
        // library's own wording.
        std::size_t quote = what.find('\'');
        throw ContentError(file, "",
                           "holds a number too large to read" + (quote == std::string::npos ? "" : ": " + what.substr(quote)));
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file, "", Str("cannot be read as JSON (", e.what(), ")"));
    }
    // Taken before root is moved into the reader, since the moved-from pointer would be empty. The
    // address stays good because the document itself does not move.
    const nlohmann::json* json = root.get();
    return ContentReader(std::move(root), json, std::make_shared<std::string>(file), "");
}

void ContentReader::Fail(const std::string& problem) const { throw ContentError(*file_, path_, problem); }

std::string ContentReader::Found() const {
    // Lists and objects are described, never dumped: that would walk the whole value.
    if (json_->is_array()) return Str("found a list of ", json_->size(), json_->size() == 1 ? " entry" : " entries");
    if (json_->is_object()) return Str("found an object of ", json_->size(), json_->size() == 1 ? " member" : " members");
    // The replace handler makes dump substitute invalid UTF-8 instead of throwing while a
    // complaint is being put together.
    std::string dumped = json_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A dump of up to 40 bytes stays whole; a longer one becomes 37 bytes and three dots, again
    // 40.
    if (dumped.size() > 40) dumped = dumped.substr(0, 37) + "...";
    return "found " + dumped;
}

bool ContentReader::Has(const std::string& name) const { return json_->is_object() && json_->contains(name); }

ContentReader ContentReader::Member(const std::string& name) const {
    // "mass" under "trucks[3]" gives "trucks[3].mass"; at the root, where path_ is empty, it is
    // just "mass".
    std::string path = path_.empty() ? name : path_ + "." + name;
    // A value of the wrong kind is reported at this reader's own path, a missing member at the
    // path it would have had.
    if (!json_->is_object()) Fail("expected an object with \"" + name + "\", " + Found());
    auto it = json_->find(name);
    if (it == json_->end()) throw ContentError(*file_, path, "is missing");
    return ContentReader(root_, &*it, file_, path);
}

std::vector<ContentReader> ContentReader::Elements(size_t minCount, size_t maxCount) const {
    // Kind and count are checked before any reader is made, so an overlong list costs no
    // allocations.
    if (!json_->is_array()) Fail("expected a list, " + Found());
    if (json_->size() < minCount) Fail(Str("expected at least ", minCount, " entries, found ", json_->size()));
    if (json_->size() > maxCount) Fail(Str("expected at most ", maxCount, " entries, found ", json_->size()));
    std::vector<ContentReader> out;
    for (size_t i = 0; i < json_->size(); ++i) out.push_back(ContentReader(root_, &(*json_)[i], file_, Str(path_, "[", i, "]")));
    return out;
}

double ContentReader::Number(double min, double max) const {
    if (!json_->is_number()) Fail(Str("expected a number from ", min, " to ", max, ", ", Found()));
    double v = json_->get<double>();
    // Both bounds are themselves allowed. The isfinite test is needed besides them, as NaN
    // compares false with either bound.
    if (!std::isfinite(v) || v < min || v > max) Fail(Str("expected a number from ", min, " to ", max, ", ", Found()));
    return v;
}

float ContentReader::Float(const std::string& name, float min, float max) const {
    return static_cast<float>(Member(name).Number(min, max));
}

float ContentReader::Float(const std::string& name, float min, float max, float fallback) const {
    // The fallback is returned as it is, without a range check. A member set to null counts as
    // present, so it fails instead of falling back.
    return Has(name) ? Float(name, min, max) : fallback;
}

int ContentReader::Int(const std::string& name, int min, int max) const {
    ContentReader m = Member(name);
    // Goes by how the number is written: 3 passes, while 3.0 is stored as floating point and
    // refused.
    if (!m.json_->is_number_integer()) m.Fail(Str("expected a whole number from ", min, " to ", max, ", ", m.Found()));
    // The range check comes before the cast, so 5000000000 is a complaint and never an overflowing
    // conversion.
    return static_cast<int>(m.Number(min, max));
}

int ContentReader::Int(const std::string& name, int min, int max, int fallback) const {
    return Has(name) ? Int(name, min, max) : fallback;
}

bool ContentReader::Bool(const std::string& name, bool fallback) const {
    if (!Has(name)) return fallback;
    ContentReader m = Member(name);
    if (!m.json_->is_boolean()) m.Fail("expected true or false, " + m.Found());
    return m.json_->get<bool>();
}

std::string ContentReader::String(const std::string& name) const {
    ContentReader m = Member(name);
    // An empty text is refused like a wrong kind, also in the overload with a fallback.
    if (!m.json_->is_string() || m.json_->get<std::string>().empty()) m.Fail("expected a text, " + m.Found());
    return m.json_->get<std::string>();
}

std::string ContentReader::String(const std::string& name, const std::string& fallback) const {
    return Has(name) ? String(name) : fallback;
}

Vec3 ContentReader::Vector3(const std::string& name, float limit) const {
    ContentReader m = Member(name);
    if (!m.json_->is_array() || m.json_->size() != 3) m.Fail("expected [x, y, z], " + m.Found());
    // Reading through Elements gives each axis its own path, so a bad y in "offset" is reported as
    // "offset[1]".
    auto e = m.Elements();
    return {static_cast<float>(e[0].Number(-limit, limit)), static_cast<float>(e[1].Number(-limit, limit)),
            static_cast<float>(e[2].Number(-limit, limit))};
}

Vec3 ContentReader::Vector3(const std::string& name, Vec3 fallback, float limit) const {
    return Has(name) ? Vector3(name, limit) : fallback;
}

Vec4 ContentReader::Color(const std::string& name, Vec4 fallback) const {
    if (!Has(name)) return fallback;
    ContentReader m = Member(name);
    if (!m.json_->is_array() || (m.json_->size() != 3 && m.json_->size() != 4))
        m.Fail("expected [r, g, b] or [r, g, b, a] from 0 to 1, " + m.Found());
    auto e = m.Elements();
    // With three entries the loop leaves c[3] as set here.
    Vec4 c{1};
    for (size_t i = 0; i < e.size(); ++i) c[static_cast<int>(i)] = static_cast<float>(e[i].Number(0, 1));
    return c;
}

}  // namespace engine
