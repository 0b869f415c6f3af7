// The push SDK of the desktop: talks HTTP to the local push service (dinohaul-push), starting it
// when it is not running. Requests run on the engine's HTTP layer and advance in Poll(), which
// also delivers their callbacks and the reminders the player opened, on the game's thread.
#pragma once
#include <chrono>
#include <deque>
#include <list>
#include <vector>

#include "engine/net/Http.h"

#include "services/push/PushSdk.h"

namespace services::push {

struct DesktopPushOptions {
    std::string host = "http://127.0.0.1:47815";  ///< the push service
    std::string tokenFile;     ///< the service's access token
    std::string deviceFile;    ///< where this device's push user id is kept between runs
    std::string inboxFolder;   ///< reminders handed over by a second start of the game
    /// Starts the local service when it does not answer: the program and its arguments; empty
    /// when the game must not start one.
    std::vector<std::string> serviceCommand;
    std::string serviceLog;    ///< where a service the game started writes its lines ("": nowhere)
};

/// A reminder file as the service hands it to the game; false with `error` set on a fault.
bool ParseOpenedReminder(const std::string& json, OpenedResult& out, std::string& error);

class DesktopPush : public PushSdk {
public:
    explicit DesktopPush(DesktopPushOptions options);
    ~DesktopPush() override;

    void SetLogLevel(LogLevel deviceLog, LogLevel visualAlerts) override;
    void StartInit(const std::string& appId, const std::string& senderId) override;
    void HandleNotificationReceived(ReceivedHandler handler) override;
    void HandleNotificationOpened(OpenedHandler handler) override;
    void EndInit() override;
    void SetInFocusDisplaying(InFocusDisplay display) override;
    void AddPermissionObserver(std::function<void(const StateChanges<PermissionState>&)>) override;
    void AddSubscriptionObserver(std::function<void(const StateChanges<SubscriptionState>&)>) override;
    void AddEmailSubscriptionObserver(std::function<void(const StateChanges<EmailSubscriptionState>&)>) override;
    PermissionSubscriptionState GetPermissionSubscriptionState() override;
    void IdsAvailable(IdsCallback callback) override;
    void PostNotification(const Payload& payload, ResponseCallback onSuccess, ResponseCallback onFailure) override;
    void ClearNotifications() override;
    void Poll() override;

    /// A reminder the player opened; it reaches the opened handler once initialisation ended.
    void DeliverOpened(const OpenedResult& result);

private:
    struct Pending {
        engine::HttpRequest request;
        std::function<void(const engine::HttpResponse&)> done;
    };
    void Send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done);
    void Post(const std::string& path, const std::string& body, std::function<void(const engine::HttpResponse&)> done);
    engine::HttpOptions RequestOptions() const;
    bool StartService();
    void ReachService(const std::string& registration, bool started, std::chrono::steady_clock::time_point giveUp);
    void Register(const std::string& registration);
    void Unreachable();
    void Registered(const std::string& userId, const std::string& pushToken);
    void CheckInbox();
    void CheckShown();
    void Verbose(const std::string& line) const;

    DesktopPushOptions options_;
    std::string appId_;
    LogLevel logLevel_ = LogLevel::Warn;
    bool initEnded_ = false;
    bool registrationDone_ = false;
    SubscriptionState subscription_;
    PermissionState permission_;
    ReceivedHandler received_;
    OpenedHandler opened_;
    std::vector<std::function<void(const StateChanges<PermissionState>&)>> permissionObservers_;
    std::vector<std::function<void(const StateChanges<SubscriptionState>&)>> subscriptionObservers_;
    std::vector<std::function<void(const StateChanges<EmailSubscriptionState>&)>> emailObservers_;
    std::vector<IdsCallback> waitingForIds_;
    std::deque<OpenedResult> openedWaiting_;
    std::chrono::steady_clock::time_point nextInboxLook_{}, nextShownLook_{};
    long long shownSince_ = 0;  ///< the service's time at registration: reminders shown from then on
    bool shownQueryRunning_ = false;
    std::vector<std::string> heard_;  ///< reminders already handed to the received handler

    std::list<Pending> pending_;
    std::vector<std::function<void()>> later_;  ///< callbacks due at the next Poll
    std::function<void()> retry_;               ///< the next look for a service being started
    std::chrono::steady_clock::time_point retryAt_{};
};

}  // namespace services::push
