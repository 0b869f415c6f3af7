// Ads tests: a session controller as the start scene leaves it (persistent, past its start-up)
// with the reward dispatcher, the ad adapter and the coins pop-up, over scripted networks, on a
// stepped clock. The machine counts as online unless a test says otherwise.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/ads/AdController.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/scenes/AdScenes.h"
#include "game/scenes/UiKit.h"
#include "game/session/AdManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScriptedAdNetworks.h"

namespace adstest {

using engine::Application;
using game::AdController;
using game::AdManager;
using PageType = game::AdManager::PageType;
using RewardType = game::AdManager::RewardType;
using RewardDescType = game::AdManager::RewardDescType;
using ShowResult = services::ads::Network3::ShowResult;

class AdsFixture : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Online);
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        EmptyScene("Boot");
        engine::GameObject* object = engine::GameObject::Create("AdManager");
        session = object->AddComponent<AdManager>();
        session->IsMenuLoaded = true;
        session->RewardToWatchAnotherVideo = 40;
        object->AddComponent<game::CallbacksController>();
        adapter = object->AddComponent<AdController>();
        adapter->Network2AdUnitID = "unit-interstitial";
        adapter->Network2RewardID = "unit-rewarded";
        adapter->Network3GameID = "game-3";
        engine::GameObject* canvas = game::ui::MakeCanvas(*engine::SceneManager::GetActiveScene(), "SessionCanvas", 100,
                                                          object->transform);
        game::BuildCoinsAddedPopUp(canvas->transform);
        engine::SceneManager::DontDestroyOnLoad(object);
        testsupport::StepFrames(1);
    }
    void TearDown() override {
        GameHarness::TearDown();
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Auto);
    }

    /// Steps frames of at most 0.1 s until game time reaches `seconds`, the last one ending on it.
    static void RunUntil(double seconds) {
        while (engine::Time::time < seconds - 1e-6)
            testsupport::StepFrames(1, std::min(0.1, (seconds - engine::Time::time) / engine::Time::timeScale));
    }
    static void Run(double seconds) { RunUntil(engine::Time::time + seconds); }

    static int CountLogged(const std::string& fragment) {
        int n = 0;
        for (const auto& line : engine::Log::Captured()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    static int Toasts(const std::string& text) { return CountLogged("ShowToast(\"" + text + "\")"); }
    static game::CoinsAddedPopUp& CoinsPopUp() { return *game::CoinsAddedPopUp::instance; }
    static int Coins() { return engine::Prefs::GetInt("TotalCoins", 0); }

    /// A page's video callback that records what it was told.
    AdManager::RewardVideoCallback Recorder() {
        return [this](bool rewarded) { results.push_back(rewarded); };
    }

    testsupport::ScriptedAdNetworks ads;
    AdManager* session = nullptr;
    AdController* adapter = nullptr;
    std::vector<bool> results;  ///< what the Recorder callbacks received
};

}  // namespace adstest
