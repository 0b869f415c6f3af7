/*
 * Registers the desktop with the push service over HTTP and passes reminders and answers on to the
 * game's handlers. EndInit starts a chain: ReachService looks for the service and may start it,
 * Register sends the device, and Registered records the outcome and releases those waiting for
 * ids. Requests wait in pending_ until Poll finds them finished and runs their callbacks, so
 * nothing advances without Poll. Poll also runs the deferred calls and the retry, looks into the
 * inbox folder, asks which reminders were shown, and delivers opened ones. The handlers and
 * StartInit should come before EndInit, which sends the app id in its registration.
 */
#include "services/push/DesktopPush.h"

#include <fcntl.h>

#include <algorithm>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/net/Http.h"

extern char** environ;
namespace fs = std::filesystem;
using engine::Log;
using nlohmann::json;

namespace services::push {

namespace {

constexpr size_t maxReminderFileBytes = 16 * 1024;

// Reads up to limit + 1 bytes. The extra byte lets a caller tell an oversized file from one that
// just fits: with a limit of 16384, a longer file gives 16385 bytes and ParseOpenedReminder
// refuses it. A file that cannot be opened reads as empty.
std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Refuses control bytes, line breaks and tabs among them. The unsigned type matters: bytes of
// UTF-8 letters are 0x80 and above and would be negative in a signed char, so they would fail the
// test. An empty string passes.
bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

// Writes to out only when every check has passed, so a caller's result is untouched on failure.
// Files from the inbox and items of the service's shown list both go through here and obey the
// same limits.
bool ParseOpenedReminder(const std::string& text, OpenedResult& out, std::string& error) {
    if (text.size() > maxReminderFileBytes) {
        error = "the reminder is larger than 16 KiB";
        return false;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next test.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string() || !doc.contains("body") ||
        !doc["body"].is_string()) {
        error = "a reminder is {\"id\": text, \"body\": text, \"data\": optional object of texts}";
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "id" && key != "body" && key != "data") {
            error = "the reminder has an unknown key \"" + key + "\"";
            return false;
        }
    }
    std::string id = doc["id"], body = doc["body"];
    // Sizes count bytes, not letters: 64 two-byte UTF-8 letters are 128 bytes and too long for an
    // id. The body may be empty, the id may not.
    if (id.empty() || id.size() > 64 || !Printable(id) || body.size() > 1000 || !Printable(body)) {
        error = "the reminder's id (1 to 64 characters) or body (up to 1000) is not plain text";
        return false;
    }
    // Stays null when the reminder has no "data". A "data" key that is present must hold an
    // object, so an explicit null is refused.
    json data = json();
    if (doc.contains("data")) {
        data = doc["data"];
        bool ok = data.is_object() && data.size() <= 16;
        if (ok)
            for (const auto& [key, value] : data.items()) ok = ok && key.size() <= 64 && value.is_string() && value.get<std::string>().size() <= 256;
        if (!ok) {
            error = "the reminder's \"data\" must be an object of at most 16 short texts";
            return false;
        }
    }
    out = OpenedResult{Notification{id, body, data, DisplayType::Notification}, ""};
    return true;
}

DesktopPush::DesktopPush(DesktopPushOptions options) : options_(std::move(options)) {}

DesktopPush::~DesktopPush() = default;  // transfers still running are cancelled with their requests

// Queues the request with its callback; done runs from a later Poll, once the request has
// finished.
void DesktopPush::Send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) {
    pending_.push_back({std::move(request), std::move(done)});
}

// The token file is read again for each request, so a token written after the game started, for
// instance by a service it has just launched, is picked up.
engine::HttpOptions DesktopPush::RequestOptions() const {
    engine::HttpOptions o;
    o.connectTimeout = 2;
    o.deadline = 5;
    std::string token = ReadSmallFile(options_.tokenFile, 256);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    // The trailing line break was removed above. A token that still holds a control byte is not
    // sent, since a line break inside it would split the header.
    if (!token.empty() && Printable(token)) o.headers.push_back("Authorization: Bearer " + token);
    return o;
}

