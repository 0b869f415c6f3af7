// The SQLite file behind Prefs: checking, creating and moving aside prefs.db, loading it, and
// saving batches of writes durably.
#include "engine/core/PrefsStore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/WalCheck.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A crash can leave these beside the store; they belong to it and move with it.
constexpr std::array<const char*, 3> companionSuffixes = {"-wal", "-shm", "-journal"};

// Opening may wait for another connection's checkpoint; a frame's commit must not stall long.
constexpr int openBusyTimeout = 1000;   ///< ms
constexpr int commitBusyTimeout = 50;   ///< ms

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

constexpr const char* upsertSql =
    "REPLACE INTO prefs (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";

struct ColumnShape {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr std::array<ColumnShape, 4> expectedColumns = {{
    {"key", "TEXT", 1, 1},
    {"type", "TEXT", 1, 0},
    {"int_value", "INTEGER", 0, 0},
    {"text_value", "TEXT", 0, 0},
}};

enum class Verdict { Valid, Invalid, Unreadable };

struct Check {
    Verdict verdict = Verdict::Valid;
    std::string reason;
};

Check Invalid(std::string reason) { return {Verdict::Invalid, std::move(reason)}; }

// Damage to the file itself means it is not a usable store; anything else (locks, I/O, memory)
// may pass, so such a file is left where it is.
Check FromSqliteError(sqlite3* db, int rc, const char* doing) {
    int primary = rc & 0xff;
    Verdict verdict = (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
                          ? Verdict::Invalid
                          : Verdict::Unreadable;
    return {verdict, Str(doing, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Statement(stmt, sqlite3_finalize);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads the SQLite header ourselves so a foreign or garbage file is rejected without SQLite
// ever opening it (which could rewrite its -wal/-shm). `pageSize` gets the database's page size.
Check CheckHeader(const std::string& path, std::uint32_t& pageSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Verdict::Unreadable, "could not read the file"};
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return Invalid("too short to be an SQLite database");
    static const char magic[] = "SQLite format 3";  // followed by a zero byte, included by sizeof
    if (!std::equal(magic, magic + sizeof(magic), header.begin())) return Invalid("not an SQLite database");
    // Header integers are big-endian; a page size of 1 stands for 65536.
    pageSize = (std::uint32_t(header[16]) << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    std::uint32_t id = (std::uint32_t(header[68]) << 24) | (std::uint32_t(header[69]) << 16) |
                       (std::uint32_t(header[70]) << 8) | std::uint32_t(header[71]);
    if (id != static_cast<std::uint32_t>(PrefsStore::applicationId))
        return Invalid(Str("application id ", id, " is not ours (", PrefsStore::applicationId, ")"));
    return {};
}

// The -wal beside the store, checked as SQLite would replay it: what it would drop is damage.
Check CheckWalFile(const std::string& path, std::uint32_t pageSize) {
    std::string wal = path + "-wal";
    std::error_code ec;
    fs::file_status status = fs::symlink_status(wal, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) return Invalid(wal + " is not a regular file");
    std::ifstream in(wal, std::ios::binary);
    if (!in) return {Verdict::Unreadable, "could not read " + wal};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string problem = CheckWal(bytes, pageSize); !problem.empty()) return Invalid(problem);
    return {};
}

Check ReadInt(sqlite3* db, const char* sql, int& value) {
    int rc = SQLITE_OK;
    Statement stmt = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, sql);
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return FromSqliteError(db, rc, sql);
    value = sqlite3_column_int(stmt.get(), 0);
    return {};
}

Check CheckSchema(sqlite3* db) {
    int version = 0;
    Check check = ReadInt(db, "PRAGMA user_version", version);
    if (check.verdict != Verdict::Valid) return check;
    if (version != PrefsStore::schemaVersion)
        return Invalid(Str("schema version ", version, ", this game reads ", PrefsStore::schemaVersion));

    int rc = SQLITE_OK;
    Statement info = Prepare(db, "PRAGMA table_info(prefs)", rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, "reading the table layout");
    std::size_t column = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        if (column >= expectedColumns.size()) return Invalid("the prefs table has extra columns");
        const ColumnShape& want = expectedColumns[column++];
        if (ColumnText(info.get(), 1) != want.name || ColumnText(info.get(), 2) != want.type ||
            sqlite3_column_int(info.get(), 3) != want.notNull || sqlite3_column_int(info.get(), 5) != want.primaryKey)
            return Invalid(Str("the prefs table does not have the expected column ", want.name));
    }
    if (rc != SQLITE_DONE) return FromSqliteError(db, rc, "reading the table layout");
    if (column == 0) return Invalid("no prefs table");
    if (column != expectedColumns.size()) return Invalid("the prefs table is missing columns");

    Statement integrity = Prepare(db, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, "checking integrity");
    rc = sqlite3_step(integrity.get());
    if (rc != SQLITE_ROW) return FromSqliteError(db, rc, "checking integrity");
    std::string verdict = ColumnText(integrity.get(), 0);
    if (verdict != "ok") {
        // The full list can run to hundreds of lines; the first problem says enough for the log.
        static const std::string heading = "*** in database main ***\n";
        if (verdict.rfind(heading, 0) == 0) verdict.erase(0, heading.size());
        std::size_t lineEnd = verdict.find('\n');
        bool more = lineEnd != std::string::npos || sqlite3_step(integrity.get()) == SQLITE_ROW;
        return Invalid("integrity check failed: " + verdict.substr(0, lineEnd) + (more ? " (and more)" : ""));
    }
    return {};
}

Check LoadEntries(sqlite3* db, std::vector<Prefs::Entry>& entries) {
    int rc = SQLITE_OK;
    Statement rows = Prepare(db, "SELECT key, type, int_value, text_value FROM prefs ORDER BY key", rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, "reading the values");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return Invalid("a key is not text");
        Prefs::Entry entry{ColumnText(row, 0), false, 0, {}};
        std::string type = ColumnText(row, 1);
        if (type == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < INT_MIN || value > INT_MAX) return Invalid(Str("the value of ", entry.key, " is out of range"));
            entry.isInt = true;
            entry.intValue = static_cast<int>(value);
        } else if (type == "text" && sqlite3_column_type(row, 3) == SQLITE_TEXT) {
            entry.textValue = ColumnText(row, 3);
        } else {
            return Invalid(Str("the row of ", entry.key, " is malformed"));
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) return FromSqliteError(db, rc, "reading the values");
    return {};
}

// Makes a rename or a new file in the folder survive a machine crash.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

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

// A private folder under the system's temporary folder (or, failing that, under `fallback`),
// removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& fallback) {
        std::error_code ec;
        fs::path temp = fs::temp_directory_path(ec);
        for (const fs::path& parent : {ec ? fs::path() : temp, fs::path(fallback)}) {
            if (parent.empty()) continue;
            std::string pattern = (parent / "dinohaul-prefs-XXXXXX").string();
            if (mkdtemp(pattern.data())) {
                dir = pattern;
                return;
            }
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return dir; }

private:
    std::string dir;
};

