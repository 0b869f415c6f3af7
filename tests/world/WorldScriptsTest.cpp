// The level world's small scripts, each in a scene of its own with real frames and physics.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/world/ChangeTexture.h"
#include "game/world/RoadHazards.h"
#include "game/world/RoamAnim1.h"
#include "game/world/SceneryScripts.h"
#include "tests/support/SceneFixtures.h"

using namespace engine;
using namespace game;

namespace {

// Puts one script at a time on plain objects, steps frames or seconds, and checks what the script
// did to transforms, materials, sounds, physics bodies or the log. Several scripts take their
// input from statics such as the level to load, the time scale and whether the screen is seen, so
// a test sets these before stepping. RoamingDinoTest builds on the same fixture and adds an
// animated animal, the object that carries its script, and a target whose distance decides how it
// behaves.
class WorldScriptsTest : public testsupport::PhysicsSceneFixture {
protected:
    void SetUp() override {
        PhysicsSceneFixture::SetUp();
        scene = SceneManager::GetActiveScene();
    }
    // Statics outlive the scene, so a level, sky or unseen screen left by one test would change
    // the next. Time::timeScale is not put back here; the tests that pause set it to 1 themselves.
    void TearDown() override {
        LevelSelectionHandler::LevelToLoad = 0;
        RenderSettings::Reset();
        Screen::seen = true;
        PhysicsSceneFixture::TearDown();
    }
    // A mass of 0 adds no Rigidbody, which leaves a fixed collider for roads and zones; a positive
    // mass makes a body that physics moves.
    GameObject* Box(const std::string& name, Vec3 at, Vec3 size, float mass) {
        GameObject* o = scene->CreateObject(name);
        o->transform->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
        if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
        return o;
    }
    Scene* scene = nullptr;
};

TEST_F(WorldScriptsTest, SpinnersTurnAFixedAngleEachFrameEvenWhilePaused) {
    GameObject* rotor = scene->CreateObject("Rotor");
    rotor->AddComponent<windrotate>();
    GameObject* truck = scene->CreateObject("ShowTruck");
    truck->AddComponent<RotateTruck>();
    testsupport::StepFrames(10);
    Time::timeScale = 0;
    testsupport::StepFrames(10);
    Time::timeScale = 1;
    // The ten paused frames count like the others: 20 frames at 2 degrees make 40, and the truck's
    // 20 frames at -0.1 make -2, read back as 358.
    EXPECT_NEAR(rotor->transform->LocalEulerAngles().z, 40, 0.01f);
    EXPECT_NEAR(truck->transform->LocalEulerAngles().z, 360 - 2, 0.01f);
}

TEST_F(WorldScriptsTest, ARotorNobodySeesStandsStillThenCatchesUpExactlyOnTheFirstSeenFrame) {
    GameObject* rotor = scene->CreateObject("Rotor");
    rotor->AddComponent<windrotate>();
    Screen::seen = false;
    testsupport::StepFrames(37);
    const Quat unseen = rotor->transform->LocalRotation();
    Screen::seen = true;
    testsupport::StepFrames(1);
    // Every frame's turn, made one after the other as a seen rotor makes them.
    Quat turned(1, 0, 0, 0);
    // 37 unseen frames and the seen one make 38 turns. The comparison below is exact, so the turns
    // are multiplied and normalised one by one; a single 76 degree rotation could round
    // differently.
    for (int frame = 0; frame < 38; ++frame)
        turned = glm::normalize(turned * glm::angleAxis(2 * Math::Deg2Rad, Vec3(0, 0, 1)));
    EXPECT_EQ(unseen, Quat(1, 0, 0, 0));
    EXPECT_EQ(rotor->transform->LocalRotation(), turned);
    testsupport::StepFrames(2);
    // Two more seen frames bring the count to 40 turns of 2 degrees, so the catching up added
    // nothing twice.
    EXPECT_NEAR(rotor->transform->LocalEulerAngles().z, 80, 0.01f);
}

TEST_F(WorldScriptsTest, DestroyAfterRemovesItsObjectOnTimeAndHoldsWhilePaused) {
    GameObject* smoke = scene->CreateObject("Smoke");
    smoke->AddComponent<destroyAfter>()->destroyTime = 5;
    // The handle turns false once the object is destroyed, which the raw pointer could not show.
    Ref<GameObject> handle = smoke;
    Time::timeScale = 0;
    testsupport::StepSeconds(2);
    Time::timeScale = 1;
    // The two paused seconds do not count. 299 frames are 4.98 s, and the two frames after the
    // first check reach 301 / 60 = 5.02 s, past the limit of 5.
    testsupport::StepFrames(299);
    EXPECT_TRUE(handle) << "4.98 s of game time";
    testsupport::StepFrames(2);
    EXPECT_FALSE(handle);
}

TEST_F(WorldScriptsTest, LevelsFourAndSixForceTheirLook) {
    auto summer = Material::Coloured({0, 1, 0, 1}), winter = Material::Coloured({1, 1, 1, 1});
    auto snowSky = Material::Skybox(Sky{}, "Snow");
    struct Case { int level; int theme; const char* look; };
    // Level 4 gets winter despite theme 0 and level 6 gets summer despite theme 1. Levels 2 and 3
    // show the theme deciding: 1 gives winter, and 2 leaves the materials as built.
    for (Case c : {Case{4, 0, "winter"}, Case{6, 1, "summer"}, Case{2, 1, "winter"}, Case{3, 2, "built"}}) {
        SCOPED_TRACE(c.level);
        // Without this the snow sky from level 4 would still be set when level 6 is checked for
        // not having it.
        RenderSettings::Reset();
        LevelSelectionHandler::LevelToLoad = c.level;
        auto built = Material::Coloured({0.5f, 0.5f, 0.5f, 1});
        GameObject* ground = scene->CreateObject("Ground");
        ground->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane(10, 10, 1, 1)), built);
        GameObject* tree = scene->CreateObject("Tree");
        tree->tag = "Trees";
        tree->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Cone(1, 2, 6)), built);
        GameObject* look = scene->CreateObject("Look");
        auto* change = look->AddComponent<ChangeTexture>();
        change->Ground_Summer = change->Trees_04_Summer = summer;
        change->Ground_Winter = change->Trees_04_Winter = winter;
        change->Snow_Skybox = snowSky;
        change->ThemeCount = c.theme;
        change->GroundObj = ground;
        testsupport::StepFrames(1);
        auto expected = std::string(c.look) == "winter" ? winter : std::string(c.look) == "summer" ? summer : built;
        EXPECT_EQ(ground->GetComponent<MeshRenderer>()->material(), expected);
        EXPECT_EQ(tree->GetComponent<MeshRenderer>()->material(), expected);
        // Compares two booleans, so the snow sky must be there in the winter cases and absent in
        // the others.
        EXPECT_EQ(RenderSettings::skybox == snowSky, std::string(c.look) == "winter");
        // The objects go before the next case, so that no earlier look script or tagged tree takes
        // part in it.
        for (GameObject* o : {ground, tree, look}) Destroy(o);
        testsupport::StepFrames(1);
    }
}

