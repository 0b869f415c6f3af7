// OnCollisionEnter and OnTriggerEnter as the game hears them: once per touching pair of objects,
// on both sides, each told of the other; nothing for objects that are gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testsupport::ContactProbe;
using testsupport::PhysicsFixture;
using testsupport::StepFrames;
using testsupport::StepSeconds;

/// Destroys its own object on the first contact it hears, as a "fires once" script does.
class DestroySelfOnContact : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) override { engine::Destroy(gameObject); }
    void OnTriggerEnter(GameObject&) override { engine::Destroy(gameObject); }
};

/// Writes its label to a list that outlives it on every contact it hears.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>* list, std::string label) : list_(list), label_(std::move(label)) {}
    void OnCollisionEnter(const engine::Collision&) override { list_->push_back(label_); }
    void OnTriggerEnter(GameObject&) override { list_->push_back(label_); }

private:
    std::vector<std::string>* list_;
    std::string label_;
};

class ContactEventTest : public PhysicsFixture {
protected:
    static GameObject* TriggerZone(const std::string& name, Vec3 position, Vec3 size) {
        GameObject* zone = StaticBox(name, position, size);
        zone->GetComponent<engine::BoxCollider>()->SetTrigger(true);
        return zone;
    }
};

TEST_F(ContactEventTest, BallFallingThroughATriggerZoneIsHeardOnceOnBothSides) {
    ContactProbe* ground = Probe(Ground());
    GameObject* zoneObject = TriggerZone("Zone", {0, 2, 0}, {4, 1, 4});
    zoneObject->tag = "Checkpoint";
    ContactProbe* zone = Probe(zoneObject);
    GameObject* ballObject = Ball("Ball", {0, 5, 0});
    ballObject->tag = "PlayerCar";
    ContactProbe* ball = Probe(ballObject);
    StepSeconds(3);

    // The zone pushes nothing: the ball drops through it and lands on the ground.
    EXPECT_NEAR(Height(ballObject), 0.5f, 0.02f);
    ASSERT_EQ(zone->Triggers(), 1);
    EXPECT_EQ(zone->heard.front().other, "Ball");
    EXPECT_EQ(zone->heard.front().otherTag, "PlayerCar");
    ASSERT_EQ(ball->Triggers(), 1);
    EXPECT_EQ(ball->heard.front().otherTag, "Checkpoint");
    EXPECT_EQ(zone->Collisions(), 0);
    EXPECT_EQ(ball->CollisionsWith("Ground"), 1);
    EXPECT_EQ(ground->CollisionsWith("Ball"), 1);
    EXPECT_EQ(ground->Triggers(), 0);
}

struct LandingCase {
    const char* name;
    std::function<GameObject*()> make;  ///< a body named "Crate" that lands flat on the ground
    float restHeight;                   ///< m, of its origin
};

void PrintTo(const LandingCase& c, std::ostream* out) { *out << c.name; }

class LandingTest : public ContactEventTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, CrateLandingOnTheGroundIsOneCollisionPerPairOnBothSides) {
    ContactProbe* ground = Probe(Ground());
    GameObject* crate = GetParam().make();
    ContactProbe* probe = Probe(crate);
    // Long enough to land, settle and lie still: Bullet keeps up to four points per touch the
    // whole time.
    StepSeconds(4);
    ASSERT_NEAR(Height(crate), GetParam().restHeight, 0.03f);

