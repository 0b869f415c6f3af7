// The SQLite file behind Prefs: checking, creating and moving aside prefs.db, loading it, and
// saving batches of writes durably.
#include "engine/core/PrefsStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/PrefsStoreDetail.h"
#include "engine/core/StoreCheck.h"
#include "engine/core/StoreRecovery.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace store;

// Opening may wait for another connection's checkpoint; a frame's commit must not stall long.
constexpr int openBusyTimeout = 1000;   ///< ms
constexpr int commitBusyTimeout = 50;   ///< ms

// A row fills just the value column of its type: ('int', 5, NULL) passes, ('int', 5, 'x') is
// refused. The typeof checks are needed because SQLite columns otherwise accept values of other
// types. The range is that of a 32-bit int.
constexpr const char* schemaSql =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((type = 'int' AND typeof(int_value) = 'integer'"
    "         AND int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL)"
    "     OR (type = 'text' AND typeof(text_value) = 'text' AND int_value IS NULL))"
    ") WITHOUT ROWID";

// REPLACE drops the row with the same key first, so a key that changes type keeps nothing of its
// old value.
constexpr const char* upsertSql =
    "REPLACE INTO prefs (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";

}  // namespace

PrefsStore::~PrefsStore() { Close(); }

// Settles the files first (inspect, move aside, restore or create), and only then opens the live
// connection, loads from it and prepares it for writing. Each failure leaves the store closed, the
// path empty and no entries, which Prefs takes as memory-only use.
bool PrefsStore::Open(const std::string& dataDir, std::vector<Prefs::Entry>& entries, bool backUpNow) {
    Close();
    entries.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error(Str("Prefs: could not create the data folder ", dataDir, ": ", ec.message(),
                       "; prefs are kept in memory only"));
        return false;
    }
    path = (fs::path(dataDir) / fileName).string();

    // Nothing below lets SQLite near the files until they are known to be sound, so damage is
    // kept aside exactly as found.
    std::string damage;
    // Looks at the link itself, not its target, so a dangling symlink counts as present and is not
    // taken for a first run.
    bool present = fs::exists(fs::symlink_status(path, ec));
    if (present) {
        Check check = Inspect(path, entries, dataDir);
        // The inspection's entries are dropped; the list is filled again from the connection that
        // stays open.
        entries.clear();
        // Unreadable does not mean damaged, so nothing is moved or replaced; only Invalid leads to
        // the recovery below.
        if (check.verdict == Verdict::Unreadable) {
            Log::Error(Str("Prefs: could not read ", path, " (", check.reason, "); it is left as it is and prefs are ",
                           "kept in memory only"));
            path.clear();
            return false;
        }
        if (check.verdict == Verdict::Invalid) damage = check.reason;
    } else if (HasCompanions(path)) {
        // A leftover -wal or -journal must not stay beside a new store, where SQLite could take it
        // for that store's own.
        damage = "the store is missing but its -wal, -shm or -journal is there";
    } else if (fs::exists(fs::symlink_status(path + backupSuffix, ec))) {
        // A backup without a store means there was one before, so it is restored instead of
        // starting empty.
        damage = "the store is missing";
    }

    // A first run: no store, no companions and no backup. After damage, the outcome of the restore
    // decides instead.
    bool fresh = !present && damage.empty();
    if (!damage.empty()) {
        std::string kept;
        if (present || HasCompanions(path)) {
            std::string error;
            std::string moved = MoveAside(path, error);
            if (moved.empty()) {
                Log::Error(Str("Prefs: ", path, " is damaged (", damage, ") and could not be moved aside (", error,
                               "); prefs are kept in memory only"));
                path.clear();
                return false;
            }
            // If only companions were there, no file exists under the moved name itself, so the
            // message lists just them.
            std::string files = present ? moved : "";
            for (const char* suffix : companionSuffixes)
                if (fs::exists(fs::symlink_status(moved + suffix, ec)))
                    files += Str(files.empty() ? "" : ", ", moved, suffix);
            kept = "; moved it aside as found to " + files;
        }
        Recovery recovery = RestoreFromBackup(path);
        fresh = !recovery.restored;
        Log::Error(Str("Prefs: ", path, " is not a valid store (", damage, ")", kept, "; ", recovery.outcome,
                       fresh ? "; started a fresh store" : ""));
    }

    if (fresh && !CreateFresh()) {
        path.clear();
        return false;
    }
    // Without the CREATE flag, a file that has vanished by now is an error, not a new database
    // with no table.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Check loaded = rc == SQLITE_OK ? LoadEntries(db, entries) : FromSqliteError(db, rc, "opening");
    if (loaded.verdict != Verdict::Valid) {
        Log::Error(Str("Prefs: could not open ", path, " (", loaded.reason, "); prefs are kept in memory only"));
        // Also needed when opening failed, since SQLite usually hands out a handle even then. No
        // backup is due yet, so this Close() makes none.
        Close();
        entries.clear();
        return false;
    }
    // The long wait covers the switch to WAL; OpenForWriting() lowers it to the commit's 50 ms at
    // its end.
    sqlite3_busy_timeout(db, openBusyTimeout);
    if (!OpenForWriting()) {
        Close();
        entries.clear();
        return false;
    }
    if (fresh) Log::Info(Str("Prefs: started a fresh store at ", path));
    backupDue = true;
    if (backUpNow) BackUpIfDue();
    return true;
}

