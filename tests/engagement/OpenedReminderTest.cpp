// A reminder the player opens: handed to the game (to this run, or from a second start to the
// running one), it reaches the controller once the push SDK is initialised and credits its coins
// once.
#include <gtest/gtest.h>

#include "app/PushSetup.h"
#include "tests/engagement/PushFixture.h"
#include "tests/support/GameProcess.h"

using engine::Prefs;
using game::NotificationController;
using services::push::DesktopPush;
using services::push::OpenedResult;

namespace {

// Follows an opened reminder from the push SDK to the coin total, first by handing results
// straight to the SDK and then through a second process of the game. A delivered reminder is held
// until initPushWithDisID has run and reaches the controller in a later frame, so tests step or
// pump frames before they look. Credits are tied to the reminder's id, and the total in TotalCoins
// carries on through a test.
class OpenedReminderTest : public testsupport::PushFixture {
protected:
    // Builds a result without an error text. A null `data` stands for a reminder that carries no
    // additional data.
    static OpenedResult Reminder(const std::string& id, nlohmann::json data) {
        return OpenedResult{{id, "50 coins wait in the yard", std::move(data), services::push::DisplayType::Notification}, ""};
    }
    // The cast is unchecked: it needs an SDK to be installed and to be a DesktopPush.
    DesktopPush& Sdk() { return static_cast<DesktopPush&>(*services::push::PushSdk::Get()); }
};

TEST_F(OpenedReminderTest, ItWaitsForInitialisationThenCreditsItsCoinsOnceHoweverOftenOpened) {
    auto* controller = MakeController();
    Sdk().DeliverOpened(Reminder("r-1", {{"coins", "50"}}));
    testsupport::StepFrames(3);
    EXPECT_FALSE(Logged("HandleNotificationOpened")) << "not before the SDK is initialised in this run";
    controller->initPushWithDisID("test-app", "");
    testsupport::StepFrames(1);
    EXPECT_TRUE(Logged("GameControllerExample:HandleNotificationOpened: 50 coins wait in the yard"));
    EXPECT_TRUE(Logged(R"([HandleNotificationOpened] message 50 coins wait in the yard, additionalData: {"coins":"50"})"));
    EXPECT_TRUE(Logged("coinsValue=50"));
    EXPECT_TRUE(Logged("coins=50"));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 50);

    // Same text and coins, different ids: r-1 is refused as already credited and r-2 pays, so the
    // total goes from 50 to 100.
    Sdk().DeliverOpened(Reminder("r-1", {{"coins", "50"}}));
    Sdk().DeliverOpened(Reminder("r-2", {{"coins", "50"}}));
    testsupport::StepFrames(1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 100) << "the same reminder again credits nothing; another one does";
    EXPECT_TRUE(Logged("reminder r-1 was credited before"));
}

TEST_F(OpenedReminderTest, OnlyAPlainAmountUpToAHundredThousandIsCredited) {
    auto* controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    struct Case { nlohmann::json coins; int credited; };
    // Both ends of the range count: "0" and "100000" are accepted, "100001" is not. Text must be
    // digits only, so a sign, a point, an exponent, a leading space or a hex prefix credits
    // nothing, and neither does a number too long for an int. A JSON number is accepted as well as
    // text.
    const std::vector<Case> cases{{"75", 75}, {"0", 0}, {"100000", 100000}, {"100001", 0}, {"-5", 0}, {"5.5", 0},
                                  {"1e3", 0}, {" 50", 0}, {"0x10", 0}, {"", 0}, {"99999999999999999999", 0}, {50, 50}, {-50, 0}};
    int id = 0;
    for (const Case& c : cases) {
        // The total grows from case to case, so only the difference belongs to this one.
        int before = Prefs::GetInt("TotalCoins");
        // Each case needs an id of its own, or it would be refused as credited before.
        Sdk().DeliverOpened(Reminder("case-" + std::to_string(++id), {{"coins", c.coins}}));
        testsupport::StepFrames(1);
        EXPECT_EQ(Prefs::GetInt("TotalCoins") - before, c.credited) << c.coins.dump();
    }
    EXPECT_TRUE(Logged("is not an amount of 0 to 100000 coins; nothing credited"));
}

TEST_F(OpenedReminderTest, AReminderWithoutDataCreditsNothing) {
    auto* controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    Sdk().DeliverOpened(Reminder("plain", nullptr));
    testsupport::StepFrames(1);
    EXPECT_TRUE(Logged("[HandleNotificationOpened] Additional Data == null"));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0);
}

TEST_F(OpenedReminderTest, ASecondStartHandsTheReminderToTheRunningGame) {
    // Taken before the second process starts, so that process finds a game running and hands its
    // reminder over instead of starting up itself.
    ASSERT_TRUE(app::TakeGameLock(tmp.path)) << "this test is the running game";
    std::string file = tmp.path + "/reminder.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // other process reads it.
    std::ofstream(file) << R"({"id": "r-9", "body": "50 coins wait in the yard", "data": {"coins": "50"}})";
    auto second = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", tmp.path, "--open-notification", file}, tmp.path);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("the reminder went to the game already running"), std::string::npos) << second.out;

    // The controller is made only after the handover, so the reminder has to wait until the SDK is
    // initialised here too.
    auto* controller = MakeController();
    controller->initPushWithDisID("test-app", "");
    ASSERT_TRUE(PumpUntil([] { return engine::Log::Contains("coins=50"); }, 3));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 50);
    app::ReleaseGameLock();
}

TEST_F(OpenedReminderTest, AReminderFileThatIsNotOneStopsWithTheReason) {
    struct Case { std::string text, reason; };
    // Each text fails for a different reason, and the message must name it. Coins given as a
    // number are refused in a file, although the same value handed straight to the SDK is
    // credited.
    const std::vector<Case> cases{{"not json", "a reminder is {"},
                                  {R"({"id": "x", "body": "b", "url": "y"})", "unknown key \"url\""},
                                  {R"({"id": "x", "body": "b", "data": {"coins": 50}})", "short texts"},
                                  {R"({"id": "", "body": "b"})", "not plain text"}};
    for (const Case& c : cases) {
        std::string file = tmp.path + "/bad.json";
        std::ofstream(file) << c.text;
        auto r = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", tmp.path, "--open-notification", file}, tmp.path);
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // A file that cannot be read ends with the same status 2 as a malformed one, but with its own
    // message.
    auto missing = testsupport::RunProcess(DINOHAUL_EXE, {"--data-dir", tmp.path, "--open-notification", tmp.path + "/none"}, tmp.path);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the reminder"), std::string::npos);
}

}  // namespace
