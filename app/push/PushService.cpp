/*
 * Runs a local HTTP service that takes reminders, stores them and shows each one when it falls
 * due. RunService prepares the data folder, its access token and a lock, then hands over to
 * Service, whose Run opens the store, picks a notifier, binds the port and starts two threads.
 * Request handlers only store a reminder and wake the scheduler; the scheduler asks the store what
 * is due and passes it to the notifier. A clicked notification is written to a file and the game
 * is started with its path. A signal sets a flag that Run polls, after which the listener and then
 * the scheduler are joined.
 */
#include "app/push/PushService.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/push/PushPayload.h"

extern char** environ;
namespace fs = std::filesystem;
using nlohmann::json;

namespace pushsvc {

namespace {

constexpr size_t maxPendingPerDevice = 500;
constexpr std::time_t retryAfterFailedShow = 60;  // s

// Set by the signal handler in RunService and polled by Service::Run; the handler does nothing
// else, because little is allowed inside one.
std::atomic<bool> stopRequested{false};

// The whole text must be the number: "80x" stops before its end and fails, "70000" parses but is
// out of range, and a number too large for an int is reported through `ec`.
bool ParsePort(const std::string& text, int& port) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && p == text.data() + text.size() && port >= 0 && port <= 65535;
}

std::string UtcText(std::time_t t) {
    std::tm tm{};
    // The variant with a caller's buffer, since gmtime shares one result between threads.
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// The service's clock: the system's, or for tests a number read from a file at every look.
class Clock {
public:
    explicit Clock(std::string file) : file_(std::move(file)) {}
    // If the file cannot be read or holds no number, the last good time is returned. Before the
    // first good read that is 0, i.e. 1970.
    std::time_t Now() const {
        if (file_.empty()) return std::time(nullptr);
        std::ifstream in(file_);
        long long t = 0;
        if (in >> t) last_ = static_cast<std::time_t>(t);
        return last_;
    }
    // True when the time comes from a file, which makes the scheduler look ten times as often.
    bool Stepped() const { return !file_.empty(); }

private:
    std::string file_;
    mutable std::time_t last_ = 0;
};

json Errors(const std::string& message) { return json{{"errors", json::array({message})}}; }

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Constant-time comparison, so the token cannot be guessed a character at a time.
bool SameToken(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered with OR and judged after the loop, so a mismatch in the first byte
    // takes as many steps as one in the last.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Lives for one call of Run. Its members are used from several threads: the one in Run, the
// scheduler, the server's own threads for requests, and the notifier's thread for clicks.
class Service {
public:
    Service(const ServiceOptions& options, std::string token, std::ostream& log)
        : options_(options), token_(std::move(token)), clock_(options.clockFile), log_(log) {}

    int Run(std::ostream& out, std::ostream& err) {
        std::string error;
        if (!store_.Open((fs::path(options_.dataDir) / "reminders.db").string(), false, error)) {
            err << "dinohaul-push: " << error << "\n";
            return 1;
        }
        if (options_.notifier == "file") {
            notifier_ = MakeFileNotifier((fs::path(options_.dataDir) / "shown.jsonl").string());
        } else {
            // The callback runs on the notifier's thread and uses this object, so the notifier
            // must not outlive it.
            notifier_ = MakeDesktopNotifier([this](const Reminder& r) { Open(r); }, error);
            if (!notifier_) {
                err << "dinohaul-push: " << error << "\n";
                return 1;
            }
        }
        Routes();
        int port = options_.port;
        // Port 0 lets the system choose, and the real number comes back. Both branches report
        // failure as a port of 0 or less.
        if (port == 0) port = server_.bind_to_any_port("127.0.0.1");
        else if (!server_.bind_to_port("127.0.0.1", port)) port = -1;
        // Still before any thread has started, so returning here leaves nothing to join.
        if (port <= 0) {
            err << "dinohaul-push: cannot listen on 127.0.0.1:" << options_.port << " (is another service there?)\n";
            return 1;
        }
        std::thread scheduler([this] { Schedule(); });
        std::thread listener([this] { server_.listen_after_bind(); });
        // A stop that came before the listener ran would be lost: announce only once it runs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Prints the port really bound, which a caller that passed 0 has no other way to learn;
        // endl flushes it at once even into a pipe.
        out << "dinohaul-push listening on 127.0.0.1:" << port << std::endl;
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Requests end first, so no handler is running when the scheduler is told to stop.
        server_.stop();
        listener.join();
        {
            std::lock_guard lock(wakeMutex_);
            // Set under the mutex that the scheduler holds when it reads the flag. If it is busy
            // showing reminders it misses the notification, and sees the flag after its next timed
            // wait, at most a second later.
            stopping_ = true;
        }
        wake_.notify_all();
        scheduler.join();
        return 0;
    }

private:
    bool Authorised(const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = "Bearer ";
        std::string header = req.get_header_value("Authorization");
        // rfind with position 0 can match only at the start, so this is a "starts with" test that
        // does not search the rest of the header.
        if (header.rfind(prefix, 0) == 0 && SameToken(header.substr(prefix.size()), token_)) return true;
        Reply(res, 401, Errors("a valid access token is needed (Authorization: Bearer <token from the token file>)"));
        return false;
    }

    void Routes() {
        // Applies to every route, so an oversized body is turned away by the server before a
        // handler sees it.
        server_.set_payload_max_length(maxPayloadBytes);
        // Answers without a token, unlike the other routes, so that a caller can find out whether
        // the service is up.
        server_.Get("/health", [](const httplib::Request&, httplib::Response& res) {
            Reply(res, 200, json{{"service", "dinohaul-push"}});
        });
        server_.Post("/api/v1/devices", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorised(req, res)) return;
            // Text that does not parse becomes a discarded value, which is not an object, so the
            // shape test below refuses it too.
            json doc = json::parse(req.body, nullptr, false);
            if (!doc.is_object() || !doc.contains("app_id") || !doc["app_id"].is_string() ||
                doc["app_id"].get<std::string>().empty() || doc["app_id"].get<std::string>().size() > 64 ||
                (doc.contains("device_id") && (!doc["device_id"].is_string() || doc["device_id"].get<std::string>().size() > 64)))
                return Reply(res, 400, Errors("a device registration is {\"app_id\": text, \"device_id\": optional text}"));
            // An absent device_id is passed on as "". An empty id in the result marks failure.
            Device d = store_.Register(doc["app_id"], doc.value("device_id", ""));
            if (d.id.empty()) return Reply(res, 500, Errors("the device could not be stored"));
            // The time is that of the service's clock, the one that decides when reminders are
            // due; with a clock file it may differ from the caller's.
            Reply(res, 200, json{{"id", d.id}, {"push_token", d.pushToken}, {"now", clock_.Now()}});
        });
        server_.Post("/api/v1/notifications", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorised(req, res)) return;
            Payload p;
            std::string error;
            if (!ParsePayload(req.body, p, error)) {
                log_ << "dinohaul-push: refused a reminder: " << error << std::endl;
                return Reply(res, 400, Errors(error));
            }
            if (!store_.HasDevice(p.deviceId)) return Reply(res, 400, Errors("no device is registered as \"" + p.deviceId + "\""));
            // With 499 waiting, a post is accepted as the 500th; with 500 waiting, it gets status
            // 429.
            if (store_.PendingCount(p.deviceId) >= maxPendingPerDevice)
                return Reply(res, 429, Errors("this device already has 500 reminders waiting"));
            Reminder r{NewId(), p.deviceId, p.sendAt, p.body, DataJson(p)};
            if (!store_.Add(r)) return Reply(res, 500, Errors("the reminder could not be stored"));
            // Comes after the reminder is stored, so the woken scheduler can find it. This matters
            // when the send time has already passed.
            wake_.notify_all();
            Reply(res, 200, json{{"id", r.id}, {"recipients", 1}});
        });
        // What was shown to a device from a time on: a running game hears of its reminders.
        server_.Post("/api/v1/shown", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorised(req, res)) return;
            json doc = json::parse(req.body, nullptr, false);
            if (!doc.is_object() || !doc.contains("device_id") || !doc["device_id"].is_string() || !doc.contains("since") ||
                !doc["since"].is_number_integer())
                return Reply(res, 400, Errors("a query is {\"device_id\": text, \"since\": seconds since 1970}"));
            json list = json::array();
            // Each reminder is parsed back from its text so that it goes into the list as an
            // object and not as a quoted string.
            for (const Reminder& r : store_.ShownSince(doc["device_id"], doc["since"].get<long long>()))
                list.push_back(json::parse(OpenedReminderJson(r)));
            Reply(res, 200, json{{"now", clock_.Now()}, {"reminders", list}});
        });
        server_.Post("/api/v1/tray/clear", [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorised(req, res)) return;
            // Does nothing with the file notifier, which keeps the empty base method.
            notifier_->ClearAll();
            Reply(res, 200, json{{"success", true}});
        });
        // Exceptions that leave a handler, such as a JSON type error, become a reply in the same
        // form as the other errors.
        server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            Reply(res, 500, Errors("internal error"));
        });
    }

    // Shows each reminder when its time has come; one whose showing failed waits a minute.
    void Schedule() {
        // Kept in memory only, so after a restart a reminder that failed is tried again without
        // the delay.
        std::map<std::string, std::time_t> retryAt;
        std::unique_lock lock(wakeMutex_);
        while (!stopping_) {
            // Released while reminders are shown, because showing can block on the desktop service
            // and Run needs the mutex to set stopping_.
            lock.unlock();
            std::time_t now = clock_.Now();
            for (const Reminder& r : store_.Pending(now)) {
                auto retry = retryAt.find(r.id);
                // A showing that failed at 1000 sets 1060: a pass at 1010 skips the reminder, and
                // one at 1060 tries it again.
                if (retry != retryAt.end() && retry->second > now) continue;
                if (notifier_->Show(r)) {
                    // Marked only after it was shown, so a failed showing leaves the reminder
                    // pending for a later pass.
                    store_.MarkShown(r.id, now);
                    retryAt.erase(r.id);
                    log_ << "dinohaul-push: shown " << r.id << " (due " << UtcText(r.sendAt) << ")" << std::endl;
                } else {
                    retryAt[r.id] = now + retryAfterFailedShow;
                    log_ << "dinohaul-push: could not show " << r.id << "; trying again in a minute" << std::endl;
                }
            }
            // Taken again before the wait and held when the loop condition reads stopping_. The
            // wait needs no predicate, since an early wake-up only causes one more look at the
            // store.
            lock.lock();
            // A post wakes the loop at once; otherwise it looks again shortly.
            wake_.wait_for(lock, std::chrono::milliseconds(clock_.Stepped() ? 100 : 1000));
        }
    }

    // The player clicked a reminder: hand it to the game as a file, starting the game with it.
    void Open(const Reminder& r) {
        // Runs on the notifier's thread when the player clicks. Failures are not passed back, as
        // nobody waits for a result.
        fs::path folder = fs::path(options_.dataDir) / "opened";
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::path file = folder / (r.id + ".json");
        {
            // A second click on the same reminder reuses the name, so O_TRUNC clears the earlier
            // text first.
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) return;
            std::string text = OpenedReminderJson(r);
            bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            // A file written only in part ends the click here, so the game is not started with a
            // broken reminder.
            if (!ok) return;
        }
        std::vector<std::string> args{options_.game, "--open-notification", file.string()};
        if (!options_.gameDataDir.empty()) {
            args.push_back("--data-dir");
            args.push_back(options_.gameDataDir);
        }
        std::vector<char*> argv;
        // The pointers refer to the strings inside `args`, so `args` must not change between here
        // and the spawn.
        for (auto& a : args) argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Takes argv[0] as a path and does not search PATH, so a bare name is looked for in the
        // current folder.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            log_ << "dinohaul-push: could not start " << options_.game << std::endl;
        else
            log_ << "dinohaul-push: opened " << r.id << " in the game" << std::endl;
    }

    ServiceOptions options_;
    std::string token_;
    Clock clock_;
    std::ostream& log_;
    PushStore store_;
    // Declared after the options, the log and the store, hence destroyed before them: a click
    // handled during shutdown still finds them alive.
    std::unique_ptr<Notifier> notifier_;
    httplib::Server server_;
    // Guards stopping_ and serves the wait on wake_; it does not protect the store.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace

