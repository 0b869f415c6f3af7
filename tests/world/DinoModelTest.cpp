// The dinosaur model: it stands on its feet, strides with its legs in turn, and topples once.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/DinoModel.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Builds a fresh dinosaur under a parent in an empty scene for each test, then runs real frames
// and measures the pose instead of looking inside the clips. Heights reads the renderers' world
// bounds and Swing reads a leg's local turn, so both describe what the last stepped frame left
// behind. The time stepped before a check decides which point of the stride it sees.
class DinoModelTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Transform* herd = EmptyScene().CreateObject("Herd")->transform;
        dino = game::DinoModel::Build(herd, "Dino1", {0.35f, 0.55f, 0.25f, 1}, 1.0f);
    }
    /// The lowest and highest world heights of all its boxes.
    std::pair<float, float> Heights() const {
        // Starting from the opposite extremes lets the first box set both ends; lowest() is needed
        // because a float's min() is the smallest positive value.
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (MeshRenderer* r : dino->GetComponentsInChildren<MeshRenderer>()) {
            const Aabb& box = r->WorldBounds();
            low = std::min(low, box.min.y);
            high = std::max(high, box.max.y);
        }
        return {low, high};
    }
    /// The leg's turn about its hip, -180 to 180 degrees (Euler angles come back from 0 to 360).
    float Swing(const char* leg) const {
        const float x = dino->transform->Find(leg)->LocalEulerAngles().x;
        // A turn that comes back as 336 becomes -24, which can be compared with the other leg's
        // 24.
        return x > 180 ? x - 360 : x;
    }
    GameObject* dino = nullptr;
};

TEST_F(DinoModelTest, StandsOnItsFeetWithEveryPartItIsMadeOf) {
    for (const char* part : {"Body", "Body/Head", "Body/Tail", "LegLeft", "LegLeft/Shin", "LegRight", "LegRight/Shin"})
        EXPECT_NE(dino->transform->Find(part), nullptr) << part;
    testsupport::StepFrames(1);
    auto [low, high] = Heights();
    EXPECT_NEAR(low, 0, 0.1f) << "feet on the ground";
    EXPECT_GT(high, 3.0f) << "head well above a truck's bed";
}

TEST_F(DinoModelTest, WalkingSwingsTheLegsInTurnAndRunningSwingsThemFasterAndFurther) {
    auto* clips = dino->GetComponent<Animation>();
    testsupport::StepFrames(1);
    ASSERT_TRUE(clips->IsPlaying("WalkNew")) << "it walks from the start";
    // The frame already run counts towards the stride: 1/60 + (0.25 - 1/60) makes 0.25 s.
    testsupport::StepSeconds(0.25 - 1.0 / 60);  // a quarter stride: legs furthest apart
    EXPECT_NEAR(Swing("LegLeft"), -24, 3);
    EXPECT_NEAR(Swing("LegRight"), 24, 3);
    testsupport::StepSeconds(0.5);  // three quarters: the other way round
    EXPECT_NEAR(Swing("LegLeft"), 24, 3);
    EXPECT_NEAR(Swing("LegRight"), -24, 3);
    EXPECT_NEAR(Heights().first, 0, 0.25f) << "a foot stays near the ground mid-stride";

    clips->Play("RunNew");
    // Half the time the walk needs for its 24 degrees already brings the running leg to 38.
    testsupport::StepSeconds(0.125);
    EXPECT_NEAR(Swing("LegLeft"), -38, 4);
}

TEST_F(DinoModelTest, DyingTopplesItOntoItsSideOnceAndItStaysDown) {
    auto* clips = dino->GetComponent<Animation>();
    testsupport::StepFrames(1);
    const float standing = Heights().second;
    clips->CrossFade("DieNew", 0.2f);
    // Covers the 0.2 s fade and the whole fall, so the two further seconds below must change
    // nothing.
    testsupport::StepSeconds(1.5);
    EXPECT_LT(Heights().second, standing * 0.6f) << "lying down";
    EXPECT_NEAR(dino->transform->Find("Body")->LocalEulerAngles().z, 85, 3) << "rolled onto its side";
    const float lying = Heights().second;
    testsupport::StepSeconds(2);
    EXPECT_NEAR(Heights().second, lying, 1e-3f) << "a once-only clip holds its last pose";
}

}  // namespace