// Opens a copy of the store (with the -wal and -journal SQLite would replay) and checks and reads
// that, so the files as found are never folded, rolled back or rewritten by the look.
Check CheckCopy(const std::string& path, std::vector<Prefs::Entry>& entries, const std::string& fallback) {
    ScratchDir scratch(fallback);
    if (scratch.Path().empty()) return {Verdict::Unreadable, "could not make a temporary folder to check it in"};
    std::string copy = (fs::path(scratch.Path()) / PrefsStore::fileName).string();
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code missing;
        if (!ec && fs::is_regular_file(fs::symlink_status(path + suffix, missing)))
            fs::copy_file(path + suffix, copy + suffix, ec);
    }
    if (ec) return {Verdict::Unreadable, "could not copy it to check it: " + ec.message()};

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Check check = rc == SQLITE_OK ? CheckSchema(db) : FromSqliteError(db, rc, "opening");
    if (check.verdict == Verdict::Valid) check = LoadEntries(db, entries);
    sqlite3_close_v2(db);
    if (check.verdict != Verdict::Valid) entries.clear();
    return check;
}

// The whole look at a store before SQLite opens it: header, write-ahead log, then a checked copy.
// `scratchFallback` is where the copy goes when the system's temporary folder takes none
// (empty: nowhere else).
Check Inspect(const std::string& path, std::vector<Prefs::Entry>& entries, const std::string& scratchFallback) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return Invalid("not a regular file");
    std::uint32_t pageSize = 0;
    Check check = CheckHeader(path, pageSize);
    if (check.verdict == Verdict::Valid) check = CheckWalFile(path, pageSize);
    if (check.verdict == Verdict::Valid) check = CheckCopy(path, entries, scratchFallback);
    return check;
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

