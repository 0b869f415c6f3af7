// The fifteen levels as content: every file loads, each level's world carries what the level
// session looks for, and the road and ground hold a body the way the rules need.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ContentReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelCatalog.h"
#include "game/content/RoadPath.h"
#include "game/world/ChangeTexture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using game::LevelBuilder;
using game::LevelCatalog;

namespace {

// Loads the level files, builds their worlds in an empty scene and checks them by tag, by name and
// by letting crates fall. Physics is installed for each test and shut down after the engine reset.
// Tests that build several levels reuse one scene, so each level is destroyed and a frame stepped
// before the next is built. Parsing faults are checked without building a world.
class LevelContentTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PhysicsSystem::Install();
    }
    void TearDown() override {
        // The hook is static and outlives the test, while the function one test puts there refers
        // to that test's local list. Left in place, a later build would use a list that no longer
        // exists.
        LevelBuilder::makeFailZone = nullptr;
        Engine::Reset();
        PhysicsSystem::Shutdown();
        EngineFixture::TearDown();
    }
};

TEST_F(LevelContentTest, FifteenLevelsGrowInLengthAndEachHasItsOwnRoad) {
    auto levels = LevelCatalog::Load();
    ASSERT_EQ(levels.size(), 15u);
    float firstLength = 0, lastLength = 0;
    for (const auto& level : levels) {
        SCOPED_TRACE(level.file);
        EXPECT_FALSE(level.name.empty());
        float length = 0;
        // Road length is the sum of the straight distances between neighbouring points.
        for (size_t i = 1; i < level.roadPoints.size(); ++i) length += glm::distance(level.roadPoints[i], level.roadPoints[i - 1]);
        if (level.number == 1) firstLength = length;
        if (level.number == 15) lastLength = length;
        for (const auto& other : levels)
            if (other.number < level.number) {
                EXPECT_NE(other.roadPoints, level.roadPoints) << "same road as level " << other.number;
            }
    }
    EXPECT_GT(lastLength, 2 * firstLength);
}

TEST_F(LevelContentTest, EveryLevelCarriesTheTaggedObjectsOfALevel) {
    Scene& scene = EmptyScene();
    auto levels = LevelCatalog::Load();
    for (const auto& level : levels) {
        SCOPED_TRACE(level.file);
        GameObject* root = LevelBuilder::Build(scene, level);
        testsupport::StepFrames(1);
        auto* path = root->GetComponent<game::RoadPath>();
        ASSERT_NE(path, nullptr);
        EXPECT_GT(path->finishDistance, path->startDistance + 300);
        ASSERT_NE(GameObject::FindWithTag("StartPos"), nullptr);
        ASSERT_NE(GameObject::FindWithTag("StartCamera"), nullptr);
        GameObject* second = GameObject::FindWithTag("SecondCamera");
        // The tag search must find the object while its camera is off. That is why the camera
        // component is disabled and the object stays active.
        ASSERT_NE(second, nullptr) << "found by tag, so its object is active";
        EXPECT_FALSE(second->GetComponent<Camera>()->enabled()) << "its camera waits for the introduction";
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Checkpoint").size(), level.checkpoints.size());
        ASSERT_EQ(GameObject::FindGameObjectsWithTag("LevelCompleteCol").size(), 1u);
        EXPECT_TRUE(GameObject::FindWithTag("LevelCompleteCol")->GetComponent<BoxCollider>()->isTrigger());
        // The truck starts on the road, facing along it.
        Vec3 start = GameObject::FindWithTag("StartPos")->transform->Position();
        EXPECT_LT(glm::distance(start, path->points[5]), 3.0f);
        // Tag searches cover the whole scene. If this level were still there when the next is
        // built, its finish trigger would make that count 2 and its start position could be found
        // in place of the new one.
        Destroy(root);
        testsupport::StepFrames(1);
    }
}

