// The player's store after a kill and some damage: a -wal that SQLite would drop is kept aside
// exactly as found and the backup generation restored; a store only cut short in its last,
// uncommitted frame opens as it is; only when the backup is damaged too does a fresh store start;
// and reading the store for a dump changes nothing on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsStore.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::FileBytes;
using testsupport::FlipByte;
using testsupport::WalFrame;

class PrefsRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prefs is one store for the whole process, so whatever an earlier test left open has to
        // go first.
        Prefs::Close();
        Log::ClearCaptured();
        dir = work.path;
        db = dir + "/prefs.db";
        // First session: the gift and one start. Second session, killed: three frames.
        testsupport::MakeKilledStore(
            dir,
            [] {
                Prefs::SetInt("SessionCount", 1);
                Prefs::SetInt("TotalCoins", 500);
            },
            [](const std::function<void()>& frame) {
                // Each call of frame() ends one transaction and adds one frame to the -wal. A log
                // cut after the second therefore gives 800 coins and no UnlockedLevels, while the
                // backup still has one session and 500 coins.
                Prefs::SetInt("SessionCount", 2);
                frame();
                Prefs::SetInt("TotalCoins", 800);
                frame();
                Prefs::SetInt("UnlockedLevels", 3);
                frame();
            });
        // Making the store logs too; the tests below check that opening it logs no error.
        Log::ClearCaptured();
    }
    // Runs before the fixture's members are destroyed, so the store is closed while work still
    // exists.
    void TearDown() override { Prefs::Close(); }

    std::vector<std::string> Named(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(dir))
            if (item.path().filename().string().rfind(prefix, 0) == 0) names.push_back(item.path().filename().string());
        // Directory order is unspecified. Sorted, a moved database comes before its -shm and -wal,
        // because its name is the beginning of theirs; the tests rely on this when they take
        // kept[0].
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string LoggedErrors() {
        std::string text;
        for (const LogLine& line : Log::Captured())
            if (line.level == LogLevel::Error) text += line.text + "\n";
        return text;
    }

    testsupport::TempDir work;
    std::string dir, db;
};

TEST_F(PrefsRecoveryTest, TheKilledStoreHoldsTheSecondSessionInItsWal) {
    // WalFrame(n) is the length of a log with n frames and so also the offset of the frame after
    // them, counted from zero. The damage cases depend on this layout.
    ASSERT_EQ(FileBytes(db + "-wal").size(), WalFrame(3));
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 2);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 3);
    EXPECT_TRUE(Named("prefs.db.corrupt-").empty());
    EXPECT_EQ(LoggedErrors(), "");
}

struct WalDamage {
    const char* name;
    // Gets the path of the -wal and changes it in place, while no store is open.
    std::function<void(const std::string& wal)> damage;
    const char* reason;
};

void PrintTo(const WalDamage& c, std::ostream* out) { *out << c.name; }

class PrefsWalDamageTest : public PrefsRecoveryTest, public ::testing::WithParamInterface<WalDamage> {};

TEST_P(PrefsWalDamageTest, IsKeptAsideAsFoundAndTheBackupRestored) {
    GetParam().damage(db + "-wal");
    std::map<std::string, std::string> found;
    // Read after the damage but before Open, since what is kept aside must equal the files as Open
    // found them.
    for (const char* suffix : {"", "-wal", "-shm"}) found[suffix] = FileBytes(db + suffix);

    ASSERT_TRUE(Prefs::Open(dir));

    // Back to the first session, not a fresh player and not a half-replayed second session.
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 500);
    EXPECT_FALSE(Prefs::HasKey("UnlockedLevels"));
    std::vector<std::string> kept = Named("prefs.db.corrupt-");
    // All three files move together under one stamp. A -wal left behind would sit beside the
    // restored database, where SQLite looks for its log.
    ASSERT_EQ(kept.size(), 3u);
    ASSERT_TRUE(std::regex_match(kept[0], std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})"))) << kept[0];
    for (const auto& [suffix, bytes] : found) EXPECT_EQ(FileBytes(dir + "/" + kept[0] + suffix), bytes) << suffix;
    std::string errors = LoggedErrors();
    // The error has to name the store, the log kept aside, the exact damage and the backup used.
    for (std::string fragment : {db, dir + "/" + kept[0] + "-wal", std::string(GetParam().reason),
                                 "restored it from the backup " + db + ".bak made 2"})
        EXPECT_NE(errors.find(fragment), std::string::npos) << fragment << "\n" << errors;

    // The restored store is a sound one: the next start opens it quietly.
    Prefs::SetInt("TotalCoins", 900);
    Prefs::Close();
    Log::ClearCaptured();
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 900);
    EXPECT_EQ(LoggedErrors(), "");
}