bool SyncFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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

// What became of a damaged store: the text that ends its report line.
struct Recovery {
    bool restored = false;
    std::string outcome;
};

// Puts the backup generation in place of a damaged store, or says why it cannot.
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

}  // namespace

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::string& dataDir, std::vector<Prefs::Entry>& entries) {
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
    bool present = fs::exists(fs::symlink_status(path, ec));
    if (present) {
        Check check = Inspect(path, entries, dataDir);
        entries.clear();
        if (check.verdict == Verdict::Unreadable) {
            Log::Error(Str("Prefs: could not read ", path, " (", check.reason, "); it is left as it is and prefs are ",
                           "kept in memory only"));
            path.clear();
            return false;
        }
        if (check.verdict == Verdict::Invalid) damage = check.reason;
    } else if (HasCompanions(path)) {
        damage = "the store is missing but its -wal, -shm or -journal is there";
    } else if (fs::exists(fs::symlink_status(path + backupSuffix, ec))) {
        damage = "the store is missing";
    }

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
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Check loaded = rc == SQLITE_OK ? LoadEntries(db, entries) : FromSqliteError(db, rc, "opening");
    if (loaded.verdict != Verdict::Valid) {
        Log::Error(Str("Prefs: could not open ", path, " (", loaded.reason, "); prefs are kept in memory only"));
        Close();
        entries.clear();
        return false;
    }
    sqlite3_busy_timeout(db, openBusyTimeout);
    if (!OpenForWriting()) {
        Close();
        entries.clear();
        return false;
    }
    if (fresh) Log::Info(Str("Prefs: started a fresh store at ", path));
    if (std::string error; !MakeBackup(error))
        Log::Warning(Str("Prefs: could not back up ", path, " (", error, "); the last backup stays as it was"));
    return true;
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

// Builds the store under a temporary name and renames it into place, so prefs.db is either
// absent or a complete store, however the game dies.
bool PrefsStore::CreateFresh() {
    std::string temp = path + ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    for (const char* suffix : companionSuffixes) fs::remove(temp + suffix, ec);

    sqlite3* fresh = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string setup = Str("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN; ", schemaSql,
                            "; PRAGMA application_id = ", applicationId, "; PRAGMA user_version = ", schemaVersion,
                            "; COMMIT;");
    if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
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
    auto fail = [&](const char* doing) {
        error = Str(doing, ": ", sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("could not start a transaction");
    for (const Prefs::Entry& entry : batch) {
        sqlite3_reset(upsert);
        sqlite3_bind_text64(upsert, 1, entry.key.data(), entry.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (entry.isInt) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, entry.intValue);
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_text(upsert, 2, "text", -1, SQLITE_STATIC);
            sqlite3_bind_null(upsert, 3);
            sqlite3_bind_text64(upsert, 4, entry.textValue.data(), entry.textValue.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail(Str("could not write ", entry.key).c_str());
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("could not commit");
    return true;
}

void PrefsStore::Close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
}

}  // namespace engine
