// Level tests: the real level scene, headless, with real physics and small stand-in content: a
// straight road over fail-zone ground with a checkpoint and a finish, a box truck with a cargo bed,
// and a crate. A session controller can be put in place for the tests that need videos.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/content/LevelBuilder.h"
#include "game/level/GameManager.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFailScript.h"
#include "game/level/PlayerTruck.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/AdManager.h"
#include "tests/support/GameHarness.h"

namespace leveltest {

using engine::GameObject;
using engine::Vec3;

/// Where the stand-in level puts things, in m along the road (+z).
struct Course {
    static constexpr float roadWidth = 12;
    static constexpr float roadEnd = 290;
    static constexpr float groundTop = -3;  ///< the fail zone, 3 m below the road
    static constexpr float checkpoint = 60;
    static constexpr float finish = 120;
};

/// Drives a body at a set speed along its forward (and right), reached at a gentle 3 m/s^2 so a
/// load settles against it; the body slides on the road under it as a truck on its wheels would.
class TestDriver : public engine::Component {
public:
    float speed = 0;     ///< m/s wanted along the body's forward
    float sideways = 0;  ///< m/s wanted along its right
    void FixedUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        if (!body || body->isKinematic()) {
            forward_ = right_ = 0;
            return;
        }
        float step = 3 * engine::Time::deltaTime;
        forward_ += std::clamp(speed - forward_, -step, step);
        right_ += std::clamp(sideways - right_, -step, step);
        body->WakeUp();
        body->SetVelocity(transform->Forward() * forward_ + transform->Right() * right_ + Vec3(0, body->velocity().y, 0));
    }

private:
    float forward_ = 0, right_ = 0;  ///< m/s held now
};

inline GameObject* Part(engine::Transform* parent, const std::string& name, Vec3 position) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform->SetLocalPosition(position);
    return o;
}

inline engine::BoxCollider* Box(GameObject* o, Vec3 size, Vec3 centre = Vec3(0)) {
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(centre);
    return box;
}

inline engine::Template StandInLevel() {
    return [](engine::Scene& scene) {
        GameObject* root = scene.CreateObject("TestLevel");
        Box(Part(root->transform, "Road", {0, -0.5f, Course::roadEnd / 2 - 10}), {Course::roadWidth, 1, Course::roadEnd + 20});
        GameObject* ground = Part(root->transform, "Ground", {0, Course::groundTop - 0.5f, Course::roadEnd / 2});
        Box(ground, {400, 1, 700});
        ground->AddComponent<game::LevelFailScript>();
        Part(root->transform, "StartPos", {0, 0.6f, 0})->tag = "StartPos";
        GameObject* first = Part(root->transform, "StartCamera", {-10, 10, -15});
        first->tag = "StartCamera";
        first->AddComponent<engine::Camera>();
        GameObject* second = Part(root->transform, "SecondCamera", {8, 2, 6});
        second->tag = "SecondCamera";
        second->AddComponent<engine::Camera>()->SetEnabled(false);
        for (auto [name, tag, z] : {std::tuple{"Checkpoint1", "Checkpoint", Course::checkpoint},
                                    std::tuple{"Finish", "LevelCompleteCol", Course::finish}}) {
            GameObject* gate = Part(root->transform, name, {0, 0, z});
            gate->tag = tag;
            Box(gate, {Course::roadWidth + 2, 6, 2}, {0, 3, 0})->SetTrigger(true);
        }
        return root;
    };
}

/// A 1.2 t box truck, its origin at road level: chassis up to 1 m, a bed with rails behind the cab.
inline engine::Template StandInTruck() {
    return [](engine::Scene& scene) {
        GameObject* truck = scene.CreateObject("BoxTruck");
        truck->tag = "PlayerCar";
        truck->AddComponent<engine::Rigidbody>()->SetMass(1200);
        Box(truck, {2.4f, 1, 6}, {0, 0.5f, 0});
        Box(Part(truck->transform, "Cab", {0, 1.8f, 2.2f}), {2.4f, 1.6f, 1.6f});
        for (auto [name, at, size] : {std::tuple{"RailLeft", Vec3(-1.15f, 1.3f, -0.8f), Vec3(0.1f, 0.6f, 4.4f)},
                                      std::tuple{"RailRight", Vec3(1.15f, 1.3f, -0.8f), Vec3(0.1f, 0.6f, 4.4f)},
                                      std::tuple{"Tailboard", Vec3(0, 1.3f, -2.95f), Vec3(2.4f, 0.6f, 0.1f)}})
            Box(Part(truck->transform, name, at), size);
        Part(truck->transform, "Lights", {0, 1, 3});
        Part(truck->transform, "DriverCam", {-0.5f, 2.3f, 2.2f})->tag = "DriverCam";
        Part(truck->transform, "GoodsSpawnPoint", {0, 1.8f, -0.8f})->tag = "GoodsSpawnPoint";
        return truck;
    };
}

