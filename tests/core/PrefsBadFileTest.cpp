// Tests of Prefs with damaged store files: each is moved aside with its bytes and a fresh store
// starts, no moved-aside file is ever overwritten, and leftovers of a missing store are not replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsStore.h"
#include "tests/core/PrefsTestFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace prefstest;

// Files that are not a valid store, as found in prefs.db (and beside it).
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& db)> make;
    // Passed to LoggedError together with both paths, so a case also pins down which check turned
    // the file away.
    const char* reasonFragment;
};

void MakeSqliteFile(const fs::path& db, const std::string& sql) {
    RawDb raw(db.string());
    raw.Exec(sql);
}

// MalformedRow expects to be turned away for its row alone, so this text together with OurMark(1)
// has to pass the checks on the mark and the columns.
const char* ourTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT) "
    "WITHOUT ROWID;";

// SQLite keeps both values in the database file's header. Cases that expect a later check to fail
// use version 1; version 2 is itself the reason for rejection.
std::string OurMark(int version) {
    return Str("PRAGMA application_id = ", PrefsStore::applicationId, "; PRAGMA user_version = ", version, ";");
}

// A real store with enough rows for several pages, then one leaf page overwritten.
void MakeDamagedStore(const fs::path& db) {
    {
        ASSERT_TRUE(Prefs::Open(db.parent_path().string()));
        // Sixty characters times 400 rows is 24,000 bytes before the keys are counted, more than
        // the five pages (20,480 bytes) asked for below.
        for (int i = 0; i < 400; ++i) Prefs::SetString(Str("Key.", 1000 + i), std::string(60, char('a' + i % 26)));
        Prefs::Close();
    }
    fs::remove(db.string() + ".bak");  // no backup to restore: a fresh store it must be
    // Only prefs.db is read and damaged, so the rows must have left the -wal by now; that is why
    // the store is closed first.
    std::string bytes = ReadBytes(db);
    const std::size_t page = 4096;
    ASSERT_GE(bytes.size(), 5 * page);
    // Overwrites bytes 12304 to 12687, inside the fourth page. The file header in page one and
    // this page's own header stay intact, so the mark still reads correctly and it is left to the
    // integrity check to find the damage.
    for (std::size_t i = 3 * page + 16; i < 3 * page + 400; ++i) bytes[i] = char(0x5A);
    WriteBytes(db, bytes);
}

std::vector<BadFileCase> BadFileCases() {
    return {
        {"Garbage",
         [](const fs::path& db) {
             // A fixed seed gives the same bytes on each run, so a failure can be repeated.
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
             // SQLite integers have 64 bits, so the insert succeeds, but the value is above
             // 2147483647, the largest a 32-bit int holds.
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

// Googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// BadFileCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, BadFileIsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    fs::path db = fs::path(dir) / "prefs.db";
    GetParam().make(db);
    // A failed ASSERT inside make leaves only that function, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    std::vector<std::pair<std::string, std::string>> originals;  // suffix, bytes
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(db.string() + suffix)) originals.emplace_back(suffix, ReadBytes(db.string() + suffix));
    // MakeDamagedStore runs Prefs itself; its messages must not count as those of the Open under
    // test.
    Log::ClearCaptured();

    ASSERT_TRUE(Prefs::Open(dir));

    std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), originals.size());
    // The regex has to match the whole name, so the first entry must be the database; a name
    // ending in -wal or -shm would fail.
    std::string movedDb = moved[0];
    EXPECT_TRUE(std::regex_match(movedDb, std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})"))) << movedDb;
    // A companion keeps its suffix at the very end, after the time stamp, so SQLite would still
    // pair it with the moved database.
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
    // The second open has to accept the fresh store as it is: the value is read back from the file
    // and the number of moved files stays the same.
    Reopen();
    EXPECT_EQ(Prefs::GetString("After"), "ok");
    EXPECT_EQ(MovedAside().size(), originals.size());
    EXPECT_FALSE(Log::Contains("moved it aside"));
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBadFileTest, ::testing::ValuesIn(BadFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, EveryMovedAsideFileIsKept) {
    fs::path db = fs::path(dir) / "prefs.db";
    // Each text is exactly 15 characters, two of them by a trailing space, so substr(0, 15) below
    // gives it back whole.
    std::vector<std::string> contents = {"first bad file ", "second bad file", "third bad file "};
    for (const std::string& content : contents) {
        Prefs::Close();
        // The three rounds can fall within one second, where the time stamp in the name is the
        // same, and no file may replace an earlier one.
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
        // Copied while raw is still open, because SQLite normally checkpoints and deletes the -wal
        // when the last connection closes.
        fs::copy_file(other / "prefs.db-wal", fs::path(dir) / "prefs.db-wal");
    }
    std::string walBytes = ReadBytes(fs::path(dir) / "prefs.db-wal");
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("K", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("K"), 1);
    std::vector<std::string> moved = MovedAside();
    // Only the -wal was planted in dir, so exactly one file may be moved.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].ends_with("-wal"));
    EXPECT_EQ(ReadBytes(fs::path(dir) / moved[0]), walBytes);
    EXPECT_EQ(RawDb(Prefs::Path()).Scalar("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace engine
