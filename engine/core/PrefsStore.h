// The SQLite file behind Prefs: checking, creating and moving aside prefs.db, loading it, and
// saving batches of writes durably (WAL, synchronous=FULL).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    /// Marks the file as ours ("Dino" in the SQLite header's application id field).
    static constexpr int applicationId = 0x44696E6F;
    static constexpr int schemaVersion = 1;
    static constexpr const char* fileName = "prefs.db";
    /// The backup generation beside the store: a copy made after each good open.
    static constexpr const char* backupSuffix = ".bak";

    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens or creates dataDir/prefs.db and fills `entries` with its content, sorted by key, then
    /// backs it up to prefs.db.bak (or, with `backUpNow` false, leaves that to BackUpIfDue() or
    /// Close(); the last backup stays as it was until then). A damaged store (including a -wal that SQLite would drop) is
    /// moved aside as found, with its -wal/-shm/-journal, and the backup restored in its place; only
    /// when that is damaged too does a fresh store start. Returns false, with the reason logged,
    /// when no store could be made.
    bool Open(const std::string& dataDir, std::vector<Prefs::Entry>& entries, bool backUpNow = true);
    /// Makes the backup that Open() left for later, if it did.
    void BackUpIfDue();
    /// Reads dataDir/prefs.db without changing anything on disk (the check runs on a copy).
    /// False with `problem` set when there is no store or it is damaged.
    static bool Read(const std::string& dataDir, std::vector<Prefs::Entry>& entries, std::string& problem);
    /// Saves the batch in one transaction: all of it or, on failure, none of it (`error` says why).
    bool Write(const std::vector<Prefs::Entry>& batch, std::string& error);
    void Close();
    bool IsOpen() const { return db != nullptr; }
    const std::string& Path() const { return path; }

private:
    bool CreateFresh();
    bool OpenForWriting();
    bool MakeBackup(std::string& error);

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string path;
    bool backupDue = false;
};

}  // namespace engine
