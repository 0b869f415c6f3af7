// Setting a damaged store aside, restoring the backup generation in its place, and making that
// backup after each good open.
#include "engine/core/StoreRecovery.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/PrefsStoreDetail.h"
#include "engine/core/StoreCheck.h"

namespace engine {

namespace fs = std::filesystem;

namespace store {
namespace {

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* suffix : companionSuffixes)
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
    return false;
}

std::string ModifiedTime(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return "an unknown time";
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Copies `from` to `to` through a temporary name, synced, so `to` is never half written.
bool InstallCopy(const std::string& from, const std::string& to, std::string& error) {
    std::string temp = to + ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    fs::copy_file(from, temp, ec);
    if (ec || !SyncFile(temp)) {
        error = Str("could not copy ", from, " to ", temp, ec ? ": " + ec.message() : std::string());
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, to, ec);
    if (ec) {
        error = Str("could not rename ", temp, " to ", to, ": ", ec.message());
        return false;
    }
    SyncDirectory(fs::path(to).parent_path());
    return true;
}

}  // namespace

bool HasCompanions(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : companionSuffixes)
        if (fs::exists(fs::symlink_status(path + suffix, ec))) return true;
    return false;
}

// Renames the store and whatever companions exist to prefs.db.corrupt-<time>[-k], never
// overwriting an earlier one. Returns the new name of the store, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
    std::string stem = path + ".corrupt-" + Timestamp();
    std::string target = stem;
    for (int k = 2; AnyExists(target); ++k) target = Str(stem, "-", k);

    std::error_code ec;
    // The store goes first: if we die half-way, its leftover companions are orphans next time
    // and are moved aside then.
    if (fs::exists(fs::symlink_status(path, ec))) {
        fs::rename(path, target, ec);
        if (ec) {
            error = Str("could not rename ", path, " to ", target, ": ", ec.message());
            return {};
        }
    }
    for (const char* suffix : companionSuffixes) {
        if (!fs::exists(fs::symlink_status(path + suffix, ec))) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            // A stale -wal or -journal would be replayed into the fresh store, so stop here.
            error = Str("could not rename ", path, suffix, " to ", target, suffix, ": ", ec.message());
            return {};
        }
    }
    SyncDirectory(fs::path(path).parent_path());
    return target;
}

Recovery RestoreFromBackup(const std::string& path) {
    std::string backup = path + PrefsStore::backupSuffix;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(backup, ec))) return {false, "no backup to restore it from"};
    std::vector<Prefs::Entry> entries;
    Check check = Inspect(backup, entries, fs::path(path).parent_path().string());
    if (check.verdict != Verdict::Valid) {
        std::string error;
        std::string moved = MoveAside(backup, error);
        return {false, Str("the backup ", backup, " is damaged too (", check.reason, ")",
                           moved.empty() ? "; it could not be moved aside: " + error : "; kept it aside as " + moved)};
    }
    std::string when = ModifiedTime(backup);
    std::string error;
    if (!InstallCopy(backup, path, error)) return {false, Str("the backup ", backup, " could not be put in place (", error, ")")};
    return {true, Str("restored it from the backup ", backup, " made ", when, " (", entries.size(), " keys)")};
}

}  // namespace store

using namespace store;

// Copies the open store, -wal included, with SQLite's online backup to a temporary file, then
// renames it over the last generation: prefs.db.bak is always one whole, self-contained store.
bool PrefsStore::MakeBackup(std::string& error) {
    std::string backup = path + backupSuffix;
    std::string temp = backup + ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    fs::remove(temp + "-journal", ec);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* job = sqlite3_backup_init(copy, "main", db, "main");
        if (!job) {
            rc = sqlite3_errcode(copy);
        } else {
            rc = sqlite3_backup_step(job, -1);
            int finished = sqlite3_backup_finish(job);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // One file with no -wal of its own, whatever mode the copied header named.
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    sqlite3_close_v2(copy);
    if (rc == SQLITE_OK && !SyncFile(temp)) {
        rc = SQLITE_IOERR;
        error = "could not sync " + temp;
    }
    if (rc == SQLITE_OK) {
        fs::rename(temp, backup, ec);
        if (ec) error = Str("could not rename ", temp, " to ", backup, ": ", ec.message());
    }
    if (rc != SQLITE_OK || ec) {
        fs::remove(temp, ec);
        return false;
    }
    SyncDirectory(fs::path(path).parent_path());
    return true;
}

}  // namespace engine
