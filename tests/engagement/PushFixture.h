// The game's reminder controller against the real local push service: the service runs as a
// process on a loopback port, the game's desktop push SDK talks to it, and both clocks are the
// test's.
#pragma once
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/NotificationController.h"
#include "services/push/DesktopPush.h"
#include "services/push/SendAfterText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PushServiceProcess.h"

namespace testsupport {

constexpr std::time_t kNow = 1797000000;  // Friday, 11 December 2026 14:40:00 UTC
constexpr std::time_t kHour = 3600;

class PushFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::Prefs::Open(tmp.path));
        now = kNow;
        PushServiceProcess::WriteClock(clockFile, now);
        game::NotificationController::clock = [this] { return now; };
        ASSERT_TRUE(service.Start()) << service.Errors();
        InstallSdk(service.Host());
        EmptyScene();
    }
    void TearDown() override {
        game::NotificationController::clock = nullptr;
        EngineFixture::TearDown();
        services::push::PushSdk::Install(nullptr);
        engine::Prefs::Close();
    }

    void InstallSdk(const std::string& host) {
        services::push::DesktopPushOptions o;
        o.host = host;
        o.tokenFile = tmp.path + "/push/token";
        o.deviceFile = tmp.path + "/push-device.json";
        o.inboxFolder = tmp.path + "/opened-reminders";
        services::push::PushSdk::Install(std::make_unique<services::push::DesktopPush>(o));
    }

    /// A session object with the reminder controller (three entries, the middle one worth 50
    /// coins) and the coin dispatcher, as the start scene holds them.
    game::NotificationController* MakeController(int total = 1, int duration = 48) {
        auto* session = engine::SceneManager::GetActiveScene()->CreateObject("Session");
        session->AddComponent<game::CallbacksController>();
        auto* c = session->AddComponent<game::NotificationController>();
        using R = game::NotificationController::RewardType;
        c->LocalNotifications = {"Your trucks miss you!", "50 coins wait in the yard", "New dinosaurs roam the roads"};
        c->RewardTypeList = {R::None, R::Coins, R::None};
        c->RewardCoins = {0, 50, 0};
        c->TotalNotivationsCount = total;
        c->duration = duration;
        StepFrames(1);
        return c;
    }

    /// Steps frames until `done` holds, the push SDK's answers arriving in between.
    template <typename F>
    bool PumpUntil(F done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            StepFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static bool Logged(const std::string& fragment) { return engine::Log::Contains(fragment); }
    /// The decision has run its course: a run ended, or there was nothing to post.
    bool RunEnded() {
        // A run asked for 0 reminders posts one and counts down to -1.
        return engine::Log::Contains("Notification Posted Successful NotificationCount=0") ||
               engine::Log::Contains("Notification Posted Successful NotificationCount=-1") ||
               engine::Log::Contains("Notification Falied to post") || engine::Log::Contains("Error Device not recognised");
    }
    /// The send times (UTC) the service holds, in order.
    std::vector<std::string> Scheduled() {
        std::vector<std::string> times;
        for (const std::string& line : service.List()) times.push_back(line.substr(line.find('\t') + 1, 23));
        return times;
    }
    static std::string Utc(std::time_t t) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[40];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
        return buf;
    }

    TempDir tmp;
    std::string clockFile = tmp.path + "/clock";
    PushServiceProcess service{tmp.path + "/push", clockFile};
    std::time_t now = kNow;
};

}  // namespace testsupport
