// The games service as the game uses it: sign-in, achievements, one leaderboard and their
// screens. Every callback comes on the game's main thread. LocalGamesService is the desktop's;
// tests may install a scripted stand-in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services::games {

struct ClientConfiguration {
    bool debugLog = false;
};

struct AchievementView {
    std::string id, title;
    bool unlocked = false;
    std::string unlockedAt;  ///< local date and time, "" while locked
};
struct ScoreView {
    std::int64_t score = 0;
    std::string at;  ///< local date and time
};

/// A service that draws its sign-in dialog and screens in the game's own interface asks the game
/// for them through this.
class GamesServiceUi {
public:
    virtual ~GamesServiceUi() = default;
    virtual void AskSignIn(std::function<void(bool accepted)> answer) = 0;
    virtual void ShowAchievements(const std::vector<AchievementView>& achievements) = 0;
    virtual void ShowLeaderboard(const std::string& title, const std::vector<ScoreView>& best) = 0;
};

class GamesService {
public:
    using Done = std::function<void(bool success)>;
    virtual ~GamesService() = default;

    // 1. Configure, initialise, activate.
    virtual void Initialize(const ClientConfiguration& config) = 0;
    virtual void Activate() = 0;
    // 2. The leaderboard the leaderboard screen shows.
    virtual void SetDefaultLeaderboardForUI(const std::string& leaderboardId) = 0;
    // 3. Signed in now?
    virtual bool IsAuthenticated() const = 0;
    // 4. Sign in, silently (no interface; fails for a player who never signed in) or not.
    virtual void Authenticate(bool silent, Done done) = 0;
    // 5. The screens.
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    // 6. Achievement progress, 100 unlocks.
    virtual void ReportProgress(const std::string& achievementId, double progress, Done done) = 0;
    // 7. A score for a leaderboard.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) = 0;

    /// What the service is, for the log.
    virtual std::string Describe() const = 0;
    /// Where a service that uses the game's interface draws; the game sets it once its pages exist.
    virtual void SetUi(GamesServiceUi*) {}
    /// Titles of the achievements and leaderboard, by identifier, for the screens.
    virtual void SetTitles(std::vector<std::pair<std::string, std::string>>) {}

    static GamesService* Get();
    static void Install(std::unique_ptr<GamesService> service);
};

}  // namespace services::games
