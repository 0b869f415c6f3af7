// Tests of Prefs: defaults and type separation, persistence, one transaction per commit, and failed
// commits that keep their writes.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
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

// How a key can stand before a read, and what each read must give then.
struct ReadCase {
    const char* name;
    // Runs once the store is in the state that Where asks for, and queues its writes without a
    // Commit.
    std::function<void()> setUp;
    int intRead;
    // A default other than 0 tells a stored 0 from an absent key: "zero int" gives 0 here,
    // "absent" gives -9.
    int intReadWithDefault;  // default passed: -9
    std::string textRead;
    std::string textReadWithDefault;  // default passed: "dflt"
    bool hasKey;
};

// A value is never converted: text "42" reads as an int default, and an int reads as a text
// default. When a key is written again with another type, the old value is gone for both reads.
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

// Reads are answered from memory without a store, from an open store with the writes still queued,
// or from what the file kept after a reopen.
enum class Where { MemoryOnly, OpenStore, AfterReopen };

class PrefsReadTest : public PrefsTest, public ::testing::WithParamInterface<Where> {};

TEST_P(PrefsReadTest, ReadsGiveTheValueOfTheirOwnTypeOrTheDefault) {
    // The cases run in a loop because their names contain spaces, which googletest does not allow
    // in test names; SCOPED_TRACE names the case instead.
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        std::error_code ec;
        // Deletes the folder as well, so no key of the previous case survives; Open creates it
        // again.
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
    // Listed in byte order, since All() is compared index by index. The length 12 keeps the text
    // after the NUL, and the split literal stops the hex escape before the "e", which would
    // otherwise be read as another hex digit.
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
    // From here on the values come from the file and not from the write queue.
    Reopen();

    std::vector<Prefs::Entry> all = Prefs::All();
    ASSERT_EQ(all.size(), written.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(written[i].key);
        EXPECT_EQ(all[i].key, written[i].key);
        EXPECT_EQ(all[i].isInt, written[i].isInt);
        // Only the field that belongs to the entry's type is compared; the other one carries no
        // meaning.
        if (written[i].isInt) {
            EXPECT_EQ(all[i].intValue, written[i].intValue);
        } else {
            EXPECT_EQ(all[i].textValue, written[i].textValue);
        }
    }
    // Counted through a separate connection, which also shows that the text with DROP TABLE was
    // stored as data.
    EXPECT_EQ(RawDb(Prefs::Path()).Scalar("SELECT count(*) FROM prefs"), std::to_string(written.size()));
}

TEST_F(PrefsTest, AllListsStoredAndNewKeysSortedByKey) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("m", 1);
    Prefs::SetString("Zeta", "z");
    Prefs::SetInt("b", 2);
    Reopen();
    // This and the next two writes stay queued, so All() has to merge them with the stored rows.
    Prefs::SetString("a", "new");
    Prefs::SetInt("Zeta", 26);  // changes type after the reopen
    Prefs::SetInt("c", 3);

    std::vector<Prefs::Entry> all = Prefs::All();
    std::vector<std::string> keys;
    for (const auto& e : all) keys.push_back(e.key);
    // The order is by bytes, so the capital Z comes before "a". Zeta appears once, with its queued
    // int in place of the stored text.
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "a", "b", "c", "m"}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[0].isInt);
    EXPECT_EQ(all[0].intValue, 26);
    EXPECT_FALSE(all[1].isInt);
    EXPECT_EQ(all[1].textValue, "new");
    EXPECT_EQ(all[4].intValue, 1);
}

TEST_F(PrefsTest, OpenCreatesTheFolderAndAMarkedWalStore) {
    // Neither "a" nor "b" exists yet, so Open has to create more than one level.
    std::string nested = (fs::path(dir) / "a" / "b").string();
    ASSERT_TRUE(Prefs::Open(nested));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), (fs::path(nested) / "prefs.db").string());
    RawDb raw(Prefs::Path());
    // WAL mode is recorded in the file itself, so a second connection sees it.
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Scalar("PRAGMA application_id"), std::to_string(PrefsStore::applicationId));
    EXPECT_EQ(raw.Scalar("PRAGMA user_version"), std::to_string(PrefsStore::schemaVersion));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_FALSE(fs::exists(Prefs::Path() + ".new"));
}

