// The games service from the game's side: signs the player in (asking until the first success,
// silently afterwards), unlocks the achievement of certain completed levels, submits the score to
// the one leaderboard and opens the service's screens. Reached through `instance`.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

/// The identifiers the games service issued for this game.
struct GamesServiceIds {
    static inline const std::string achievement_1 = "DHach0000000000001";
    static inline const std::string achievement_2 = "DHach0000000000002";
    static inline const std::string achievement_3 = "DHach0000000000003";
    static inline const std::string achievement_4 = "DHach0000000000004";
    static inline const std::string achievement_5 = "DHach0000000000005";
    static inline const std::string achievement_6 = "DHach0000000000006";
    static inline const std::string achievement_7 = "DHach0000000000007";
    static inline const std::string achievement_8 = "DHach0000000000008";
    static inline const std::string achievement_9 = "DHach0000000000009";
    static inline const std::string achievement_10 = "DHach0000000000010";
    static inline const std::string leaderboard_best_score = "DHlbd0000000000001";
};

class PlayServicesController : public engine::Component {
public:
    static inline engine::Ref<PlayServicesController> instance;

    bool mAuthenticating = false;  ///< not used
    std::vector<int> UnlockAchievementsInLvls;  ///< level of achievement i + 1 at position i; up to 10
    std::array<std::string, 10> AchievementIds;
    bool IsCheckedSignIn = false;

    void Awake() override;
    void Start() override;

    void CheckAutoSignIn();
    void SignIn();
    void SignInCallback(bool success);
    void Check_UnlockAchievement(int LvlNo);
    void SubmitScoreToLB(int score);
    void ShowAchievements();
    void ShowLeaderBoards();

private:
    bool SignedIn() const;
};

/// Button components: a click opens the games service's achievements or leaderboard screen.
class ShowAchHandler : public engine::Component {
public:
    void Start() override;
};
class ShowLBHandler : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