inline engine::Template StandInCrate() {
    return [](engine::Scene& scene) {
        GameObject* crate = scene.CreateObject("Crate");
        crate->tag = "Goods";
        crate->AddComponent<engine::Rigidbody>()->SetMass(100);
        Box(crate, {1, 1, 1});
        return crate;
    };
}

class LevelFixture : public testsupport::GameHarness {
protected:
    static constexpr float budget = 60;  ///< s, every stand-in level unless a test says otherwise

    void SetUp() override {
        GameHarness::SetUp();
        engine::PhysicsSystem::Install();
        engine::Random::Seed(7);
        engine::Prefs::SetInt("Tutorial", 1);  // most tests play without the tutorial
        levelTime.assign(15, budget);
        game::SetLevelContentProvider([this] {
            game::LevelContent content;
            content.levels.assign(15, levelTemplate);
            content.trucks = {StandInTruck()};
            content.cargo.assign(15, StandInCrate());
            content.levelTime = levelTime;
            return content;
        });
    }
    void TearDown() override {
        game::SetLevelContentProvider(nullptr);
        game::LevelBuilder::makeFailZone = nullptr;
        GameHarness::TearDown();
        engine::PhysicsSystem::Shutdown();
    }

    /// Puts a session controller in place, as the start scene leaves one: persistent, past its
    /// start-up, so it only answers the level's calls.
    void WithSessionController() {
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        EmptyScene("Boot");
        GameObject* session = GameObject::Create("AdManager");
        auto* ads = session->AddComponent<game::AdManager>();
        ads->IsMenuLoaded = true;
        engine::SceneManager::DontDestroyOnLoad(session);
    }

    /// Starts level `number` and runs its first frame.
    void Play(int number = 1) {
        game::LevelSelectionHandler::LevelToLoad = number;
        Start("Playarea");
        testsupport::StepFrames(1);
    }
    /// Steps until game time reaches `seconds` since the level started.
    /// Steps until game time reaches `seconds` since the level started; a stopped clock ends the
    /// wait (as a failure) after a minute of real time.
    void RunUntil(double seconds) {
        for (int frames = 0; engine::Time::time < seconds - 1e-6; ++frames) {
            if (frames > 3600) {
                ADD_FAILURE() << "game time stood at " << engine::Time::time << " s, waiting for " << seconds;
                return;
            }
            testsupport::StepFrames(1);
        }
    }
    void Run(double seconds) { RunUntil(engine::Time::time + seconds); }

    static game::GameManager& Level() { return *game::GameManager::mee; }
    static GameObject* Truck() { return GameObject::Find("PlayerCar"); }
    static GameObject* Goods() { return GameObject::Find("Goods"); }
    static engine::Rigidbody* Body(GameObject* o) { return o->GetComponent<engine::Rigidbody>(); }
    static bool Showing(const engine::Ref<GameObject>& page) { return page && page->activeInHierarchy(); }

    /// Lines logged so far that contain the fragment.
    static int CountLogged(const std::string& fragment) {
        int n = 0;
        for (const auto& line : engine::Log::Captured()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    static int Announced(const std::string& page) { return CountLogged("Level page " + page + " announced"); }

    /// Whether the cargo rests in the truck's bed.
    static bool InBed(GameObject* cargo, GameObject* truck) {
        Vec3 local = truck->transform->InverseTransformPoint(cargo->transform->Position());
        return std::abs(local.x) < 1.1f && local.y > 1.0f && local.y < 2.0f && local.z > -2.9f && local.z < 1.4f;
    }

    /// Drives the truck from where it stands at up to 15 m/s until it has crossed the finish
    /// line (at most 30 s of game time); false if it never did.
    bool DriveThroughFinish() {
        auto* driver = Truck()->GetComponent<TestDriver>();
        if (!driver) driver = Truck()->AddComponent<TestDriver>();
        driver->speed = 15;
        for (double until = engine::Time::time + 30; engine::Time::time < until; testsupport::StepFrames(1))
            if (Truck()->GetComponent<game::PlayerTruck>()->IsLevelCompleted) return true;
        return false;
    }
    /// Drives on to the complete page (1 s after the finish line) and lets its panel slide in.
    bool CompleteTheLevel() {
        if (!DriveThroughFinish()) return false;
        Truck()->GetComponent<TestDriver>()->speed = 0;
        Run(1.6);
        return Showing(Level().LevelCompletePopup);
    }

    /// Waits (at most 10 s) for the resume page, the sign that something touched a fail zone.
    bool WaitForResumePage() {
        for (double until = engine::Time::time + 10; engine::Time::time < until; testsupport::StepFrames(1))
            if (Level().Isresumepageopened) return true;
        return false;
    }

    static void coins(int balance) { engine::Prefs::SetInt("TotalCoins", balance); }

    /// The session controller's video ends.
    static void VideoEnds(bool watched) { game::AdManager::instance->VideoWatchedSuccessfully(watched); }

    std::vector<float> levelTime;
    engine::Template levelTemplate = StandInLevel();  ///< every level of the stand-in content
};

}  // namespace leveltest
