// The look at a player store before SQLite may open it: header, -wal, then a checked copy.
#include "engine/core/StoreCheck.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/PrefsStore.h"
#include "engine/core/PrefsStoreDetail.h"
#include "engine/core/WalCheck.h"

namespace engine::store {
namespace {

namespace fs = std::filesystem;

struct ColumnShape {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
// In table order, since CheckSchema compares by position: the same columns in another order are
// refused.
constexpr std::array<ColumnShape, 4> expectedColumns = {{
    {"key", "TEXT", 1, 1},
    {"type", "TEXT", 1, 0},
    {"int_value", "INTEGER", 0, 0},
    {"text_value", "TEXT", 0, 0},
}};

// Reads the SQLite header ourselves so a foreign or garbage file is rejected without SQLite
// ever opening it (which could rewrite its -wal/-shm). `pageSize` gets the database's page size.
Check CheckHeader(const std::string& path, std::uint32_t& pageSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Verdict::Unreadable, "could not read the file"};
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A short read leaves the rest of the array zero, so the count decides. An empty file ends
    // here too.
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return Invalid("too short to be an SQLite database");
    static const char magic[] = "SQLite format 3";  // followed by a zero byte, included by sizeof
    if (!std::equal(magic, magic + sizeof(magic), header.begin())) return Invalid("not an SQLite database");
    // Header integers are big-endian; a page size of 1 stands for 65536.
    pageSize = (std::uint32_t(header[16]) << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    std::uint32_t id = (std::uint32_t(header[68]) << 24) | (std::uint32_t(header[69]) << 16) |
                       (std::uint32_t(header[70]) << 8) | std::uint32_t(header[71]);
    // Compared as unsigned, because the four bytes were put together that way and an id with its
    // top bit set would otherwise come out negative on one side.
    if (id != static_cast<std::uint32_t>(PrefsStore::applicationId))
        return Invalid(Str("application id ", id, " is not ours (", PrefsStore::applicationId, ")"));
    return {};
}

// The -wal beside the store, checked as SQLite would replay it: what it would drop is damage.
Check CheckWalFile(const std::string& path, std::uint32_t pageSize) {
    std::string wal = path + "-wal";
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link in place of the -wal is refused as
    // not regular.
    fs::file_status status = fs::symlink_status(wal, ec);
    // Without a -wal there is nothing to replay, so the store passes this step.
    if (!fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) return Invalid(wal + " is not a regular file");
    std::ifstream in(wal, std::ios::binary);
    if (!in) return {Verdict::Unreadable, "could not read " + wal};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // CheckWal answers with a description of the problem; an empty string means it found none. It
    // needs the page size that CheckHeader took from the database itself.
    if (std::string problem = CheckWal(bytes, pageSize); !problem.empty()) return Invalid(problem);
    return {};
}

// Runs a query that must give at least one row and takes the first column of the first one. The
// SQL text doubles as the context of the error message, and value is left as it was on failure.
Check ReadInt(sqlite3* db, const char* sql, int& value) {
    int rc = SQLITE_OK;
    Statement stmt = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, sql);
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return FromSqliteError(db, rc, sql);
    value = sqlite3_column_int(stmt.get(), 0);
    return {};
}

// Checks the version, then the table layout, then integrity. The last walks the whole database, so
// a store that fails a cheaper test is refused before that work is done.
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
        // Tested before indexing, so a fifth column is refused instead of reading past the end of
        // the array.
        if (column >= expectedColumns.size()) return Invalid("the prefs table has extra columns");
        const ColumnShape& want = expectedColumns[column++];
        // Fields 1, 2, 3 and 5 of table_info are name, type, not-null and primary key. Field 4,
        // the default value, is not compared.
        if (ColumnText(info.get(), 1) != want.name || ColumnText(info.get(), 2) != want.type ||
            sqlite3_column_int(info.get(), 3) != want.notNull || sqlite3_column_int(info.get(), 5) != want.primaryKey)
            return Invalid(Str("the prefs table does not have the expected column ", want.name));
    }
    if (rc != SQLITE_DONE) return FromSqliteError(db, rc, "reading the table layout");
    // table_info gives no rows at all for a table that does not exist, which tells a missing table
    // from one with too few columns.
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
        // The heading goes first, as its own line break would otherwise be taken for the end of
        // the first problem. A text of heading, "A", line break, "B" is then reported as "A (and
        // more)".
        if (verdict.rfind(heading, 0) == 0) verdict.erase(0, heading.size());
        std::size_t lineEnd = verdict.find('\n');
        // Further problems may follow in the same text or in another row, so both places are
        // looked at. With no line break, lineEnd is npos and substr keeps the whole text.
        bool more = lineEnd != std::string::npos || sqlite3_step(integrity.get()) == SQLITE_ROW;
        return Invalid("integrity check failed: " + verdict.substr(0, lineEnd) + (more ? " (and more)" : ""));
    }
    return {};
}

