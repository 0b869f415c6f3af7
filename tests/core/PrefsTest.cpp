// Tests of Prefs: defaults and type separation, persistence, one transaction per commit, failed
// commits that keep their writes, and damaged store files moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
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
        fs::remove_all(dir, ec);
    }
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
    }
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(dir)) {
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

// How a key can stand before a read, and what each read must give then.
struct ReadCase {
    const char* name;
    std::function<void()> setUp;
    int intRead;
    int intReadWithDefault;  // default passed: -9
    std::string textRead;
    std::string textReadWithDefault;  // default passed: "dflt"
    bool hasKey;
};

std::vector<ReadCase> ReadCases() {
    return {
        {"absent", [] {}, 0, -9, "", "dflt", false},
        {"int", [] { Prefs::SetInt("K", 5); }, 5, 5, "", "dflt", true},
        {"zero int", [] { Prefs::SetInt("K", 0); }, 0, 0, "", "dflt", true},
        {"text", [] { Prefs::SetString("K", "five"); }, 0, -9, "five", "five", true},
        {"empty text", [] { Prefs::SetString("K", ""); }, 0, -9, "", "", true},
        {"text that reads like a number", [] { Prefs::SetString("K", "42"); }, 0, -9, "42", "42", true},
        {"int replaced by text", [] { Prefs::SetInt("K", 5); Prefs::SetString("K", "now text"); }, 0, -9, "now text",
         "now text", true},
        {"text replaced by int", [] { Prefs::SetString("K", "was text"); Prefs::SetInt("K", -7); }, -7, -7, "", "dflt",
         true},
    };
}

enum class Where { MemoryOnly, OpenStore, AfterReopen };

class PrefsReadTest : public PrefsTest, public ::testing::WithParamInterface<Where> {};

TEST_P(PrefsReadTest, ReadsGiveTheValueOfTheirOwnTypeOrTheDefault) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (GetParam() != Where::MemoryOnly) {
            ASSERT_TRUE(Prefs::Open(dir));
        }
        c.setUp();
        if (GetParam() == Where::AfterReopen) Reopen();

        EXPECT_EQ(Prefs::GetInt("K"), c.intRead);
        EXPECT_EQ(Prefs::GetInt("K", -9), c.intReadWithDefault);
        EXPECT_EQ(Prefs::GetString("K"), c.textRead);
        EXPECT_EQ(Prefs::GetString("K", "dflt"), c.textReadWithDefault);
        EXPECT_EQ(Prefs::HasKey("K"), c.hasKey);
        EXPECT_FALSE(Prefs::HasKey("Other"));
    }
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsReadTest, ::testing::Values(Where::MemoryOnly, Where::OpenStore, Where::AfterReopen),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Where::MemoryOnly: return "MemoryOnly";
                                 case Where::OpenStore: return "OpenStore";
                                 case Where::AfterReopen: return "AfterReopen";
                             }
                             return "Unknown";
                         });

TEST_F(PrefsTest, AwkwardKeysAndValuesSurviveCloseAndOpenExactly) {
    std::vector<Prefs::Entry> written = {
        {"", false, 0, "empty key"},
        {"Int.Max", true, INT_MAX, ""},
        {"Int.Min", true, INT_MIN, ""},
        {"Int.MinusOne", true, -1, ""},
        {"Text.Empty", false, 0, ""},
        {"Text.Injection", false, 0, "x'); DROP TABLE prefs; --"},
        {"Text.Long", false, 0, std::string(200000, 'L')},
        {"Text.Nul", false, 0, std::string("before\0after", 12)},
        {"Text.Utf8", false, 0, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x9C\x93"},
        {"key with 'quotes' and \"double\"", true, 7, ""},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", true, 8, ""},
    };
    ASSERT_TRUE(Prefs::Open(dir));
    for (const auto& e : written) {
        if (e.isInt) Prefs::SetInt(e.key, e.intValue);
        else Prefs::SetString(e.key, e.textValue);
    }
    Reopen();

    std::vector<Prefs::Entry> all = Prefs::All();
    ASSERT_EQ(all.size(), written.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(written[i].key);
        EXPECT_EQ(all[i].key, written[i].key);
        EXPECT_EQ(all[i].isInt, written[i].isInt);
        if (written[i].isInt) {
            EXPECT_EQ(all[i].intValue, written[i].intValue);
        } else {
            EXPECT_EQ(all[i].textValue, written[i].textValue);
        }
    }
    EXPECT_EQ(RawDb(Prefs::Path()).Scalar("SELECT count(*) FROM prefs"), std::to_string(written.size()));
}

TEST_F(PrefsTest, AllListsStoredAndNewKeysSortedByKey) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("m", 1);
    Prefs::SetString("Zeta", "z");
    Prefs::SetInt("b", 2);
    Reopen();
    Prefs::SetString("a", "new");
    Prefs::SetInt("Zeta", 26);  // changes type after the reopen
    Prefs::SetInt("c", 3);

    std::vector<Prefs::Entry> all = Prefs::All();
    std::vector<std::string> keys;
    for (const auto& e : all) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "a", "b", "c", "m"}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[0].isInt);
    EXPECT_EQ(all[0].intValue, 26);
    EXPECT_FALSE(all[1].isInt);
    EXPECT_EQ(all[1].textValue, "new");
    EXPECT_EQ(all[4].intValue, 1);
}

