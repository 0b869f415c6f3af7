/*
 * Keeps devices and reminders in SQLite and makes the random ids and tokens for them. Open must
 * succeed before the other methods are used, since they all work on the one connection it sets.
 * Each query method takes the mutex first and then builds its statement, so the statement is
 * finalized before the lock is released. A reminder's state lives in shown_at: Add leaves it NULL,
 * Pending selects on that, and MarkShown fills it, which moves the row into the reach of
 * ShownSince.
 */
#include "app/push/PushStore.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pushsvc {

namespace {

// Owns one prepared statement for its scope. If preparing fails, s stays null and Step reports
// SQLITE_ERROR, so callers need to check only the step result. Bind counts parameters from 1, Text
// counts columns from 0.
struct Statement {
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    void Bind(int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); }
    void Bind(int i, long long v) { sqlite3_bind_int64(s, i, v); }
    int Step() { return s ? sqlite3_step(s) : SQLITE_ERROR; }
    std::string Text(int col) {
        auto* p = sqlite3_column_text(s, col);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
    sqlite3_stmt* s = nullptr;
};

}  // namespace

std::string RandomHex(size_t bytes) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string raw(bytes, '\0');
    if (!random.read(raw.data(), static_cast<std::streamsize>(bytes)))
        throw std::runtime_error("cannot read /dev/urandom");
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: a negative char would index before the digit table. Byte 0xAF
    // gives "af".
    for (unsigned char c : raw) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string NewId() {
    std::string h = RandomHex(16);
    h[12] = '4';                                   // version 4
    // Keeps the low two bits of the random digit to pick one of the four variant digits: 'e' is
    // 14, 14 & 3 is 2, giving 'a'.
    h[16] = "89ab"[std::stoi(h.substr(16, 1), nullptr, 16) & 3];  // variant 1
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

bool PushStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool PushStore::Open(const std::string& path, bool readOnly, std::string& error) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually sets the handle even when opening fails, so the message can be read from
        // it and the destructor still closes it; it is null only when memory ran out.
        error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // The statements below write to the file, which a read-only connection cannot do.
    if (readOnly) return true;
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS devices (id TEXT PRIMARY KEY, app_id TEXT NOT NULL,"
              " push_token TEXT NOT NULL)") ||
        !Exec("CREATE TABLE IF NOT EXISTS reminders (id TEXT PRIMARY KEY, device_id TEXT NOT NULL,"
              " send_at INTEGER NOT NULL, body TEXT NOT NULL, data TEXT NOT NULL, shown_at INTEGER)") ||
        !Exec("CREATE INDEX IF NOT EXISTS reminders_due ON reminders (shown_at, send_at)")) {
        error = path + " is not a push store that can be used: " + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

PushStore::~PushStore() {
    if (db_) sqlite3_close(db_);
}

Device PushStore::Register(const std::string& appId, const std::string& knownId) {
    std::lock_guard lock(mutex_);
    if (!knownId.empty()) {
        Statement q(db_, "SELECT push_token FROM devices WHERE id = ?");
        q.Bind(1, knownId);
        if (q.Step() == SQLITE_ROW) return {knownId, q.Text(0)};
    }
    // An unknown knownId is not adopted; the caller must take the id returned here.
    Device d{NewId(), RandomHex(16)};
    Statement ins(db_, "INSERT INTO devices (id, app_id, push_token) VALUES (?, ?, ?)");
    ins.Bind(1, d.id);
    ins.Bind(2, appId);
    ins.Bind(3, d.pushToken);
    // A failed insert is reported as a Device with empty fields.
    if (ins.Step() != SQLITE_DONE) return {};
    return d;
}

bool PushStore::HasDevice(const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT 1 FROM devices WHERE id = ?");
    q.Bind(1, id);
    return q.Step() == SQLITE_ROW;
}

bool PushStore::Add(const Reminder& r) {
    std::lock_guard lock(mutex_);
    Statement ins(db_, "INSERT INTO reminders (id, device_id, send_at, body, data) VALUES (?, ?, ?, ?, ?)");
    ins.Bind(1, r.id);
    ins.Bind(2, r.deviceId);
    ins.Bind(3, static_cast<long long>(r.sendAt));
    ins.Bind(4, r.body);
    ins.Bind(5, r.dataJson);
    // A repeated id breaks the primary key, so it also returns false and leaves the stored row as
    // it was.
    return ins.Step() == SQLITE_DONE;
}

size_t PushStore::PendingCount(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT COUNT(*) FROM reminders WHERE device_id = ? AND shown_at IS NULL");
    q.Bind(1, deviceId);
    return q.Step() == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(q.s, 0)) : 0;
}

std::vector<Reminder> PushStore::Pending(std::optional<std::time_t> dueBy) {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT id, device_id, send_at, body, data FROM reminders WHERE shown_at IS NULL"
                     " AND send_at <= ? ORDER BY send_at, rowid");
    // Without a limit, 2^62 stands in as a time later than any real one, so one query serves both
    // cases.
    q.Bind(1, dueBy ? static_cast<long long>(*dueBy) : (1LL << 62));
    std::vector<Reminder> out;
    while (q.Step() == SQLITE_ROW)
        out.push_back({q.Text(0), q.Text(1), static_cast<std::time_t>(sqlite3_column_int64(q.s, 2)), q.Text(3), q.Text(4)});
    return out;
}

void PushStore::MarkShown(const std::string& id, std::time_t at) {
    std::lock_guard lock(mutex_);
    Statement u(db_, "UPDATE reminders SET shown_at = ? WHERE id = ?");
    u.Bind(1, static_cast<long long>(at));
    u.Bind(2, id);
    u.Step();
}

std::vector<Reminder> PushStore::ShownSince(const std::string& deviceId, std::time_t since) {
    std::lock_guard lock(mutex_);
    // A NULL shown_at fails the comparison, which keeps pending reminders out. Past 50 matches,
    // the earliest shown are the ones returned.
    Statement q(db_, "SELECT id, device_id, send_at, body, data FROM reminders WHERE device_id = ? AND shown_at >= ?"
                     " ORDER BY shown_at, rowid LIMIT 50");
    q.Bind(1, deviceId);
    q.Bind(2, static_cast<long long>(since));
    std::vector<Reminder> out;
    while (q.Step() == SQLITE_ROW)
        out.push_back({q.Text(0), q.Text(1), static_cast<std::time_t>(sqlite3_column_int64(q.s, 2)), q.Text(3), q.Text(4)});
    return out;
}

}  // namespace pushsvc
