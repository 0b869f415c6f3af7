/*
 * Connects the game to the platform's games service: sign-in, achievements by level, the
 * best-score leaderboard and the buttons that open their screens. Start sets up the service and
 * must run before the achievement table is used. Reporting requires a signed-in player and is
 * dropped otherwise, while asking for a screen starts a sign-in instead. A successful sign-in is
 * remembered in the preferences and changes how CheckAutoSignIn tries next time.
 */
#include "game/engagement/PlayServicesController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"
#include "services/games/GamesService.h"

using engine::Log;
using engine::Prefs;
using engine::Str;
using services::games::GamesService;

namespace game {

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

void PlayServicesController::Awake() {
    instance = this;
    // Allows a new controller its own automatic attempt.
    IsCheckedSignIn = false;
}

void PlayServicesController::Start() {
    if (GamesService* service = GamesService::Get()) {
        service->Initialize({true});
        service->Activate();
        service->SetDefaultLeaderboardForUI(GamesServiceIds::leaderboard_best_score);
    }
    Log::Info(Str("---------- play services authenticated=", Bool(SignedIn())));
    // The order matters: an id's position here matches the position of its level in
    // UnlockAchievementsInLvls.
    AchievementIds = {GamesServiceIds::achievement_1, GamesServiceIds::achievement_2, GamesServiceIds::achievement_3,
                      GamesServiceIds::achievement_4, GamesServiceIds::achievement_5, GamesServiceIds::achievement_6,
                      GamesServiceIds::achievement_7, GamesServiceIds::achievement_8, GamesServiceIds::achievement_9,
                      GamesServiceIds::achievement_10};
}

// True requires the service to exist, so methods that have checked this call GamesService::Get()
// without another null test.
bool PlayServicesController::SignedIn() const {
    GamesService* service = GamesService::Get();
    return service && service->IsAuthenticated();
}

void PlayServicesController::CheckAutoSignIn() {
    if (IsCheckedSignIn) return;
    Log::Info("----------------CheckAutoSignIn 111111");
    // The preference turns "true" after the first successful sign-in. Until then the ordinary
    // SignIn path is taken; afterwards the service is asked to authenticate in the background.
    if (Prefs::GetString("IsGoogleAuthenticate", "false") == "false") {
        Log::Info("----------------CheckAutoSignIn 222222222");
        SignIn();
    } else {
        Log::Info("----------------CheckAutoSignIn 333333");
        Log::Info("------------ Google Authenticating in background");
        engine::Ref<PlayServicesController> self = this;
        if (GamesService* service = GamesService::Get())
            service->Authenticate(true, [self](bool ok) { if (self) self->SignInCallback(ok); });
    }
    // Set whatever the outcome, so a failed attempt is not repeated from here. SignIn itself can
    // still be called.
    IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
    Log::Info("----------- playservices 111111111");
    if (SignedIn()) return;
    Log::Info("----------- playservices 222222222");
    engine::Ref<PlayServicesController> self = this;
    if (GamesService* service = GamesService::Get())
        service->Authenticate(false, [self](bool ok) { if (self) self->SignInCallback(ok); });
    else Log::Warning("----------- playservices: no games service in this build");
}

// A failure leaves the preference as it was, so a player who signed in once still gets the
// background attempt at the next launch.
void PlayServicesController::SignInCallback(bool success) {
    if (success) {
        Log::Info(" Signed in!");
        Prefs::SetString("IsGoogleAuthenticate", "true");
    } else {
        Log::Info("----------- playservices sign-in failed");
    }
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    Log::Info(Str("--------------- CheckUnlockAchievement 1111 lvlno=", LvlNo));
    // Finds the level's position, which selects the achievement: with levels {3, 6, 10}, level 6
    // gives index 1 and so the second id. A level listed twice matches at its first place.
    auto at = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
    if (at == UnlockAchievementsInLvls.end()) return;
    size_t i = static_cast<size_t>(at - UnlockAchievementsInLvls.begin());
    Log::Info(Str("--------------- CheckUnlockAchievement 22222222 indx=", i));
    // A level list longer than the id table ends here without a report.
    if (i >= AchievementIds.size() || !SignedIn()) return;
    GamesService::Get()->ReportProgress(AchievementIds[i], 100.0,
                                        [](bool ok) { Log::Info(Str("Achievement unlocked", Bool(ok))); });
}

void PlayServicesController::SubmitScoreToLB(int score) {
    if (!SignedIn()) return;
    GamesService::Get()->ReportScore(score, GamesServiceIds::leaderboard_best_score,
                                     [](bool ok) { Log::Info(Str("Score submitted to LB", Bool(ok))); });
}

void PlayServicesController::ShowAchievements() {
    Log::Info("ShowAchievements called");
    if (SignedIn()) {
        Log::Info("ShowAchievements UI called=" + GamesService::Get()->Describe());
        GamesService::Get()->ShowAchievementsUI();
    } else {
        // The screen does not open by itself once this sign-in succeeds; the player has to ask for
        // it again.
        SignIn();
        Log::Info("Cannot show Achievements, not logged in");
    }
}

void PlayServicesController::ShowLeaderBoards() {
    Log::Info("ShowLeaderBoards called");
    if (SignedIn()) {
        Log::Info("ShowLeaderBoards UI called instance=" + GamesService::Get()->Describe());
        GamesService::Get()->ShowLeaderboardUI();
    } else {
        SignIn();
        Log::Info("Cannot show leaderboard: not authenticated");
    }
}

void ShowAchHandler::Start() {
    // An object without a Button is left alone. The AdManager is looked up at the click, so it
    // need not exist yet when the handler starts.
    if (auto* button = gameObject->GetComponent<engine::Button>())
        button->onClick.Add([] {
            Log::Info("--- Show Achievements click");
            if (AdManager::instance) AdManager::instance->ShowAchievements();
        });
}

void ShowLBHandler::Start() {
    if (auto* button = gameObject->GetComponent<engine::Button>())
        button->onClick.Add([] {
            Log::Info("--- Show Leaderboards click");
            if (AdManager::instance) AdManager::instance->ShowLeaderBoards();
        });
}

}  // namespace game
