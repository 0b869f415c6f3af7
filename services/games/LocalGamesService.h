// The desktop's games service: one local player whose sign-in, unlocked achievements and
// submitted scores are kept in the service's own SQLite file (not the player's store). Sign-in
// asks in the game's interface; once accepted, silent sign-ins succeed in later runs.
#pragma once
#include <sqlite3.h>

#include <map>

#include "services/games/GamesService.h"

namespace services::games {

class LocalGamesService : public GamesService {
public:
    /// Opens (creating) the store; a store that cannot be opened leaves the service signed out.
    explicit LocalGamesService(const std::string& path);
    ~LocalGamesService() override;

    void Initialize(const ClientConfiguration& config) override;
    void Activate() override;
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void Authenticate(bool silent, Done done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void ReportProgress(const std::string& achievementId, double progress, Done done) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) override;
    std::string Describe() const override;
    void SetUi(GamesServiceUi* ui) override { ui_ = ui; }
    void SetTitles(std::vector<std::pair<std::string, std::string>> titles) override;

    std::vector<AchievementView> Achievements() const;
    std::vector<ScoreView> Best(const std::string& leaderboardId, int count = 10) const;

private:
    bool Exec(const char* sql) const;
    bool HasAccount() const;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool signedIn_ = false;
    bool debugLog_ = false;
    std::string defaultBoard_;
    GamesServiceUi* ui_ = nullptr;
    std::vector<std::pair<std::string, std::string>> titles_;
};

}  // namespace services::games
