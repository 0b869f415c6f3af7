// Behind the fail page the view circles the truck by itself, on the touch camera rig.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/render/Camera.h"
#include "game/content/GameContent.h"
#include "game/level/GameManager.h"
#include "tests/support/GameHarness.h"

namespace {

// Brings up the fail page over a running level and checks which camera takes over, where its pivot
// stands and how fast the rig turns. Each test first plays level 1 for four seconds, then sends
// the pause page's retry event and steps one frame before looking. The level to load and the
// tutorial pref must be set before the scene starts.
class FailPageCameraTest : public testsupport::GameHarness {
protected:
    /// Level 1 a few seconds in, the tutorial already seen.
    void PlayLevelOne() {
        game::GameContent::Install();
        engine::Prefs::SetInt("Tutorial", 1);
        game::LevelSelectionHandler::LevelToLoad = 1;
        Start("Playarea");
        testsupport::StepSeconds(4);
    }
};

TEST_F(FailPageCameraTest, FailPageSwitchesToTheCirclingRigAtTheTruck) {
    PlayLevelOne();
    ASSERT_FALSE(engine::GameObject::Find("FailCameraPivot")) << "hidden while the level plays";

    game::GameManager::mee->ButtonClickEvents("RetryBtn_Pause");
    testsupport::StepFrames(1);
    engine::GameObject* pivot = engine::GameObject::Find("FailCameraPivot");
    ASSERT_NE(pivot, nullptr);
    engine::Vec3 truck = engine::GameObject::Find("PlayerCar")->transform->Position();
    EXPECT_LT(glm::distance(pivot->transform->Position(), truck), 0.5f);
    int enabled = 0;
    // Counting over all cameras catches a level camera left on beside the fail camera, which a
    // look at the fail camera alone would miss.
    for (engine::Camera* c : engine::Camera::AllCameras()) enabled += c->isActiveAndEnabled();
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(engine::GameObject::Find("FailCamera")->GetComponent<engine::Camera>()->isActiveAndEnabled());

    engine::Transform* rig = engine::GameObject::Find("FailCameraRig")->transform;
    float before = rig->EulerAngles().y;
    testsupport::StepFrames(60);
    // Adding 360 before the remainder keeps the turn positive when the yaw wraps. From 350 to 23.3
    // degrees gives 23.3 - 350 + 360 = 33.3, close to the expected 60 * 0.55575 = 33.35.
    float turned = std::fmod(rig->EulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 60 * 0.55575f, 1.0f) << "about 0.556 degrees of yaw a frame";
}

TEST_F(FailPageCameraTest, TheRigWakesWithAMainCameraToLimit) {
    PlayLevelOne();
    game::GameManager::mee->ButtonClickEvents("RetryBtn_Pause");
    testsupport::StepFrames(1);
    ASSERT_NE(engine::GameObject::Find("FailCameraPivot"), nullptr);
    EXPECT_FALSE(Logged("no camera tagged \"MainCamera\"")) << "the fail page's rig found the view it limits";
}

}  // namespace