// A private folder under the system's temporary folder (or, failing that, under `fallback`),
// removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& fallback) {
        std::error_code ec;
        fs::path temp = fs::temp_directory_path(ec);
        // The system's folder is tried first, and an error in finding it yields an empty path that
        // is skipped. If no folder can be made, dir stays empty, which CheckCopy tests for.
        for (const fs::path& parent : {ec ? fs::path() : temp, fs::path(fallback)}) {
            if (parent.empty()) continue;
            std::string pattern = (parent / "dinohaul-prefs-XXXXXX").string();
            // mkdtemp replaces the X characters in place and creates the folder with access for
            // its owner alone, so pattern holds the real name afterwards.
            if (mkdtemp(pattern.data())) {
                dir = pattern;
                return;
            }
        }
    }
    ~ScratchDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return dir; }

private:
    std::string dir;
};

// Opens a copy of the store (with the -wal and -journal SQLite would replay) and checks and reads
// that, so the files as found are never folded, rolled back or rewritten by the look.
Check CheckCopy(const std::string& path, std::vector<Prefs::Entry>& entries, const std::string& fallback) {
    // Declared before the database handle is opened, so the folder is removed after
    // sqlite3_close_v2 has run, on every way out.
    ScratchDir scratch(fallback);
    if (scratch.Path().empty()) return {Verdict::Unreadable, "could not make a temporary folder to check it in"};
    std::string copy = (fs::path(scratch.Path()) / PrefsStore::fileName).string();
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    // SQLite finds these files by name, so each copy takes the new database name plus its suffix.
    // The -shm is left out because SQLite rebuilds that index from the -wal.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code missing;
        if (!ec && fs::is_regular_file(fs::symlink_status(path + suffix, missing)))
            fs::copy_file(path + suffix, copy + suffix, ec);
    }
    if (ec) return {Verdict::Unreadable, "could not copy it to check it: " + ec.message()};

    sqlite3* db = nullptr;
    // Writing must be allowed for SQLite to replay the copied files. Without the create flag, a
    // missing copy is an error and not a new, empty database.
    int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Check check = rc == SQLITE_OK ? CheckSchema(db) : FromSqliteError(db, rc, "opening");
    if (check.verdict == Verdict::Valid) check = LoadEntries(db, entries);
    // Also needed after a failed open, which usually still hands back a handle; closing null does
    // nothing. It comes after the checks because FromSqliteError is given the handle.
    sqlite3_close_v2(db);
    // LoadEntries may have added good rows before it met a bad one, so a partial list is dropped
    // here.
    if (check.verdict != Verdict::Valid) entries.clear();
    return check;
}

}  // namespace

// Appends the rows to entries in key order and stops at the first one that breaks the rules. It
// does not undo what it has added, so the caller has to clear the list on failure.
Check LoadEntries(sqlite3* db, std::vector<Prefs::Entry>& entries) {
    int rc = SQLITE_OK;
    Statement rows = Prepare(db, "SELECT key, type, int_value, text_value FROM prefs ORDER BY key", rc);
    if (rc != SQLITE_OK) return FromSqliteError(db, rc, "reading the values");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return Invalid("a key is not text");
        Prefs::Entry entry{ColumnText(row, 0), false, 0, {}};
        std::string type = ColumnText(row, 1);
        // SQLite columns may hold values of other types than declared, so the stored type is
        // checked along with the type name. A row marked "int" with text in int_value is
        // malformed.
        if (type == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            // SQLite integers have 64 bits. 2147483648 is refused here, where a plain cast to a
            // 32-bit int would change it.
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
    // The loop ends on anything but a row, so only SQLITE_DONE shows that every row was read.
    if (rc != SQLITE_DONE) return FromSqliteError(db, rc, "reading the values");
    return {};
}

// Goes from the plainest test to the most thorough and stops at the first that fails, so SQLite
// opens a copy only after the header and -wal have passed. A missing file and a symbolic link are
// both refused as not regular.
Check Inspect(const std::string& path, std::vector<Prefs::Entry>& entries, const std::string& scratchFallback) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return Invalid("not a regular file");
    std::uint32_t pageSize = 0;
    Check check = CheckHeader(path, pageSize);
    if (check.verdict == Verdict::Valid) check = CheckWalFile(path, pageSize);
    if (check.verdict == Verdict::Valid) check = CheckCopy(path, entries, scratchFallback);
    return check;
}

}  // namespace engine::store