void DesktopPush::Post(const std::string& path, const std::string& body, std::function<void(const engine::HttpResponse&)> done) {
    Send(engine::Http::PostJson(options_.host + path, body, RequestOptions()), std::move(done));
}

void DesktopPush::Verbose(const std::string& line) const {
    if (logLevel_ >= LogLevel::Verbose) Log::Info("push: " + line);
}

// Returns true once the process has been spawned, which does not mean it answers yet; ReachService
// keeps looking for that. The command must not be empty, as argv[0] names the program.
bool DesktopPush::StartService() {
    // posix_spawn takes non-const char pointers, so argv points into this copy of the command,
    // which has to live until the spawn.
    std::vector<std::string> args = options_.serviceCommand;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // outlives the game
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    // It outlives the game, so it must not write to the game's terminal.
    if (!options_.serviceLog.empty()) {
        std::error_code ec;
        fs::path folder = fs::path(options_.serviceLog).parent_path();
        fs::create_directories(folder, ec);
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
    // Errors go to the log, appended so that earlier runs' lines remain; a new file is readable
    // and writable by its owner only.
    posix_spawn_file_actions_addopen(&files, 2, options_.serviceLog.empty() ? "/dev/null" : options_.serviceLog.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    Log::Info("push: started the local push service " + args[0]);
    return true;
}

// The local service answers /health. When it does not, the game starts it (once) and looks
// again every 0.1 s for 3 s; then the device is registered.
void DesktopPush::ReachService(const std::string& registration, bool started, std::chrono::steady_clock::time_point giveUp) {
    // The health look carries no token and has shorter limits than other requests.
    engine::HttpOptions quick;
    quick.connectTimeout = 1;
    quick.deadline = 2;
    Send(engine::Http::Get(options_.host + "/health", quick),
         [this, registration, started, giveUp](const engine::HttpResponse& r) mutable {
             if (r.Ok()) return Register(registration);
             auto now = std::chrono::steady_clock::now();
             // The lambda is mutable so that its own copies of started and giveUp can change; the
             // retry takes the deadline along. If the service is started at 0 s, giveUp is 3 s: a
             // look failing at 2.95 s still leads to another, one failing at 3 s or later ends the
             // search.
             if (!started) {
                 if (options_.serviceCommand.empty() || !StartService()) return Unreachable();
                 started = true;
                 giveUp = now + std::chrono::seconds(3);
             } else if (now >= giveUp) {
                 return Unreachable();
             }
             // Only noted here; Poll makes the next look once the time has come, so the game's
             // thread never sleeps.
             retryAt_ = now + std::chrono::milliseconds(100);
             retry_ = [this, registration, giveUp] { ReachService(registration, true, giveUp); };
         });
}

void DesktopPush::Unreachable() {
    Log::Warning("push: the push service at " + options_.host + " does not answer; no reminders this run");
    // Empty ids mark the registration as finished without success, so callers waiting in
    // IdsAvailable still get an answer.
    Registered("", "");
}

void DesktopPush::Register(const std::string& registration) {
    Post("/api/v1/devices", registration, [this](const engine::HttpResponse& r) {
        json answer = json::parse(r.body, nullptr, false);
        if (!r.Ok() || !answer.is_object() || answer.value("id", "").empty() || answer.value("push_token", "").empty()) {
            Log::Warning("push: the push service refused to register this device: " + (r.Ok() ? r.body.substr(0, 200) : r.error));
            return Registered("", "");
        }
        // Taken from the service's answer rather than the local clock, because CheckShown sends it
        // back for the service to compare with its own times.
        if (answer.contains("now") && answer["now"].is_number_integer()) shownSince_ = answer["now"];
        Registered(answer["id"], answer["push_token"]);
    });
}

void DesktopPush::SetLogLevel(LogLevel deviceLog, LogLevel) { logLevel_ = deviceLog; }

void DesktopPush::StartInit(const std::string& appId, const std::string&) { appId_ = appId; }
void DesktopPush::HandleNotificationReceived(ReceivedHandler handler) { received_ = std::move(handler); }
void DesktopPush::HandleNotificationOpened(OpenedHandler handler) { opened_ = std::move(handler); }
void DesktopPush::SetInFocusDisplaying(InFocusDisplay) {
    // The service always shows a reminder as a desktop notification, game in front or not.
}

// Ends the set-up and begins registration. An id saved by an earlier run is sent along as
// device_id; a missing or unreadable file just leaves it out. The empty deadline is not read
// before the service has been started.
void DesktopPush::EndInit() {
    initEnded_ = true;
    std::string knownId;
    {
        json saved = json::parse(ReadSmallFile(options_.deviceFile, 4096), nullptr, false);
        if (saved.is_object() && saved.contains("id") && saved["id"].is_string()) knownId = saved["id"];
    }
    json request{{"app_id", appId_}};
    if (!knownId.empty()) request["device_id"] = knownId;
    ReachService(request.dump(), false, {});
}

// The end of every registration, good or bad. With empty ids the subscription, permission and
// device file stay as they were and no observer is called.
void DesktopPush::Registered(const std::string& userId, const std::string& pushToken) {
    registrationDone_ = true;
    if (!userId.empty()) {
        SubscriptionState before = subscription_;
        subscription_ = {true, userId, pushToken};
        PermissionState beforePermission = permission_;
        permission_.status = PermissionStatus::Authorized;
        // Written beside the real file and then renamed over it, so an interrupted write leaves
        // the old id in place.
        std::string tmp = options_.deviceFile + ".tmp";
        if (std::ofstream out(tmp); out << json{{"id", userId}}.dump()) {
            out.close();
            std::error_code ec;
            fs::rename(tmp, options_.deviceFile, ec);
        }
        for (auto& o : permissionObservers_) o({beforePermission, permission_});
        for (auto& o : subscriptionObservers_) o({before, subscription_});
    }
    // registrationDone_ is already true, so IdsAvailable puts each of these into later_ instead of
    // back into the waiting list.
    auto waiting = std::move(waitingForIds_);
    waitingForIds_.clear();
    for (auto& cb : waiting) IdsAvailable(cb);
}

void DesktopPush::AddPermissionObserver(std::function<void(const StateChanges<PermissionState>&)> o) {
    permissionObservers_.push_back(std::move(o));
}
void DesktopPush::AddSubscriptionObserver(std::function<void(const StateChanges<SubscriptionState>&)> o) {
    subscriptionObservers_.push_back(std::move(o));
}
void DesktopPush::AddEmailSubscriptionObserver(std::function<void(const StateChanges<EmailSubscriptionState>&)> o) {
    emailObservers_.push_back(std::move(o));  // the desktop has no e-mail subscription: never called
}

PermissionSubscriptionState DesktopPush::GetPermissionSubscriptionState() { return {permission_, subscription_}; }

// Before registration has ended the callback waits for Registered; afterwards it is queued for
// Poll with the ids as they are now. It is never called from inside this method. After a failed
// registration it gets an empty user id and no token.
void DesktopPush::IdsAvailable(IdsCallback callback) {
    if (!registrationDone_) {
        waitingForIds_.push_back(std::move(callback));
        return;
    }
    std::optional<std::string> token;
    if (!subscription_.pushToken.empty()) token = subscription_.pushToken;
    std::string userId = subscription_.userId;
    later_.push_back([callback = std::move(callback), userId, token] { callback(userId, token); });
}

// Exactly one of the two callbacks runs. A failed request gives onFailure {"errors": [error
// text]}; a successful one whose body is not a JSON object gives onSuccess an empty object.
void DesktopPush::PostNotification(const Payload& payload, ResponseCallback onSuccess, ResponseCallback onFailure) {
    Verbose("post " + payload.dump());
    Post("/api/v1/notifications", payload.dump(), [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](const engine::HttpResponse& r) {
        json answer = json::parse(r.body, nullptr, false);
        if (!r.Ok()) return onFailure(json{{"errors", json::array({r.error})}});
        onSuccess(answer.is_object() ? answer : json::object());
    });
}

void DesktopPush::ClearNotifications() {
    Post("/api/v1/tray/clear", "{}", [](const engine::HttpResponse& r) {
        if (!r.Ok()) Log::Warning("push: the notifications could not be cleared: " + r.error);
    });
}

void DesktopPush::DeliverOpened(const OpenedResult& result) { openedWaiting_.push_back(result); }

// Looks at most twice a second, as Poll runs every frame. A folder that cannot be opened gives an
// empty loop through ec instead of an exception.
void DesktopPush::CheckInbox() {
    if (options_.inboxFolder.empty()) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextInboxLook_) return;
    nextInboxLook_ = now + std::chrono::milliseconds(500);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.inboxFolder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string text = ReadSmallFile(entry.path().string(), maxReminderFileBytes);
        // Removed before it is parsed, so a malformed reminder is logged once and not again at
        // every look.
        fs::remove(entry.path(), ec);
        OpenedResult result;
        std::string error;
        if (ParseOpenedReminder(text, result, error)) DeliverOpened(result);
        else Log::Warning("push: a reminder handed over was not read: " + error);
    }
}

