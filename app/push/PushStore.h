// The push service's own store: registered devices and every reminder accepted, in one SQLite
// file in the service's data folder (WAL, full sync: a reminder the service has answered for is
// on disk, also across a kill). Safe to call from several threads.
#pragma once
#include <sqlite3.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pushsvc {

struct Reminder {
    std::string id;
    std::string deviceId;
    std::time_t sendAt = 0;  ///< s since 1970, UTC
    std::string body;
    std::string dataJson;    ///< "" when the reminder carries no data
};

struct Device {
    std::string id;
    std::string pushToken;
};

class PushStore {
public:
    /// Opens (creating) the file; false with `error` set when it cannot.
    bool Open(const std::string& path, bool readOnly, std::string& error);
    ~PushStore();

    /// The device of `knownId` when there is one, else a new one with fresh ids.
    Device Register(const std::string& appId, const std::string& knownId);
    bool HasDevice(const std::string& id);
    /// False when the write did not reach the disk.
    bool Add(const Reminder& reminder);
    size_t PendingCount(const std::string& deviceId);
    /// Reminders not yet shown, earliest first; only those due by `now` when given.
    std::vector<Reminder> Pending(std::optional<std::time_t> dueBy = std::nullopt);
    void MarkShown(const std::string& id, std::time_t at);
    /// The device's reminders shown at `since` or later, in the order shown (at most 50).
    std::vector<Reminder> ShownSince(const std::string& deviceId, std::time_t since);

private:
    bool Exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

/// A random version-4 UUID text from the system's random source.
std::string NewId();
/// `bytes` random bytes as lower-case hexadecimal.
std::string RandomHex(size_t bytes);

}  // namespace pushsvc
