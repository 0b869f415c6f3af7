// The player's persistent key-value store (settings, progress, unlocks) as game code sees it.
// Reads come from an in-memory copy; writes are queued and saved by Commit(), once per frame.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Static facade over the store in dataDir/prefs.db. Main thread only.
/// Without Open() (tests, tools) it keeps values in memory only; Open() replaces the in-memory
/// copy with the store's content and Close() forgets it again.
class Prefs {
public:
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    /// Replaces the key whatever type it held; saved by the next Commit().
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);

    /// Opens or creates dataDir/prefs.db (creating dataDir). A file that is not a valid store is
    /// moved aside and a fresh one started. False only if no store at all could be made; Prefs
    /// then keeps working in memory only.
    static bool Open(const std::string& dataDir);
    /// The same, leaving the store's backup (prefs.db.bak, a copy made at each open) for
    /// MakeDueBackup() or Close(): a game makes it once its first frame is on screen.
    static bool OpenBackingUpLater(const std::string& dataDir);
    /// Makes the backup OpenBackingUpLater() left, if it is still due.
    static void MakeDueBackup();
    /// Saves every write since the last commit in one transaction. Does nothing when nothing is
    /// queued. If saving fails the error is logged and the writes stay queued for the next call.
    static void Commit();
    /// Commits, then closes the store and forgets the in-memory copy.
    static void Close();
    static bool IsOpen();
    /// Writes waiting for the next Commit(): non-zero after a Commit() means that commit failed.
    static std::size_t PendingWrites();

    struct Entry {
        std::string key;
        bool isInt;
        int intValue;
        std::string textValue;
    };
    /// Every stored key, sorted by key (byte order).
    static std::vector<Entry> All();
    /// The open store's file, or empty when not open.
    static std::string Path();

private:
    static bool Open(const std::string& dataDir, bool backUpNow);
};

}  // namespace engine
