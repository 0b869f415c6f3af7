// What the Prefs tests share: a fresh data folder per test, raw file bytes, and a second
// connection to look at what is really in the store.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine::prefstest {

inline std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A second, independent connection to a store file, to look at what is really on disk.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close_v2(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    /// First column of the first row as text, or "<none>".
    std::string Scalar(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string result = "<none>";
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
        return result;
    }
    int StoredKeys(const std::vector<std::string>& keys) {
        int found = 0;
        for (const std::string& key : keys) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) ++found;
            sqlite3_finalize(stmt);
        }
        return found;
    }

private:
    sqlite3* db = nullptr;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        Log::ClearCaptured();
        dir = MakeTempDir();
    }
    void TearDown() override {
        Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
    }
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(dir)) {
            std::string name = item.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string LoggedText() {
        std::string text;
        for (const LogLine& line : Log::Captured()) text += line.text + "\n";
        return text;
    }
    bool LoggedError(const std::vector<std::string>& fragments) const {
        for (const LogLine& line : Log::Captured()) {
            if (line.level != LogLevel::Error) continue;
            bool all = true;
            for (const std::string& fragment : fragments) all = all && line.text.find(fragment) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::string dir;
};

}  // namespace engine::prefstest
