// A level starts: the world, the truck and (2.7 s later) the cargo appear at their points; two
// introduction cameras hand over to the chase camera at 3 s, and only then does the clock run.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using engine::Camera;

namespace {

// Steps a level scene through game time and checks, at chosen moments, which objects exist, which
// camera is live and how much time is left. Play picks a level number and loads it, and RunUntil
// then moves to an absolute game time, so the times within one test must rise. The normal start,
// with its introduction, is covered first. Further down, a second fixture fills in the session's
// test fields before the first frame, and a parameterised suite calls SpawnTheme directly to check
// which scenery a level number picks.
class LevelStartTest : public LevelFixture {};

// A null reference, an object inactive in the hierarchy and an object without a Camera all count
// as off. The tests can therefore ask about a camera at any moment without a null check of their
// own.
bool CameraOn(const engine::Ref<GameObject>& object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* camera = object->GetComponent<Camera>();
    return camera && camera->isActiveAndEnabled();
}

TEST_F(LevelStartTest, IntroductionCamerasHandOverAndTheClockWaitsThreeSeconds) {
    Play(1);
    game::GameManager& level = Level();
    ASSERT_NE(GameObject::Find("TestLevel"), nullptr) << "level 1's world is spawned at once";
    GameObject* truck = Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->tag, "PlayerCar");
    EXPECT_NEAR(glm::distance(truck->transform->Position(), Vec3(0, 0.6f, 0)), 0, 0.05f) << "on the start point";
    ASSERT_NE(truck->GetComponent<game::PlayerTruck>(), nullptr) << "the level's rules ride on the truck";
    EXPECT_EQ(game::PlayerTruck::current.Get(), truck->GetComponent<game::PlayerTruck>());

    EXPECT_TRUE(CameraOn(level.StartCamera));
    EXPECT_FALSE(level.RccCamera->activeSelf());
    // Kept from before the clock runs, so the loop can show that the text stands still without
    // knowing what the scene's budget looks like on screen.
    const std::string firstText = level.TimerText->text;

    struct Moment {
        double at;  ///< s of game time
        bool start, second, chase, goods;
    };
    // The moments lie in pairs 0.05 s either side of a change: the second camera takes over at 1
    // s, the cargo comes at 2.7 s and the chase camera at 3 s. A change that comes a tenth of a
    // second early or late fails one of its pair.
    for (Moment m : {Moment{0.95, true, false, false, false}, Moment{1.05, false, true, false, false},
                     Moment{2.65, false, true, false, false}, Moment{2.75, false, true, false, true},
                     Moment{2.95, false, true, false, true}, Moment{3.05, false, false, true, true}}) {
        RunUntil(m.at);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(CameraOn(level.StartCamera), m.start);
        EXPECT_EQ(CameraOn(level.SecondCamera), m.second);
        EXPECT_EQ(CameraOn(level.RccCamera), m.chase);
        EXPECT_EQ(Goods() != nullptr, m.goods);
        // At 3.05 s the clock has already begun to fall, so the exact comparison holds for the
        // five earlier moments alone.
        if (m.at < 3) {
            EXPECT_FLOAT_EQ(level.TimeLeft(), budget) << "the clock waits for the introduction";
            EXPECT_EQ(level.TimerText->text, firstText);
        }
    }
    RunUntil(5.5);
    EXPECT_NEAR(level.TimeLeft(), budget - 2.5f, 0.05f) << "counting since 3 s";
    // The text drops the fraction: with a 60 s budget, 2.5 s of counting leaves 57.5 s, which
    // reads 00:57.
    EXPECT_EQ(level.TimerText->text, "00:57");
}

TEST_F(LevelStartTest, CargoLandsInTheBedAndStaysThere) {
    Play(1);
    // Just after the cargo's arrival at 2.7 s. Running on to 5 s then gives it more than two
    // seconds to come to rest before its place in the bed is checked.
    RunUntil(2.75);
    GameObject* goods = Goods();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->tag, "Goods");
    RunUntil(5);
    EXPECT_TRUE(InBed(goods, Truck())) << "cargo at " << goods->transform->Position().y;
    EXPECT_FALSE(Level().Isresumepageopened);
}

TEST_F(LevelStartTest, AnnouncesTheInGamePageOnlyWithASessionController) {
    Play(1);
    Run(0.5);
    EXPECT_EQ(Announced("InGame"), 0) << "a level scene on its own makes no calls";
    EXPECT_FALSE(Logged("RunActions"));

    Relaunch();
    WithSessionController();
    Play(1);
    Run(0.5);
    // A count of exactly one also shows that the frames of the following half second do not repeat
    // the announcement.
    EXPECT_EQ(CountLogged("Level page InGame announced: level 1, score 0"), 1);
    EXPECT_EQ(CountLogged("RunActions pageType=InGame"), 1);
}

TEST_F(LevelStartTest, LevelSceneOpenedWithoutAChoicePlaysLevelOne) {
    Play(0);
    // The fallback is written back into LevelToLoad, so code that reads the choice later sees 1
    // and not 0.
    EXPECT_EQ(game::LevelSelectionHandler::LevelToLoad, 1);
    EXPECT_NE(GameObject::Find("TestLevel"), nullptr);
    EXPECT_NE(Truck(), nullptr);
}