// A frame is a 24-byte header followed by its page, so WalFrame(1) + 24 + 2000 is a byte of the
// second frame's page. Byte 9 of a frame lies in its salt, byte 10 of the file in the page size
// and byte 12 in another header field that the header's checksum covers. The reasons count frames
// from 1, hence "frame 2" for WalFrame(1).
INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsWalDamageTest,
    ::testing::Values(
        WalDamage{"HeaderChecksum", [](const std::string& wal) { FlipByte(wal, 12); }, "header fails its checksum"},
        WalDamage{"FirstFrameByte", [](const std::string& wal) { FlipByte(wal, WalFrame(0) + 24 + 100); },
                  "first frame fails its checksum"},
        WalDamage{"FirstFrameSalt", [](const std::string& wal) { FlipByte(wal, WalFrame(0) + 9); },
                  "first frame does not carry the header's salt"},
        WalDamage{"MiddleFrameByte", [](const std::string& wal) { FlipByte(wal, WalFrame(1) + 24 + 2000); },
                  "frame 2 of the write-ahead log fails its checksum"},
        WalDamage{"CutInsideItsHeader",
                  [](const std::string& wal) { testsupport::SetFileBytes(wal, FileBytes(wal).substr(0, 20)); },
                  "shorter than its header"},
        WalDamage{"PageSizeChanged", [](const std::string& wal) { FlipByte(wal, 10); }, "page size"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a kill halfway through writing the last frame leaves: that frame was never committed,
// so the store opens with the two frames before it and nothing is moved aside.
void ExpectOpensWithTwoFrames(const std::string& dir) {
    // Relies on the caller having an empty log, as SetUp leaves it: any captured error fails the
    // check, while messages of other levels are allowed.
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 2);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 800);
    EXPECT_FALSE(Prefs::HasKey("UnlockedLevels"));
    for (const auto& item : fs::directory_iterator(dir))
        EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos) << item.path();
    for (const LogLine& line : Log::Captured()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(PrefsRecoveryTest, AWalFileCutInsideItsLastFrameIsNoDamage) {
    std::string wal = FileBytes(db + "-wal");
    // Leaves the third frame's 24-byte header and 76 bytes of its page, so the file's length alone
    // shows that the frame is incomplete.
    testsupport::SetFileBytes(db + "-wal", wal.substr(0, WalFrame(2) + 100));
    ExpectOpensWithTwoFrames(dir);
}

TEST_F(PrefsRecoveryTest, AHalfWrittenLastPageIsNoDamage) {
    std::string wal = FileBytes(db + "-wal");
    std::string torn = wal.substr(0, WalFrame(2) + 24 + 1000);
    // Zeros bring the file back to its full length, so size gives nothing away and only the
    // checksum can. Unlike MiddleFrameByte, where a whole frame follows the bad one, here nothing
    // comes after it, so it counts as an unfinished write.
    testsupport::SetFileBytes(db + "-wal", torn + std::string(wal.size() - torn.size(), '\0'));
    ExpectOpensWithTwoFrames(dir);
}

TEST_F(PrefsRecoveryTest, WhenTheBackupIsDamagedTooBothAreKeptAsideAndAFreshStoreStarts) {
    // The same damage as FirstFrameByte, which on its own leads to a restore from the backup.
    FlipByte(db + "-wal", WalFrame(0) + 24 + 100);
    std::string backup = FileBytes(db + ".bak");
    // Half of a 4096-byte page is left, so not even the first page is complete.
    testsupport::SetFileBytes(db + ".bak", backup.substr(0, 2048));

    ASSERT_TRUE(Prefs::Open(dir));

    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_EQ(Named("prefs.db.corrupt-").size(), 3u);
    // The backup is kept under its own prefix, which "prefs.db.corrupt-" does not match, so the
    // two counts stay apart.
    std::vector<std::string> keptBackup = Named("prefs.db.bak.corrupt-");
    ASSERT_EQ(keptBackup.size(), 1u);
    EXPECT_EQ(FileBytes(dir + "/" + keptBackup[0]), backup.substr(0, 2048));
    std::string errors = LoggedErrors();
    EXPECT_NE(errors.find("the backup " + db + ".bak is damaged too"), std::string::npos) << errors;
    EXPECT_NE(errors.find("started a fresh store"), std::string::npos) << errors;
    // The fresh store was backed up in turn.
    EXPECT_TRUE(fs::exists(db + ".bak"));
}

TEST_F(PrefsRecoveryTest, AStoreThatWentMissingComesBackFromItsBackup) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db + suffix);
    ASSERT_TRUE(Prefs::Open(dir));
    // The second session was only in the -wal that is now gone, so the first session's count comes
    // back.
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 1);
    EXPECT_NE(LoggedErrors().find("the store is missing"), std::string::npos) << LoggedErrors();
}

