// The games service's sign-in dialog and its achievements and leaderboard screens, drawn in the
// game's own interface for a service that asks the game for them (the desktop's local one).
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "services/games/GamesService.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class GamesServicePages : public engine::Component, public services::games::GamesServiceUi {
public:
    engine::Ref<engine::GameObject> SignInDialog, AchievementsScreen, LeaderboardScreen;
    std::vector<engine::Ref<engine::Text>> AchievementRows, LeaderboardRows;
    engine::Ref<engine::Text> LeaderboardTitle;

    void Awake() override;
    void OnDestroy() override;

    void AskSignIn(std::function<void(bool accepted)> answer) override;
    void ShowAchievements(const std::vector<services::games::AchievementView>& achievements) override;
    void ShowLeaderboard(const std::string& title, const std::vector<services::games::ScoreView>& best) override;

    /// The dialog's buttons; a dialog closed any other way counts as cancelled.
    void AcceptSignIn();
    void CancelSignIn();
    void CloseScreens();

private:
    void Answer(bool accepted);
    std::function<void(bool)> pending_;
};

}  // namespace game
