#include "services/push/DesktopPush.h"

#include <fcntl.h>

#include <algorithm>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <sstream>

#include "engine/core/Log.h"

extern char** environ;
namespace fs = std::filesystem;
using engine::Log;
using nlohmann::json;

namespace services::push {

namespace {

constexpr size_t maxReminderFileBytes = 16 * 1024;

std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

bool ParseOpenedReminder(const std::string& text, OpenedResult& out, std::string& error) {
    if (text.size() > maxReminderFileBytes) {
        error = "the reminder is larger than 16 KiB";
        return false;
    }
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
    if (id.empty() || id.size() > 64 || !Printable(id) || body.size() > 1000 || !Printable(body)) {
        error = "the reminder's id (1 to 64 characters) or body (up to 1000) is not plain text";
        return false;
    }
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

DesktopPush::DesktopPush(DesktopPushOptions options) : options_(std::move(options)) {
    worker_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    });
}

DesktopPush::~DesktopPush() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void DesktopPush::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void DesktopPush::Complete(std::function<void()> done) {
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(done));
}

void DesktopPush::Verbose(const std::string& line) const {
    if (logLevel_ >= LogLevel::Verbose) Log::Info("push: " + line);
}

DesktopPush::Reply DesktopPush::Request(const std::string& path, const std::string& body) {
    std::string token = ReadSmallFile(options_.tokenFile, 256);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    httplib::Client client(options_.host);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    client.set_write_timeout(5);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto res = client.Post(path, headers, body, "application/json");
    if (!res) return {};
    return {res->status, res->body};
}

// The local service answers /health; when it does not, start it (detached) and wait a moment.
bool DesktopPush::EnsureService() {
    httplib::Client client(options_.host);
    client.set_connection_timeout(1);
    if (auto res = client.Get("/health"); res && res->status == 200) return true;
    if (options_.serviceCommand.empty()) return false;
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
    posix_spawn_file_actions_addopen(&files, 2, options_.serviceLog.empty() ? "/dev/null" : options_.serviceLog.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    Log::Info("push: started the local push service " + args[0]);
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (auto res = client.Get("/health"); res && res->status == 200) return true;
    }
    return false;
}

void DesktopPush::SetLogLevel(LogLevel deviceLog, LogLevel) { logLevel_ = deviceLog; }

void DesktopPush::StartInit(const std::string& appId, const std::string&) { appId_ = appId; }
void DesktopPush::HandleNotificationReceived(ReceivedHandler handler) { received_ = std::move(handler); }
void DesktopPush::HandleNotificationOpened(OpenedHandler handler) { opened_ = std::move(handler); }
void DesktopPush::SetInFocusDisplaying(InFocusDisplay) {
    // The service always shows a reminder as a desktop notification, game in front or not.
}

void DesktopPush::EndInit() {
    initEnded_ = true;
    std::string knownId;
    {
        json saved = json::parse(ReadSmallFile(options_.deviceFile, 4096), nullptr, false);
        if (saved.is_object() && saved.contains("id") && saved["id"].is_string()) knownId = saved["id"];
    }
    json request{{"app_id", appId_}};
    if (!knownId.empty()) request["device_id"] = knownId;
    Run([this, body = request.dump()] {
        std::string userId, pushToken;
        long long now = 0;
        if (EnsureService()) {
            Reply r = Request("/api/v1/devices", body);
            json answer = json::parse(r.body, nullptr, false);
            if (r.status == 200 && answer.is_object() && answer.value("id", "").size() && answer.value("push_token", "").size()) {
                userId = answer["id"];
                pushToken = answer["push_token"];
                if (answer.contains("now") && answer["now"].is_number_integer()) now = answer["now"];
            } else {
                Log::Warning("push: the push service refused to register this device (status " +
                             std::to_string(r.status) + "): " + r.body.substr(0, 200));
            }
        } else {
            Log::Warning("push: the push service at " + options_.host + " does not answer; no reminders this run");
        }
        Complete([this, userId, pushToken, now] {
            shownSince_ = now;
            Registered(userId, pushToken);
        });
    });
}

