// Keeping reminders scheduled ahead through the real push service, with the clock stepped by
// the test: the decision at each start, the posting chain, what is stored, what the service holds.
#include <gtest/gtest.h>

#include <set>

#include "tests/engagement/PushFixture.h"

using engine::Prefs;
using game::NotificationController;
using testsupport::kHour;
using testsupport::kNow;

namespace {

// Runs the reminder controller against a real push service process, with both sides on a clock the
// test sets. A test makes a controller, initialises it, pumps until the run has ended, then
// compares the times the service holds with the prefs. The stored NotificationTime links one start
// to the next: it tells the controller how far ahead reminders already reach. Times are written as
// offsets from kNow, so the expected values are plain sums of hours.
class NotificationSchedulingTest : public testsupport::PushFixture {
protected:
    /// A later start of the game `hoursLater` after the first: a fresh controller decides again.
    void StartAgain(double hoursLater, int total = 1) {
        // Later log checks must see only this start, not lines left by an earlier one.
        engine::Log::ClearCaptured();
        engine::Engine::Reset();
        EmptyScene();
        // The hours count from kNow, not from the previous start: StartAgain(10) followed by
        // StartAgain(49) puts the second one 39 hours after the first.
        now = kNow + static_cast<std::time_t>(hoursLater * kHour);
        // The game reads `now` and the service reads the clock file, so both have to move
        // together, before the controller decides.
        testsupport::PushServiceProcess::WriteClock(clockFile, now);
        controller = MakeController(total);
        controller->initPushWithDisID("test-app", "");
    }
    NotificationController* controller = nullptr;
};

TEST_F(NotificationSchedulingTest, TheFirstStartPostsOneReminderTwoDaysAheadAndStartsBeforeThenPostNothing) {
    controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    EXPECT_EQ(Prefs::GetString("firstTime"), "false");
    EXPECT_EQ(Prefs::GetString("NotificationTime"), NotificationController::TimeText(kNow)) << "stored at once";
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); })) << service.Errors();
    EXPECT_TRUE(Logged("--------------- GetTimeNSetNotifications for firstTime"));
    EXPECT_EQ(Scheduled(), std::vector<std::string>{Utc(kNow + 48 * kHour)});
    EXPECT_EQ(Prefs::GetString("NotificationTime"), NotificationController::TimeText(kNow + 48 * kHour));

    StartAgain(10);
    // The condition is never true, so this pumps for the full 0.3 seconds and gives an unwanted
    // post time to show itself.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(Logged("Notification Posted Successful")) << "the pending reminder is at most one interval ahead";
    // The reminder is due at hour 48 and this start is at hour 10, which leaves 38 hours: one day
    // and 14 hours. The log shows only the hours part.
    EXPECT_TRUE(Logged("hours=14"));
    EXPECT_EQ(Scheduled().size(), 1u);

    // Hour 49 is past the reminder due at hour 48, so the controller posts again, at 49 + 48 = 97.
    // The old reminder is no longer among the scheduled ones.
    StartAgain(49);
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    EXPECT_EQ(Scheduled(), std::vector<std::string>{Utc(kNow + 97 * kHour)}) << "48 hours after that start";
}

