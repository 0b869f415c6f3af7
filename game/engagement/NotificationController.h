// Reminder notifications through the push service: keeps `TotalNotivationsCount` reminders
// scheduled ahead, one every `duration` hours, their texts and rewards taken in turn from the
// lists set on the scene object (the position survives restarts), and credits the coins of a
// reminder the player opens. Reached through `instance`; the menu-ad download starts it.
#pragma once
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/session/AdManager.h"
#include "services/push/PushSdk.h"

namespace game {

class NotificationController : public engine::Component {
public:
    enum class RewardType { None = 0, Coins = 1 };

    static inline engine::Ref<NotificationController> instance;
    static inline const std::string keyy = "NotificationTime";
    static inline std::time_t lasttime = 0;     ///< local send time of the last reminder scheduled
    static inline std::time_t currentTime = 0;  ///< when the current decision was made
    /// The clock ("now"); tests replace it. Empty means the system's.
    static inline std::function<std::time_t()> clock;
    static std::time_t Now();

    // Set on the scene object.
    std::vector<std::string> LocalNotifications;
    std::vector<RewardType> RewardTypeList;
    std::vector<int> RewardCoins;
    int duration = 48;  ///< h between reminders
    int TotalNotivationsCount = 1;
    // From the remote configuration.
    std::string PushAppID, GoogleProjectID;
    // The posting in progress.
    int NotificationIndex = 0;
    std::time_t nextTime = 0;
    int NoOfNotificationsToSet = 0;

    /// The built-in push application identifier of a category; empty outside the table.
    static std::string BuiltInAppId(AdManager::GameCategory category);

    void Awake() override;
    void Start() override;
    void Update() override;

    void initPushLocally();
    void initPushWithDisID(const std::string& appID, const std::string& googleId);
    void GetTimeNSetNotification();
    void SetNotification(int NotificationsCount);
    void GoToNextNotification();
    void sendTestNotification(int TimeValue);

    static void HandleNotificationReceived(const services::push::Notification& notification);
    static void HandleNotificationOpened(const services::push::OpenedResult& result);
    static void pushPermissionObserver(const services::push::StateChanges<services::push::PermissionState>& changes);
    static void pushSubscriptionObserver(const services::push::StateChanges<services::push::SubscriptionState>& changes);
    static void pushEmailSubscriptionObserver(
        const services::push::StateChanges<services::push::EmailSubscriptionState>& changes);

    /// The payload of list entry `index` for `userId`, to be sent at `sendAtUtc`.
    services::push::Payload BuildPayload(int index, const std::string& userId, std::time_t sendAtUtc) const;
    /// The stored form of a local time and its reader (none when the text is not one).
    static std::string TimeText(std::time_t t);
    static std::optional<std::time_t> ParseTimeText(const std::string& text);
    /// A "coins" value as credited: plain decimal digits, 0 to 100,000; none otherwise.
    static std::optional<int> ParseCoins(const std::string& text);

private:
    int StoredIndex() const;
};

}  // namespace game