void DesktopPush::Registered(const std::string& userId, const std::string& pushToken) {
    registrationDone_ = true;
    if (!userId.empty()) {
        SubscriptionState before = subscription_;
        subscription_ = {true, userId, pushToken};
        PermissionState beforePermission = permission_;
        permission_.status = PermissionStatus::Authorized;
        std::string tmp = options_.deviceFile + ".tmp";
        if (std::ofstream out(tmp); out << json{{"id", userId}}.dump()) {
            out.close();
            std::error_code ec;
            fs::rename(tmp, options_.deviceFile, ec);
        }
        for (auto& o : permissionObservers_) o({beforePermission, permission_});
        for (auto& o : subscriptionObservers_) o({before, subscription_});
    }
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

void DesktopPush::IdsAvailable(IdsCallback callback) {
    if (!registrationDone_) {
        waitingForIds_.push_back(std::move(callback));
        return;
    }
    std::optional<std::string> token;
    if (!subscription_.pushToken.empty()) token = subscription_.pushToken;
    std::string userId = subscription_.userId;
    Complete([callback = std::move(callback), userId, token] { callback(userId, token); });
}

void DesktopPush::PostNotification(const Payload& payload, ResponseCallback onSuccess, ResponseCallback onFailure) {
    Verbose("post " + payload.dump());
    Run([this, body = payload.dump(), onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
        Reply r = Request("/api/v1/notifications", body);
        json answer = json::parse(r.body, nullptr, false);
        if (!answer.is_object()) answer = json{{"errors", json::array({r.status ? r.body : "the push service does not answer"})}};
        bool ok = r.status == 200;
        Complete([ok, answer, onSuccess, onFailure] { ok ? onSuccess(answer) : onFailure(answer); });
    });
}

void DesktopPush::ClearNotifications() {
    Run([this] { Request("/api/v1/tray/clear", "{}"); });
}

void DesktopPush::DeliverOpened(const OpenedResult& result) { openedWaiting_.push_back(result); }

void DesktopPush::CheckInbox() {
    if (options_.inboxFolder.empty()) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextInboxLook_) return;
    nextInboxLook_ = now + std::chrono::milliseconds(500);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.inboxFolder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string text = ReadSmallFile(entry.path().string(), maxReminderFileBytes);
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
    if (!received_ || subscription_.userId.empty() || shownQueryRunning_) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextShownLook_) return;
    nextShownLook_ = now + std::chrono::seconds(1);
    shownQueryRunning_ = true;
    std::string body = json{{"device_id", subscription_.userId}, {"since", shownSince_}}.dump();
    Run([this, body] {
        Reply r = Request("/api/v1/shown", body);
        json answer = json::parse(r.body, nullptr, false);
        Complete([this, ok = r.status == 200, answer] {
            shownQueryRunning_ = false;
            if (!ok || !answer.is_object() || !answer.contains("reminders") || !answer["reminders"].is_array()) return;
            for (const json& item : answer["reminders"]) {
                OpenedResult parsed;
                std::string error;
                if (!ParseOpenedReminder(item.dump(), parsed, error)) continue;
                if (std::find(heard_.begin(), heard_.end(), parsed.notification.id) != heard_.end()) continue;
                heard_.push_back(parsed.notification.id);
                if (received_) received_(parsed.notification);
            }
        });
    });
}

void DesktopPush::Poll() {
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    for (auto& d : done) d();
    CheckInbox();
    CheckShown();
    if (initEnded_ && opened_) {
        while (!openedWaiting_.empty()) {
            OpenedResult r = std::move(openedWaiting_.front());
            openedWaiting_.pop_front();
            opened_(r);
        }
    }
}

}  // namespace services::push