TEST_F(LevelStartTest, EveryLoadStartsTheClockFromTheScenesBudget) {
    // The first entry is level 1's budget, and it has to be set before Play loads the scene.
    levelTime[0] = 45;
    Play(1);
    RunUntil(8);
    // The clock starts at 3 s, so 5 s have been counted by 8 s: 45 - 5 = 40.
    EXPECT_NEAR(Level().TimeLeft(), 40, 0.05f);
    Start("Playarea");
    testsupport::StepFrames(1);
    // One frame into the new load the introduction still holds the clock, so the full budget can
    // be compared without a tolerance.
    EXPECT_FLOAT_EQ(Level().TimeLeft(), 45);
}

TEST_F(LevelStartTest, EveryPageStartsAtNormalSpeed) {
    // timeScale is static and outlives a scene, so a level has to set it back to 1 itself.
    engine::Time::timeScale = 0;  // left over from a paused level
    Play(1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace

namespace {

/// A marker object standing in for a scenery theme.
engine::Template Theme(const std::string& name) {
    return [name](engine::Scene& scene) { return scene.CreateObject(name); };
}

class TestModeTest : public LevelFixture {
protected:
    /// Loads the level scene and switches its session to test mode before it starts.
    game::GameManager& LoadInTestMode() {
        // Start is used here in place of Play because the fields below must be filled in before
        // the first frame, which is stepped at the end and acts on them.
        Start("Playarea");
        game::GameManager& level = Level();
        level.isTesting = true;
        level.Themes = {Theme("Theme1"), Theme("Theme2"), Theme("Theme3")};
        // Theme numbers count from 1: 2 picks the second template, Themes[1], which makes
        // "Theme2".
        level.ThemeNumber = 2;
        level.LevelNum = 1;
        level.CarNum = 1;
        level.GoodsNum = 1;
        testsupport::StepFrames(1);
        return level;
    }
};

TEST_F(TestModeTest, SpawnsByTheTestNumbersWithCargoAtOnceAndTheClockRunning) {
    game::LevelSelectionHandler::LevelToLoad = 1;
    game::GameManager& level = LoadInTestMode();
    EXPECT_NE(GameObject::Find("Theme2"), nullptr);
    EXPECT_EQ(GameObject::Find("Theme1"), nullptr);
    EXPECT_NE(GameObject::Find("TestLevel"), nullptr);
    ASSERT_NE(Truck(), nullptr);
    EXPECT_NE(Goods(), nullptr) << "the cargo comes at once in test mode";
    EXPECT_TRUE(level.StartTimer);
    EXPECT_FALSE(level.SecondCamera) << "test mode never looks up the second camera";
    // In test mode the chase camera comes on at about 3.5 s and not at 3 s, hence the checks at
    // 3.4 and 3.6 s.
    RunUntil(3.4);
    EXPECT_FALSE(level.RccCamera->activeSelf());
    RunUntil(3.6);
    EXPECT_TRUE(level.RccCamera->activeSelf());
    // A clock that waited for the introduction would have lost about 0.6 s by now, so a loss of
    // more than 3 s proves that it did not wait.
    EXPECT_LT(level.TimeLeft(), budget - 3) << "the clock ran from the start";
}

struct ThemeOfLevel {
    int level;
    const char* theme;  ///< none for levels without one
};

class SpawnThemeTest : public LevelFixture, public ::testing::WithParamInterface<ThemeOfLevel> {};

TEST_P(SpawnThemeTest, LevelNumberPicksTheTheme) {
    Play(GetParam().level);
    // The level has already started by now, so the marker themes set here are spawned by the
    // direct call below.
    Level().Themes = {Theme("Theme1"), Theme("Theme2"), Theme("Theme3")};
    Level().SpawnTheme();
    testsupport::StepFrames(1);
    int spawned = 0;
    for (const char* name : {"Theme1", "Theme2", "Theme3"}) {
        bool here = GameObject::Find(name) != nullptr;
        // Counts the themes found, so that a second one spawned beside the right one is caught by
        // the total after the loop.
        spawned += here;
        // A null theme must not reach the string comparison below. For such levels the total of 0
        // does the whole check.
        if (GetParam().theme) {
            EXPECT_EQ(here, std::string(name) == GetParam().theme) << name;
        }
    }
    EXPECT_EQ(spawned, GetParam().theme ? 1 : 0);
}

// The level number forms the test's name, as in "Level11", and names within a suite must be
// unique, so a level may be listed once. Levels 11 and 15 stand for those without a theme.
INSTANTIATE_TEST_SUITE_P(Levels, SpawnThemeTest,
                         ::testing::Values(ThemeOfLevel{1, "Theme1"}, ThemeOfLevel{4, "Theme1"}, ThemeOfLevel{9, "Theme1"},
                                           ThemeOfLevel{2, "Theme2"}, ThemeOfLevel{10, "Theme2"}, ThemeOfLevel{3, "Theme3"},
                                           ThemeOfLevel{8, "Theme3"}, ThemeOfLevel{11, nullptr}, ThemeOfLevel{15, nullptr}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
