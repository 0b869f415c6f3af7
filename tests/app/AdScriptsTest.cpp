// The scripted player through rewarded videos and interstitials served by our house-ad networks
// from a real HTTP server on 127.0.0.1 holding the sample ads.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackServer.h"

namespace {

// The checks during play are made by the scripts themselves and reach the tests as the exit
// status. What a script leaves open is read from the error output or from the player's store.
class AdScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Mount(std::string(DINOHAUL_ASSET_DIR) + "/remote");
        server.Start();
    }
    // The fixed seed makes the draws repeatable, and the loop points each of the three networks at
    // its own folder on the server.
    testsupport::ProcessResult Play(const std::string& script) {
        std::vector<std::string> args{"--data-dir", work.path + "/player", "--seed", "3", "--script",
                                      std::string(SCRIPT_DIR) + "/" + script};
        for (int n : {1, 2, 3}) {
            args.push_back("--ad-host-" + std::to_string(n));
            args.push_back(server.Url("/ads/network" + std::to_string(n)));
        }
        return testsupport::RunProcess(DINOHAUL_EXE, args, work.path);
    }
    // Gives the first group of the pattern as a number, or -1 if the log has no such line, a value
    // that no check here accepts.
    static int Number(const std::string& log, const std::string& pattern) {
        std::smatch m;
        return std::regex_search(log, m, std::regex(pattern)) ? std::stoi(m[1]) : -1;
    }
    testsupport::TempDir work;
    testsupport::LoopbackServer server;
};

TEST_F(AdScriptsTest, ATimedOutLevelContinuesAfterAWatchedVideoAndEndsWithAnInterstitial) {
    auto run = Play("ads_timeout_continue.txt");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(AdScriptsTest, AVideoClosedEarlyLeadsToTheFailPage) {
    auto run = Play("ads_video_closed_early.txt");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("timer starts again"), std::string::npos);
}

TEST_F(AdScriptsTest, DoubleCoinsPayTheLevelThreeTimes) {
    auto run = Play("ads_double_coins.txt");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    int paid = Number(run.err, "Level pays (\\d+) coins");
    ASSERT_GT(paid, 3000);
    // Doubling adds twice the level's pay on top of it. If the level paid 3200, then 6400 more
    // follow, and the store holds 500 + 3 * 3200 = 10100.
    EXPECT_EQ(Number(run.err, "Double coins: (\\d+) more"), 2 * paid);
    // A second process reads the store, so the total is what was really saved.
    auto dump = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", work.path + "/player", "--dump-prefs"}, work.path);
    EXPECT_NE(dump.out.find("TotalCoins\tint\t" + std::to_string(500 + 3 * paid) + "\n"), std::string::npos) << dump.out;
}

}  // namespace