TEST_F(PrefsRecoveryTest, ABackupLeftForLaterKeepsTheLastGenerationUntilItIsMade) {
    const std::string last = FileBytes(db + ".bak");
    ASSERT_TRUE(Prefs::OpenBackingUpLater(dir));  // the second session's values
    EXPECT_EQ(FileBytes(db + ".bak"), last) << "the first session's backup stays until the first frame is shown";
    Prefs::SetInt("TotalCoins", 900);  // written in the first frame
    // The 900 is still queued, with no Commit in between; finding it in the backup later shows
    // that it was saved first.
    Prefs::MakeDueBackup();
    Prefs::SetInt("TotalCoins", 1000);
    Prefs::MakeDueBackup();  // made once: this changes nothing
    Prefs::Close();
    // With the database gone, Open can only answer from the backup. The 1000 was saved to the
    // store alone, so reading 900 proves where the value came from.
    fs::remove(db);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 3);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 900) << "the backup is the store as the first frame left it";
}

TEST_F(PrefsRecoveryTest, ABackupLeftForLaterIsMadeWhenTheStoreClosesAtTheLatest) {
    ASSERT_TRUE(Prefs::OpenBackingUpLater(dir));
    Prefs::SetInt("TotalCoins", 900);
    // Close has to save the queued 900 before it makes the backup that is still due.
    Prefs::Close();
    fs::remove(db);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 3) << "the second session, backed up at close";
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 900);
}

TEST_F(PrefsRecoveryTest, EachGoodOpenMakesANewBackupGeneration) {
    ASSERT_TRUE(Prefs::Open(dir));  // the second session's values, now backed up
    // Written after Open made its backup, so 1200 must not show up after the restore; 800 must.
    Prefs::SetInt("TotalCoins", 1200);
    Prefs::Close();
    fs::remove(db);
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 3);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 800) << "the backup is the store as it was opened";
    // A single self-contained file: no -wal of its own to lose.
    EXPECT_FALSE(fs::exists(db + ".bak-wal"));
    // Bytes 18 and 19 of an SQLite file tell its journal mode: 1 is the rollback journal and 2 is
    // WAL. A backup marked as WAL would have SQLite create companion files when it is opened.
    EXPECT_EQ(FileBytes(db + ".bak").substr(18, 2), std::string("\x01\x01", 2));
}

TEST_F(PrefsRecoveryTest, WithoutATemporaryFolderTheCheckRunsInTheDataFolderAndLeavesNothing) {
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("TMPDIR", (dir + "/no-such-folder").c_str(), 1);
    bool opened = Prefs::Open(dir);
    // Put back before the first ASSERT, so that a failure cannot leave the changed variable to
    // later tests.
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    ASSERT_TRUE(opened) << LoggedErrors();
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 2);
    EXPECT_TRUE(Named("dinohaul-prefs-").empty());
}

TEST_F(PrefsRecoveryTest, ReadingForADumpChangesNothingOnDisk) {
    auto before = testsupport::FolderBytes(dir);
    std::vector<Prefs::Entry> entries;
    std::string problem;
    ASSERT_TRUE(PrefsStore::Read(dir, entries, problem)) << problem;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "SessionCount");
    // The value 2 exists only in the -wal, so Read must take the log into account and still leave
    // each file as it was.
    EXPECT_EQ(entries[0].intValue, 2);
    EXPECT_EQ(testsupport::FolderBytes(dir), before);

    FlipByte(db + "-wal", WalFrame(0) + 24 + 100);
    before = testsupport::FolderBytes(dir);
    EXPECT_FALSE(PrefsStore::Read(dir, entries, problem));
    EXPECT_NE(problem.find(db + " is damaged: the write-ahead log's first frame fails its checksum"), std::string::npos)
        << problem;
    // The vector still held three entries from the first call; a failed Read has to clear them.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(testsupport::FolderBytes(dir), before);
    // Read hands its findings back through problem and logs nothing, even for a damaged store.
    EXPECT_TRUE(Log::Captured().empty());
}

}  // namespace
}  // namespace engine
