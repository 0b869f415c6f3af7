// The look at a player store before SQLite may open it: its header, its -wal as SQLite would replay
// it, then its layout, integrity and rows, read from a copy so the files as found stay untouched.
#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine::store {

enum class Verdict { Valid, Invalid, Unreadable };

struct Check {
    Verdict verdict = Verdict::Valid;
    std::string reason;
};

inline Check Invalid(std::string reason) { return {Verdict::Invalid, std::move(reason)}; }

// Damage to the file itself means it is not a usable store; anything else (locks, I/O, memory)
// may pass, so such a file is left where it is.
inline Check FromSqliteError(sqlite3* db, int rc, const char* doing) {
    int primary = rc & 0xff;
    Verdict verdict = (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
                          ? Verdict::Invalid
                          : Verdict::Unreadable;
    return {verdict, Str(doing, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

/// Reads every row of an open store, sorted by key.
Check LoadEntries(sqlite3* db, std::vector<Prefs::Entry>& entries);

// The whole look at a store before SQLite opens it: header, write-ahead log, then a checked copy.
// `scratchFallback` is where the copy goes when the system's temporary folder takes none
// (empty: nowhere else).
Check Inspect(const std::string& path, std::vector<Prefs::Entry>& entries, const std::string& scratchFallback);

}  // namespace engine::store