TEST_F(LevelContentTest, RoadHoldsACrateAndTheGroundBesideItIsTheFailZone) {
    Scene& scene = EmptyScene();
    std::vector<GameObject*> touchedGround;
    struct Zone : Component {
        std::vector<GameObject*>* log = nullptr;
        void OnCollisionEnter(const Collision& c) override { log->push_back(c.gameObject); }
    };
    // The hook has to be set before Build, which hands it the ground object. Each zone writes to
    // the one shared list.
    LevelBuilder::makeFailZone = [&](GameObject& ground) { ground.AddComponent<Zone>()->log = &touchedGround; };
    auto level = LevelCatalog::Load()[0];
    GameObject* root = LevelBuilder::Build(scene, level);
    auto* path = root->GetComponent<game::RoadPath>();
    Vec3 onRoad = path->points[40];
    // The cross product of the road's direction and the up vector points level across the road.
    // Normalized, it lets the offset below be given in metres.
    Vec3 across = glm::normalize(glm::cross(path->points[41] - path->points[40], Vec3(0, 1, 0)));

    auto dropCrate = [&](const std::string& name, Vec3 at) {
        GameObject* crate = scene.CreateObject(name);
        crate->transform->SetPosition(at + Vec3(0, 3, 0));
        crate->AddComponent<BoxCollider>()->SetSize(Vec3(1));
        crate->AddComponent<Rigidbody>()->SetMass(50);
        return crate;
    };
    GameObject* kept = dropCrate("KeptCrate", onRoad);
    // Half the width reaches the road's edge and 6 m more clears it: on a road 10 m wide the crate
    // falls 11 m from the centre line.
    GameObject* lost = dropCrate("LostCrate", onRoad + across * (level.roadWidth / 2 + 6));
    testsupport::StepSeconds(3);
    // The crate is a 1 m cube positioned by its centre, so at rest it sits 0.5 m above the
    // surface.
    EXPECT_NEAR(kept->transform->Position().y, onRoad.y + 0.5f, 0.2f) << "resting on the road surface";
    EXPECT_LT(lost->transform->Position().y, onRoad.y - LevelBuilder::roadDrop + 1.0f) << "down beside the road";
    // Boulders of the scenery settle on the ground too; of the two crates only the lost one touched it.
    EXPECT_EQ(std::count(touchedGround.begin(), touchedGround.end(), lost), 1);
    EXPECT_EQ(std::count(touchedGround.begin(), touchedGround.end(), kept), 0);
}

TEST_F(LevelContentTest, BrokenLevelFilesNameTheirField) {
    struct Case { std::string json, message; };
    // Some cases hold a second fault to fix the order of the checks: a time of 5 is reported ahead
    // of the empty point list, and the unknown theme ahead of the empty road. In the spacing case
    // points 0 and 1 are 1 m apart, under the 5 m minimum.
    for (const Case& c : {Case{R"({"name": "X", "time": 5, "road": {"width": 9, "points": []}})", "f.json: time: expected a number from 20 to 900"},
                          Case{R"({"name": "X", "time": 90, "road": {"width": 9, "points": [[0,0,0],[0,0,1],[0,0,50],[0,0,90]]}})", "f.json: road.points[1]: is less than 5 m"},
                          Case{R"({"name": "X", "time": 90, "theme": "lava", "road": {}})", "f.json: theme: expected \"summer\""},
                          Case{R"({"name": "X", "time": 90, "road": {"width": 9, "points": [[0,0,0],[0,0,10]]}})", "f.json: road.points: expected at least 4 entries"}}) {
        try {
            LevelCatalog::Parse(c.json, "f.json", 1);
            // Without this line a file that parses without complaint would let the case pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            // Only the start of the message is compared, so the wording after the expected part
            // may change freely.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
}

}  // namespace

namespace {

TEST_F(LevelContentTest, LevelsCarryTheirDinosaursHazardsTurbinesAndLook) {
    Scene& scene = EmptyScene();
    auto levels = LevelCatalog::Load();
    int withStones = 0, withGates = 0, withTurbines = 0;
    for (const auto& level : levels) {
        SCOPED_TRACE(level.file);
        GameObject* root = LevelBuilder::Build(scene, level);
        testsupport::StepFrames(1);
        int dinos = 0, stones = 0, gates = 0, turbines = 0;
        // Only direct children of the level's root are counted, so a hazard placed deeper in the
        // tree would be missed.
        for (Transform* child : root->transform->Children()) {
            const std::string& n = child->gameObject->name;
            // rfind with position 0 tests for a prefix. The object named exactly "Dinos" matches
            // it too and has to be left out of the count.
            dinos += n.rfind("Dino", 0) == 0 && n != "Dinos";
            stones += n.rfind("FallingStone", 0) == 0;
            // Objects with "Opener" or "Closer" in their name share the gate prefix, so they are
            // excluded to count the gates alone.
            gates += n.rfind("Gate", 0) == 0 && n.find("Opener") == std::string::npos && n.find("Closer") == std::string::npos;
            turbines += n == "WindTurbine";
        }
        EXPECT_EQ(dinos, level.dinos);
        EXPECT_EQ(stones, static_cast<int>(level.stones.size()));
        // These totals count levels, not objects: a level with five stones adds 1.
        withStones += stones > 0;
        withGates += gates > 0;
        withTurbines += turbines > 0;
        EXPECT_NE(root->GetComponent<game::ChangeTexture>(), nullptr);
        Destroy(root);
        testsupport::StepFrames(1);
    }
    EXPECT_GE(withStones, 3);
    EXPECT_GE(withGates, 2);
    EXPECT_GE(withTurbines, 1);
}

}  // namespace
