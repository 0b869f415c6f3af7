// The game with its session, for the prompts, games-service and social tests: the local games
// service in the test's data folder, links handed to the desktop recorded instead of opened, and
// a share stand-in that records what it was given.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "game/session/AdManager.h"
#include "services/games/LocalGamesService.h"
#include "services/share/ShareService.h"
#include "tests/support/GameHarness.h"

namespace testsupport {

class RecordingShare : public services::share::ShareService {
public:
    services::share::ShareResult ShareLink(const std::string& link) override {
        links.push_back(link);
        if (fail) return {false, "", "the share screen is gone"};
        return {true, "Link copied", ""};
    }
    services::share::ShareResult ShareApp(int reason) override { return ShareLink("app:" + std::to_string(reason)); }
    std::vector<std::string> links;
    bool fail = false;
};

class EngagementFixture : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine::Application::SetReachabilityOverride(engine::Application::ReachabilityOverride::Online);
        auto share = std::make_unique<RecordingShare>();
        shared = share.get();
        services::share::ShareService::Install(std::move(share));
        NewGamesServiceRun();
    }
    void TearDown() override {
        GameHarness::TearDown();
        services::games::GamesService::Install(nullptr);
        services::share::ShareService::Install(nullptr);
        engine::Application::SetUrlOpener(nullptr);
        engine::Application::SetReachabilityOverride(engine::Application::ReachabilityOverride::Auto);
    }

    /// The games service as a new run of the game finds it: its store on disk, nobody signed in.
    void NewGamesServiceRun() {
        auto service = std::make_unique<services::games::LocalGamesService>(data.path + "/games.db");
        games = service.get();
        services::games::GamesService::Install(std::move(service));
    }

    /// A returning player's start, up to the menu.
    void LaunchToMenu() {
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        engine::Prefs::SetString("WelcomeGiftClaimed", "true");
        Start();
        StepSeconds(8.2);
        StepFrames(2);
        ASSERT_EQ(ActiveScene(), "MenuScene");
        session = game::AdManager::instance.Get();
    }
    /// Ends the run and starts the game again to the menu, with a new games-service run.
    void RelaunchToMenu() {
        engine::Engine::Reset();  // the old run's pages let go of the old service first
        NewGamesServiceRun();
        Relaunch();
        StepSeconds(8.2);
        StepFrames(2);
        session = game::AdManager::instance.Get();
    }

    static bool Showing(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }

    std::vector<std::string> opened;
    RecordingShare* shared = nullptr;
    services::games::LocalGamesService* games = nullptr;
    game::AdManager* session = nullptr;
};

}  // namespace testsupport
