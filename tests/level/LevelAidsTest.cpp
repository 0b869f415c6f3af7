// The aids of a level: the progress strip's distances, the best time and the ghost of the best
// run, kept across a restart, and ghost files that cannot be trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/aids/BestTimes.h"
#include "game/aids/GhostFile.h"
#include "game/aids/LevelGuide.h"
#include "game/aids/RunRecorder.h"
#include "game/content/RoadPath.h"
#include "vehicle/TouchDriveControls.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using game::GhostFile;
using game::GhostRun;

namespace {

/// The stand-in level with its road's centre line: straight along +z, the truck starting at 0.
engine::Template LevelWithRoad() {
    return [](engine::Scene& scene) {
        GameObject* root = StandInLevel()(scene);
        auto* road = root->AddComponent<game::RoadPath>();
        // From z = -10 to 290 in steps of 2 m this gives 151 points. The path starts 10 m behind
        // the truck, so a distance along it is z + 10: the truck starts at 10 and the finish lies
        // at 130.
        for (float z = -10; z <= Course::roadEnd; z += 2) road->points.push_back({0, 0, z});
        road->startDistance = 10;
        road->finishDistance = 10 + Course::finish;
        return root;
    };
}

class LevelAidsTest : public LevelFixture {
protected:
    // levelTemplate may be set after the base SetUp because the provider installed there reads it
    // through the fixture when it is called. It must be set before the first Play.
    void SetUp() override {
        LevelFixture::SetUp();
        engine::Application::dataPath = data.path;
        levelTemplate = LevelWithRoad();
    }
    // These are statics that outlive the fixture, so without the reset a test's data folder,
    // setting overrides or steering scheme would leak into the next test.
    void TearDown() override {
        engine::Application::dataPath.clear();
        engine::Settings::Clear();
        vehicle::TouchDriveControls::scheme = vehicle::TouchDriveControls::Scheme::Buttons;
        LevelFixture::TearDown();
    }
    static game::LevelGuide& Guide() { return *GameObject::Find("GuideCanvas")->GetComponent<game::LevelGuide>(); }
    static game::RunRecorder& Recorder() { return *GameObject::Find("RunRecords")->GetComponent<game::RunRecorder>(); }
    std::string GhostPath() const { return GhostFile::PathFor(data.path, 1); }