TEST_F(PrefsTest, OpenCreatesTheFolderAndAMarkedWalStore) {
    std::string nested = (fs::path(dir) / "a" / "b").string();
    ASSERT_TRUE(Prefs::Open(nested));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), (fs::path(nested) / "prefs.db").string());
    RawDb raw(Prefs::Path());
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Scalar("PRAGMA application_id"), std::to_string(PrefsStore::applicationId));
    EXPECT_EQ(raw.Scalar("PRAGMA user_version"), std::to_string(PrefsStore::schemaVersion));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_FALSE(fs::exists(Prefs::Path() + ".new"));
}

TEST_F(PrefsTest, OpenFailsWithoutAStoreAndPrefsStillWorkInMemory) {
    std::string blocker = (fs::path(dir) / "file").string();
    WriteBytes(blocker, "not a folder");
    EXPECT_FALSE(Prefs::Open((fs::path(blocker) / "data").string()));
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), "");
    EXPECT_TRUE(LoggedError({blocker, "memory only"}));

    Prefs::SetInt("K", 3);
    Prefs::Commit();
    EXPECT_EQ(Prefs::GetInt("K"), 3);
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
}

TEST_F(PrefsTest, WritesReachTheFileOnlyAtCommitAndAllTogether) {
    ASSERT_TRUE(Prefs::Open(dir));
    RawDb raw(Prefs::Path());
    std::vector<std::string> keys = {"Frame", "Fuel", "Route"};
    Prefs::SetInt("Frame", 1);
    Prefs::SetInt("Fuel", 80);
    Prefs::SetString("Route", "north");
    EXPECT_EQ(raw.StoredKeys(keys), 0);
    EXPECT_EQ(Prefs::GetInt("Fuel"), 80);  // reads see queued writes at once

    Prefs::Commit();
    EXPECT_EQ(raw.StoredKeys(keys), 3);
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
}

TEST_F(PrefsTest, CommitWithNothingQueuedTouchesNothing) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("K", 1);
    Prefs::Commit();
    Prefs::SetInt("K", 1);  // same value: nothing to save
    RawDb other(Prefs::Path());
    other.Exec("BEGIN IMMEDIATE");  // any transaction of ours would now fail and log
    Prefs::Commit();
    Prefs::Commit();
    other.Exec("ROLLBACK");
    EXPECT_FALSE(Log::Contains("could not save"));
}

