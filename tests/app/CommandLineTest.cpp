// dinohaul as a maintainer or a player starts it: arguments, the headless runs of the first and
// the second start, the store dump and the scripted player, each as a real process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/ScriptPlayer.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameProcess.h"
#include "tests/support/StoreFiles.h"

namespace {

using Result = testsupport::ProcessResult;
using testsupport::ReadWholeFile;

/// Runs dinohaul with these arguments, its output kept in files under `dir`.
Result RunGame(const std::string& dir, std::vector<std::string> args) {
    // Blocks until the process has ended, so a test can read its store or start it again right
    // after.
    return testsupport::RunProcess(DINOHAUL_EXE, std::move(args), dir);
}

// Each test has its own temporary folder. The player's folder inside it is not created here, so a
// first run finds no store.
class CommandLineTest : public ::testing::Test {
protected:
    testsupport::TempDir work;
    std::string Data() const { return work.path + "/player"; }
    std::string Script(const std::string& name) const { return std::string(SCRIPT_DIR) + "/" + name; }
};

// Four sessions share one data folder: two that end without claiming, one that claims by script,
// and one that should go straight to the menu.
TEST_F(CommandLineTest, TheGiftIsOfferedAtEachStartUntilClaimedThenTheMenuOpens) {
    Result first = RunGame(work.path, {"--headless", "--seconds", "12", "--data-dir", Data()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("------- LoadFirstScene"), std::string::npos);
    EXPECT_NE(first.err.find("----------- welcomegift open"), std::string::npos);
    EXPECT_EQ(first.err.find("CallToOpenMenuScene"), std::string::npos);
    Result dump = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    // A run without a window only notes that the full-screen switch is done.
    EXPECT_EQ(dump.out, "EnableFullScreen\tint\t1\nIsGotWelcomeGift\ttext\ttrue\nSessionCount\tint\t1\n");

    // That session ended before "Claim": the next start offers the gift again.
    Result second = RunGame(work.path, {"--headless", "--seconds", "12", "--data-dir", Data()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("----------- welcomegift open"), std::string::npos);
    EXPECT_EQ(second.err.find("CallToOpenMenuScene"), std::string::npos);
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before the game opens it.
    std::ofstream(work.path + "/claim.txt") << "wait 1\npress ClaimBtn\nexpect pref TotalCoins 500\nquit\n";
    Result claim = RunGame(work.path, {"--data-dir", Data(), "--script", work.path + "/claim.txt"});
    ASSERT_EQ(claim.status, 0) << claim.err;

    Result later = RunGame(work.path, {"--headless", "--seconds", "12", "--data-dir", Data()});
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.err.find("welcomegift open"), std::string::npos);
    EXPECT_NE(later.err.find("-------- CallToOpenMenuScene IsFromXml="), std::string::npos);
    dump = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    // The two unclaimed starts, the claim and this one make 4. The dumps in between are not
    // counted as sessions.
    EXPECT_NE(dump.out.find("SessionCount\tint\t4\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("TotalCoins\tint\t500\n"), std::string::npos) << dump.out;
    // The menu's first start wrote the first-run values: the menu scene really loaded.
    EXPECT_NE(dump.out.find("UnlockedLevels\tint\t1\n"), std::string::npos) << dump.out;
    // The log also went to the data folder.
    EXPECT_NE(ReadWholeFile(Data() + "/dinohaul.log").find("CallToOpenMenuScene"), std::string::npos);
}

TEST_F(CommandLineTest, ClaimScriptPassesAndAWrongExpectationFailsWithItsLine) {
    Result pass = RunGame(work.path, {"--data-dir", Data(), "--script", Script("first_start.txt")});
    EXPECT_EQ(pass.status, 0) << pass.err;
    EXPECT_NE(pass.out.find("buttons: ClaimBtn"), std::string::npos);

    // A separate data folder gives this script a first start of its own, untouched by the claim
    // above.
    Result fail = RunGame(work.path, {"--data-dir", work.path + "/other", "--script", Script("wrong_expectation.txt")});
    // Status 1 is a run that failed; wrong arguments end with 2, as tested below.
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.err.find("wrong_expectation.txt:5: expected pref TotalCoins = 400, seen 500"), std::string::npos)
        << fail.err;
}

TEST_F(CommandLineTest, WholeTripFromGiftToANewTruckIsKeptAcrossARestart) {
    Result trip = RunGame(work.path, {"--data-dir", Data(), "--script", Script("whole_trip.txt")});
    ASSERT_EQ(trip.status, 0) << trip.err;
    Result dump = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    // 500 from the gift, the drawn score and 3000 from level 1, less 2500 for truck 1.
    int coins = -1;
    // coins stays at -1 if the dump has no such line, which the check below then reports along
    // with the dump.
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("TotalCoins\tint\t", 0) == 0) coins = std::stoi(line.substr(14));
    // This is a lower bound, 500 + 3000 - 2500 = 1000, because the score is drawn and comes on
    // top.
    EXPECT_GE(coins, 500 + 3000 - 2500) << dump.out;
    // A new process on the same folder sees just what the first one saved.
    Result again = RunGame(work.path, {"--data-dir", Data(), "--script", Script("after_restart.txt")});
    EXPECT_EQ(again.status, 0) << again.err;
}

// The script makes the checks along the way, so the exit status is the whole result.
TEST_F(CommandLineTest, AControllerAloneGetsFromTheGiftThroughLevelOneBackToTheLevelPage) {
    Result trip = RunGame(work.path, {"--data-dir", Data(), "--script", Script("controller_trip.txt")});
    EXPECT_EQ(trip.status, 0) << trip.err;
}

TEST_F(CommandLineTest, ScriptLinesThatCannotBeRunFailWithTheirLine) {
    struct Case { std::string text; std::string message; };
    for (const Case& c : {Case{"wait 1\nfly away\n", "s.txt:2: expected a line that starts with"},
                          Case{"# a comment\nwait soon\n", "s.txt:2: expected wait SECONDS"},
                          Case{"key Hyperdrive\n", "s.txt:1: expected key NAME"},
                          Case{"wait real\n", "s.txt:1: expected wait SECONDS, wait real SECONDS or wait log TEXT"},
                          Case{"hold Space\n", "s.txt:1: expected hold NAME SECONDS"},
                          Case{"wait 1\npress NoSuchBtn\n", "s.txt:2: expected an active, interactable button \"NoSuchBtn\", seen buttons ClaimBtn"},
                          Case{"expect scene MenuScene\n", "s.txt:1: expected scene MenuScene, seen Start"},
                          Case{"screenshot menu.png\n", "s.txt:1: expected the game window for a screenshot"},
                          Case{"wait real 0.5\nhold Space 0.5\nwait 0.1\nexpect log LoadFirstScene\nexpect scene Nowhere\n",
                               "s.txt:5: expected scene Nowhere"},
                          Case{"load Moon\n", "s.txt:1: expected a scene named \"Moon\""},
                          Case{"wait log Nothing like this\n", "s.txt:1: expected a log line containing \"Nothing like this\" within 120 s"},
                          Case{"focus sideways\n", "s.txt:1: expected focus up, down, left, right, next or previous"},
                          // The start scene's loading cover: nothing to focus yet.
                          Case{"submit\n", "s.txt:1: expected a focused button on the showing page, seen none"},
                          Case{"expect focus PlayBtn\n", "s.txt:1: expected focus on PlayBtn, seen no focus"}}) {
        SCOPED_TRACE(c.text);
        // Opening the file empties it, so nothing of the previous case is left. The data folder is
        // kept, which is fine because no case claims the gift.
        std::ofstream(work.path + "/s.txt") << c.text;
        Result r = RunGame(work.path, {"--data-dir", Data(), "--script", work.path + "/s.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A script still running when the run's frames are spent names the line it waits on.
    std::ofstream(work.path + "/s.txt") << "wait 0.5\nwait 5\nquit\n";
    Result r = RunGame(work.path, {"--data-dir", Data(), "--seconds", "2", "--script", work.path + "/s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("s.txt:2: wait 5: the script was still running after 2 s"), std::string::npos) << r.err;
}

// Covers unknown options, missing or unusable values, options that exclude each other and options
// that lack another one they need. The usage text must appear in each case.
TEST_F(CommandLineTest, BadArgumentsPrintTheUsageAndExitTwo) {
    // The first list spells out its type, and the plain lists after it take theirs from it.
    for (std::vector<std::string> args : {std::vector<std::string>{"--fly"}, {"--seconds"}, {"--seconds", "soon"},
                                          {"--seconds", "-1"}, {"--seed", "x"}, {"--offline", "--online"},
                                          {"--dump-prefs"}, {"--headless", "--scene", "Moon", "--data-dir", "x"}, {"--window"},
                                          {"--screenshot", "a.png"}, {"--headless", "--screenshot", "a.png", "--at", "1"}}) {
        SCOPED_TRACE(args[0]);
        Result r = RunGame(work.path, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: dinohaul"), std::string::npos) << r.err;
    }
}

TEST_F(CommandLineTest, DumpOfAMissingStoreSaysSoAndCreatesNothing) {
    Result r = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no player store at"), std::string::npos);
    // Looking at a store must not leave a new folder behind, or a mistyped path would seem to hold
    // a player from then on.
    EXPECT_FALSE(std::filesystem::exists(Data()));
}

// A player killed in their second session, whose -wal then lost a byte in its first frame.
void MakeDamagedStore(const std::string& dir) {
    std::filesystem::create_directories(dir);
    // The first function writes the values of the completed session, the second those of the
    // session that gets killed. The claimed gift matters later: a restored player must not be
    // offered it again.
    testsupport::MakeKilledStore(
        dir,
        [] {
            engine::Prefs::SetString("IsGotWelcomeGift", "true");
            engine::Prefs::SetString("WelcomeGiftClaimed", "true");
            engine::Prefs::SetInt("SessionCount", 1);
        },
        [](const std::function<void()>&) { engine::Prefs::SetInt("SessionCount", 2); });
    // A frame in the write-ahead log starts with a 24-byte header, so this byte lies 64 bytes into
    // the page behind it. The header stays intact, but the checksum no longer fits the contents.
    testsupport::FlipByte(dir + "/prefs.db-wal", testsupport::WalFrame(0) + 24 + 64);
}

TEST_F(CommandLineTest, DumpOfADamagedStoreSaysWhatIsWrongAndChangesNothing) {
    MakeDamagedStore(Data());
    // Takes the bytes of the folder before the dump. Opening a database can itself rewrite files,
    // and a damaged store must be left exactly as it was found.
    auto before = testsupport::FolderBytes(Data());
    Result r = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    EXPECT_EQ(r.status, 1);
    // Nothing goes to the normal output, so a caller cannot take part of a dump for the whole
    // store.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(Data() + "/prefs.db is damaged: the write-ahead log's first frame fails its checksum"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(testsupport::FolderBytes(Data()), before);
}

// The same damage that makes a dump give up must not keep a player from starting: the game goes on
// with the backup and tells of it in the log file.
TEST_F(CommandLineTest, ADamagedStoreAtStartIsReportedInTheLogFileAndTheBackupRestored) {
    MakeDamagedStore(Data());
    Result r = RunGame(work.path, {"--headless", "--seconds", "1", "--data-dir", Data()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = ReadWholeFile(Data() + "/dinohaul.log");
    EXPECT_NE(log.find("[error] Prefs: " + Data() + "/prefs.db is not a valid store"), std::string::npos) << log;
    EXPECT_NE(log.find("-shm; restored it from the backup " + Data() + "/prefs.db.bak made "), std::string::npos) << log;
    // The restored first session, counted once more by this start; no welcome gift again.
    Result dump = RunGame(work.path, {"--data-dir", Data(), "--dump-prefs"});
    // The backup holds the first session's count of 1, and this start makes it 2. Had the killed
    // session's own count of 2 been used, this would read 3.
    EXPECT_NE(dump.out.find("SessionCount\tint\t2\n"), std::string::npos) << dump.out;
    EXPECT_EQ(r.err.find("welcomegift open"), std::string::npos);
}

TEST_F(CommandLineTest, AScriptThatIsNotAReadableFileIsAUsageError) {
    std::string fifo = work.path + "/script.fifo";
    // Opening a pipe that has no writer would normally block, so the game has to find out what
    // kind of file it is before reading it. Otherwise this test would hang rather than fail.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string path, message; };
    // A folder and a pipe exist but are no regular files; the missing file gives the system's own
    // reason instead. All three count as wrong arguments, hence status 2.
    for (const Case& c : {Case{work.path, ": the script is not a regular file"},
                          Case{fifo, ": the script is not a regular file"},
                          Case{work.path + "/missing.txt", ": the script cannot be read (No such file or directory)"}}) {
        SCOPED_TRACE(c.path);
        Result r = RunGame(work.path, {"--data-dir", Data(), "--script", c.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("dinohaul: " + c.path + c.message), std::string::npos) << r.err;
    }
}

TEST(ScriptPlayerTest, EveryKindOfWhiteSpaceSeparatesAndTrimsAlike) {
    std::string error;
    // Lines of nothing but a vertical tab or a form feed, and words split by them.
    auto script = app::ScriptPlayer::FromText("s.txt", "\v\n\f\n \t\v\f\r\n\fwait\v0.5\f# soon\nquit\v\n", error);
    ASSERT_TRUE(script) << error;
    // The same separators must not hide a mistake: a wait without its number, a wait with two
    // values, and a quit with a word after it.
    for (const char* bad : {"\vwait\f\v\n", "wait\v1\v2\n", "\fquit\vnow\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(app::ScriptPlayer::FromText("s.txt", bad, error));
        EXPECT_NE(error.find("s.txt:1: expected"), std::string::npos) << error;
    }
}

TEST(AppOptionsTest, ParsesEveryOption) {
    std::string error;
    auto o = app::ParseOptions({"--headless", "--seconds", "2.5", "--data-dir", "/tmp/x", "--scene", "MenuScene",
                                "--offline", "--seed", "7"},
                               error);
    // Stops here if parsing failed, since the checks below look inside the result.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    // seconds and seed are optional values, so they are dereferenced to compare the numbers.
    EXPECT_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->scene, "MenuScene");
    EXPECT_EQ(o->network, app::AppOptions::Network::Offline);
    EXPECT_EQ(*o->seed, 7u);
}

TEST(AppOptionsTest, AValueThatIsMissingEmptyOrTheNextOptionIsAnError) {
    using Args = std::vector<std::string>;
    // The dangerous case is an option without its value: it must not swallow the next option, as
    // "--data-dir --scene" would. For seconds the number must also be finite and above zero; 1e999
    // is too large for a double.
    for (const Args& bad : {Args{"--data-dir", "--scene", "MenuScene"}, Args{"--data-dir", ""}, Args{"--scene", ""},
                            Args{"--script", "--headless"}, Args{"--screenshot", "", "--at", "1"}, Args{"--seed", "--1"},
                            Args{"--seconds", "0"}, Args{"--seconds", "inf"}, Args{"--seconds", "nan"},
                            Args{"--seconds", "1e999"}, Args{"--seconds", "-0.5"}, Args{"--seconds", ""}}) {
        SCOPED_TRACE(bad[0] + " " + bad[1]);
        std::string error;
        EXPECT_FALSE(app::ParseOptions(bad, error));
        // The message has to name the option at fault.
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
    std::string error;
    // Small values at the edge are accepted: a hundredth of a second, and 0 as a seed although 0
    // seconds is refused.
    EXPECT_TRUE(app::ParseOptions({"--seconds", "0.01", "--seed", "0"}, error)) << error;
}

TEST(AppOptionsTest, SettingOptionsTakeANonEmptyValueThatIsNotAnOption) {
    std::string error;
    auto o = app::ParseOptions({"--config-host", "http://127.0.0.1:8080"}, error);
    ASSERT_TRUE(o) << error;
    // The setting is stored under its name without the leading dashes.
    EXPECT_EQ(o->settings.at("config-host"), "http://127.0.0.1:8080");
    // An unknown setting name is refused as well, so a typing mistake is not quietly stored.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--config-host"},
                                         {"--config-host", ""},
                                         {"--config-host", "--headless"},
                                         {"--no-such-setting", "x"}}) {
        // The string is reused, so it is emptied first; otherwise the message of the case before
        // could pass for this one's.
        error.clear();
        EXPECT_FALSE(app::ParseOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
