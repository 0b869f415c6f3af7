// A new player's whole session played by the scripted player in the real game process, with a
// configuration store and the push service on this machine and a reminder opened from the
// desktop: every session operation once, the reminder's coins credited once across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/GameHarness.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PushServiceProcess.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;

namespace {

TEST(WholeSessionTest, EverySessionOperationOnceAndTheOpenedReminderCreditedOnce) {
    testsupport::TempDir tmp;
    // Our development store, asking for the rating prompt after level 1.
    fs::copy(DINOHAUL_ASSET_DIR "/remote", tmp.path + "/store", fs::copy_options::recursive);
    std::string common = tmp.path + "/store/ads2018/allcomman.xml";
    std::string text = std::regex_replace(ReadWholeFile(common), std::regex("RateInLvls=\"3_7_12\""), "RateInLvls=\"1_7_12\"");
    std::ofstream(common) << text;
    testsupport::LoopbackServer store;
    store.server.set_mount_point("/", tmp.path + "/store");
    store.Start();

    testsupport::PushServiceProcess::WriteClock(tmp.path + "/clock", std::time(nullptr));
    testsupport::PushServiceProcess push{tmp.path + "/push", tmp.path + "/clock"};
    ASSERT_TRUE(push.Start()) << push.Errors();

    std::string reminder = tmp.path + "/reminder.json";
    std::ofstream(reminder) << R"({"id": "r-1", "body": "A free 50 coins wait for you in the truck yard.", "data": {"coins": "50"}})";
    auto play = [&](const std::string& script) {
        return testsupport::RunProcess(DINOHAUL_EXE,
                                       {"--data-dir", tmp.path + "/player", "--config-host",
                                        "http://127.0.0.1:" + std::to_string(store.port), "--push-host", push.Host(),
                                        "--push-token-file", tmp.path + "/push/token", "--open-notification", reminder,
                                        "--script", script},
                                       tmp.path);
    };
    auto session = play(SCRIPT_DIR "/whole_session.txt");
    ASSERT_EQ(session.status, 0) << session.err.substr(session.err.size() > 3000 ? session.err.size() - 3000 : 0);
    auto scheduled = push.List();
    ASSERT_EQ(scheduled.size(), 1u) << "the first start schedules one reminder";
    EXPECT_NE(scheduled[0].find("Your trucks miss you!"), std::string::npos) << scheduled[0];

    // The player opens the same reminder again in a later run: no second credit.
    std::string again = tmp.path + "/again.txt";
    std::ofstream(again) << "wait log reminder r-1 was credited before\n"
                            "wait log -------- CallToOpenMenuScene\n"
                            "wait 1\n"
                            "expect scene MenuScene\n"
                            "quit\n";
    std::string coinsBefore;
    auto dump = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", tmp.path + "/player", "--dump-prefs"}, tmp.path);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dump.out, m, std::regex("TotalCoins\tint\t(\\d+)")));
    coinsBefore = m[1];
    auto later = play(again);
    EXPECT_EQ(later.status, 0) << later.err.substr(later.err.size() > 2000 ? later.err.size() - 2000 : 0);
    dump = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", tmp.path + "/player", "--dump-prefs"}, tmp.path);
    ASSERT_TRUE(std::regex_search(dump.out, m, std::regex("TotalCoins\tint\t(\\d+)")));
    EXPECT_EQ(m[1], coinsBefore);
}

}  // namespace