TEST_F(WorldScriptsTest, SkyIsChosenByTheLevelNumberItself) {
    auto* skies = scene->CreateObject("Skies")->AddComponent<skibokschange>();
    // Five skies give index 3 neighbours on both sides, so counting levels from one would pick
    // Sky2 and fail.
    for (int i = 0; i < 5; ++i) skies->skyboxes.push_back(Material::Skybox(Sky{}, "Sky" + std::to_string(i)));
    LevelSelectionHandler::LevelToLoad = 3;
    testsupport::StepFrames(1);
    EXPECT_EQ(RenderSettings::skybox, skies->skyboxes[3]);
}

TEST_F(WorldScriptsTest, StoneHangsUntilTheTruckEntersItsZoneOnce) {
    Box("Road", {0, -0.5f, 0}, {20, 1, 20}, 0);
    // The stone has mass, so gravity would pull it down from 8 during the crate's run if the
    // script did not hold it.
    GameObject* stone = Box("Stone", {0, 8, 0}, {1, 1, 1}, 200);
    GameObject* zone = Box("StoneZone", {0, 1, -6}, {6, 2, 2}, 0);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<fallingStone>()->stone = stone;
    GameObject* crate = Box("Crate", {0, 1, -9}, {0.8f, 0.8f, 0.8f}, 20);
    crate->tag = "Goods";
    testsupport::StepFrames(2);
    // The crate's front starts at z -8.6 and the zone begins at z -7, so at 6 units a second it
    // enters well within the 1.5 s.
    crate->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    testsupport::StepSeconds(1.5);
    // Entering the zone writes this line for cargo too; the second line, checked next, is kept for
    // the object tagged PlayerCar.
    EXPECT_TRUE(Log::Contains("triggered.........................................."));
    EXPECT_FALSE(Log::Contains("Player Car triggerd"));
    EXPECT_NEAR(stone->transform->Position().y, 8, 1e-3) << "cargo leaves the stone hanging";

    GameObject* truck = Box("PlayerCar", {0, 1, -9}, {2, 1.5f, 4}, 3000);
    truck->tag = "PlayerCar";
    testsupport::StepFrames(2);
    truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    testsupport::StepSeconds(2);
    EXPECT_TRUE(Log::Contains("Player Car triggerd>>................................"));
    // The road's top is at y 0, so a stone lying on it has its centre near 0.5.
    EXPECT_LT(stone->transform->Position().y, 2) << "released, it fell onto the road";
}

