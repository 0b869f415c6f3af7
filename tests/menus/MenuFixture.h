// The menu pages as a player reaches them: the headless game with its store, plus the ways into
// the pages (straight into a scene, or the whole way from a launch) and what the screen shows.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/StoreHandler.h"
#include "game/session/GameEnums.h"
#include "tests/support/GameHarness.h"

namespace menutest {

using engine::Prefs;

class MenuFixture : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // A launch starts the store's turn order afresh, as a new process would.
        game::StoreHandler::RandNO = 0;
    }

    /// Active in a loaded scene: what the player can see.
    static bool Showing(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }
    static engine::GameObject* Object(const std::string& name) { return engine::GameObject::Find(name); }

    /// The first-run values a menu start would have written, and then the given progress.
    static void Installed(int coins, int unlockedLevels = 1) {
        game::GameEnums::ApplyFirstRunDefaults();
        Prefs::SetInt("TotalCoins", coins);
        Prefs::SetInt("UnlockedLevels", unlockedLevels);
    }

    /// Opens the selection scene on its own, on the vehicle page.
    void OpenSelection() {
        Start("LevelsSelection");
        testsupport::StepFrames(2);
    }

    /// The whole way a returning player takes: the start scene with its session controller, the
    /// wait for the menu, and, when asked, "PlayBtn" and the loading page to the vehicle page.
    void LaunchToMenu() {
        Prefs::SetString("IsGotWelcomeGift", "true");
        Prefs::SetString("WelcomeGiftClaimed", "true");
        Start();
        testsupport::StepSeconds(8.2);
        ASSERT_EQ(ActiveScene(), "MenuScene");
    }
    void PlayToSelection() {
        ASSERT_TRUE(Press("PlayBtn"));
        testsupport::StepSeconds(3.5);
        ASSERT_EQ(ActiveScene(), "LevelsSelection");
    }

    static game::CarSelectionHandler& Cars() { return *game::CarSelectionHandler::instance; }
    static game::LevelSelectionHandler& Levels() { return *game::LevelSelectionHandler::mee; }
    static std::string TextOf(engine::GameObject* object) {
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(no text)";
    }
    static int CountLogged(const std::string& fragment) {
        int n = 0;
        for (auto& line : engine::Log::Captured()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
};

}  // namespace menutest