TEST_F(PrefsTest, OpenFailsWithoutAStoreAndPrefsStillWorkInMemory) {
    // A plain file where a folder is needed makes creating the path fail, whatever rights the test
    // runs with.
    std::string blocker = (fs::path(dir) / "file").string();
    WriteBytes(blocker, "not a folder");
    EXPECT_FALSE(Prefs::Open((fs::path(blocker) / "data").string()));
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), "");
    EXPECT_TRUE(LoggedError({blocker, "memory only"}));

    Prefs::SetInt("K", 3);
    Prefs::Commit();
    EXPECT_EQ(Prefs::GetInt("K"), 3);
    // Without a store a commit has nowhere to write, yet the queue must be emptied or it would
    // keep growing.
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
}

TEST_F(PrefsTest, WritesReachTheFileOnlyAtCommitAndAllTogether) {
    ASSERT_TRUE(Prefs::Open(dir));
    // Another connection sees only committed data, so it shows exactly when the writes reach the
    // file.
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
    // Writing the value a key already has queues nothing, so the commits below have no reason to
    // start a transaction.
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
    // Both steps get the same connection. For the lock case this is essential, as only the
    // connection that began the transaction can roll it back.
    std::function<void(RawDb&)> breakIt;
    std::function<void(RawDb&)> repairIt;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PrefsFailedCommitTest : public PrefsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrefsFailedCommitTest, FailedCommitSavesNoneAndKeepsAllQueued) {
    ASSERT_TRUE(Prefs::Open(dir));
    // Stored beforehand, so the failing frame holds a change to an existing row as well as new
    // rows.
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

    // Three new keys and the changed Earlier. None may leave the queue, not even Alpha, whose row
    // was accepted before the failure.
    EXPECT_EQ(Prefs::PendingWrites(), 4u);
    EXPECT_TRUE(LoggedError({"could not save 4 changes", Prefs::Path(), "stay queued"}));
    EXPECT_EQ(Prefs::GetInt("Alpha"), 10);
    // Comes before the file is checked, as in the lock case raw is still inside its own
    // transaction.
    GetParam().repairIt(raw);
    EXPECT_EQ(raw.StoredKeys(frame), 0);
    // The changed row too must be back at its old value, not only the new rows absent.
    EXPECT_EQ(raw.Scalar("SELECT int_value FROM prefs WHERE key = 'Earlier'"), "1");

    // No value is set again: the queue kept from the failed commit is enough to save the whole
    // frame.
    Prefs::Commit();
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
    EXPECT_EQ(raw.StoredKeys(frame), 3);
    EXPECT_EQ(raw.Scalar("SELECT int_value FROM prefs WHERE key = 'Earlier'"), "2");
    EXPECT_TRUE(Log::Contains("after 1 failed commits"));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Zulu"), 30);
    EXPECT_EQ(Prefs::GetString("Poison"), "x");
}

// RAISE(ABORT) undoes only the statement that failed and leaves the transaction open, so Alpha
// disappears only if Prefs rolls back. In the lock case BEGIN IMMEDIATE holds the write lock, so
// nothing of the frame can be written at all.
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
    // Copied now, because Path() is empty once no store is open.
    std::string path = Prefs::Path();
    RawDb raw(path);
    raw.Exec("BEGIN IMMEDIATE");
    Prefs::SetInt("A", 1);
    Prefs::SetInt("B", 2);
    // The last attempt to save fails against raw's write lock, and these two changes are lost; the
    // error is the only trace of them.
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
    // The dropped value must not come back when Prefs returns to working in memory.
    EXPECT_FALSE(Prefs::HasKey("Early"));
}

}  // namespace
}  // namespace engine