TEST_F(WorldScriptsTest, GateSoundAlternatesAndTheAnimatorOpensTheGate) {
    AudioSystem::Instance();
    GameObject* g = scene->CreateObject("Gate");
    scene->CreateObject("Bar", g->transform);
    auto closed = std::make_shared<AnimationClip>("Closed", AnimationClip::Wrap::Loop);
    closed->AddKey("Bar", {0, Vec3(0), Vec3(0)});
    auto opened = std::make_shared<AnimationClip>("Opened", AnimationClip::Wrap::Once);
    opened->AddKey("Bar", {0, Vec3(0), Vec3(0)});
    // The bar reaches 85 degrees after one second and the Once clip holds it there, so the 1.5 s
    // stepped at the end cover the 0.1 s transition as well.
    opened->AddKey("Bar", {1, Vec3(0), Vec3(0, 0, 85)});
    AnimatorController controller;
    controller.states = {{"Closed", closed}, {"Opened", opened}};
    controller.transitions = {{"Closed", "Opened", "open", true, 0.1f}, {"Opened", "Closed", "open", false, 0.1f}};
    controller.parameters = {{"open", false}};
    g->AddComponent<Animator>()->SetController(controller);
    auto* theGate = g->AddComponent<gate>();
    theGate->gateSound = AudioClip::SynthTone(220, 1.0f);
    // The test adds no AudioSource itself: the gate has one in gateAudio after its first frame, so
    // the clip is set before that frame and the source read after it.
    testsupport::StepFrames(1);
    AudioSource* sound = theGate->gateAudio.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_FLOAT_EQ(sound->spatialBlend, 1);
    EXPECT_FALSE(sound->isPlaying());
    std::vector<bool> playing;
    // The tone lasts a full second and the loop only three frames, so the silence after the second
    // message comes from the switch and not from the clip running out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g->SendMessage("EnableSound"));
        testsupport::StepFrames(1);
        playing.push_back(sound->isPlaying());
    }
    EXPECT_EQ(playing, (std::vector<bool>{true, false, true}));

    theGate->SetOpen(true);
    testsupport::StepSeconds(1.5);
    EXPECT_NEAR(g->transform->Find("Bar")->LocalEulerAngles().z, 85, 1);
}

// The script sits on the holder but moves the child model, so the tests read the animal's
// position. The target starts 40 units away, outside the search distance of 30, and each test
// brings it closer when the animal should react.
class RoamingDinoTest : public WorldScriptsTest {
protected:
    void SetUp() override {
        WorldScriptsTest::SetUp();
        target = scene->CreateObject("Truck");
        target->tag = "Dino";
        target->transform->SetPosition({0, 0, 40});
        holder = scene->CreateObject("Raptor");
        animal = scene->CreateObject("RaptorModel", holder->transform);
        auto* clips = animal->AddComponent<Animation>();
        for (const char* name : {"WalkNew", "RunNew", "DieNew"}) {
            auto clip = std::make_shared<AnimationClip>(name, std::string(name) == "DieNew" ? AnimationClip::Wrap::Once : AnimationClip::Wrap::Loop);
            clip->AddKey("", {0, Vec3(0), Vec3(0)});
            clip->AddKey("", {1, Vec3(0), Vec3(0)});
            clips->AddClip(clip);
        }
        // The clips only pose the body; the roaming script moves the model itself.
        for (const char* name : {"WalkNew", "RunNew", "DieNew"}) {
            // The empty track name stands for the model itself. With these flags on, the keys at
            // zero would write its position and rotation and undo what the script did.
            auto& track = const_cast<AnimationTrack&>(clips->GetClip(name)->Tracks()[0]);
            track.animatesPosition = track.animatesRotation = false;
        }
        roam = holder->AddComponent<RoamAnim1>();
        roam->Animal1 = animal;
        roam->DistanceToFind = 30;
    }
    GameObject* target = nullptr;
    GameObject* holder = nullptr;
    GameObject* animal = nullptr;
    RoamAnim1* roam = nullptr;
};

