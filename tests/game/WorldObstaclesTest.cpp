// What the truck meets on the road: a dinosaur is a solid body it bumps into and cannot drive
// through, and a fallen stone is an obstacle it has to shove out of the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/vehicles/TruckTemplate.h"
#include "game/vehicles/VehicleContent.h"
#include "game/world/DinoModel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SceneFixtures.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"

using namespace engine;

namespace {

class WorldObstaclesTest : public testsupport::PhysicsSceneFixture {
protected:
    void SetUp() override {
        PhysicsSceneFixture::SetUp();
        if (!game::VehicleContent::Loaded()) game::VehicleContent::Load();
        GameObject* road = GameObject::Create("Road");
        road->transform->SetPosition({0, -0.5f, 60});
        road->AddComponent<BoxCollider>()->SetSize({30, 1, 200});
        truck = Instantiate(game::TruckTemplate::For(game::VehicleContent::Trucks()[0]), {0, 0.2f, 0},
                            Quat(1, 0, 0, 0));
        testsupport::StepSeconds(1);  // settled on its springs
    }
    /// Full throttle straight ahead for `seconds`; the fastest forward speed seen, in m/s.
    float DriveFor(double seconds) {
        truck->GetComponent<vehicle::PlayerInput>()->SetEnabled(false);
        truck->GetComponent<vehicle::DriveInput>()->command.throttle = 1;
        float fastest = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            testsupport::StepFrames(1);
            fastest = std::max(fastest, Speed());
        }
        return fastest;
    }
    float Speed() const { return truck->GetComponent<Rigidbody>()->velocity().z; }
    float Front() const { return truck->transform->Position().z; }
    GameObject* truck = nullptr;
};

TEST_F(WorldObstaclesTest, ADinosaurOnTheRoadStopsTheTruckAndStandsItsGround) {
    GameObject* dino = game::DinoModel::Build(nullptr, "Dino1", {0.35f, 0.55f, 0.25f, 1}, 1.3f);
    dino->transform->SetPosition({0, 0, 30});
    dino->transform->SetEulerAngles({0, 90, 0});  // broadside across the road
    const float fastest = DriveFor(8);
    EXPECT_GT(fastest, 8) << "the truck got going";
    EXPECT_LT(Front(), 30) << "and did not drive through it";
    EXPECT_LT(Speed(), 1.5f) << "it is held up against it";
    EXPECT_NEAR(dino->transform->Position().z, 30, 1e-3f) << "a walking animal is not shoved by a truck";
}

TEST_F(WorldObstaclesTest, AFallenStoneIsShovedAsideAndHoldsTheTruckBack) {
    // The stone of the falling-stone hazard, lying on the road where it landed.
    GameObject* stone = GameObject::Create("FallingStone1");
    stone->transform->SetPosition({0, 0.9f, 30});
    stone->AddComponent<SphereCollider>()->SetRadius(0.9f);
    stone->AddComponent<Rigidbody>()->SetMass(400);
    truck->GetComponent<vehicle::PlayerInput>()->SetEnabled(false);
    truck->GetComponent<vehicle::DriveInput>()->command.throttle = 1;
    float before = -1, slowest = 1e9f;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        const float speed = Speed();
        testsupport::StepFrames(1);
        const bool struck = stone->transform->Position().z > 30.05f;
        if (struck && before < 0) before = speed;  // the speed it hit the stone at
        if (before >= 0) slowest = std::min(slowest, Speed());
        if (before >= 0 && frame > 0 && stone->transform->Position().z > 45) break;
    }
    ASSERT_GT(before, 5) << "the truck reached the stone under way";
    EXPECT_LT(slowest, before - 1) << "the blow took speed off it";
    EXPECT_GT(stone->transform->Position().z, 31) << "the truck pushed it along";
}

}  // namespace
