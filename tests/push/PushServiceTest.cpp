// The local push service as a player's machine runs it: a real process on a loopback port with
// its own data folder; the test holds its clock in a file and reads what it showed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "app/push/PushPayload.h"
#include "services/push/SendAfterText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PushServiceProcess.h"

using nlohmann::json;
using services::push::FormatSendAfter;
using testsupport::PushServiceProcess;

namespace {

constexpr std::time_t kStart = 1797000000;  // Friday, 11 December 2026 14:40:00 UTC

// Each test gets a new folder, clock file and service process. Time moves for the service only
// when a test rewrites the clock file, so hours pass without waiting.
class PushServiceTest : public ::testing::Test {
protected:
    // The clock file has to exist before the service starts, so that its first reading is kStart
    // and not the machine's time.
    void SetUp() override {
        ASSERT_FALSE(tmp.path.empty());
        PushServiceProcess::WriteClock(clock, kStart);
        ASSERT_TRUE(service.Start()) << service.Errors();
    }

    // Returns the new device's id, or an empty text if no answer came. It uses EXPECT because
    // ASSERT returns without a value and so cannot stand in a function that returns one.
    std::string RegisterDevice() {
        auto r = service.Post("/api/v1/devices", R"({"app_id": "0e13ec55-b340-40ea-a469-fd4bb89b21ca"})");
        EXPECT_TRUE(r && r->status == 200);
        if (!r) return "";
        json answer = json::parse(r->body);
        EXPECT_FALSE(answer["push_token"].get<std::string>().empty());
        return answer["id"];
    }
    // Pastes body in unescaped, so it must hold no quotes or backslashes. data is a piece of JSON
    // with its own leading comma; passing an empty text leaves the key out altogether.
    static std::string Reminder(const std::string& device, std::time_t at, const std::string& body = "Come back!",
                                const std::string& data = R"(, "data": {"coins": "50"})") {
        return R"({"contents": {"en": ")" + body + R"("}, "include_player_ids": [")" + device +
               R"("], "send_after": ")" + FormatSendAfter(at) + "\"" + data + "}";
    }

    // The order of these members matters: the paths are built from tmp, and service from the
    // paths. Destruction runs the other way, so the service goes before its folder.
    testsupport::TempDir tmp;
    std::string dir = tmp.path + "/push", clock = tmp.path + "/clock";
    PushServiceProcess service{dir, clock};
};

TEST_F(PushServiceTest, TheTokenIsMadeOnceAndReadableByItsUserOnly) {
    struct stat st{};
    ASSERT_EQ(::stat((dir + "/token").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(service.token.size(), 64u);
    // Copied, because the comparison after the restart needs the value from the first run.
    std::string first = service.token;
    service.Stop();
    ASSERT_TRUE(service.Start());
    EXPECT_EQ(service.token, first) << "a restart keeps the token the game already read";
}

TEST_F(PushServiceTest, OnlyPostsWithTheTokenAreTaken) {
    std::string device = RegisterDevice();
    // The wrong one has the right form and length but another value; the bare one is the right
    // token without the Bearer scheme in front.
    std::string none, wrong = "Bearer " + std::string(64, '0'), bare = service.token;
    for (const std::string* auth : {&none, &wrong, &bare}) {
        auto r = service.Post("/api/v1/notifications", Reminder(device, kStart + 3600), auth);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401) << "Authorization: " << *auth;
        auto reg = service.Post("/api/v1/devices", R"({"app_id": "x"})", auth);
        EXPECT_EQ(reg->status, 401);
    }
    // A refusal must also leave nothing behind, so the list is checked as well as the status.
    EXPECT_TRUE(service.List().empty());
    // The same reminder passes with Post's default authorization, which shows that the header and
    // not the body was refused above.
    auto r = service.Post("/api/v1/notifications", Reminder(device, kStart + 3600));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(service.List().size(), 1u);
}

TEST_F(PushServiceTest, ADeviceRegisteredAgainKeepsItsIds) {
    std::string device = RegisterDevice();
    auto again = service.Post("/api/v1/devices", R"({"app_id": "x", "device_id": ")" + device + "\"}");
    EXPECT_EQ(json::parse(again->body)["id"], device);
    // The caller's own id is not adopted when the service does not know it.
    auto unknown = service.Post("/api/v1/devices", R"({"app_id": "x", "device_id": "forgotten"})");
    EXPECT_NE(json::parse(unknown->body)["id"], "forgotten") << "an unknown id gets a fresh device";
}

