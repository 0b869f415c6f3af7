// Layer filtering between objects, and the ray and overlap queries game code asks.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Vec3;
using testsupport::ContactProbe;
using testsupport::PhysicsFixture;
using testsupport::StepFrames;
using testsupport::StepSeconds;

// Layer numbers, not masks: a query's mask holds one bit per layer, so this one is `1u << 8`
// there.
constexpr int cargoLayer = 8;
constexpr int ghostFloorLayer = 9;

class LayerTest : public PhysicsFixture {
protected:
    /// A floor at 2 m on the ghost layer above the ground: cargo passes through it.
    GameObject* floor = nullptr;
    // The ignored pair is set before any body exists, and the floor gets its layer before the
    // first step, so no step sees it on its default layer. Its top is at 1.5 + 0.5 = 2 m.
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics::IgnoreLayerCollision(cargoLayer, ghostFloorLayer);
        Ground();
        floor = StaticBox("Floor", {0, 1.5f, 0}, {4, 1, 4});
        floor->layer = ghostFloorLayer;
    }
};

// Both start above the floor, which spans x from -2 to 2, and 2 m apart so neither disturbs the
// other. The crate stops at 2 + 0.5 = 2.5 m, the cargo at 0.5 m on the ground.
TEST_F(LayerTest, IgnoredLayersPassThroughEachOtherOthersStillCollide) {
    ContactProbe* floorHeard = Probe(floor);
    GameObject* cargo = Crate("Cargo", {-1, 5, 0});
    cargo->layer = cargoLayer;
    GameObject* crate = Crate("Crate", {1, 5, 0});
    StepSeconds(3);

    EXPECT_NEAR(Height(cargo), 0.5f, 0.02f);
    EXPECT_NEAR(Height(crate), 2.5f, 0.02f);
    EXPECT_EQ(floorHeard->CollisionsWith("Cargo"), 0);
    EXPECT_EQ(floorHeard->CollisionsWith("Crate"), 1);
    // Asked in the opposite order to SetUp's call: the pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ghostFloorLayer, cargoLayer));
}

TEST_F(LayerTest, ObjectMovedToAnIgnoredLayerFallsThrough) {
    GameObject* crate = Crate("Crate", {0, 4, 0});
    StepSeconds(2);
    ASSERT_NEAR(Height(crate), 2.5f, 0.02f);

    // The crate is already resting on the floor, so the new layer has to end a touch that exists,
    // not just prevent a new one.
    crate->layer = cargoLayer;
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
}

TEST_F(LayerTest, CollidingAgainRestoresTheFloor) {
    // Passing false undoes what SetUp ignored.
    Physics::IgnoreLayerCollision(cargoLayer, ghostFloorLayer, false);
    GameObject* cargo = Crate("Cargo", {0, 4, 0});
    cargo->layer = cargoLayer;
    StepSeconds(2);
    EXPECT_NEAR(Height(cargo), 2.5f, 0.02f);
}

class QueryTest : public PhysicsFixture {
protected:
    GameObject* crate = nullptr;
    GameObject* zone = nullptr;
    // From the top down along x = z = 0: the trigger zone from 3.5 to 2.5 m, the crate's top at 1
    // m, the ground at 0. The expected hits below follow from these heights.
    void SetUp() override {
        PhysicsFixture::SetUp();
        Ground();
        crate = Crate("Crate", {0, 0.5f, 0});
        crate->layer = cargoLayer;
        zone = StaticBox("Zone", {0, 3, 0}, {2, 1, 2});
        zone->GetComponent<engine::BoxCollider>()->SetTrigger(true);
        StepSeconds(0.5);
    }
};

TEST_F(QueryTest, RayDownMeetsTheNearestSolidSurface) {
    // The direction is 2 long on purpose: the distance must still come out in metres, 10 - 1 = 9,
    // not 4.5 lengths of the vector.
    auto hit = Physics::Raycast({0, 10, 0}, {0, -2, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, crate);
    EXPECT_EQ(hit->rigidbody, Body(crate));
    EXPECT_NEAR(hit->point.y, 1, 0.01f);
    EXPECT_NEAR(hit->distance, 9, 0.01f);
    EXPECT_GT(hit->normal.y, 0.999f);
}

TEST_F(QueryTest, RaySeesTriggersOnlyWhenAsked) {
    auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, zone);
    EXPECT_NEAR(hit->point.y, 3.5f, 0.01f);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(QueryTest, RaySkipsLayersOutsideItsMask) {
    // Clears only the crate's bit. The zone is passed too, since triggers are not asked for.
    auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, ~(1u << cargoLayer));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Ground");
    EXPECT_NEAR(hit->point.y, 0, 0.01f);
}

TEST_F(QueryTest, RayStopsAtItsLength) {
    // The crate's top is 9 m below the start, so 8.5 m falls short and 9.5 m reaches it.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 8.5f));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}));
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 9.5f));
}

TEST_F(QueryTest, RaySeesAnObjectMadeThisFrame) {
    GameObject* post = StaticBox("Post", {5, 2, 0}, {1, 4, 1});
    // No step runs between making the post and this ray, so the query itself must take new objects
    // into account. The top is at 2 + 2 = 4 m.
    auto hit = Physics::Raycast({5, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, post);
    EXPECT_NEAR(hit->point.y, 4, 0.01f);
}

TEST_F(QueryTest, OverlapSphereFindsEachTouchedObjectOnce) {
    // The sphere spans y from -0.5 to 1.5: it touches the crate and the ground but stays below the
    // zone, which starts at 2.5 m.
    auto found = Physics::OverlapSphere({0, 0.5f, 0}, 1);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_NE(std::find(found.begin(), found.end(), crate), found.end());
    EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.5f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.5f, Physics::AllLayers, true).size(), 1u);
}

TEST_F(QueryTest, RayMissesHiddenAndDestroyedObjects) {
    crate->SetActive(false);
    auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Ground");
    // Shown again first, so that the next miss is due to Destroy alone. That ray is cast before
    // the frame ends, while the object is still waiting to be freed.
    crate->SetActive(true);
    engine::Destroy(crate);
    hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Ground");
    StepFrames(1);
}

TEST_F(QueryTest, StaticRayLooksThroughBodiesThatMove) {
    // Straight down through the crate: the ground under it is the first static surface.
    auto hit = Physics::RaycastStatic({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->gameObject, crate);
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_LT(hit->point.y, 0.01f);
    // This ray ends at y = 5, above even the zone's top.
    EXPECT_FALSE(Physics::RaycastStatic({0, 10, 0}, {0, -1, 0}, 5)) << "nothing static within 5 m";
}

}  // namespace