TEST_F(NotificationSchedulingTest, TheStoredTimeDecidesHowManyAreAddedAndWhen) {
    struct Case {
        double storedHoursAhead;
        std::vector<double> postedHoursAhead;  ///< from the decision
        double storedAfter;
    };
    // With time left, one reminder goes 48 hours after the stored time, counted in whole hours:
    // 120 + 48 = 168, and 60.5 loses its half hour to give 60 + 48 = 108. With none left, all
    // three are posted, 48 hours apart from now. The stored time ends up as that of the last one
    // posted.
    const std::vector<Case> cases{
        {120, {168}, 168},          // r = 120, extraTime 24, n = 0 (one is posted all the same)
        {60.5, {108}, 108},         // r = 60, extraTime 36, n = 1
        {0, {48, 96, 144}, 144},    // exactly now counts as passed
        {-5, {48, 96, 144}, 144},   // passed while the game was not started
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedHoursAhead);
        // Each case needs a clean game, prefs folder, service store and device registration, or
        // reminders from the row before would be counted in this one.
        engine::Engine::Reset();
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(tmp.path + "/player" + std::to_string(++run)));
        EmptyScene();
        // The service has to be stopped before its database is removed, and started again before
        // the SDK is pointed at its host.
        service.Stop();
        std::filesystem::remove(tmp.path + "/push/reminders.db");
        std::filesystem::remove(tmp.path + "/push-device.json");
        ASSERT_TRUE(service.Start());
        InstallSdk(service.Host());
        engine::Log::ClearCaptured();
        now = kNow;
        // Marks the game as started before, so the controller goes by the stored time and not by
        // the first-start path.
        Prefs::SetString("firstTime", "false");
        Prefs::SetString("NotificationTime",
                         NotificationController::TimeText(kNow + static_cast<std::time_t>(c.storedHoursAhead * kHour)));
        controller = MakeController(3);
        controller->initPushWithDisID("test-app", "");
        ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
        std::vector<std::string> expected;
        for (double h : c.postedHoursAhead) expected.push_back(Utc(kNow + static_cast<std::time_t>(h * kHour)));
        EXPECT_EQ(Scheduled(), expected);
        EXPECT_EQ(Prefs::GetString("NotificationTime"),
                  NotificationController::TimeText(kNow + static_cast<std::time_t>(c.storedAfter * kHour)));
    }
}

TEST_F(NotificationSchedulingTest, WithoutAPushTokenNothingIsPostedOrStored) {
    InstallSdk("http://127.0.0.1:1");  // nothing listens there
    Prefs::SetString("firstTime", "false");
    // A time five hours past would normally lead to a post, so the unchanged value shows that the
    // missing token stops the run before anything is stored.
    std::string stored = NotificationController::TimeText(kNow - 5 * kHour);
    Prefs::SetString("NotificationTime", stored);
    controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    EXPECT_TRUE(Logged("Error Device not recognised"));
    EXPECT_EQ(Prefs::GetString("NotificationTime"), stored);
    EXPECT_EQ(Prefs::GetInt("LastUsedNotificationID"), 0);
}

TEST_F(NotificationSchedulingTest, ARejectedPostStoresTheDecisionsTimeAndKeepsTheListPosition) {
    // Three reminders are wanted, but the first is refused and none follows it: a failed post ends
    // the chain.
    controller = MakeController(3);
    controller->LocalNotifications[0] = "";  // the service refuses an empty reminder
    controller->initPushWithDisID("test-app", "");
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    EXPECT_TRUE(Logged("Notification Falied to post"));
    EXPECT_TRUE(Scheduled().empty());
    // The decision stores the current time at once and only a successful post moves it on, so
    // after a refusal it stays at kNow.
    EXPECT_EQ(Prefs::GetString("NotificationTime"), NotificationController::TimeText(kNow));
    EXPECT_EQ(Prefs::GetInt("LastUsedNotificationID"), 0);
}

TEST_F(NotificationSchedulingTest, EntriesAreUsedInTurnAndWrapAroundAndAStrayPositionStartsAgain) {
    controller = MakeController(4);
    // Position 7 is out of range and counts as 0. Four posts then use entries 0, 1, 2 and 0, which
    // leaves 1 as the next position.
    Prefs::SetInt("LastUsedNotificationID", 7);  // beyond the three entries
    controller->initPushWithDisID("test-app", "");
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    auto lines = service.List();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\tYour trucks miss you!\t{}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\t50 coins wait in the yard\t{\"coins\":\"50\"}"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\tNew dinosaurs roam the roads\t{}"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\tYour trucks miss you!\t{}"), std::string::npos) << "after the last entry comes entry 0";
    EXPECT_EQ(Prefs::GetInt("LastUsedNotificationID"), 1);
}

