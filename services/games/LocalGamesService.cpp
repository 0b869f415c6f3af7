/*
 * Holds the process-wide games service and implements the one backed by SQLite. The constructor
 * opens the store and creates its tables; if that fails, db_ stays null. signedIn_ turns true only
 * after the account row was found or written, so the report methods take it as proof of an open
 * store. Callbacks run before the method returns, except that an interactive sign-in finishes when
 * the interface answers. The screens are built from the titles, default leaderboard and interface
 * set last, so those setters belong before the Show calls.
 */
#include "services/games/LocalGamesService.h"

#include <ctime>

#include "engine/core/Log.h"

using engine::Log;

namespace services::games {

namespace {

// A function-local static is built on first use, so Get() and Install() work whatever order other
// globals are initialised in.
std::unique_ptr<GamesService>& Installed() {
    static std::unique_ptr<GamesService> service;
    return service;
}

// Turns seconds since the epoch into local time. 0 reads "1970-01-01 00:00" in UTC; such a text
// has 16 characters, well within the buffer.
std::string LocalText(long long t) {
    std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

}  // namespace

GamesService* GamesService::Get() { return Installed().get(); }
void GamesService::Install(std::unique_ptr<GamesService> service) { Installed() = std::move(service); }

LocalGamesService::LocalGamesService(const std::string& path) : path_(path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        // One transaction: a first start writes the three tables with one sync instead of three.
        !Exec("BEGIN") ||
        !Exec("CREATE TABLE IF NOT EXISTS account (id INTEGER PRIMARY KEY CHECK (id = 1), signed_up INTEGER NOT NULL)") ||
        !Exec("CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, unlocked_at INTEGER NOT NULL)") ||
        !Exec("CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, score INTEGER NOT NULL, at INTEGER NOT NULL)") ||
        !Exec("COMMIT")) {
        // sqlite3_open_v2 can hand back a handle even when it fails. The message is read from it
        // before it is closed, and closing also rolls back a transaction left open.
        Log::Warning("games service: cannot use its store " + path + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : "") +
                     "; signed out for this run");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
}

LocalGamesService::~LocalGamesService() {
    if (db_) sqlite3_close(db_);
}

bool LocalGamesService::Exec(const char* sql) const {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A statement that cannot be prepared leaves q null and counts as no account; finalizing null does
// nothing.
bool LocalGamesService::HasAccount() const {
    if (!db_) return false;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM account", -1, &q, nullptr);
    bool found = q && sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    return found;
}

void LocalGamesService::Initialize(const ClientConfiguration& config) { debugLog_ = config.debugLog; }
void LocalGamesService::Activate() {
    if (debugLog_) Log::Info("games service: active, store " + path_);
}
void LocalGamesService::SetDefaultLeaderboardForUI(const std::string& leaderboardId) { defaultBoard_ = leaderboardId; }
void LocalGamesService::SetTitles(std::vector<std::pair<std::string, std::string>> titles) { titles_ = std::move(titles); }
std::string LocalGamesService::Describe() const { return "LocalGamesService(" + path_ + ")"; }

void LocalGamesService::Authenticate(bool silent, Done done) {
    if (signedIn_) return done(true);
    if (silent) {
        signedIn_ = HasAccount();
        return done(signedIn_);
    }
    if (!ui_ || !db_) return done(false);
    // The answer may come after this method has returned, so the lambda keeps its own copy of done
    // and needs this service to be still alive then.
    ui_->AskSignIn([this, done](bool accepted) {
        if (accepted) {
            sqlite3_stmt* ins = nullptr;
            sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO account (id, signed_up) VALUES (1, ?)", -1, &ins, nullptr);
            sqlite3_bind_int64(ins, 1, static_cast<long long>(std::time(nullptr)));
            // Signed in only once the row is stored. The table admits id 1 alone, and an ignored
            // duplicate also steps to SQLITE_DONE, so accepting again succeeds and keeps the first
            // signed_up time.
            signedIn_ = ins && sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_finalize(ins);
        }
        done(signedIn_);
    });
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress, Done done) {
    if (!signedIn_ || achievementId.empty()) return done(false);
    // 99.9 reports success without writing anything; 100 or more goes on to the insert.
    if (progress < 100.0) return done(true);  // only whole achievements are kept
    sqlite3_stmt* ins = nullptr;
    // A repeated unlock is ignored and still reported as success, so the first unlock time stays.
    sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO achievements (id, unlocked_at) VALUES (?, ?)", -1, &ins, nullptr);
    sqlite3_bind_text(ins, 1, achievementId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins, 2, static_cast<long long>(std::time(nullptr)));
    bool ok = ins && sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_finalize(ins);
    done(ok);
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) {
    if (!signedIn_ || leaderboardId.empty()) return done(false);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO scores (board, score, at) VALUES (?, ?, ?)", -1, &ins, nullptr);
    sqlite3_bind_text(ins, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins, 2, score);
    sqlite3_bind_int64(ins, 3, static_cast<long long>(std::time(nullptr)));
    bool ok = ins && sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_finalize(ins);
    done(ok);
}

// Lists achievements in the order of titles_, locked ones included. The titles also hold the
// leaderboard, which is left out by its id.
std::vector<AchievementView> LocalGamesService::Achievements() const {
    std::vector<AchievementView> out;
    for (const auto& [id, title] : titles_) {
        if (id == defaultBoard_) continue;
        AchievementView a{id, title, false, ""};
        sqlite3_stmt* q = nullptr;
        if (db_) sqlite3_prepare_v2(db_, "SELECT unlocked_at FROM achievements WHERE id = ?", -1, &q, nullptr);
        if (q) {
            sqlite3_bind_text(q, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) {
                a.unlocked = true;
                a.unlockedAt = LocalText(sqlite3_column_int64(q, 0));
            }
        }
        sqlite3_finalize(q);
        out.push_back(a);
    }
    return out;
}

std::vector<ScoreView> LocalGamesService::Best(const std::string& leaderboardId, int count) const {
    std::vector<ScoreView> out;
    sqlite3_stmt* q = nullptr;
    // Equal scores put the earlier one first: 50 at time 3, 80 at time 5 and 50 at time 1 come
    // back as 80, 50 (time 1), 50 (time 3).
    if (db_) sqlite3_prepare_v2(db_, "SELECT score, at FROM scores WHERE board = ? ORDER BY score DESC, at LIMIT ?", -1, &q, nullptr);
    if (!q) return out;
    sqlite3_bind_text(q, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(q, 2, count);
    while (sqlite3_step(q) == SQLITE_ROW) out.push_back({sqlite3_column_int64(q, 0), LocalText(sqlite3_column_int64(q, 1))});
    sqlite3_finalize(q);
    return out;
}

void LocalGamesService::ShowAchievementsUI() {
    if (ui_) ui_->ShowAchievements(Achievements());
}

void LocalGamesService::ShowLeaderboardUI() {
    if (!ui_) return;
    // Shown when no title matches the default leaderboard's id.
    std::string title = "Best score";
    for (const auto& [id, t] : titles_)
        if (id == defaultBoard_) title = t;
    ui_->ShowLeaderboard(title, Best(defaultBoard_));
}

}  // namespace services::games