    ASSERT_EQ(probe->heard.size(), 1u);
    ASSERT_EQ(ground->heard.size(), 1u);
    EXPECT_EQ(probe->heard[0].other, "Ground");
    EXPECT_EQ(ground->heard[0].other, "Crate");
    // Each side is told the normal pointing at itself, and the blow of the landing.
    EXPECT_GT(probe->heard[0].normal.y, 0.99f);
    EXPECT_LT(ground->heard[0].normal.y, -0.99f);
    EXPECT_GT(probe->heard[0].impulse, 0);
    EXPECT_EQ(probe->heard[0].impulse, ground->heard[0].impulse);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LandingTest,
    ::testing::Values(
        LandingCase{"Box", [] { return PhysicsFixture::Crate("Crate", {0, 3, 0}); }, 0.5f},
        LandingCase{"Ball", [] { return PhysicsFixture::Ball("Crate", {0, 3, 0}); }, 0.5f},
        // Four feet under a plank, each its own child collider: still one body, one touch.
        LandingCase{"FourFeetCompound",
                    [] {
                        GameObject* table = PhysicsFixture::Crate("Crate", {0, 3, 0}, {2, 0.2f, 2});
                        for (Vec3 at : {Vec3(-0.8f, -0.5f, -0.8f), Vec3(0.8f, -0.5f, -0.8f),
                                        Vec3(-0.8f, -0.5f, 0.8f), Vec3(0.8f, -0.5f, 0.8f)}) {
                            GameObject* foot = GameObject::Create("Foot", table->transform);
                            foot->transform->SetLocalPosition(at);
                            foot->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.8f, 0.2f});
                        }
                        return table;
                    },
                    0.9f}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

TEST_F(ContactEventTest, BodyWithASensorChildEntersATriggerOnce) {
    // A truck: a solid body box and a larger sensor box on a child, both entering the zone.
    ContactProbe* zone = Probe(TriggerZone("Finish", {0, 2, 0}, {6, 1, 6}));
    GameObject* truck = Crate("Truck", {0, 5, 0}, {2, 1, 3});
    ContactProbe* heard = Probe(truck);
    GameObject* sensor = GameObject::Create("Sensor", truck->transform);
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    sensorBox->SetSize({3, 2, 4});
    sensorBox->SetTrigger(true);
    Ground();
    StepSeconds(3);

    EXPECT_NEAR(Height(truck), 0.5f, 0.03f);
    EXPECT_EQ(zone->Triggers(), 1);
    EXPECT_EQ(heard->TriggersWith("Finish"), 1);
    // The sensor is a trigger too: the ground entering it is reported as well, once.
    EXPECT_EQ(heard->TriggersWith("Ground"), 1);
    EXPECT_EQ(heard->CollisionsWith("Ground"), 1);
}

TEST_F(ContactEventTest, ChangingARestingCratesColliderDoesNotRepeatItsLanding) {
    ContactProbe* ground = Probe(Ground());
    GameObject* crate = Crate("Crate", {0, 2, 0});
    ContactProbe* probe = Probe(crate);
    StepSeconds(2);
    ASSERT_EQ(probe->Collisions(), 1);

    // The body is rebuilt around the grown box; it never stopped touching the ground.
    crate->GetComponent<engine::BoxCollider>()->SetSize({1.2f, 1.2f, 1.2f});
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 0.6f, 0.03f);
    EXPECT_EQ(probe->Collisions(), 1);
    EXPECT_EQ(ground->Collisions(), 1);
}

TEST_F(ContactEventTest, CrateThatDestroysItselfOnLandingHearsNothingMore) {
    // A wide crate lands across two boxes at once; its first handler destroys it.
    ContactProbe* left = Probe(StaticBox("Left", {-1.5f, -0.5f, 0}, {2, 1, 2}));
    ContactProbe* right = Probe(StaticBox("Right", {1.5f, -0.5f, 0}, {2, 1, 2}));
    GameObject* crate = Crate("Crate", {0, 2, 0}, {4, 0.5f, 1});
    crate->AddComponent<DestroySelfOnContact>();
    const engine::Ref<GameObject> alive(crate);

    StepSeconds(2);
    EXPECT_FALSE(alive);
    // Whichever box was struck first heard it; the other hears nothing of a crate that has
    // destroyed itself, though it lands on both in the same step.
    EXPECT_EQ(left->Collisions() + right->Collisions(), 1);
}

