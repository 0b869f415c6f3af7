// The push-notification SDK as the game uses it: the eight operations below, with every callback
// delivered on the game's main thread (from Poll(), which the game calls once a frame).
// DesktopPush talks to the local push service; tests may install a scripted stand-in.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace services::push {

enum class LogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };
enum class InFocusDisplay { None, InAppAlert, Notification };
enum class PermissionStatus { NotDetermined, Denied, Authorized };
enum class DisplayType { Notification, InAppAlert, None };

/// A payload as posted: a JSON object whose keys keep the order they were added in.
using Payload = nlohmann::ordered_json;

struct Notification {
    std::string id;    ///< the service's id of the reminder
    std::string body;
    nlohmann::json additionalData;  ///< an object, or null when the reminder carries none
    DisplayType displayType = DisplayType::Notification;
};
struct OpenedResult {
    Notification notification;
    std::string actionId;  ///< "" for the notification's default action
};

struct PermissionState { PermissionStatus status = PermissionStatus::NotDetermined; };
struct SubscriptionState {
    bool subscribed = false;
    std::string userId;
    std::string pushToken;
};
struct EmailSubscriptionState {
    std::string emailUserId;
    std::string emailAddress;
};
template <typename State>
struct StateChanges {
    State from, to;
};
struct PermissionSubscriptionState {
    PermissionState permissionStatus;
    SubscriptionState subscriptionStatus;
};

class PushSdk {
public:
    using ReceivedHandler = std::function<void(const Notification&)>;
    using OpenedHandler = std::function<void(const OpenedResult&)>;
    using IdsCallback = std::function<void(const std::string& userId, const std::optional<std::string>& pushToken)>;
    using ResponseCallback = std::function<void(const nlohmann::json& response)>;

    virtual ~PushSdk() = default;

    // 1. Log levels.
    virtual void SetLogLevel(LogLevel deviceLog, LogLevel visualAlerts) = 0;
    // 2. Initialisation: StartInit, the two handlers, EndInit.
    virtual void StartInit(const std::string& appId, const std::string& senderId) = 0;
    virtual void HandleNotificationReceived(ReceivedHandler handler) = 0;
    virtual void HandleNotificationOpened(OpenedHandler handler) = 0;
    virtual void EndInit() = 0;
    // 3. How a reminder arriving while the game is in front shows.
    virtual void SetInFocusDisplaying(InFocusDisplay display) = 0;
    // 4. Observers.
    virtual void AddPermissionObserver(std::function<void(const StateChanges<PermissionState>&)>) = 0;
    virtual void AddSubscriptionObserver(std::function<void(const StateChanges<SubscriptionState>&)>) = 0;
    virtual void AddEmailSubscriptionObserver(std::function<void(const StateChanges<EmailSubscriptionState>&)>) = 0;
    // 5. The state now.
    virtual PermissionSubscriptionState GetPermissionSubscriptionState() = 0;
    // 6. This device's ids; the token is absent while the device is not registered.
    virtual void IdsAvailable(IdsCallback callback) = 0;
    // 7. Posts a payload to the service.
    virtual void PostNotification(const Payload& payload, ResponseCallback onSuccess, ResponseCallback onFailure) = 0;
    // 8. Takes the game's notifications off the screen.
    virtual void ClearNotifications() = 0;

    /// Delivers the callbacks that are due; the game calls it once a frame on its main thread.
    virtual void Poll() {}

    /// The SDK the game uses; none until one is installed.
    static PushSdk* Get();
    static void Install(std::unique_ptr<PushSdk> sdk);
};

}  // namespace services::push
