// Fail zones: the ground beside and below the road. The cargo or the truck touching it offers a
// continue and takes the cargo away; a continue puts the truck back on its last checkpoint (or the
// start) and loads new cargo 0.7 s later.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "tests/level/LevelFixture.h"
#include "vehicle/ChaseCamera.h"

using namespace leveltest;
using game::GameManager;

namespace {

// Drops the cargo, the truck and loose objects onto the ground beside the road and checks what the
// fail zone makes of each. SetUp() plays level 1 until the cargo is loaded. A test then causes a
// fall, waits for the resume page, and either lets the offer run out or continues through
// AskForTheVideo() followed by VideoEnds(true). The log line counted by Touches() tells whether a
// touch was acted on. After a continue, tests must wait for the new cargo before using Goods()
// again.
class FailZoneTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WithSessionController();
        Play(1);
        RunUntil(4);
        // ThrowOffTheRoad() uses the object it is given without a null check, so the cargo has to
        // exist before a test starts.
        ASSERT_NE(Goods(), nullptr);
    }
    /// Lifts the object over the ground beside the road, from where it falls onto the fail zone.
    static void ThrowOffTheRoad(GameObject* object) {
        // From anywhere on the road, a full road width to the side reaches the edge or lies beyond
        // it. Keeping z leaves the object beside the truck, which also works when the truck itself
        // is thrown.
        Vec3 at = Truck()->transform->Position();
        object->transform->SetPosition({at.x + Course::roadWidth, 0, at.z});
    }
    // The tag decides the outcome: an object tagged "Goods" counts as cargo, while "Untagged" and
    // "Dino" are ignored. The body and the box let it fall and touch the ground.
    static GameObject* Loose(const std::string& name, const std::string& tag) {
        GameObject* stone = GameObject::Create(name);
        stone->tag = tag;
        stone->AddComponent<engine::Rigidbody>()->SetMass(30);
        Box(stone, Vec3(0.6f));
        ThrowOffTheRoad(stone);
        return stone;
    }
    static int Touches() { return CountLogged("Watch video to continue set active"); }
    void AskForTheVideo() {
        Run(0.5);
        ASSERT_TRUE(Press("WatchVideoBtn"));
    }
};

TEST_F(FailZoneTest, CargoFallingOffOpensTheResumePageAndIsTakenAway) {
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    GameManager& level = Level();
    EXPECT_EQ(Touches(), 1);
    EXPECT_TRUE(level.WatchVideoPopup->activeSelf());
    EXPECT_EQ(level.ResumeReasonText->text, "Cargo lost!");
    EXPECT_TRUE(level.lvlLc);
    EXPECT_FALSE(level.timerEnd);
    // The cargo is looked up after one more frame, so that its removal has taken effect.
    testsupport::StepFrames(1);
    EXPECT_EQ(Goods(), nullptr) << "the cargo is removed";
    EXPECT_FALSE(Body(Truck())->isKinematic()) << "the truck is not stopped";
    float left = level.TimeLeft();
    Run(2);
    EXPECT_EQ(level.TimeLeft(), left) << "the level clock is frozen while the offer is up";
    EXPECT_EQ(Announced("PreLF"), 0) << "only a time-out announces the continue offer";
}

TEST_F(FailZoneTest, TruckLeavingTheRoadTakesItsCargoWithIt) {
    GameObject* cargo = Goods();
    ASSERT_TRUE(InBed(cargo, Truck()));
    Truck()->AddComponent<TestDriver>()->sideways = 6;
    ASSERT_TRUE(WaitForResumePage());
    EXPECT_LT(Truck()->transform->Position().y, -1) << "the truck went over the edge";
    // Truck and cargo go over the edge together, yet the offer is opened once.
    EXPECT_EQ(Touches(), 1);
    testsupport::StepFrames(1);
    EXPECT_EQ(Goods(), nullptr);
}

TEST_F(FailZoneTest, ASecondTouchWhileTheOfferIsUpChangesNothing) {
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    Run(1);
    float countdown = Level().timervalue;
    // The truck and a second piece of cargo would each open the offer on their own, so both are
    // tried while it is up.
    ThrowOffTheRoad(Truck());
    Loose("SecondCrate", "Goods");
    Run(1.5);
    EXPECT_EQ(Touches(), 1);
    EXPECT_LT(Level().timervalue, countdown) << "the countdown was not started again";
}

TEST_F(FailZoneTest, OtherObjectsOnTheGroundAreIgnored) {
    GameObject* stone = Loose("Stone", "Untagged");
    GameObject* dino = Loose("Dino", "Dino");
    Run(2);
    // Without proof that both objects came down, a count of zero touches would say nothing.
    ASSERT_LT(stone->transform->Position().y, Course::groundTop + 1) << "the stone lies on the ground";
    ASSERT_LT(dino->transform->Position().y, Course::groundTop + 1);
    EXPECT_EQ(Touches(), 0);
    EXPECT_FALSE(Level().Isresumepageopened);
    EXPECT_NE(Goods(), nullptr);
}

