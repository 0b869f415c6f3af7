// Ground made of heightfields and triangle meshes holds bodies up, and each collider shape rests
// on flat ground at the height its size says.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testsupport::ContactProbe;
using testsupport::PhysicsFixture;
using testsupport::StepSeconds;

/// A square of two triangles, 2 * half wide, at height y of its object.
void FlatMesh(engine::MeshCollider& mesh, float half, float y) {
    mesh.SetMesh({{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}}, {0, 2, 1, 0, 3, 2});
}

struct GroundCase {
    const char* name;
    std::function<GameObject*()> make;  ///< ground whose surface is flat at `surface` around x = z = 0
    float surface;                      ///< m
};

void PrintTo(const GroundCase& c, std::ostream* out) { *out << c.name; }

class GroundTest : public PhysicsFixture, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundTest, GroundHoldsABallAndACrate) {
    GameObject* ground = GetParam().make();
    ContactProbe* heard = Probe(ground);
    GameObject* ball = Ball("Ball", {-1, 6, 0});
    GameObject* crate = Crate("Crate", {1.5f, 6, 1});
    StepSeconds(4);

    const float surface = GetParam().surface;
    EXPECT_NEAR(Height(ball), surface + 0.5f, 0.03f);
    EXPECT_NEAR(Height(crate), surface + 0.5f, 0.03f);
    EXPECT_NEAR(ball->transform->Position().x, -1, 0.05f);
    EXPECT_EQ(heard->CollisionsWith("Ball"), 1);
    EXPECT_EQ(heard->CollisionsWith("Crate"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GroundTest,
    ::testing::Values(
        // 9 x 9 samples 2 m apart at 1.5 m, its corner placed so the grid covers -8..8.
        GroundCase{"FlatHeightfield",
                   [] {
                       GameObject* o = GameObject::Create("Terrain");
                       o->transform->SetPosition({-8, 0, -8});
                       o->AddComponent<engine::TerrainCollider>()->SetHeights(9, 9, 2, std::vector<float>(81, 1.5f));
                       return o;
                   },
                   1.5f},
        // Hills at the edges, a flat floor at 0.5 m in the middle: the grid's own frame holds.
        GroundCase{"ValleyHeightfield",
                   [] {
                       std::vector<float> heights(81, 0.5f);
                       for (int row = 0; row < 9; ++row)
                           for (int col = 0; col < 9; ++col)
                               if (row == 0 || row == 8 || col == 0 || col == 8) heights[row * 9 + col] = 4;
                       GameObject* o = GameObject::Create("Terrain");
                       o->transform->SetPosition({-8, 0, -8});
                       o->AddComponent<engine::TerrainCollider>()->SetHeights(9, 9, 2, heights);
                       return o;
                   },
                   0.5f},
        GroundCase{"TriangleMesh",
                   [] {
                       GameObject* o = GameObject::Create("Road");
                       o->transform->SetPosition({0, 1, 0});
                       FlatMesh(*o->AddComponent<engine::MeshCollider>(), 10, 0.25f);
                       return o;
                   },
                   1.25f},
        // The object's scale stretches the mesh: a 2 m square scaled 10 times, raised 0.2 * 5.
        GroundCase{"ScaledTriangleMesh",
                   [] {
                       GameObject* o = GameObject::Create("Road");
                       o->transform->SetLocalScale({10, 5, 10});
                       FlatMesh(*o->AddComponent<engine::MeshCollider>(), 1, 0.2f);
                       return o;
                   },
                   1.0f}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

struct RestCase {
    const char* name;
    std::function<void(GameObject*)> shape;  ///< adds the collider to a bare body
    float restHeight;                        ///< m, of the body's origin on ground at 0
};

void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }

class RestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, ShapeRestsAtTheHeightItsSizeSays) {
    Ground();
    GameObject* body = GameObject::Create("Body");
    body->transform->SetPosition({0, 3, 0});
    body->AddComponent<engine::Rigidbody>()->SetMass(3);
    GetParam().shape(body);
    StepSeconds(4);
    EXPECT_NEAR(Height(body), GetParam().restHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, RestTest,
    ::testing::Values(
        RestCase{"OffCentreBox",
                 [](GameObject* o) {
                     auto* box = o->AddComponent<engine::BoxCollider>();
                     box->SetSize({1, 0.4f, 1});
                     box->SetCenter({0, -1, 0});
                 },
                 1.2f},
        RestCase{"ScaledSphere",
                 [](GameObject* o) {
                     o->transform->SetLocalScale(Vec3(2));
                     o->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
                 },
                 0.8f},
        RestCase{"CapsuleLyingAlongX",
                 [](GameObject* o) {
                     auto* capsule = o->AddComponent<engine::CapsuleCollider>();
                     capsule->SetRadius(0.3f);
                     capsule->SetHeight(2);
                     capsule->SetDirection(engine::CapsuleCollider::Axis::X);
                 },
                 0.3f},
        RestCase{"CapsuleStandingUp",
                 [](GameObject* o) {
                     o->GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
                     auto* capsule = o->AddComponent<engine::CapsuleCollider>();
                     capsule->SetRadius(0.3f);
                     capsule->SetHeight(2);
                 },
                 1.0f},
        // A pyramid's hull standing on its 2 m square base, apex 1.5 m up.
        RestCase{"ConvexPyramid",
                 [](GameObject* o) {
                     auto* mesh = o->AddComponent<engine::MeshCollider>();
                     mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0}},
                                   {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2});
                     mesh->SetConvex(true);
                 },
                 0.0f}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

class BodyPartsTest : public PhysicsFixture {};

/// A 16 m square of ground around `at`: a heightfield or a triangle mesh, its surface at y = 0.
GameObject* GroundOfKind(bool heightfield, Vec3 at) {
    GameObject* o = GameObject::Create("Ground");
    if (heightfield) {
        o->transform->SetPosition(at + Vec3(-8, 0, -8));
        o->AddComponent<engine::TerrainCollider>()->SetHeights(9, 9, 2, std::vector<float>(81, 0.0f));
    } else {
        o->transform->SetPosition(at);
        FlatMesh(*o->AddComponent<engine::MeshCollider>(), 8, 0);
    }
    return o;
}

TEST_F(BodyPartsTest, APartMadeNotToMeetTheGroundLeavesItToTheOthers) {
    // A slab with a foot 0.3 m below it that skips the ground: the foot sinks in and the slab
    // rests on its own bottom, on a heightfield and on a triangle mesh alike.
    GameObject* slabs[2];
    for (int kind = 0; kind < 2; ++kind) {
        const Vec3 at(kind * 40.0f, 0, 0);
        GroundOfKind(kind == 0, at);
        GameObject* slab = Crate(kind == 0 ? "OnTerrain" : "OnMesh", at + Vec3(0, 2, 0), {2, 1, 2}, 20);
        GameObject* foot = GameObject::Create("Foot", slab->transform);
        foot->transform->SetLocalPosition({0, -0.65f, 0});
        auto* footBox = foot->AddComponent<engine::BoxCollider>();
        footBox->SetSize({0.5f, 0.3f, 0.5f});
        footBox->SetMeetsGround(false);
        slabs[kind] = slab;
    }
    StepSeconds(3);
    for (GameObject* slab : slabs) EXPECT_NEAR(Height(slab), 0.5f, 0.03f) << slab->name;
}

TEST_F(BodyPartsTest, APartMadeNotToMeetTheGroundStillMeetsOtherBodies) {
    GameObject* shelf = StaticBox("Shelf", {0, 2, 0}, {4, 0.2f, 4});
    // The body's lower part skips the ground only: it lands on the static shelf, a box.
    GameObject* body = Crate("Body", {0, 4, 0}, {1, 0.2f, 1});
    GameObject* foot = GameObject::Create("Foot", body->transform);
    foot->transform->SetLocalPosition({0, -0.4f, 0});
    auto* footBox = foot->AddComponent<engine::BoxCollider>();
    footBox->SetSize({0.6f, 0.6f, 0.6f});
    footBox->SetMeetsGround(false);
    StepSeconds(3);
    EXPECT_NEAR(Height(body), shelf->transform->Position().y + 0.1f + 0.7f, 0.03f) << "it stands on the shelf on its foot";
}

TEST_F(BodyPartsTest, ABodyOfOnePartAlwaysMeetsTheGround) {
    GroundOfKind(false, Vec3(0));
    GameObject* crate = Crate("Crate", {0, 3, 0});
    crate->GetComponent<engine::BoxCollider>()->SetMeetsGround(false);
    StepSeconds(3);
    EXPECT_NEAR(Height(crate), 0.5f, 0.03f);
}

TEST_F(BodyPartsTest, ABodyHighAboveTheTerrainFindsNothingAndOneOnItRests) {
    // Heightfield cells: the body above the hills' highest sample meets nothing; one lower lands.
    GameObject* hills = GameObject::Create("Hills");
    hills->transform->SetPosition({-8, 0, -8});
    std::vector<float> heights(81, 0.0f);
    heights[4 * 9 + 4] = 3;  // a peak in the middle
    hills->AddComponent<engine::TerrainCollider>()->SetHeights(9, 9, 2, heights);
    ContactProbe* heard = Probe(hills);
    GameObject* high = Crate("High", {-6, 5, -6});
    Body(high)->SetUseGravity(false);
    GameObject* onPeak = Crate("OnPeak", {0, 6, 0});
    StepSeconds(3);
    EXPECT_EQ(heard->CollisionsWith("High"), 0);
    EXPECT_NEAR(Height(high), 5, 1e-3f);
    EXPECT_EQ(heard->CollisionsWith("OnPeak"), 1);
    EXPECT_GT(Height(onPeak), 2.5f) << "it landed on the peak, not through it";
}

}  // namespace