    /// Plays level 1 to its complete page, the first `slowFor` s of the run at 5 m/s; the run's time.
    float Finish(double slowFor = 0) {
        Play(1);
        RunUntil(3.5);
        Truck()->AddComponent<TestDriver>()->speed = 5;
        Run(slowFor);
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
        // returning float can't do.
        EXPECT_TRUE(CompleteTheLevel());
        return Recorder().Elapsed();
    }
    /// The game started again on the same data folder, straight into the level scene.
    void Restart() {
        Relaunch("Playarea");
        engine::Application::dataPath = data.path;
    }
};

TEST_F(LevelAidsTest, TheStripShowsTheMetresToTheFinishAtTheStartACheckpointAndTheFinish) {
    Play(1);
    RunUntil(3.5);
    game::LevelGuide& guide = Guide();
    ASSERT_TRUE(guide.Ready());
    EXPECT_NEAR(guide.DistanceToFinish(), Course::finish, 1.5f);
    EXPECT_EQ(guide.distanceText->text, game::LevelGuide::FormatDistance(guide.DistanceToFinish()));
    ASSERT_EQ(guide.Checkpoints().size(), 1u);
    EXPECT_NEAR(guide.Checkpoints()[0], 10 + Course::checkpoint, 0.5f);
    EXPECT_NEAR(guide.NextTarget(), 10 + Course::checkpoint, 0.5f) << "the arrow's target: the checkpoint ahead";
    // The checkpoint's mark sits halfway along the strip.
    auto marks = guide.track->gameObject->GetComponentsInChildren<engine::RectTransform>();
    bool markHalfway = false;
    // On the strip the start is 0 and the finish 1, so the checkpoint at 70 m belongs at (70 - 10)
    // / (130 - 10) = 0.5.
    for (auto* m : marks) markHalfway |= m->gameObject->name == "CheckpointMark" && std::abs(m->anchorMin.x - 0.5f) < 0.01f;
    EXPECT_TRUE(markHalfway);

    auto* driver = Truck()->AddComponent<TestDriver>();
    driver->speed = 10;
    while (Truck()->transform->Position().z < Course::checkpoint) testsupport::StepFrames(1);
    testsupport::StepFrames(1);
    EXPECT_NEAR(guide.DistanceToFinish(), Course::finish - Course::checkpoint, 1.5f);
    EXPECT_NEAR(guide.marker->anchorMin.x, 0.5f, 0.02f);
    Run(1);
    EXPECT_NEAR(guide.NextTarget(), 10 + Course::finish, 0.5f) << "past the checkpoint the arrow turns to the finish";

    ASSERT_TRUE(DriveThroughFinish());
    testsupport::StepFrames(1);
    // The gate's near face is at z = 119 and the truck's nose 3 m ahead of its origin, so the
    // finish first counts with the origin near z = 116, about 4 m short.
    EXPECT_LT(guide.DistanceToFinish(), 4.0f) << "the truck's middle, its nose on the line";
    driver->speed = 0;
    // Slowing by 3 m/s^2 takes off just 6 m/s in 2 s, so the truck rolls on over the line. The
    // distance must stop at 0 rather than go negative, and the marker must stay at the strip's
    // end.
    Run(2);
    EXPECT_EQ(guide.distanceText->text, "0 m");
    EXPECT_FLOAT_EQ(guide.marker->anchorMin.x, 1);
}

TEST_F(LevelAidsTest, TheArrowShowsWhileTheCheckpointIsOutOfViewAndTheGuideRestsWhileNobodySeesTheFrames) {
    Play(1);
    RunUntil(3.5);
    game::LevelGuide& guide = Guide();
    GameObject* arrow = guide.arrow->gameObject;
    EXPECT_FALSE(arrow->activeSelf()) << "the checkpoint ahead is in view";
    guide.viewRange = 20;  // the checkpoint, 60 m ahead, is now too far to make out
    testsupport::StepFrames(1);
    EXPECT_TRUE(arrow->activeSelf());

    // Nobody sees the frames while the truck drives on: the strip and the arrow are left as they were.
    engine::Screen::seen = false;
    // A range of 120 m would hide the arrow at the next update, so an arrow still showing after
    // the drive proves that the guide didn't update.
    guide.viewRange = 120;
    std::string shown = guide.distanceText->text;
    Truck()->AddComponent<TestDriver>()->speed = 10;
    Run(2);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(guide.distanceText->text, shown);
    // The first frame seen finds the truck and points the arrow afresh.
    engine::Screen::seen = true;
    testsupport::StepFrames(1);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_NEAR(guide.TruckDistance(), 10 + Truck()->transform->Position().z, 1.5f);
    EXPECT_EQ(guide.distanceText->text, game::LevelGuide::FormatDistance(guide.DistanceToFinish()));
    EXPECT_NE(guide.distanceText->text, shown);
}

TEST_F(LevelAidsTest, TheBestTimeAndGhostAreWrittenOncePerImprovedRunAndReadBackAfterARestart) {
    // First finish: the first best time and the first ghost; no "New best!" yet.
    float first = Finish(2);
    EXPECT_EQ(CountLogged("Ghost of level 1 kept"), 1);
    std::optional<float> best = game::BestTimes::Get(1, 0);
    ASSERT_TRUE(best);
    EXPECT_NEAR(*best, first, 0.001f);
    EXPECT_FALSE(Recorder().NewBestBadge->activeSelf());
    EXPECT_EQ(Recorder().TimeText->text, "Time " + game::BestTimes::Format(first));
    std::string why;
    std::optional<GhostRun> ghost = GhostFile::Read(GhostPath(), why);
    ASSERT_TRUE(ghost) << why;
    EXPECT_NEAR(ghost->seconds, first, 0.001f);
    // Poses are recorded ten a second, so a run of 14 s should hold about 140; the margin of 3
    // covers the ends.
    EXPECT_NEAR(ghost->poses.size(), first * 10, 3);
    EXPECT_GT(ghost->poses.back().position.z, Course::finish - 4) << "the last pose is at the finish";
    auto written = std::filesystem::last_write_time(GhostPath());

    // After a restart a slower run changes nothing, and the ghost from the file drives beside it.
    Restart();
    Play(1);
    RunUntil(3.2);
    GameObject* replay = GameObject::Find("Ghost");
    ASSERT_NE(replay, nullptr) << "the ghost was read back";
    RunUntil(3.5);
    Truck()->AddComponent<TestDriver>()->speed = 5;
    // After 6 s the truck, held at 5 m/s, has covered about 26 m. The ghost kept to 5 m/s for just
    // 2 s before speeding up to 15, so it is near 49 m, well beyond the 5 m lead asked for.
    Run(6);
    EXPECT_GT(replay->transform->Position().z, Truck()->transform->Position().z + 5) << "the faster ghost is ahead";
    ASSERT_TRUE(CompleteTheLevel());
    EXPECT_GT(Recorder().Elapsed(), first);
    // Zero here although the first run logged one such line, so the count relies on Restart
    // beginning with an empty log.
    EXPECT_EQ(CountLogged("Ghost of level 1 kept"), 0);
    EXPECT_NEAR(*game::BestTimes::Get(1, 0), first, 0.001f);
    EXPECT_EQ(std::filesystem::last_write_time(GhostPath()), written);
    EXPECT_FALSE(Recorder().NewBestBadge->activeSelf());
    EXPECT_EQ(Recorder().BestText->text, "Best " + game::BestTimes::Format(first));

    // A faster run beats both: "New best!", one new ghost.
    Restart();
    float third = Finish();
    EXPECT_LT(third, first);
    EXPECT_TRUE(Recorder().NewBestBadge->activeSelf());
    EXPECT_EQ(CountLogged("Ghost of level 1 kept"), 1);
    EXPECT_NEAR(*game::BestTimes::Get(1, 0), third, 0.001f);
    ghost = GhostFile::Read(GhostPath(), why);
    ASSERT_TRUE(ghost) << why;
    EXPECT_NEAR(ghost->seconds, third, 0.001f);
    EXPECT_FALSE(std::filesystem::exists(GhostPath() + ".tmp"));
}

TEST_F(LevelAidsTest, TheGhostSettingHidesIt) {
    // A finished run is needed first: with no ghost on file the null check below would pass
    // whatever the setting says.
    Finish();
    Restart();
    engine::Settings::Override("ghost", "off");
    Play(1);
    RunUntil(4);
    EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
    engine::Settings::Override("ghost", "on");
    testsupport::StepFrames(1);
    EXPECT_NE(GameObject::Find("Ghost"), nullptr) << "applies at once";
}

TEST_F(LevelAidsTest, AGhostFileCutShortOrFilledWithNoiseIsIgnoredWithALogLine) {
    GhostRun run;
    run.level = 1;
    run.seconds = 12.5f;
    for (int i = 0; i < 125; ++i) run.poses.push_back({{0, 0, i * 0.8f}, {1, 0, 0, 0}});
    const std::string good = GhostFile::Encode(run);
    std::string noise(good.size(), '\0');
    std::mt19937 random(5);
    for (char& c : noise) c = static_cast<char>(random());
    std::string flipped = good;
    // Changes one bit and leaves the length alone, so the file still looks whole and the checksum
    // has to catch it.
    flipped[good.size() / 2] ^= 0x10;
    // A properly encoded file whose checksum is right; it is refused because it lies at level 1's
    // path while naming level 2.
    std::string otherLevel = GhostFile::Encode([&] { GhostRun r = run; r.level = 2; return r; }());
    struct Case {
        std::string name, bytes, reason;
    };
    // Each case pairs its bytes with a fragment of the reason expected in the log. The 20 bytes of
    // the second case are still less than a whole header.
    for (const Case& c : {Case{"cut short", good.substr(0, good.size() - 30), "cut short"},
                          Case{"header only", good.substr(0, 20), "shorter than its header"},
                          Case{"noise", noise, "not a ghost file"},
                          Case{"one bit changed", flipped, "checksum"},
                          Case{"another level's", otherLevel, "it holds level 2"},
                          Case{"empty", "", "shorter than its header"}}) {
        SCOPED_TRACE(c.name);
        // No run has been finished in this test, so the folder may not exist yet, and ofstream
        // doesn't create folders.
        std::filesystem::create_directories(std::filesystem::path(GhostPath()).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // Play reads them. Opening it also truncates the previous case's file.
        std::ofstream(GhostPath(), std::ios::binary) << c.bytes;
        engine::Log::ClearCaptured();
        Play(1);
        Run(4);
        EXPECT_EQ(CountLogged("Ghost file " + GhostPath() + " ignored"), 1);
        EXPECT_EQ(CountLogged(c.reason), 1);
        EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
        EXPECT_TRUE(Level().StartTimer) << "the level plays on";
    }
    // The good bytes do give a ghost.
    std::ofstream(GhostPath(), std::ios::binary) << good;
    // The counterpart to the cases above: it shows that the path and level are right, so their
    // missing ghosts came from the bytes.
    Play(1);
    Run(4);
    EXPECT_NE(GameObject::Find("Ghost"), nullptr);
}

TEST_F(LevelAidsTest, ALevelStartsInTheChosenViewAndSteersWithTheChosenScheme) {
    engine::Settings::Override("camera-view", "driver");
    vehicle::TouchDriveControls::scheme = vehicle::TouchDriveControls::Scheme::Wheel;
    Play(1);
    RunUntil(2.5);
    EXPECT_EQ(Level().CamCount, 0) << "the introduction plays as ever";
    RunUntil(3.5);
    EXPECT_EQ(Level().CamCount, 1) << "then the driver's seat";

    // The wheel stands where the steering buttons were; a drag to the right steers right.
    vehicle::TouchDriveControls& drive = *Level().DriveControls;
    GameObject* wheel = GameObject::Find("SteeringWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(GameObject::Find("SteerLeftBtn"), nullptr);
    engine::Vec2 at = wheel->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    // The rect counts y up from the bottom and pointer events count it down from the top; on a
    // screen 720 high, y = 200 becomes 520.
    auto window = [](engine::Vec2 p) { return engine::Vec2(p.x, static_cast<float>(engine::Screen::height) - p.y); };
    engine::Input::QueuePointerDown(4, window(at));
    testsupport::StepFrames(1);
    // The same pointer number as the press, or the move wouldn't belong to the drag; the frame in
    // between lets the wheel take hold first.
    engine::Input::QueuePointerMove(4, window(at + engine::Vec2(60, 0)));
    testsupport::StepFrames(1);
    EXPECT_GT(drive.Steer(), 0.3f);
    engine::Input::QueuePointerUp(4, window(at + engine::Vec2(60, 0)));
    testsupport::StepFrames(1);
    EXPECT_EQ(drive.Steer(), 0) << "let go, it centres";
    vehicle::TouchDriveControls::scheme = vehicle::TouchDriveControls::Scheme::Buttons;
    testsupport::StepFrames(1);
    EXPECT_NE(GameObject::Find("SteerLeftBtn"), nullptr);
    EXPECT_EQ(GameObject::Find("SteeringWheel"), nullptr);
}

TEST_F(LevelAidsTest, PAndTheGamepadsStartPauseYAndCSwitchTheView) {
    Play(1);
    RunUntil(3.5);
    // Down for one frame and up for the next, so that a second tap of the same key counts as a new
    // press.
    auto tap = [](engine::KeyCode key) {
        engine::Input::QueueKey(key, true);
        testsupport::StepFrames(1);
        engine::Input::QueueKey(key, false);
        testsupport::StepFrames(1);
    };
    engine::Input::QueueGamepadButton(engine::GamepadButton::Y, true);
    testsupport::StepFrames(1);
    engine::Input::QueueGamepadButton(engine::GamepadButton::Y, false);
    testsupport::StepFrames(1);
    EXPECT_EQ(Level().CamCount, 1);
    tap(engine::KeyCode::C);
    EXPECT_EQ(Level().CamCount, 0) << "back outside";
    tap(engine::KeyCode::P);
    EXPECT_TRUE(Showing(Level().PausePopup));
    tap(engine::KeyCode::C);
    EXPECT_EQ(Level().CamCount, 0) << "the pause page lies over the view button";
}

TEST_F(LevelAidsTest, PAndTheGamepadsStartResumeFromThePausePageToo) {
    Play(1);
    RunUntil(3.5);
    auto press = [](auto down) {
        down(true);
        testsupport::StepFrames(1);
        down(false);
        testsupport::StepFrames(1);
    };
    auto p = [](bool down) { engine::Input::QueueKey(engine::KeyCode::P, down); };
    auto start = [](bool down) { engine::Input::QueueGamepadButton(engine::GamepadButton::Start, down); };
    // The two lambdas have different types, so both are wrapped in std::function to share one
    // list. The second pass needs the first to leave the level running.
    for (auto key : {std::function<void(bool)>(p), std::function<void(bool)>(start)}) {
        press(key);
        ASSERT_TRUE(Showing(Level().PausePopup)) << "the first press pauses, and only pauses";
        // StepSeconds and not Run: game time stands still during the pause, and Run would wait for
        // it until it reports a failure after 3600 frames.
        testsupport::StepSeconds(2);
        ASSERT_EQ(engine::Time::timeScale, 0);
        press(key);
        EXPECT_FALSE(Showing(Level().PausePopup)) << "the second press resumes";
        EXPECT_EQ(engine::Time::timeScale, 1);
        testsupport::StepSeconds(2);
        EXPECT_EQ(engine::Time::timeScale, 1) << "and the clock keeps running";
    }
}

TEST(GhostFileTest, PosesSurviveTheRoundTripAndTwoMinutesStayUnderThirtyKilobytes) {
    GhostRun run;
    run.level = 7;
    run.truck = 3;
    run.seconds = 120;
    for (int i = 0; i <= 1200; ++i)
        run.poses.push_back({{i * 0.5f, 1 + 0.01f * i, -i * 0.25f}, glm::angleAxis(i * 0.01f, engine::Vec3(0, 1, 0))});
    std::string bytes = GhostFile::Encode(run);
    // 30720 bytes over 1201 poses leaves under 26 bytes each, less than the 28 of seven plain
    // floats, so a pose can't simply be stored raw.
    EXPECT_LT(bytes.size(), 30u * 1024);
    std::string why;
    std::optional<GhostRun> back = GhostFile::Decode(bytes, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->truck, 3);
    EXPECT_FLOAT_EQ(back->seconds, 120);
    ASSERT_EQ(back->poses.size(), run.poses.size());
    EXPECT_EQ(back->poses[600].position, run.poses[600].position);
    // Pose 600 is turned by 6 rad. A quaternion and its negative are the same rotation, yet
    // glm::angle gives 6 for one and about 0.28 for the other, so the sign has to survive too.
    EXPECT_NEAR(glm::angle(back->poses[600].rotation), glm::angle(run.poses[600].rotation), 1e-3f);
    // Between two poses, halfway.
    EXPECT_NEAR(back->At(0.05f).position.x, 0.25f, 1e-4f);
    // Past the last pose at 120 s the ghost stays there; nothing is extrapolated.
    EXPECT_EQ(back->At(500).position, run.poses.back().position);
}

}  // namespace
