// The game's truck and cargo templates as the level expects to find them: named and tagged objects,
// the body on the root, the cargo bay riding on the truck, the load standing in the bay.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/vehicles/CargoTemplate.h"
#include "tests/vehicle/track/TrackFixture.h"
#include "vehicle/CargoBay.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"

namespace {

using engine::GameObject;

class TemplateTest : public testsupport::TrackFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TemplateTest, TruckCarriesItsBodyLightsSeatAndCargoBay) {
    const game::TruckModel& model = game::VehicleContent::Trucks()[static_cast<size_t>(GetParam())];
    const game::TestTrackParts parts = Load(GetParam(), 0, false);
    GameObject* truck = parts.truck;
    EXPECT_EQ(truck->name, "PlayerCar");
    EXPECT_EQ(truck->tag, "PlayerCar");
    EXPECT_EQ(GameObject::Find("PlayerCar"), truck);
    auto* body = truck->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass(), model.mass);
    EXPECT_TRUE(truck->GetComponent<vehicle::DriveInput>());
    EXPECT_TRUE(truck->GetComponent<vehicle::PlayerInput>());
    ASSERT_TRUE(truck->transform->Find("Lights"));
    EXPECT_GE(truck->transform->Find("Lights")->ChildCount(), 4);

    GameObject* seat = GameObject::FindWithTag("DriverCam");
    ASSERT_TRUE(seat);
    EXPECT_TRUE(seat->transform->IsChildOf(truck->transform));
    GameObject* point = GameObject::FindWithTag("GoodsSpawnPoint");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetComponent<vehicle::CargoBay>(), parts.bay);

    const auto& controller = Controller(parts);
    EXPECT_EQ(controller.wheels.size(), static_cast<size_t>(model.wheels.axles * 2));
    for (const auto& wheel : controller.wheels) EXPECT_TRUE(wheel.visual);

    // Standing a few seconds: every wheel down, the load in the bay, the truck where it was put.
    Drive(3);
    EXPECT_EQ(controller.WheelsOnGround(), model.wheels.axles * 2);
    EXPECT_TRUE(parts.laps->CargoAboard());
    for (const auto& piece : parts.laps->cargo) EXPECT_TRUE(parts.bay->Holds(piece->transform->Position()));
    EXPECT_NEAR(truck->transform->Position().z, game::TestTrackLayout::Get().start, 0.2f);

    // The bay rides with the truck: moved elsewhere, the spawn point is still on its bed.
    truck->transform->SetPosition(truck->transform->Position() + engine::Vec3(30, 0, 30));
    EXPECT_TRUE(parts.bay->Holds(point->transform->Position() + engine::Vec3(0, 0.5f, 0)));
    EXPECT_GT(glm::length(point->transform->Position() - parts.goods->transform->Position()), 30);
}

INSTANTIATE_TEST_SUITE_P(Trucks, TemplateTest, ::testing::Range(0, 10),
                         [](const auto& info) { return game::VehicleContent::Trucks()[static_cast<size_t>(info.param)].name; });

TEST(CargoTemplateTest, LoadIsGoodsWithEveryPieceALooseTaggedBody) {
    for (const game::CargoLoad& load : game::VehicleContent::Cargo().Loads()) {
        engine::Scene scene("Cargo", -1);
        GameObject* goods = game::CargoTemplate::For(load)(scene);
        EXPECT_EQ(goods->name, "Goods");
        EXPECT_EQ(goods->tag, "Goods");
        EXPECT_FALSE(goods->GetComponent<engine::Rigidbody>());
        ASSERT_EQ(goods->transform->ChildCount(), static_cast<int>(load.items.size())) << load.name;
        for (size_t i = 0; i < load.items.size(); ++i) {
            GameObject* piece = goods->transform->GetChild(static_cast<int>(i))->gameObject;
            EXPECT_EQ(piece->tag, "Goods");
            auto* body = piece->GetComponent<engine::Rigidbody>();
            ASSERT_TRUE(body);
            EXPECT_FLOAT_EQ(body->mass(), load.items[i].mass);
        }
    }
}

}  // namespace
