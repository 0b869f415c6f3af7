// Where the level scene's content comes from: the game's fifteen level files through a provider
// (their ground becomes the fail zone), or, with no provider, the built-in practice level whose
// truck the on-screen controls drive.
#include <gtest/gtest.h>

#include "app/UiRobot.h"
#include "game/content/LevelCatalog.h"
#include "tests/level/LevelFixture.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

using namespace leveltest;

namespace {

class LevelContentHookTest : public LevelFixture {};

TEST_F(LevelContentHookTest, TheGamesLevelFilesPlugInAndTheirGroundFailsTheLevel) {
    auto levels = game::LevelCatalog::Load();
    // Replaces the provider the fixture installed. It holds levels by reference, so it may be
    // called only while this test's body runs.
    game::SetLevelContentProvider([&levels] {
        game::LevelContent content;
        for (const auto& level : levels) {
            content.levels.push_back(game::LevelBuilder::MakeTemplate(level));
            // Levels and times are matched by position, so both lists grow together in one pass.
            content.levelTime.push_back(level.time);
        }
        content.trucks = {StandInTruck()};
        content.cargo.assign(levels.size(), StandInCrate());
        return content;
    });
    Play(1);
    game::GameManager& level = Level();
    GameObject* ground = GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground->GetComponent<game::LevelFailScript>(), nullptr) << "the level scene makes the ground a fail zone";
    ASSERT_TRUE(level.CarSpawnPoint);
    EXPECT_LT(glm::distance(Truck()->transform->Position(), level.CarSpawnPoint->transform->Position()), 0.05f);
    // The whole time is still there, since the clock hasn't started one frame into the level.
    EXPECT_FLOAT_EQ(level.TimeLeft(), levels[0].time);
    RunUntil(3.5);
    EXPECT_NE(Goods(), nullptr);
    EXPECT_TRUE(level.RccCamera->activeSelf());

    // The cargo thrown off the road lands on the level's own ground.
    Vec3 at = Truck()->transform->Position();
    // 10 m to the truck's right and 1 m up, so that it drops beside the road; the resume page must
    // follow within 10 s.
    Goods()->transform->SetPosition(at + Truck()->transform->Right() * 10.0f + Vec3(0, 1, 0));
    EXPECT_TRUE(WaitForResumePage());
}

class PracticeLevelTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game::SetLevelContentProvider(nullptr);
    }
};

TEST_F(PracticeLevelTest, WithoutAProviderThePracticeTruckDrivesOnTheOnScreenPedal) {
    Play(4);
    ASSERT_NE(Truck(), nullptr);
    ASSERT_NE(Truck()->GetComponent<vehicle::TruckController>(), nullptr);
    // Compares addresses: the truck must read the level's very own controls object, not another
    // like it.
    EXPECT_EQ(Truck()->GetComponent<vehicle::PlayerInput>()->touch.Get(), Level().DriveControls.Get())
        << "the truck listens to the level's on-screen controls";
    EXPECT_TRUE(Level().snow->activeSelf()) << "level 4's weather";
    RunUntil(4);
    ASSERT_NE(Goods(), nullptr);
    const float startZ = Truck()->transform->Position().z;

    engine::Button* pedal = app::UiRobot::Find("AccelerateBtn");
    ASSERT_NE(pedal, nullptr);
    // Press holds the pedal until Release, so it stays down throughout the 4 s.
    app::UiRobot::Press(*pedal);
    Run(4);
    app::UiRobot::Release();
    testsupport::StepFrames(1);
    EXPECT_GT(Truck()->transform->Position().z, startZ + 10) << "held for 4 s, the pedal moves the truck down the road";
    // In the truck's own space the bounds hold however far it has driven; a crate left behind on
    // the road would show as a z far below -3.
    Vec3 crate = Truck()->transform->InverseTransformPoint(Goods()->transform->Position());
    EXPECT_LT(std::abs(crate.x), 1.2f);
    EXPECT_GT(crate.y, 1.4f) << "the crate rides on the bed floor";
    EXPECT_LT(crate.y, 2.6f);
    EXPECT_LT(crate.z, 1.0f);
    EXPECT_GT(crate.z, -3.0f);
}

}  // namespace