// While the game runs, the service is asked now and then which of this device's reminders it
// showed; each is handed to the received handler once.
void DesktopPush::CheckShown() {
    // One query at a time, and none before there is a handler and a registered id to ask about.
    if (!received_ || subscription_.userId.empty() || shownQueryRunning_) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextShownLook_) return;
    nextShownLook_ = now + std::chrono::seconds(1);
    shownQueryRunning_ = true;
    std::string body = json{{"device_id", subscription_.userId}, {"since", shownSince_}}.dump();
    Post("/api/v1/shown", body, [this](const engine::HttpResponse& r) {
        // Cleared before the checks, so a failed query does not stop later ones.
        shownQueryRunning_ = false;
        json answer = json::parse(r.body, nullptr, false);
        if (!r.Ok() || !answer.is_object() || !answer.contains("reminders") || !answer["reminders"].is_array()) return;
        for (const json& item : answer["reminders"]) {
            OpenedResult parsed;
            std::string error;
            if (!ParseOpenedReminder(item.dump(), parsed, error)) continue;
            // shownSince_ does not move on after registration, so the service may list the same
            // reminders again; the ids in heard_ keep each from reaching the handler twice.
            if (std::find(heard_.begin(), heard_.end(), parsed.notification.id) != heard_.end()) continue;
            heard_.push_back(parsed.notification.id);
            if (received_) received_(parsed.notification);
        }
    });
}