// The defaults quoted here are set elsewhere, for example in DefaultServiceDataDir and
// ParseServiceOptions, so a change there needs one here.
const char* ServiceUsage() {
    return "usage: dinohaul-push [--data-dir DIR] [--port N]\n"
           "       dinohaul-push [--data-dir DIR] --list\n"
           "  --data-dir DIR   the service's store and token (default: $XDG_DATA_HOME/dinohaul/push)\n"
           "  --port N         listen on 127.0.0.1:N (default 47815; 0 picks a free port and prints it)\n"
           "  --list           print the scheduled reminders: id, send time (UTC), text, data as JSON\n"
           "  --game PATH      the game to start when a reminder is opened (default: dinohaul beside\n"
           "                   this program)\n"
           "  --game-data-dir DIR  the game's data folder, passed on as --data-dir\n"
           "  --notifier desktop|file  show reminders on the desktop (default), or append them to\n"
           "                   shown.jsonl in the data folder\n"
           "  --clock-file FILE  for tests: read the time (s since 1970, UTC) from FILE\n";
}

// An empty XDG_DATA_HOME counts as unset. With HOME=/home/user the result is
// /home/user/.local/share/dinohaul/push; with neither variable the path is relative to the current
// folder.
std::string DefaultServiceDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local" / "share";
    return (base / "dinohaul" / "push").string();
}