TEST_F(NotificationSchedulingTest, ThePayloadKeepsItsKeyOrderAndTheEnglishUtcDate) {
    controller = MakeController();
    // The dumped text is compared whole, so the order of the keys counts. Entry 1 carries coins
    // and gets a "data" object in front; entry 0 has none and the key is left out altogether.
    EXPECT_EQ(controller->BuildPayload(1, "dev-1", 1245098730).dump(),
              R"({"data":{"coins":"50"},"contents":{"en":"50 coins wait in the yard"},)"
              R"("include_player_ids":["dev-1"],"send_after":"Monday, 15 June 2009 20:45:30"})");
    EXPECT_EQ(controller->BuildPayload(0, "dev-1", 1245098730).dump(),
              R"({"contents":{"en":"Your trucks miss you!"},"include_player_ids":["dev-1"],)"
              R"("send_after":"Monday, 15 June 2009 20:45:30"})");
}

TEST_F(NotificationSchedulingTest, ATestReminderArrivesSecondsFromNowMovesTheListOnAndReachesTheRunningGame) {
    controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    // The start's own reminder must be finished first. It uses entry 0 and moves the position to
    // 1, so the test reminder below takes entry 1, the one with coins, and leaves 2.
    ASSERT_TRUE(PumpUntil([&] { return RunEnded(); }));
    std::string stored = Prefs::GetString("NotificationTime");
    controller->sendTestNotification(30);
    ASSERT_TRUE(PumpUntil([] { return engine::Log::Contains("GameControllerExample Notification Posted Successful"); }));
    // Thirty seconds ahead comes before the start's reminder at 48 hours, so the test reminder
    // stands first.
    EXPECT_EQ(Scheduled().front(), Utc(kNow + 30));
    EXPECT_EQ(Prefs::GetInt("LastUsedNotificationID"), 2);
    // A test reminder moves the list position but not the stored time, so it does not disturb the
    // regular schedule.
    EXPECT_EQ(Prefs::GetString("NotificationTime"), stored);
    // Delivered at its time by the service.
    testsupport::PushServiceProcess::WriteClock(clockFile, kNow + 30);
    ASSERT_EQ(service.Shown(1).size(), 1u);
    EXPECT_NE(service.Shown()[0].find("50 coins wait in the yard"), std::string::npos);
    // The running game hears of it, once, and credits nothing for it.
    ASSERT_TRUE(PumpUntil([] { return engine::Log::Contains("GameControllerExample:HandleNotificationReceived: 50 coins wait in the yard"); }));
    EXPECT_TRUE(Logged(R"([HandleNotificationReceived] message 50 coins wait in the yard, additionalData: {"coins":"50"})"));
    // Pumps another 1.5 seconds after the first delivery, so that a repeated one would be counted
    // below.
    PumpUntil([] { return false; }, 1.5);
    int heard = 0;
    // Adds 1 for each line that starts with the prefix; the bracketed line with the same word in
    // it does not count.
    for (const auto& line : engine::Log::Captured()) heard += line.text.rfind("GameControllerExample:HandleNotificationReceived", 0) == 0;
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0);
}

TEST_F(NotificationSchedulingTest, TheBuiltInIdentifiersFollowTheCategory) {
    using C = game::AdManager::GameCategory;
    std::set<std::string> distinct;
    for (C c : {C::Driving, C::Simulation, C::Action, C::Racing, C::Casual, C::Tapping, C::Match3, C::Other}) {
        std::string id = NotificationController::BuiltInAppId(c);
        EXPECT_EQ(id.size(), 36u);
        distinct.insert(id);
    }
    // Eight categories give six identifiers. Action and Other share one, so one more is shared
    // among the rest.
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(NotificationController::BuiltInAppId(C::Action), NotificationController::BuiltInAppId(C::Other));
    // 9 is not one of the categories, and an unknown value gives an empty identifier.
    EXPECT_EQ(NotificationController::BuiltInAppId(static_cast<C>(9)), "");
}

}  // namespace