TEST_F(PushServiceTest, ScheduledRemindersAreListedWithTheirUtcTimeTextAndData) {
    std::string device = RegisterDevice();
    auto r = service.Post("/api/v1/notifications", Reminder(device, kStart + 48 * 3600));
    std::string id = json::parse(r->body)["id"];
    service.Post("/api/v1/notifications", Reminder(device, kStart + 96 * 3600, "Trucks are waiting", ""));
    auto lines = service.List();
    ASSERT_EQ(lines.size(), 2u);
    // Fields are separated by tabs: id, time, text and data. 48 hours after kStart is the same
    // time of day on 13 December; the second reminder, at 96 hours, falls on the 15th and lists {}
    // for its missing data.
    EXPECT_EQ(lines[0], id + "\t2026-12-13 14:40:00 UTC\tCome back!\t{\"coins\":\"50\"}");
    EXPECT_NE(lines[1].find("\t2026-12-15 14:40:00 UTC\tTrucks are waiting\t{}"), std::string::npos) << lines[1];
}

TEST_F(PushServiceTest, HostilePayloadsAreRefusedWithAReasonAndTheServiceCarriesOn) {
    std::string device = RegisterDevice();
    // when and ids are valid parts, so a case built from them is refused for the one thing it gets
    // wrong.
    std::string when = FormatSendAfter(kStart + 60);
    std::string ids = R"("include_player_ids": [")" + device + R"("])";
    struct Case { std::string body, reason; };
    // Some dates are subtler than they look. 24 December 2026 is a Thursday, so calling it Friday
    // is refused. 30 February would roll over to 2 March, which really is a Monday, so the weekday
    // alone would not catch it. The text of 1001 bytes is one over the limit, and the 20000
    // brackets exceed 16384 bytes.
    const std::vector<Case> cases{
        {"", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": ")" + when + R"(", "url": "x"})", "unknown key \"url\""},
        {"{" + ids + R"(, "send_after": ")" + when + "\"}", "\"contents\" is missing"},
        {R"({"contents": {"en": "hi", "de": "hallo"}, )" + ids + R"(, "send_after": ")" + when + "\"}", "one text"},
        {R"({"contents": {"en": ""}, )" + ids + R"(, "send_after": ")" + when + "\"}", "1 to 1000 bytes"},
        {R"({"contents": {"en": "a\u0007b"}, )" + ids + R"(, "send_after": ")" + when + "\"}", "control characters"},
        {R"({"contents": {"en": ")" + std::string(1001, 'x') + "\"}, " + ids + R"(, "send_after": ")" + when + "\"}", "1 to 1000"},
        {R"({"contents": {"en": "hi"}, "include_player_ids": [], "send_after": ")" + when + "\"}", "exactly one"},
        {R"({"contents": {"en": "hi"}, "include_player_ids": ["a", "b"], "send_after": ")" + when + "\"}", "exactly one"},
        {R"({"contents": {"en": "hi"}, "include_player_ids": [7], "send_after": ")" + when + "\"}", "exactly one"},
        {R"({"contents": {"en": "hi"}, "include_player_ids": ["nobody"], "send_after": ")" + when + "\"}", "no device"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": 1797000000})", "must be a text"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": "2026-12-24 14:40:00"})", "not a UTC date"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": "Friday, 24 December 2026 14:40:00"})", "not a UTC date"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": "Monday, 30 February 2026 14:40:00"})", "not a UTC date"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": ")" + when + R"(", "data": {"coins": 50}})", "\"coins\" must be a text"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": ")" + when + R"(", "data": ["coins"]})", "object of at most 16"},
        {R"({"contents": {"en": "hi"}, )" + ids + R"(, "send_after": ")" + when + R"(", "data": {"a b": "1"}})", "letters, digits"},
        {std::string(20000, '['), "larger than 16 KiB"},
    };
    for (const Case& c : cases) {
        auto r = service.Post("/api/v1/notifications", c.body);
        ASSERT_TRUE(r) << "the service went away after: " << c.body.substr(0, 80);
        EXPECT_TRUE(r->status == 400 || r->status == 413) << r->status << " for " << c.body.substr(0, 80);
        // Only a 400 has its reason compared; a body over the size limit may be answered with 413,
        // whose content is not looked at.
        if (r->status == 400) {
            std::string error = json::parse(r->body)["errors"][0];
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(service.List().empty());
    // A valid reminder still goes through after all the refusals, so none of them left the service
    // unable to work.
    EXPECT_EQ(service.Post("/api/v1/notifications", Reminder(device, kStart + 60))->status, 200);
}

TEST_F(PushServiceTest, AReminderIsShownAtItsTimeAndNotBefore) {
    std::string device = RegisterDevice();
    service.Post("/api/v1/notifications", Reminder(device, kStart + 3600));
    // One second short of the due time nothing may show; at exactly 3600 the reminder counts as
    // due.
    PushServiceProcess::WriteClock(clock, kStart + 3599);
    EXPECT_TRUE(service.Shown(1, 0.5).empty());
    PushServiceProcess::WriteClock(clock, kStart + 3600);
    auto shown = service.Shown(1);
    ASSERT_EQ(shown.size(), 1u);
    json reminder = json::parse(shown[0]);
    EXPECT_EQ(reminder["body"], "Come back!");
    EXPECT_EQ(reminder["data"], json({{"coins", "50"}}));
    EXPECT_TRUE(service.List().empty()) << "a shown reminder is no longer scheduled";
}

TEST_F(PushServiceTest, AKillBetweenAcceptingAndShowingLosesNothing) {
    std::string device = RegisterDevice();
    // The reminders fall due one to five hours after kStart.
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(service.Post("/api/v1/notifications", Reminder(device, kStart + i * 3600))->status, 200);
    // SIGKILL leaves the process no chance to save on the way out, so whatever is listed next was
    // already stored when the posts were answered. The list is read here while the service is
    // down.
    service.Stop(SIGKILL);
    EXPECT_EQ(service.List().size(), 5u);
    // Off while two of them came due: both show as soon as it is back.
    PushServiceProcess::WriteClock(clock, kStart + 2 * 3600 + 30);
    // The clock now stands 30 seconds past the second hour: reminders one and two are overdue and
    // three remain scheduled.
    ASSERT_TRUE(service.Start()) << service.Errors();
    EXPECT_EQ(service.Shown(2).size(), 2u);
    EXPECT_EQ(service.List().size(), 3u);
    PushServiceProcess::WriteClock(clock, kStart + 5 * 3600);
    // The count covers what was shown before as well: two on the restart and three now. A reminder
    // shown twice would push it past five.
    EXPECT_EQ(service.Shown(5).size(), 5u);
}

TEST_F(PushServiceTest, OneServicePerDataFolder) {
    // Shares the folder with the fixture's service, which is already running, so this start has to
    // fail and say why.
    PushServiceProcess second{dir, clock};
    EXPECT_FALSE(second.Start());
    EXPECT_NE(second.Errors().find("another service already runs"), std::string::npos) << second.Errors();
}

TEST(SendAfterTextTest, TheFullEnglishUtcFormReadsBackToTheSameSecond) {
    EXPECT_EQ(FormatSendAfter(1245098730), "Monday, 15 June 2009 20:45:30");
    EXPECT_EQ(FormatSendAfter(0), "Thursday, 01 January 1970 00:00:00");
    // Goes both ways through the text for the epoch, two dates in between and the last second of
    // 2099.
    for (std::time_t t : {std::time_t{0}, std::time_t{1245098730}, kStart, std::time_t{4102444799}})
        EXPECT_EQ(services::push::ParseSendAfter(FormatSendAfter(t)), t);
    // Each text departs from the accepted form in one respect: no seconds, a small first letter, a
    // trailing space, a one-digit day, hour 24, and a weekday that does not match the date.
    for (const char* bad : {"Monday, 15 June 2009 20:45", "monday, 15 June 2009 20:45:30", "Monday, 15 June 2009 20:45:30 ",
                            "Monday, 5 June 2009 20:45:30", "Monday, 15 June 2009 24:00:00", "Tuesday, 15 June 2009 20:45:30"})
        EXPECT_FALSE(services::push::ParseSendAfter(bad)) << bad;
}

}  // namespace
