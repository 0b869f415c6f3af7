/*
 * Draws the games service's sign-in question, achievements and leaderboard with the game's own
 * widgets. Awake registers the component as the service's interface and OnDestroy takes it back. A
 * sign-in question waits in pending_ until Answer delivers the result, and the two list screens
 * replace each other.
 */
#include "game/engagement/GamesServicePages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"

namespace game {

void GamesServicePages::Awake() {
    for (auto* page : {&SignInDialog, &AchievementsScreen, &LeaderboardScreen})
        if (*page) (*page)->SetActive(false);
    if (auto* service = services::games::GamesService::Get()) service->SetUi(this);
}

void GamesServicePages::OnDestroy() {
    // Unregisters before the last answer, so the service is not left with a pointer to a destroyed
    // component.
    if (auto* service = services::games::GamesService::Get()) service->SetUi(nullptr);
    Answer(false);
}

void GamesServicePages::AskSignIn(std::function<void(bool)> answer) {
    Answer(false);  // a dialog still open counts as cancelled
    pending_ = std::move(answer);
    if (SignInDialog) SignInDialog->SetActive(true);
}

void GamesServicePages::Answer(bool accepted) {
    if (SignInDialog) SignInDialog->SetActive(false);
    // The callback is moved out and the member cleared before the call. A callback that asks again
    // can then store its new question without losing it, and a second click finds nothing to
    // answer.
    auto answer = std::move(pending_);
    pending_ = nullptr;
    if (answer) answer(accepted);
}

void GamesServicePages::AcceptSignIn() { Answer(true); }
void GamesServicePages::CancelSignIn() { Answer(false); }

void GamesServicePages::ShowAchievements(const std::vector<services::games::AchievementView>& achievements) {
    for (size_t i = 0; i < AchievementRows.size(); ++i) {
        engine::Text* row = AchievementRows[i].Get();
        if (!row) continue;
        // Rows beyond the list are blanked so that no text from an earlier showing remains;
        // entries beyond the rows are not shown.
        if (i >= achievements.size()) {
            row->text.clear();
            continue;
        }
        const auto& a = achievements[i];
        row->text = (a.unlocked ? "[x] " : "[ ] ") + a.title + (a.unlocked ? "   " + a.unlockedAt : "   locked");
    }
    if (LeaderboardScreen) LeaderboardScreen->SetActive(false);
    if (AchievementsScreen) AchievementsScreen->SetActive(true);
}

void GamesServicePages::ShowLeaderboard(const std::string& title, const std::vector<services::games::ScoreView>& best) {
    if (LeaderboardTitle) LeaderboardTitle->text = title;
    for (size_t i = 0; i < LeaderboardRows.size(); ++i) {
        engine::Text* row = LeaderboardRows[i].Get();
        if (!row) continue;
        // The invitation can appear in the first row alone, and just when the list is empty.
        row->text = i < best.size() ? std::to_string(i + 1) + ".  " + std::to_string(best[i].score) + "   " + best[i].at
                    : i == 0        ? "No scores yet: finish a level!"
                                    : "";
    }
    if (AchievementsScreen) AchievementsScreen->SetActive(false);
    if (LeaderboardScreen) LeaderboardScreen->SetActive(true);
}

void GamesServicePages::CloseScreens() {
    if (AchievementsScreen) AchievementsScreen->SetActive(false);
    if (LeaderboardScreen) LeaderboardScreen->SetActive(false);
}

}  // namespace game