TEST_F(RoamingDinoTest, WaitsOutOfRangeThenFacesTheDinoAndBacksAway) {
    roam->Animal1Speed = 3;
    testsupport::StepFrames(5);
    EXPECT_EQ(animal->transform->Position(), Vec3(0)) << "40 m away: out of range";
    // Exactly 30 units away, so the limit itself counts as in range.
    target->transform->SetPosition({0, 0, 30});
    testsupport::StepFrames(1);
    EXPECT_LT(animal->transform->Position().z, 0) << "faces the dino and backs away from it";
    // One frame at speed 3 is 3 / 60 = 0.05 units, taken away from the target on positive z.
    EXPECT_NEAR(animal->transform->Position().z, -3.0f / 60, 1e-4);
    EXPECT_TRUE(animal->GetComponent<Animation>()->IsPlaying("WalkNew"));
}

TEST_F(RoamingDinoTest, WithTheAngleSwitchSetItWalksForwardAlongItsOwnAxis) {
    roam->Animal1Speed = 3;
    roam->Is_ToFixAngle = true;
    target->transform->SetPosition({0, 0, 30});
    testsupport::StepFrames(1);
    Vec3 moved = animal->transform->Position();
    EXPECT_NEAR(glm::length(moved), 3.0f / 60, 1e-4);
    // The step's length and its share along Forward are both 0.05, so no sideways movement is
    // left, whichever way the model has turned.
    EXPECT_NEAR(glm::dot(moved, animal->transform->Forward()), 3.0f / 60, 1e-4) << "forward, not backward";
}

TEST_F(RoamingDinoTest, HunterTakesFiveUnitsASecondFromItsSecondFrame) {
    roam->Is_Hunt = true;
    roam->Is_ToFixAngle = true;
    roam->Animal1Speed = 1;
    target->transform->SetPosition({0, 0, 20});
    testsupport::StepFrames(1);
    float first = glm::length(animal->transform->Position());
    testsupport::StepFrames(1);
    // Subtracting distances from the origin gives the second step only while both steps run along
    // nearly the same line.
    float second = glm::length(animal->transform->Position()) - first;
    EXPECT_NEAR(first, 1.0f / 60, 1e-4);
    // The first frame still uses the speed of 1 set above; the script then raises Animal1Speed to
    // 5, which the second frame uses.
    EXPECT_NEAR(second, 5.0f / 60, 1e-3);
    EXPECT_FLOAT_EQ(roam->Animal1Speed, 5);
}

TEST_F(RoamingDinoTest, LookFactorGrowsToAboutTwoAndDecaysOutOfRange) {
    target->transform->SetPosition({0, 0, 10});
    testsupport::StepFrames(150);
    // 150 frames are 2.5 s, and the tolerance accepts 1.999 to 2.021.
    EXPECT_NEAR(roam->SpeedToLook, 2.01f, 0.011f);
    target->transform->SetPosition({0, 0, 500});
    testsupport::StepFrames(300);
    // Accepts -0.021 to 0.001, so the factor may end slightly below zero.
    EXPECT_NEAR(roam->SpeedToLook, -0.01f, 0.011f);
}

TEST_F(RoamingDinoTest, DiesOnceOnTouchingDinos) {
    animal->AddComponent<BoxCollider>()->SetSize({1, 1, 2});
    holder->transform->SetPosition({0, 1, 0});
    // The body that touches carries the script: collisions reach the body's own object.
    auto* body = holder->AddComponent<Rigidbody>();
    body->SetMass(100);
    // Kinematic, so the holder stays at y 1 and the boulder falls onto it: the model's top is at
    // 1.5, which puts a resting boulder's centre near 2.
    body->SetKinematic(true);
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    GameObject* tree = Box("Tree", {0, 1, 3}, {1, 2, 1}, 0);
    tree->tag = "Tree";
    GameObject* rock = Box("Boulder", {0, 6, 0}, {1, 1, 1}, 50);
    rock->tag = "Dinos";
    // Counts the contacts apart from the script, so a failure shows whether the boulder missed or
    // the script did not react.
    struct Probe : Component {
        int hits = 0;
        void OnCollisionEnter(const Collision&) override { ++hits; }
    };
    auto* probe = holder->AddComponent<Probe>();
    testsupport::StepSeconds(2);
    EXPECT_GT(probe->hits, 0);
    EXPECT_LT(rock->transform->Position().y, 4);
    EXPECT_TRUE(roam->Is_Died);
    int lines = 0;
    // Only a line that is exactly "Dino" counts; each match adds 1, so dying again on a later
    // contact would give more than one.
    for (auto& l : Log::Captured()) lines += l.text == "Dino";
    EXPECT_EQ(lines, 1);
    EXPECT_FLOAT_EQ(animal->GetComponent<Animation>()->Weight("DieNew"), 1) << "the death clip took over";
}

}  // namespace
