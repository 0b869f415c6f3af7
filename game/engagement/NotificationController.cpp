/*
 * Keeps reminders scheduled through the push SDK and credits coins when one is opened.
 * Initialisation picks an application identifier, registers the handlers and ends in
 * GetTimeNSetNotification, which compares the stored time of the last reminder with now to decide
 * how many to post. SetNotification then posts them one by one, each success starting the next.
 * The static lasttime and currentTime carry the schedule along that chain, so they must be set
 * before it starts.
 */
#include "game/engagement/NotificationController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/ads/CallbacksController.h"
#include "services/push/SendAfterText.h"

using engine::Log;
using engine::Prefs;
using engine::Str;
using services::push::PushSdk;

namespace game {

namespace {

// Opened reminders already credited, newest last; a few hundred are plenty to catch repeats.
const std::string creditedKey = "CreditedNotificationIDs";
constexpr size_t creditedKept = 200;

// A span of time as days.hours:minutes:seconds, for the log.
std::string SpanText(long long seconds) {
    const char* sign = seconds < 0 ? "-" : "";
    // The sign is taken off first so that the remainders below stay positive: -90 s prints as
    // -0.00:01:30, and 183845 s as 2.03:04:05.
    long long s = std::llabs(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld:%02lld:%02lld", sign, s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
    return buffer;
}

const char* Bool(bool b) { return b ? "True" : "False"; }

const char* StatusName(services::push::PermissionStatus s) {
    switch (s) {
        case services::push::PermissionStatus::NotDetermined: return "NotDetermined";
        case services::push::PermissionStatus::Denied: return "Denied";
        case services::push::PermissionStatus::Authorized: return "Authorized";
    }
    return "Unknown";
}

}  // namespace

std::time_t NotificationController::Now() { return clock ? clock() : std::time(nullptr); }

std::string NotificationController::BuiltInAppId(AdManager::GameCategory category) {
    using C = AdManager::GameCategory;
    switch (category) {
        case C::Driving: return "0e13ec55-b340-40ea-a469-fd4bb89b21ca";
        case C::Simulation: return "fd1b60e6-20a4-4219-9c65-d6d8af0a126b";
        case C::Racing: return "1be7dabf-99d3-496d-8bf6-9e36505a4917";
        case C::Casual: return "886cafc0-e6de-446d-91fc-d0710afe0f12";
        case C::Match3: return "ac23c1f9-ff61-4b4c-91bc-2219e5cb99df";
        // These three categories share one identifier.
        case C::Action:
        case C::Tapping:
        case C::Other: return "d6dc525c-50ce-441d-8424-ece8fe0429b8";
    }
    // Reached for a value outside the enumeration; initPushLocally then starts nothing.
    return "";
}

// The text holds local wall-clock time without a zone. If the device changes zone between writing
// and reading, the same text stands for a different moment.
std::string NotificationController::TimeText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

std::optional<std::time_t> NotificationController::ParseTimeText(const std::string& text) {
    std::tm local{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &local);
    // strptime returns the first character it did not read, so anything left after the seconds
    // makes the text invalid.
    if (!end || *end != '\0') return std::nullopt;
    // Lets mktime work out whether daylight saving applies on that date. The zero from the
    // initialiser would claim standard time and shift summer times.
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

std::optional<int> NotificationController::ParseCoins(const std::string& text) {
    // Six digits at most keep stoi within range, so it cannot throw. "000100" gives 100, "-5" and
    // "1.5" are refused here, and "999999" passes this test but fails the limit below.
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int coins = std::stoi(text);
    if (coins > 100000) return std::nullopt;
    return coins;
}

void NotificationController::Awake() { instance = this; }

void NotificationController::Start() {
    if (PushSdk* sdk = PushSdk::Get()) sdk->SetLogLevel(services::push::LogLevel::Verbose, services::push::LogLevel::None);
    Log::Info("-------------- DateNow=" + TimeText(Now()));
}

void NotificationController::Update() {
    if (PushSdk* sdk = PushSdk::Get()) sdk->Poll();
}

void NotificationController::initPushLocally() {
    // An identifier from the remote configuration wins over the built-in table.
    if (!PushAppID.empty()) {
        initPushWithDisID(PushAppID, GoogleProjectID);
        return;
    }
    // Without an AdManager the Driving identifier is used.
    AdManager::GameCategory category = AdManager::instance ? AdManager::instance->Game_Category : AdManager::GameCategory::Driving;
    std::string builtIn = BuiltInAppId(category);
    if (builtIn.empty()) {
        Log::Warning("------- initPushLocally: no push application identifier for this category");
        return;
    }
    initPushWithDisID(builtIn, "");
}

void NotificationController::initPushWithDisID(const std::string& appID, const std::string&) {
    PushSdk* sdk = PushSdk::Get();
    if (!sdk) {
        Log::Warning("------- initPushWithDisID: no push SDK in this build; reminders are off");
        return;
    }
    sdk->StartInit(appID, "");
    // The handlers and observers are static functions, so the SDK holds no pointer to this
    // component through them. They are set before EndInit so that they are in place when
    // initialisation completes.
    sdk->HandleNotificationReceived(&NotificationController::HandleNotificationReceived);
    sdk->HandleNotificationOpened(&NotificationController::HandleNotificationOpened);
    sdk->EndInit();
    sdk->SetInFocusDisplaying(services::push::InFocusDisplay::Notification);
    sdk->AddPermissionObserver(&NotificationController::pushPermissionObserver);
    sdk->AddSubscriptionObserver(&NotificationController::pushSubscriptionObserver);
    sdk->AddEmailSubscriptionObserver(&NotificationController::pushEmailSubscriptionObserver);
    services::push::PermissionSubscriptionState state = sdk->GetPermissionSubscriptionState();
    Log::Info(Str("pushState.subscriptionStatus.subscribed : ", Bool(state.subscriptionStatus.subscribed)));
    Log::Info("pushState.subscriptionStatus.userId : " + state.subscriptionStatus.userId);
    // Comes last because scheduling asks the SDK for the user's ids.
    GetTimeNSetNotification();
}

// Chooses between a full run from now, a top-up behind reminders still ahead, and doing nothing.
// The choice rests on how many hours remain until the last reminder scheduled.
void NotificationController::GetTimeNSetNotification() {
    if (!Prefs::HasKey("firstTime")) {
        Log::Info("--------------- GetTimeNSetNotifications for firstTime");
        Prefs::SetString("firstTime", "false");
        NoOfNotificationsToSet = TotalNotivationsCount;
        // Both times start at now, so the first reminder falls one interval ahead: with 48 h and
        // three reminders they go out after 48, 96 and 144 h.
        lasttime = currentTime = Now();
        SetNotification(NoOfNotificationsToSet);
        // If the posts finish in later callbacks, this stores the present time for the moment, and
        // the end of the chain overwrites it. Should the chain never run, the next start finds a
        // time that has passed and schedules a full run.
        Prefs::SetString(keyy, TimeText(lasttime));
        return;
    }
    currentTime = Now();
    std::optional<std::time_t> stored = ParseTimeText(Prefs::GetString(keyy, ""));
    if (!stored) {
        // An unreadable stored time is treated as one that has passed: a fresh run starts now.
        Log::Warning("------- GetTimeNSetNotification: the stored reminder time cannot be read; starting afresh");
        stored = currentTime;
    }
    // Positive while the last reminder is still ahead, negative once its time has passed.
    long long diffSeconds = static_cast<long long>(*stored - currentTime);
    double hours = diffSeconds / 3600.0;
    Log::Info(Str("hours=", (std::llabs(diffSeconds) / 3600 % 24) * (diffSeconds < 0 ? -1 : 1)));
    Log::Info(Str("--------GetNSetNotifications diff=", SpanText(diffSeconds), "::hours=", hours));
    lasttime = *stored;
    // More than one interval remains. The duration test also keeps the divisions and remainders in
    // this branch from dividing by zero.
    if (duration > 0 && hours / duration > 1) {
        // Halves go to the even neighbour (the default rounding mode).
        long long r = std::llrint(hours);
        // The hours missing to the next whole interval: with 48 h between reminders and 60 h left,
        // 60 % 48 is 12, so 36.
        int extraTime = r % duration == 0 ? 0 : duration - static_cast<int>(r % duration);
        Log::Info(Str("extraTime=", extraTime));
        // How many whole intervals still fit between the last reminder and the end of the plan.
        // For three reminders at 48 h with 60 h left, (144 - 60) / 48 gives 1.
        int n = (duration * TotalNotivationsCount - static_cast<int>(std::trunc(hours))) / duration;
        // The quotient turns negative when the stored time lies far beyond the plan: one reminder
        // at 48 h with 100 h left gives -1, which becomes 0.
        n = std::clamp(n, 0, TotalNotivationsCount);
        NoOfNotificationsToSet = n;
        Log::Info(Str("Notification setCount 22222=", n));
        // Rebuilds the last send time in whole hours from now, as the base for the next post. In
        // the example, 48 * (3 - 1) - 36 is 60 h, so the added reminder goes out at 108 h.
        lasttime = currentTime + static_cast<std::time_t>(duration * (TotalNotivationsCount - n) - extraTime) * 3600;
        SetNotification(n);
    } else if (hours > 0) {
        // The last reminder is still pending and at most one interval ahead.
    } else {
        // The last reminder's time has come or gone, so a full run begins at now; missed intervals
        // are not made up.
        NoOfNotificationsToSet = TotalNotivationsCount;
        lasttime = currentTime = Now();
        SetNotification(TotalNotivationsCount);
    }
}

int NotificationController::StoredIndex() const {
    // The position is read from the preferences each time, which is what lets the rotation go on
    // after a restart. With an empty text list the result is 0.
    int index = Prefs::GetInt("LastUsedNotificationID", 0);
    // A position beyond the current lists (they may have been shortened) starts again at 0.
    if (index < 0 || index >= static_cast<int>(LocalNotifications.size())) index = 0;
    return index;
}

services::push::Payload NotificationController::BuildPayload(int index, const std::string& userId,
                                                             std::time_t sendAtUtc) const {
    services::push::Payload payload = services::push::Payload::object();
    const size_t i = static_cast<size_t>(index);
    // The lists run in parallel but may differ in length, so each is checked. A reminder without a
    // coin entry carries no "data". The amount is sent as text, the form ParseCoins reads when the
    // reminder is opened.
    if (i < RewardTypeList.size() && RewardTypeList[i] == RewardType::Coins && i < RewardCoins.size())
        payload["data"] = {{"coins", std::to_string(RewardCoins[i])}};
    payload["contents"] = {{"en", i < LocalNotifications.size() ? LocalNotifications[i] : std::string()}};
    payload["include_player_ids"] = services::push::Payload::array({userId});
    payload["send_after"] = services::push::FormatSendAfter(sendAtUtc);
    return payload;
}

// Posts one reminder and lets its success callback call this method again with one fewer. Posting
// in sequence matters because each step builds on the list position and lasttime that the previous
// one left behind.
void NotificationController::SetNotification(int NotificationsCount) {
    PushSdk* sdk = PushSdk::Get();
    if (!sdk) return;
    // The SDK may answer after the component is gone, so the callbacks hold a Ref and test it
    // before use.
    engine::Ref<NotificationController> self = this;
    sdk->IdsAvailable([self, NotificationsCount](const std::string& userId, const std::optional<std::string>& pushToken) {
        if (!self) return;
        NotificationController& c = *self;
        // Without a push token nothing is posted, and the stored time stays as the caller left it.
        if (!pushToken) {
            Log::Info("Error Device not recognised");
            return;
        }
        c.nextTime = lasttime + static_cast<std::time_t>(c.duration) * 3600;
        double offset = static_cast<double>(c.nextTime - currentTime) / 3600.0;
        Log::Info(Str("SetNotification nextTime=", offset, ":::tm=", offset));
        c.NotificationIndex = c.StoredIndex();
        // The offset is measured from the moment of the decision but added to the current time, so
        // a reply that comes 5 s later moves the send time by 5 s. It also keeps lasttime out of
        // the payload as an absolute time.
        auto payload = c.BuildPayload(c.NotificationIndex, userId, Now() + static_cast<std::time_t>(std::llround(offset * 3600)));
        PushSdk* push = PushSdk::Get();
        if (!push) return;
        push->PostNotification(
            payload,
            [self, NotificationsCount](const nlohmann::json&) {
                if (!self) return;
                // Saves the next position first, since the following round reads it back through
                // StoredIndex; otherwise it would repeat the same text.
                self->GoToNextNotification();
                // Moves the base on only after a successful post, so the next reminder lands one
                // interval later.
                lasttime = self->nextTime;
                int left = NotificationsCount - 1;
                Log::Info(Str("Notification Posted Successful NotificationCount=", left));
                // A run of three logs 2, 1 and 0, and the send time of the third is what gets
                // stored.
                if (left > 0) self->SetNotification(left);
                else Prefs::SetString(keyy, TimeText(lasttime));
            },
            [](const nlohmann::json&) {
                Log::Info("Notification Falied to post");
                // A failure ends the chain. lasttime still belongs to the last successful post, or
                // to the starting base if there was none, so the next start plans from there.
                Prefs::SetString(keyy, TimeText(lasttime));
            });
    });
}

void NotificationController::GoToNextNotification() {
    ++NotificationIndex;
    // Wraps to the first text after the last.
    if (NotificationIndex >= static_cast<int>(LocalNotifications.size())) NotificationIndex = 0;
    Prefs::SetInt("LastUsedNotificationID", NotificationIndex);
}

// Posts a single reminder TimeValue seconds from now. It leaves lasttime and the stored time
// alone, but a successful post does advance the text position shared with the regular reminders.
void NotificationController::sendTestNotification(int TimeValue) {
    Log::Info("sendTestNotification");
    PushSdk* sdk = PushSdk::Get();
    if (!sdk) return;
    engine::Ref<NotificationController> self = this;
    sdk->IdsAvailable([self, TimeValue](const std::string& userId, const std::optional<std::string>& pushToken) {
        if (!self) return;
        if (!pushToken) {
            Log::Info("Error Device not recognised");
            return;
        }
        self->NotificationIndex = self->StoredIndex();
        auto payload = self->BuildPayload(self->NotificationIndex, userId, Now() + TimeValue);
        if (PushSdk* push = PushSdk::Get())
            push->PostNotification(
                payload,
                [self](const nlohmann::json&) {
                    Log::Info("GameControllerExample Notification Posted Successful");
                    if (self) self->GoToNextNotification();
                },
                [](const nlohmann::json&) { Log::Info("Notification Falied to post"); });
    });
}

void NotificationController::HandleNotificationReceived(const services::push::Notification& n) {
    Log::Info("GameControllerExample:HandleNotificationReceived: " + n.body);
    Log::Info(Str("displayType: ", static_cast<int>(n.displayType)));
    if (n.additionalData.is_object())
        Log::Info("[HandleNotificationReceived] message " + n.body + ", additionalData: " + n.additionalData.dump());
    else
        Log::Info("[HandleNotificationReceived] Additional Data == null");
}

void NotificationController::HandleNotificationOpened(const services::push::OpenedResult& result) {
    const services::push::Notification& n = result.notification;
    Log::Info("GameControllerExample:HandleNotificationOpened: " + n.body);
    if (n.additionalData.is_object() && !n.additionalData.empty()) {
        Log::Info("[HandleNotificationOpened] message " + n.body + ", additionalData: " + n.additionalData.dump());
        if (n.additionalData.contains("coins")) {
            const auto& value = n.additionalData["coins"];
            // Accepts the amount as text or as a JSON number: 50 becomes "50", while 1.5 becomes
            // "1.5" and is then refused by ParseCoins.
            std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            Log::Info("coinsValue=" + text);
            // Coins are credited once per reminder, however often it is opened, and only a
            // plain amount of 0 to 100,000 counts.
            nlohmann::json credited = nlohmann::json::parse(Prefs::GetString(creditedKey, "[]"), nullptr, false);
            // Parsing runs with exceptions off, so damaged text yields a discarded value, which is
            // no array and is replaced by an empty list.
            if (!credited.is_array()) credited = nlohmann::json::array();
            std::optional<int> coins = ParseCoins(text);
            bool already = !n.id.empty() && std::find(credited.begin(), credited.end(), n.id) != credited.end();
            if (!coins) {
                Log::Warning("------- HandleNotificationOpened: \"" + text + "\" is not an amount of 0 to 100000 coins; nothing credited");
            } else if (already) {
                Log::Info("------- HandleNotificationOpened: reminder " + n.id + " was credited before");
            } else {
                if (!n.id.empty()) {
                    // The id is recorded and saved before the coins are added, so an interruption
                    // between the two cannot lead to a second credit. When the list outgrows its
                    // limit, the oldest ids are dropped from the front.
                    credited.push_back(n.id);
                    while (credited.size() > creditedKept) credited.erase(credited.begin());
                    Prefs::SetString(creditedKey, credited.dump());
                }
                if (CallbacksController::instance)
                    CallbacksController::instance->AddCoins(*coins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::Coins);
                Log::Info(Str("coins=", *coins));
            }
        }
    } else {
        Log::Info("[HandleNotificationOpened] Additional Data == null");
    }
    // Runs whatever the reminder carried, credited or not.
    if (PushSdk* sdk = PushSdk::Get()) sdk->ClearNotifications();
}

void NotificationController::pushPermissionObserver(const services::push::StateChanges<services::push::PermissionState>& c) {
    Log::Info(Str("PERMISSION stateChanges.from.status: ", StatusName(c.from.status)));
    Log::Info(Str("PERMISSION stateChanges.to.status: ", StatusName(c.to.status)));
}

void NotificationController::pushSubscriptionObserver(const services::push::StateChanges<services::push::SubscriptionState>& c) {
    Log::Info(Str("SUBSCRIPTION stateChanges: from ", c.from.userId, " (", Bool(c.from.subscribed), ") to ", c.to.userId,
                  " (", Bool(c.to.subscribed), ")"));
    Log::Info("SUBSCRIPTION stateChanges.to.userId: " + c.to.userId);
    Log::Info(Str("SUBSCRIPTION stateChanges.to.subscribed: ", Bool(c.to.subscribed)));
}

void NotificationController::pushEmailSubscriptionObserver(
    const services::push::StateChanges<services::push::EmailSubscriptionState>& c) {
    Log::Info("EMAIL stateChanges.from.status: " + c.from.emailUserId + ", " + c.from.emailAddress);
    Log::Info("EMAIL stateChanges.to.status: " + c.to.emailUserId + ", " + c.to.emailAddress);
}

}  // namespace game