void PrefsStore::BackUpIfDue() {
    if (!backupDue || !db) return;
    // Cleared before the attempt: a backup that fails is not tried again until the next Open().
    backupDue = false;
    if (std::string error; !MakeBackup(error))
        Log::Warning(Str("Prefs: could not back up ", path, " (", error, "); the last backup stays as it was"));
}

bool PrefsStore::Read(const std::string& dataDir, std::vector<Prefs::Entry>& entries, std::string& problem) {
    entries.clear();
    std::string file = (fs::path(dataDir) / fileName).string();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        problem = Str("no player store at ", file);
        return false;
    }
    Check check = Inspect(file, entries, "");  // a dump leaves the data folder as it is
    if (check.verdict == Verdict::Valid) return true;
    problem = Str(file, check.verdict == Verdict::Invalid ? " is damaged: " : " cannot be read: ", check.reason);
    return false;
}

// Builds the store under a temporary name and renames it into place, so prefs.db is either
// absent or a complete store, however the game dies.
bool PrefsStore::CreateFresh() {
    // Remains of an interrupted attempt go first; CREATE TABLE would fail on a file that already
    // has the table.
    std::string temp = path + ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    for (const char* suffix : companionSuffixes) fs::remove(temp + suffix, ec);

    sqlite3* fresh = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // DELETE mode keeps the whole store in one file once the transaction is done, so renaming that
    // file alone moves everything. With WAL, content could still sit in a -wal under the temporary
    // name.
    std::string setup = Str("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN; ", schemaSql,
                            "; PRAGMA application_id = ", applicationId, "; PRAGMA user_version = ", schemaVersion,
                            "; COMMIT;");
    if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is null if SQLite could not allocate it; the message then comes from the code
        // alone.
        Log::Error(Str("Prefs: could not create ", temp, ": ", fresh ? sqlite3_errmsg(fresh) : sqlite3_errstr(rc),
                       "; prefs are kept in memory only"));
        sqlite3_close_v2(fresh);
        fs::remove(temp, ec);
        return false;
    }
    sqlite3_close_v2(fresh);
    fs::rename(temp, path, ec);
    if (ec) {
        Log::Error(Str("Prefs: could not rename ", temp, " to ", path, ": ", ec.message(),
                       "; prefs are kept in memory only"));
        return false;
    }
    SyncDirectory(fs::path(path).parent_path());
    return true;
}

bool PrefsStore::OpenForWriting() {
    // WAL with a full sync per commit: a committed frame survives a power cut, and a torn
    // write can never damage what was committed before it.
    int rc = SQLITE_OK;
    {
        Statement mode = Prepare(db, "PRAGMA journal_mode = WAL", rc);
        if (rc == SQLITE_OK && sqlite3_step(mode.get()) == SQLITE_ROW && ColumnText(mode.get(), 0) != "wal")
            Log::Warning(Str("Prefs: ", path, " could not switch to WAL mode; it stays in ", ColumnText(mode.get(), 0),
                             " mode"));
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // Prepared once and reused for each row of each commit until Close().
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error(Str("Prefs: could not prepare ", path, " for writing: ", sqlite3_errmsg(db),
                       "; prefs are kept in memory only"));
        return false;
    }
    sqlite3_busy_timeout(db, commitBusyTimeout);
    return true;
}

bool PrefsStore::Write(const std::vector<Prefs::Entry>& batch, std::string& error) {
    if (!db) {
        error = "the store is not open";
        return false;
    }
    // Reads the error message first, because the rollback would replace it. Autocommit is off only
    // inside a transaction, so when BEGIN itself failed there is nothing to roll back.
    auto fail = [&](const char* doing) {
        error = Str(doing, ": ", sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock at once, so another writer is met here, before any row is
    // written.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("could not start a transaction");
    for (const Prefs::Entry& entry : batch) {
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(upsert);
        // STATIC means SQLite keeps a pointer and makes no copy; the batch outlives the step that
        // reads it.
        sqlite3_bind_text64(upsert, 1, entry.key.data(), entry.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (entry.isInt) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, entry.intValue);
            // Bindings survive a reset. Without this null, an int saved after the text "abc" would
            // carry "abc" along and fail the table's CHECK.
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_text(upsert, 2, "text", -1, SQLITE_STATIC);
            sqlite3_bind_null(upsert, 3);
            sqlite3_bind_text64(upsert, 4, entry.textValue.data(), entry.textValue.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail(Str("could not write ", entry.key).c_str());
    }
    sqlite3_reset(upsert);
    // Drops the pointers into the caller's batch, which may be gone before the next Write().
    sqlite3_clear_bindings(upsert);
    // A failed COMMIT can leave the transaction open; fail() then rolls it back so the next BEGIN
    // can work.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("could not commit");
    return true;
}

// The backup needs the open connection and the path, so it comes first, and the statement is
// finalized before its connection closes. On a closed store each step does nothing, so Open() and
// the destructor can call this at any time.
void PrefsStore::Close() {
    BackUpIfDue();
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
}

}  // namespace engine