// Defaults are filled in first and arguments then overwrite them, so the last of a repeated option
// wins. After a false result `out` may be partly changed.
bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out, std::string& error) {
    out.dataDir = DefaultServiceDataDir();
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // For a program at /opt/haul/push/dinohaul-push this gives /opt/haul/dinohaul; the next line
    // prefers /opt/haul/push/dinohaul if that exists.
    out.game = (self.parent_path().parent_path() / "dinohaul").string();
    if (fs::exists(self.parent_path() / "dinohaul")) out.game = (self.parent_path() / "dinohaul").string();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and moves `i` past it, so the loop does not read it as an
        // option. It is taken whatever it looks like: in "--port --list" the port text is
        // "--list", which ParsePort refuses.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string text;
        if (a == "--list") out.list = true;
        else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (a == "--clock-file") { if (!value(out.clockFile)) return false; }
        else if (a == "--game") { if (!value(out.game)) return false; }
        else if (a == "--game-data-dir") { if (!value(out.gameDataDir)) return false; }
        else if (a == "--notifier") {
            if (!value(out.notifier)) return false;
            if (out.notifier != "desktop" && out.notifier != "file") {
                error = "--notifier is desktop or file, not \"" + out.notifier + "\"";
                return false;
            }
        } else if (a == "--port") {
            if (!value(text)) return false;
            if (!ParsePort(text, out.port)) {
                error = "--port needs a port number from 0 to 65535, not \"" + text + "\"";
                return false;
            }
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// The first start creates the token and later starts read it back; both go through the same checks
// at the end.
bool PrepareDataDir(const std::string& dir, std::string& token, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        error = "cannot make the data folder " + dir;
        return false;
    }
    ::chmod(dir.c_str(), 0700);
    fs::path path = fs::path(dir) / "token";
    // O_EXCL tests and creates in one step, so an existing token is never overwritten. Failure is
    // no error yet: usually the file is simply there already, and the checks below catch the other
    // cases.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        // Has to yield the 64 hex digits that the check at the end demands.
        std::string fresh = RandomHex(32);
        bool ok = ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            error = "cannot write the token file " + path.string();
            return false;
        }
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the token file " + path.string() + " is not a file";
        return false;
    }
    // The mask picks the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0 and
    // stays.
    if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);  // readable by its user only
    std::ifstream in(path);
    // getline drops the line end, so a token file saved with a final newline still passes.
    std::getline(in, token);
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = "the token file " + path.string() + " is damaged; remove it and start the service again";
        return false;
    }
    return true;
}