TEST_F(ContactEventTest, ComponentsAfterTheDestroyingHandlerAreNotCalled) {
    ContactProbe* ground = Probe(Ground());
    GameObject* crate = Crate("Crate", {0, 2, 0});
    // The crate is freed at the end of the frame it lands in, so its components write what they
    // hear to this list, which outlives them.
    std::vector<std::string> heard;
    crate->AddComponent<Recorder>(&heard, "before");
    crate->AddComponent<DestroySelfOnContact>();
    crate->AddComponent<Recorder>(&heard, "after");
    const engine::Ref<GameObject> alive(crate);

    StepSeconds(2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(heard, std::vector<std::string>{"before"});
    EXPECT_EQ(ground->Collisions(), 1);
}

TEST_F(ContactEventTest, TriggerDestroyedByItsHandlerIgnoresBodiesLaterInTheSameFrame) {
    // A finish zone that fires once. Two floating balls: the first already overlaps it, the
    // second drifts into it a few physics steps later, within the same long frame.
    GameObject* zoneObject = TriggerZone("Finish", {0, 0, 0}, {4, 1, 4});
    std::vector<std::string> zoneHeard;  // the zone is freed at the end of the frame
    zoneObject->AddComponent<Recorder>(&zoneHeard, "zone");
    zoneObject->AddComponent<DestroySelfOnContact>();
    GameObject* first = Ball("First", {-1, 0.6f, 0});
    GameObject* second = Ball("Second", {1, 1.1f, 0});
    for (GameObject* b : {first, second}) Body(b)->SetUseGravity(false);
    Body(second)->SetVelocity({0, -2, 0});
    ContactProbe* firstHeard = Probe(first);
    ContactProbe* secondHeard = Probe(second);

    StepFrames(1, 0.1);  // five physics steps
    EXPECT_LT(Height(second), 0.95f) << "the second ball should have reached into the zone";
    EXPECT_EQ(zoneHeard.size(), 1u);
    EXPECT_EQ(firstHeard->Triggers(), 1);
    EXPECT_EQ(secondHeard->Triggers(), 0);
    StepSeconds(1);
    EXPECT_EQ(secondHeard->Triggers(), 0);
}

struct RemovalCase {
    const char* name;
    std::function<void(GameObject*)> remove;
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

class RemovalTest : public ContactEventTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, RemovedPlatformLeavesTheWorld) {
    Ground();
    GameObject* platform = StaticBox("Platform", {0, 2.5f, 0}, {3, 1, 3});
    GameObject* crate = Crate("Crate", {0, 4, 0});
    StepSeconds(2);
    ASSERT_NEAR(Height(crate), 3.5f, 0.02f);

    GetParam().remove(platform);
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
    auto hit = engine::Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, crate);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(RemovalCase{"Hidden", [](GameObject* o) { o->SetActive(false); }},
                                           RemovalCase{"Destroyed", [](GameObject* o) { engine::Destroy(o); }},
                                           RemovalCase{"ColliderDisabled",
                                                       [](GameObject* o) {
                                                           o->GetComponent<engine::BoxCollider>()->SetEnabled(false);
                                                       }}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(ContactEventTest, ShownAgainPlatformHoldsTheNextCrate) {
    Ground();
    GameObject* platform = StaticBox("Platform", {0, 2.5f, 0}, {3, 1, 3});
    platform->SetActive(false);
    StepFrames(2);
    platform->SetActive(true);
    GameObject* crate = Crate("Crate", {0, 5, 0});
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 3.5f, 0.02f);
}

TEST_F(ContactEventTest, StaticAndKinematicBodiesDoNotCollideWithEachOther) {
    // A frozen truck parked on a fail zone: nothing to report, as nothing can move.
    ContactProbe* zone = Probe(Ground());
    GameObject* truck = Crate("Truck", {0, 0.5f, 0});
    Body(truck)->SetKinematic(true);
    ContactProbe* heard = Probe(truck);
    StepSeconds(1);
    EXPECT_EQ(zone->Collisions(), 0);
    EXPECT_EQ(heard->Collisions(), 0);

    // Handed back to physics it settles on the zone: one touch.
    Body(truck)->SetKinematic(false);
    StepSeconds(1);
    EXPECT_EQ(zone->Collisions(), 1);
    EXPECT_EQ(heard->Collisions(), 1);
}

}  // namespace
