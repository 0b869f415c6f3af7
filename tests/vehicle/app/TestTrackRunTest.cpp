// The test track through the app: the timed-laps run and its exit status, the truck number's range,
// and the scripted player's "autopilot on" and "autopilot off".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/TestTrackScene.h"
#include "tests/support/GameHarness.h"
#include "vehicle/Autopilot.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

namespace {

using testsupport::TempDir;

// Goes through the real command-line parser, so the runs below also cover its flags. The parser
// takes any truck number from 0 up: 10 passes here and is refused only by the run. If parsing
// fails, the failure is recorded and default options come back, so the caller still runs to its
// end.
app::AppOptions TrackRun(const std::string& dataDir, int truck, int laps) {
    std::string error;
    auto options = app::ParseOptions({"--headless", "--scene", "TestTrack", "--truck", std::to_string(truck), "--autopilot",
                                      "--laps", std::to_string(laps), "--data-dir", dataDir},
                                     error);
    EXPECT_TRUE(options) << error;
    return options ? *options : app::AppOptions{};
}

TEST(TestTrackRunTest, TimedLapsPrintALineEachAndExitZeroWithTheCargoAboard) {
    TempDir data;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunGame(TrackRun(data.path, 4, 1), out, err), 0) << err.str();
    // Searching backwards from position 0 can match only at the very start, so this also proves
    // that nothing is printed before the first lap's line.
    EXPECT_EQ(out.str().rfind("lap 1  time ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("cargo aboard: yes\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("lap 2"), std::string::npos);
}

// The range is checked in two places. The parser refuses -1 by itself, while 10 gets through it
// and ends the run with status 2, the message on the error stream and nothing on the normal
// output.
TEST(TestTrackRunTest, TruckOutOfRangeIsAUsageError) {
    TempDir data;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunGame(TrackRun(data.path, 10, 1), out, err), 2);
    EXPECT_NE(err.str().find("--truck must be from 0 to 9, not 10"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");

    std::string error;
    EXPECT_FALSE(app::ParseOptions({"--truck", "-1"}, error));
    EXPECT_EQ(error, "--truck needs a truck number from 0, not \"-1\"");
    EXPECT_FALSE(app::ParseOptions({"--laps", "0"}, error));
    EXPECT_EQ(error, "--laps needs a number of laps from 1 to 10000, not \"0\"");
}

class AutopilotScriptTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        engine::PhysicsSystem::Install();
        std::ostringstream err;
        // A fatal failure here keeps the test body from running, so no test starts on a track that
        // was not prepared.
        ASSERT_EQ(game::TestTrackScene::Prepare({1, 0, false, 0, nullptr}, err), 0) << err.str();
    }
    void TearDown() override {
        GameHarness::TearDown();
        engine::PhysicsSystem::Shutdown();
    }
    /// Plays the script to its end, a frame at a time; false when it failed.
    bool Play(app::ScriptPlayer& script, std::ostringstream& out) {
        // At most 7200 frames, so a script that never finishes fails the test instead of hanging
        // it. The script acts before each step, so a command takes effect in the frame that
        // follows it.
        for (int frame = 0; frame < 60 * 120; ++frame) {
            const auto status = script.BeforeFrame(out);
            if (status != app::ScriptPlayer::Status::Running) return status == app::ScriptPlayer::Status::Passed;
            testsupport::StepFrames(1);
        }
        return false;
    }
};

TEST_F(AutopilotScriptTest, AutopilotLinesHandTheWheelToTheAutopilotAndBack) {
    Start("TestTrack");
    engine::GameObject* truck = engine::GameObject::Find("PlayerCar");
    ASSERT_TRUE(truck);
    auto* pilot = truck->GetComponent<vehicle::Autopilot>();
    auto* player = truck->GetComponent<vehicle::PlayerInput>();
    const auto* controller = truck->GetComponent<vehicle::TruckController>();
    EXPECT_FALSE(pilot->enabled());

    std::string error;
    // Both scripts play in the same scene: the second one finds the truck as this one leaves it,
    // under way at more than 5 m/s (18 km/h).
    auto on = app::ScriptPlayer::FromText("drive.txt", "wait 1\nautopilot on\nwait 6\n", error);
    ASSERT_TRUE(on) << error;
    std::ostringstream out;
    ASSERT_TRUE(Play(*on, out)) << on->Failure();
    EXPECT_TRUE(pilot->enabled());
    EXPECT_FALSE(player->enabled());
    EXPECT_GT(controller->Speed(), 5) << "the autopilot drove off";

    // Read before the second script starts, as the base for the slowing check: released at 10 m/s,
    // the truck must be below 8 after the 8 s wait.
    const float released = controller->Speed();
    auto off = app::ScriptPlayer::FromText("stop.txt", "autopilot off\nwait 8\n", error);
    ASSERT_TRUE(off) << error;
    ASSERT_TRUE(Play(*off, out)) << off->Failure();
    EXPECT_FALSE(pilot->enabled());
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(controller->Throttle(), 0) << "nobody on the pedals";
    EXPECT_LT(controller->Speed(), released - 2) << "it coasts and slows";
}

// A wrong word is caught when the text is parsed. A missing truck shows only when the line is
// played, so the same valid line parses here and then fails in the menu scene. Both messages begin
// with the script's name and line number.
TEST_F(AutopilotScriptTest, AutopilotLineIsCheckedAndNeedsATruck) {
    std::string error;
    EXPECT_FALSE(app::ScriptPlayer::FromText("bad.txt", "autopilot maybe\n", error));
    EXPECT_EQ(error, "bad.txt:1: expected autopilot on or autopilot off, seen \"autopilot maybe\"");

    Start("MenuScene");
    auto script = app::ScriptPlayer::FromText("menu.txt", "autopilot on\n", error);
    ASSERT_TRUE(script) << error;
    std::ostringstream out;
    EXPECT_FALSE(Play(*script, out));
    EXPECT_EQ(script->Failure(), "menu.txt:1: expected a truck \"PlayerCar\" with an autopilot and a road to follow, seen no truck");
}

}  // namespace

namespace {

TEST(TestTrackRunTest, BrokenTruckFileStopsTheRunWithStatusTwo) {
    TempDir assets;
    // Each temporary stream closes at the end of its statement, so both files are fully written
    // before Prepare reads them. The entry has two mistakes, a mass given as text and no body, and
    // the message expected names only the missing body.
    std::ofstream(assets.path + "/trucks.json") << R"({"trucks": [{"name": "Scout", "mass": "heavy"}]})";
    std::ofstream(assets.path + "/cargo.json") << R"({"cargo": []})";
    std::ostringstream err;
    EXPECT_EQ(game::TestTrackScene::Prepare({}, err, assets.path), 2);
    EXPECT_EQ(err.str(), "dinohaul: " + assets.path + "/trucks.json: trucks[0].body: is missing\n");
    // The game's own files are read again by the next run.
    std::ostringstream fine;
    EXPECT_EQ(game::TestTrackScene::Prepare({}, fine), 0) << fine.str();
}

}  // namespace