TEST_F(FailZoneTest, ATouchAfterTheFinishChangesNothing) {
    ASSERT_TRUE(DriveThroughFinish());
    // Two moments are covered: the second between the line and the page, when lvlLc is not yet
    // set, and the time after the page has opened.
    ThrowOffTheRoad(Goods());  // between the finish line and the complete page
    Run(1.5);
    ASSERT_TRUE(Showing(Level().LevelCompletePopup));
    Loose("LateCrate", "Goods");
    Run(2);
    EXPECT_EQ(Touches(), 0);
    EXPECT_FALSE(Level().Isresumepageopened);
    EXPECT_FALSE(Showing(Level().LevelFailPopup));
}

TEST_F(FailZoneTest, ContinuePutsTheTruckOnItsLastCheckpointAndReloadsTheCargo) {
    auto* driver = Truck()->AddComponent<TestDriver>();
    // The truck drives 12 units past the checkpoint and is given 5 s to come to rest, so being put
    // back is a visible move.
    driver->speed = 12;
    while (Truck()->transform->Position().z < Course::checkpoint + 12) testsupport::StepFrames(1);
    driver->speed = 0;
    Run(5);
    engine::Destroy(driver);  // the player lets go of the pedals
    auto* truck = Truck()->GetComponent<game::PlayerTruck>();
    ASSERT_TRUE(truck->isCheckpointHit);
    ASSERT_EQ(truck->RespawnPoint->name, "Checkpoint1");
    ASSERT_TRUE(InBed(Goods(), Truck()));
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());

    // With the cab view on, the checks below can tell whether the continue switches back to the
    // outside view.
    Level().CameraButtonClicked();  // watching from the cab when the cargo went
    AskForTheVideo();
    VideoEnds(true);
    GameManager& level = Level();
    EXPECT_FALSE(level.WatchVideoPopup->activeSelf());
    EXPECT_FALSE(level.lvlLc);
    EXPECT_FALSE(Body(Truck())->isKinematic());
    Vec3 checkpoint = truck->RespawnPoint->transform->Position();
    // The truck is set down above the checkpoint by the lift, so the distance is the lift and not
    // 0. Later, once it has settled, only z is compared.
    EXPECT_NEAR(glm::distance(Truck()->transform->Position(), checkpoint), GameManager::respawnLift, 0.05f);
    EXPECT_FALSE(level.Cockpit->activeSelf()) << "back to the outside view";
    EXPECT_EQ(level.CamCount, 0);
    EXPECT_EQ(level.RccCamera->GetComponent<vehicle::ChaseCamera>()->Target(), Truck());

    // The checks at 0.6 s and 0.8 s bracket the 0.7 s wait for the new cargo.
    Run(0.6);
    EXPECT_EQ(Goods(), nullptr) << "new cargo comes 0.7 s after the continue";
    Run(0.2);
    ASSERT_NE(Goods(), nullptr);
    Run(2);
    EXPECT_TRUE(InBed(Goods(), Truck())) << "the new cargo landed in the bed";
    EXPECT_NEAR(Truck()->transform->Position().z, checkpoint.z, 0.3f) << "the truck stands at the checkpoint";
    float left = level.TimeLeft();
    Run(1);
    EXPECT_NEAR(level.TimeLeft(), left - 1, 0.05f) << "the clock runs again";
}

TEST_F(FailZoneTest, WithoutACheckpointTheTruckGoesBackToTheStart) {
    Truck()->AddComponent<TestDriver>()->speed = 8;
    Run(3);
    Truck()->GetComponent<TestDriver>()->speed = 0;
    Run(3);
    engine::Destroy(Truck()->GetComponent<TestDriver>());
    // The truck must be well away from the start, or finding it there after the continue would
    // prove nothing.
    ASSERT_GT(Truck()->transform->Position().z, 10);
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    AskForTheVideo();
    VideoEnds(true);
    // The distance is measured to the spawn point itself, with no lift added as there is at a
    // checkpoint.
    EXPECT_LT(glm::distance(Truck()->transform->Position(), Level().CarSpawnPoint->transform->Position()), 0.05f);
    Run(3);
    ASSERT_NE(Goods(), nullptr);
    EXPECT_TRUE(InBed(Goods(), Truck()));
}

TEST_F(FailZoneTest, AContinueReArmsTheZones) {
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    AskForTheVideo();
    VideoEnds(true);
    // The new cargo arrives 0.7 s after the continue and needs time to land before it can be
    // thrown off again.
    Run(3);
    ASSERT_NE(Goods(), nullptr);
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    // The log keeps both touches, one before the continue and one after it.
    EXPECT_EQ(Touches(), 2);
}

TEST_F(FailZoneTest, LettingTheOfferRunOutFailsTheLevel) {
    ThrowOffTheRoad(Goods());
    ASSERT_TRUE(WaitForResumePage());
    // The offer has run out by 5.1 s, and the fail page follows without any button being pressed.
    Run(5.1);
    EXPECT_TRUE(Showing(Level().LevelFailPopup));
    EXPECT_EQ(Announced("LF"), 1);
    Loose("AfterFail", "Goods");
    Run(2);
    EXPECT_EQ(Touches(), 1) << "a failed level stays failed";
}

}  // namespace
