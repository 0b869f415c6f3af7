// What becomes of a damaged player store: it is set aside as found, with its -wal, -shm and
// -journal, and the backup generation prefs.db.bak is put in its place.
#pragma once
#include <string>

namespace engine::store {

/// True when a -wal, -shm or -journal of `path` is there.
bool HasCompanions(const std::string& path);

// Renames the store and whatever companions exist to prefs.db.corrupt-<time>[-k], never
// overwriting an earlier one. Returns the new name of the store, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error);

// What became of a damaged store: the text that ends its report line.
struct Recovery {
    bool restored = false;
    std::string outcome;
};

// Puts the backup generation in place of a damaged store, or says why it cannot.
Recovery RestoreFromBackup(const std::string& path);

}  // namespace engine::store