// Finished requests come first, so what their callbacks put into later_ is delivered in the same
// call.
void DesktopPush::Poll() {
    engine::HttpRequest::Poll();
    // A handler may start new requests: the finished ones leave the list before it runs.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->request.Done()) {
            ++it;
            continue;
        }
        engine::HttpResponse response = it->request.await_resume();
        auto done = std::move(it->done);
        // Erasing first also keeps the loop valid: done may append through Send, and a std::list
        // leaves its iterators intact when it grows.
        it = pending_.erase(it);
        done(response);
    }
    // Moved out before the loop, so a callback that calls IdsAvailable adds to the emptied list
    // and is served at the next Poll, and the loop's vector does not change under it.
    auto later = std::move(later_);
    later_.clear();
    for (auto& call : later) call();
    if (retry_ && std::chrono::steady_clock::now() >= retryAt_) {
        // Emptied before the call, so each scheduled look runs once; a further failure schedules
        // the next.
        auto retry = std::move(retry_);
        retry_ = nullptr;
        retry();
    }
    CheckInbox();
    CheckShown();
    // Reminders opened earlier, such as one that started the game, stay queued until EndInit has
    // run and a handler is set. Registration need not have succeeded.
    if (initEnded_ && opened_) {
        while (!openedWaiting_.empty()) {
            OpenedResult r = std::move(openedWaiting_.front());
            openedWaiting_.pop_front();
            opened_(r);
        }
    }
}

}  // namespace services::push