int ListReminders(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    fs::path db = fs::path(dataDir) / "reminders.db";
    std::error_code ec;
    // Tested first, so that a folder without a store gets a clear message before any attempt to
    // open one.
    if (!fs::is_regular_file(db, ec)) {
        err << "dinohaul-push: no reminders kept in " << dataDir << "\n";
        return 1;
    }
    PushStore store;
    std::string error;
    if (!store.Open(db.string(), true, error)) {
        err << "dinohaul-push: " << error << "\n";
        return 1;
    }
    // One line per reminder, separated by tabs; ParsePayload refuses control characters in the
    // body, so a posted text cannot break the columns.
    for (const Reminder& r : store.Pending())
        out << r.id << '\t' << UtcText(r.sendAt) << '\t' << r.body << '\t' << (r.dataJson.empty() ? "{}" : r.dataJson)
            << '\n';
    return 0;
}

int RunService(const ServiceOptions& options, std::ostream& out, std::ostream& err) {
    // Returns before the token and the lock are touched, so listing also works beside a running
    // service.
    if (options.list) return ListReminders(options.dataDir, out, err);
    std::string token, error;
    if (!PrepareDataDir(options.dataDir, token, error)) {
        err << "dinohaul-push: " << error << "\n";
        return 1;
    }
    // One service per data folder.
    fs::path lockPath = fs::path(options.dataDir) / "lock";
    // The lock is on the open file, not its existence, so a file left from an earlier run does no
    // harm. LOCK_NB makes a second service fail at once instead of waiting.
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        err << "dinohaul-push: another service already runs on " << options.dataDir << "\n";
        return 1;
    }
    ::umask(077);              // the store and the reminders handed to the game are the user's alone
    signal(SIGCHLD, SIG_IGN);  // games it starts are not waited for
    // Writing to a connection the other side has closed then gives an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop{};
    stop.sa_handler = [](int) { stopRequested = true; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    Service service(options, token, err);
    int status = service.Run(out, err);
    ::close(lock);
    return status;
}

}  // namespace pushsvc