// Ways a commit can fail part-way; each must leave the file without any of the frame's writes
// and keep all of them queued.
struct FailureCase {
    const char* name;
    std::function<void(RawDb&)> breakIt;
    std::function<void(RawDb&)> repairIt;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PrefsFailedCommitTest : public PrefsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrefsFailedCommitTest, FailedCommitSavesNoneAndKeepsAllQueued) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("Earlier", 1);
    Prefs::Commit();
    RawDb raw(Prefs::Path());
    GetParam().breakIt(raw);

    // Sorted, so "Alpha" is written inside the transaction before "Poison" fails.
    std::vector<std::string> frame = {"Alpha", "Poison", "Zulu"};
    Prefs::SetInt("Alpha", 10);
    Prefs::SetString("Poison", "x");
    Prefs::SetInt("Zulu", 30);
    Prefs::SetInt("Earlier", 2);
    Prefs::Commit();

    EXPECT_EQ(Prefs::PendingWrites(), 4u);
    EXPECT_TRUE(LoggedError({"could not save 4 changes", Prefs::Path(), "stay queued"}));
    EXPECT_EQ(Prefs::GetInt("Alpha"), 10);
    GetParam().repairIt(raw);
    EXPECT_EQ(raw.StoredKeys(frame), 0);
    EXPECT_EQ(raw.Scalar("SELECT int_value FROM prefs WHERE key = 'Earlier'"), "1");

    Prefs::Commit();
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
    EXPECT_EQ(raw.StoredKeys(frame), 3);
    EXPECT_EQ(raw.Scalar("SELECT int_value FROM prefs WHERE key = 'Earlier'"), "2");
    EXPECT_TRUE(Log::Contains("after 1 failed commits"));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Zulu"), 30);
    EXPECT_EQ(Prefs::GetString("Poison"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsFailedCommitTest,
    ::testing::Values(
        FailureCase{"RowRejected",
                    [](RawDb& raw) {
                        raw.Exec("CREATE TRIGGER reject BEFORE INSERT ON prefs WHEN NEW.key = 'Poison' "
                                 "BEGIN SELECT RAISE(ABORT, 'rejected by the test'); END");
                    },
                    [](RawDb& raw) { raw.Exec("DROP TRIGGER reject"); }},
        FailureCase{"StoreLockedByAnotherWriter", [](RawDb& raw) { raw.Exec("BEGIN IMMEDIATE"); },
                    [](RawDb& raw) { raw.Exec("ROLLBACK"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, CloseReportsWritesItCouldNotSave) {
    ASSERT_TRUE(Prefs::Open(dir));
    std::string path = Prefs::Path();
    RawDb raw(path);
    raw.Exec("BEGIN IMMEDIATE");
    Prefs::SetInt("A", 1);
    Prefs::SetInt("B", 2);
    Prefs::Close();
    raw.Exec("ROLLBACK");
    EXPECT_TRUE(LoggedError({path, "2 changes that could not be saved"}));
}

TEST_F(PrefsTest, OpenDropsInMemoryValuesWithAWarning) {
    Prefs::SetInt("Early", 1);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_FALSE(Prefs::HasKey("Early"));
    EXPECT_TRUE(Log::Contains("dropping 1 in-memory values"));
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("Early"));
}

// Files that are not a valid store, as found in prefs.db (and beside it).
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& db)> make;
    const char* reasonFragment;
};

void MakeSqliteFile(const fs::path& db, const std::string& sql) {
    RawDb raw(db.string());
    raw.Exec(sql);
}

const char* ourTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT) "
    "WITHOUT ROWID;";

std::string OurMark(int version) {
    return Str("PRAGMA application_id = ", PrefsStore::applicationId, "; PRAGMA user_version = ", version, ";");
}

// A real store with enough rows for several pages, then one leaf page overwritten.
void MakeDamagedStore(const fs::path& db) {
    {
        ASSERT_TRUE(Prefs::Open(db.parent_path().string()));
        for (int i = 0; i < 400; ++i) Prefs::SetString(Str("Key.", 1000 + i), std::string(60, char('a' + i % 26)));
        Prefs::Close();
    }
    fs::remove(db.string() + ".bak");  // no backup to restore: a fresh store it must be
    std::string bytes = ReadBytes(db);
    const std::size_t page = 4096;
    ASSERT_GE(bytes.size(), 5 * page);
    for (std::size_t i = 3 * page + 16; i < 3 * page + 400; ++i) bytes[i] = char(0x5A);
    WriteBytes(db, bytes);
}

std::vector<BadFileCase> BadFileCases() {
    return {
        {"Garbage",
         [](const fs::path& db) {
             std::mt19937 random(7);
             std::string bytes(3000, '\0');
             for (char& c : bytes) c = char(random());
             WriteBytes(db, bytes);
         },
         "not an SQLite database"},
        {"EmptyFile", [](const fs::path& db) { WriteBytes(db, ""); }, "too short"},
        {"ForeignDatabase",
         [](const fs::path& db) { MakeSqliteFile(db, "CREATE TABLE scores (id INTEGER, name TEXT);"); },
         "application id"},
        {"OurTableWithoutOurMark", [](const fs::path& db) { MakeSqliteFile(db, ourTable); }, "application id"},
        {"OurMarkWithAnotherTable",
         [](const fs::path& db) { MakeSqliteFile(db, OurMark(1) + "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"); },
         "column"},
        {"OurMarkWithoutTable", [](const fs::path& db) { MakeSqliteFile(db, OurMark(1) + "CREATE TABLE t (x);"); },
         "no prefs table"},
        {"NewerSchemaVersion", [](const fs::path& db) { MakeSqliteFile(db, OurMark(2) + ourTable); },
         "schema version 2"},
        {"MalformedRow",
         [](const fs::path& db) {
             MakeSqliteFile(db, OurMark(1) + ourTable + "INSERT INTO prefs VALUES ('Big', 'int', 9999999999, NULL);");
         },
         "out of range"},
        {"DamagedPages", MakeDamagedStore, "integrity check failed"},
        {"GarbageWithCompanions",
         [](const fs::path& db) {
             WriteBytes(db, std::string(300, 'x') + " not a database at all\n");
             WriteBytes(db.string() + "-wal", "old wal bytes");
             WriteBytes(db.string() + "-shm", "old shm bytes");
         },
         "not an SQLite database"},
    };
}

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, BadFileIsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    fs::path db = fs::path(dir) / "prefs.db";
    GetParam().make(db);
    if (HasFatalFailure()) return;
    std::vector<std::pair<std::string, std::string>> originals;  // suffix, bytes
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(db.string() + suffix)) originals.emplace_back(suffix, ReadBytes(db.string() + suffix));
    Log::ClearCaptured();

    ASSERT_TRUE(Prefs::Open(dir));

    std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), originals.size());
    std::string movedDb = moved[0];
    EXPECT_TRUE(std::regex_match(movedDb, std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})"))) << movedDb;
    for (const auto& [suffix, bytes] : originals) {
        fs::path movedFile = fs::path(dir) / (movedDb + suffix);
        ASSERT_TRUE(fs::exists(movedFile)) << movedFile;
        EXPECT_EQ(ReadBytes(movedFile), bytes) << suffix;
    }
    EXPECT_TRUE(LoggedError({db.string(), (fs::path(dir) / movedDb).string(), "moved it aside", "fresh store",
                             GetParam().reasonFragment}))
        << LoggedText();

    EXPECT_TRUE(Prefs::All().empty());
    Prefs::SetString("After", "ok");
    Log::ClearCaptured();
    Reopen();
    EXPECT_EQ(Prefs::GetString("After"), "ok");
    EXPECT_EQ(MovedAside().size(), originals.size());
    EXPECT_FALSE(Log::Contains("moved it aside"));
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBadFileTest, ::testing::ValuesIn(BadFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, EveryMovedAsideFileIsKept) {
    fs::path db = fs::path(dir) / "prefs.db";
    std::vector<std::string> contents = {"first bad file ", "second bad file", "third bad file "};
    for (const std::string& content : contents) {
        Prefs::Close();
        WriteBytes(db, content + std::string(100, '.'));
        ASSERT_TRUE(Prefs::Open(dir));
    }
    std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), contents.size());
    std::vector<std::string> kept;
    for (const std::string& name : moved) kept.push_back(ReadBytes(fs::path(dir) / name).substr(0, 15));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file ", "second bad file", "third bad file "}));
}

TEST_F(PrefsTest, LeftoversOfAMissingStoreAreMovedAsideNotReplayed) {
    // A -wal of some other database must not be applied to the fresh store.
    fs::path other = fs::path(dir) / "other";
    fs::create_directories(other);
    {
        RawDb raw((other / "prefs.db").string());
        raw.Exec("PRAGMA journal_mode = WAL; CREATE TABLE junk (x); INSERT INTO junk VALUES (1);");
        fs::copy_file(other / "prefs.db-wal", fs::path(dir) / "prefs.db-wal");
    }
    std::string walBytes = ReadBytes(fs::path(dir) / "prefs.db-wal");
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("K", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("K"), 1);
    std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].ends_with("-wal"));
    EXPECT_EQ(ReadBytes(fs::path(dir) / moved[0]), walBytes);
    EXPECT_EQ(RawDb(Prefs::Path()).Scalar("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace engine
