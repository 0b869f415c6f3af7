/*
 * Holds string settings in two maps, one for the file and one for this run's overrides, and
 * converts them to numbers or flags on request. Load checks the file and passes its text to Read,
 * which fills the file map through inih and OnEntry. Lookups try the overrides first, then the
 * file, then the caller's fallback. Set changes the file map and has Save write all of it out
 * again, so overrides never reach the disk.
 */
#include "engine/core/Settings.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct SettingsState {
    std::string path;
    std::map<std::string, std::string> file;       // what settings.ini holds
    std::map<std::string, std::string> overrides;  // this run's command line
};
SettingsState& S() {
    static SettingsState s;
    return s;
}

struct ParseContext {
    std::map<std::string, std::string>* values;
    std::vector<std::string>* problems;
};

// inih hands over every key with its section; keys outside a section are ours, keys inside
// one are named "section.key" so a hand-edited file with sections still reads sensibly.
int OnEntry(void* user, const char* section, const char* name, const char* value) {
    auto* ctx = static_cast<ParseContext*>(user);
    // Each path returns 1, because inih takes 0 as a failed line and would report it as a syntax
    // error on top of the message added here.
    if (!name || !value) return 1;
    // The joined name is what gets checked and stored: volume under [audio] becomes audio.volume,
    // and the section counts towards the length limit. When a key appears twice, the later value
    // wins.
    std::string key = section && *section ? std::string(section) + "." + name : std::string(name);
    if (!Settings::ValidKey(key) || !Settings::ValidValue(value)) {
        ctx->problems->push_back("settings: \"" + key + "\" skipped: not a valid key or value");
        return 1;
    }
    (*ctx->values)[key] = value;
    return 1;
}

}  // namespace

bool Settings::ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    // The character is taken as unsigned because isalnum is undefined for negative values, which
    // bytes above 0x7f can be in a plain char.
    return std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

bool Settings::ValidValue(const std::string& value) {
    if (value.size() > 4096) return false;
    // Refusing control characters keeps out line breaks, so a value cannot start a second line in
    // the file. Bytes from 0x80 up pass, which lets UTF-8 text through, and an empty value is
    // valid.
    return std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

bool Settings::Load(const std::string& path, std::vector<std::string>& problems) {
    SettingsState& s = S();
    // Remembered before any check, so a later Set can create the file when it does not exist yet.
    s.path = path;
    s.file.clear();
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) return true;
    if (status.type() != fs::file_type::regular) {
        problems.push_back("settings: " + path + " is not a regular file; the defaults are used");
        return false;
    }
    auto size = fs::file_size(path, ec);
    // Checked before reading, so an oversized file is not pulled into memory. With the limit at
    // 65536, a file of exactly that size is still read.
    if (ec || size > maxFileBytes) {
        problems.push_back("settings: " + path + " is larger than " + std::to_string(maxFileBytes) +
                           " bytes; the defaults are used");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back("settings: " + path + " cannot be read; the defaults are used");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Read(text.str(), problems);
    return true;
}

void Settings::Read(const std::string& text, std::vector<std::string>& problems) {
    SettingsState& s = S();
    s.file.clear();
    ParseContext ctx{&s.file, &problems};
    // inih stops at nothing: it reports the first bad line and goes on with the rest.
    int bad = ini_parse_string(text.c_str(), OnEntry, &ctx);
    // Counts syntax errors alone; entries that OnEntry refused have already added their own
    // message.
    if (bad > 0) problems.push_back("settings: " + s.path + " line " + std::to_string(bad) + " is not \"key = value\"");
}

void Settings::Clear() {
    S() = SettingsState{};
}

bool Settings::Has(const std::string& key) {
    return S().overrides.count(key) || S().file.count(key);
}

std::string Settings::Get(const std::string& key, const std::string& fallback) {
    if (auto it = S().overrides.find(key); it != S().overrides.end()) return it->second;
    if (auto it = S().file.find(key); it != S().file.end()) return it->second;
    return fallback;
}

int Settings::GetInt(const std::string& key, int fallback) {
    if (!Has(key)) return fallback;
    std::string text = Get(key);
    int out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12px" parses as 12 but stops at the p, so the fallback is
    // returned. An empty text or a number too large for int sets ec and ends the same way.
    return ec == std::errc() && ptr == text.data() + text.size() ? out : fallback;
}

double Settings::GetNumber(const std::string& key, double fallback) {
    if (!Has(key)) return fallback;
    std::string text = Get(key);
    double out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also accepts "inf" and "nan", hence the extra test for a finite result.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out) ? out : fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    // An absent key gives an empty string, which matches neither list and so ends at the fallback.
    // The comparison is case-sensitive: "True" is not recognised.
    std::string v = Get(key);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

void Settings::Override(const std::string& key, const std::string& value) { S().overrides[key] = value; }

bool Settings::Set(const std::string& key, const std::string& value) {
    if (!ValidKey(key) || !ValidValue(value)) {
        Log::Warning("settings: refused to keep \"" + key + "\": not a valid key or value");
        return false;
    }
    S().file[key] = value;
    // A setting changed by the player is what they want from now on, also over this run's option.
    S().overrides.erase(key);
    // A failed save gives false, but the new value stays in memory and is what Get returns for the
    // rest of the run.
    return Save();
}

const std::string& Settings::FilePath() { return S().path; }

bool Settings::Save() {
    SettingsState& s = S();
    if (s.path.empty()) return true;  // no data folder (tests): kept for this run only
    // Placed beside the real file, so the rename stays within one file system. The old file is
    // left alone until then.
    std::string temp = s.path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "; Dino Haul settings: key = value, one a line\n";
        // The file is rebuilt from the map in key order. A key read from a section comes back as a
        // flat line such as audio.volume = 5.
        for (auto& [k, v] : s.file) out << k << " = " << v << "\n";
        // Buffered output may fail only when it is flushed, so the stream is tested after this.
        // The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            Log::Warning("settings: could not write " + temp + "; the change is kept for this run only");
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, s.path, ec);
    if (ec) {
        Log::Warning("settings: could not replace " + s.path + " (" + ec.message() + ")");
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
