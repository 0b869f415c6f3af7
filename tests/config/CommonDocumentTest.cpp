// The common configuration document, fetched from a real server on 127.0.0.1 at start: what it
// sets, in order, and where a fault stops the reading.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/config/XMLReader.h"
#include "game/engagement/NotificationController.h"
#include "tests/config/RemoteConfigFixture.h"

using game::AdManager;
using game::NotificationController;

namespace {

/// The document without one of its elements.
std::string Without(std::string document, const std::string& element) {
    // Cuts from the element's opening "<" through the next "/>", so it suits self-closing elements
    // only. The element must be present: otherwise find yields npos and erase throws
    // std::out_of_range. The name is matched as a prefix, so the first element whose name begins
    // with it is the one removed.
    const size_t from = document.find("<" + element);
    document.erase(from, document.find("/>", from) + 2 - from);
    return document;
}

// Each test serves one version of the document, lets the game fetch and read it, and inspects the
// AdManager and NotificationController that result. A freshly constructed AdManager supplies the
// defaults against which untouched values are compared.
class CommonDocumentTest : public testsupport::RemoteConfigFixture {
protected:
    /// Starts the game (a later start) and waits until the document was read or refused. With
    /// `started`, the run was already launched (its components start on the first frame).
    void StartWith(const std::string& document, bool started = false) {
        // The document and the gift flag must be in place before the first frame runs, because the
        // game fetches its configuration at start.
        Put("/ads2018/allcomman.xml", document);
        GiftAlreadyTaken();
        if (!started) Start();
        // Any one of three log lines ends the wait: the reading began, the text did not parse, or
        // the download failed.
        ASSERT_TRUE(RunUntil([] {
            // (No menu-ad document is served here: only the common one can parse.)
            return Logged("---------- ReadingXmlData") || Logged("Error loading") || Logged("allcomman.xml failed");
        })) << "the reader never finished";
        // The reading is one step; a further frame lets any picture chain it started move on.
        testsupport::StepFrames(1);
    }
};

TEST_F(CommonDocumentTest, EveryValueIsAppliedAndTheRotationsRestart) {
    StartWith(Common({}, R"(<Notification pushids="app-77_proj-42"/>)"));
    AdManager& ad = Ad();
    EXPECT_EQ(ad.RatingPopInLevels, (std::vector<int>{3, 7}));
    EXPECT_EQ(ad.SharingPopInLevels, (std::vector<int>{5}));
    EXPECT_EQ(ad.RateCoins, 250);
    EXPECT_EQ(ad.ShareCoins, 150);
    EXPECT_EQ(ad.RotationAdsList, (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(ad.RotationVideoAdsList, (std::vector<int>{3, 2}));
    EXPECT_EQ(ad.AdIndexAtRAdsList, 0) << "the rotation restarts on network 2";
    EXPECT_EQ(ad.RateDesc, "Rate us");
    EXPECT_EQ(ad.ShareDesc, "Share us");
    EXPECT_FLOAT_EQ(ad.LcAdDelay, 1.5f);
    EXPECT_FLOAT_EQ(ad.LfAdDelay, 2);
    EXPECT_FLOAT_EQ(ad.PreLfAdDelay, 0.25f);
    EXPECT_FLOAT_EQ(ad.LsAdDelay, 3);
    EXPECT_EQ(ad.AdDelay, 45);
    // The last-shown time is the negated interval, 45 giving -45, so it follows from the AdDelay
    // just read and has no attribute of its own.
    EXPECT_FLOAT_EQ(ad.LastAdShownTime, -45) << "the interval starts afresh";
    EXPECT_EQ(ad.ShareUrl, "https://dinohaul.example/s");
    // Six switches exist. The document's values 1, 2 and 3 replace the first three, while 4, 0 and
    // 6 are what the component already held.
    EXPECT_EQ(ad.AdInPages, (std::vector<int>{1, 2, 3, 4, 0, 6})) << "three values leave the last three switches";
    // The pushids value is split at its underscore; the hyphens stay part of each identifier.
    EXPECT_EQ(NotificationController::instance->PushAppID, "app-77");
    EXPECT_EQ(NotificationController::instance->GoogleProjectID, "proj-42");

    // The Part's log lines, in order.
    std::vector<std::string> order{"------------------------XML Reader Start", "implement code",
                                   "------------------------ loaded", "---------- ReadingXmlData ------------"};
    // Matches an ordered subsequence: each captured line is compared with the next expected one
    // only, and other lines in between are skipped. The index reaches 4 only if all four lines
    // appear in this order.
    size_t at = 0;
    for (const auto& line : engine::Log::Captured())
        if (at < order.size() && line.text == order[at]) {
            EXPECT_EQ(line.level, engine::LogLevel::Error) << line.text;
            ++at;
        }
    EXPECT_EQ(at, order.size());
}

TEST_F(CommonDocumentTest, AFaultStopsTheReadingAndKeepsWhatWasApplied) {
    // Elements are read in a fixed order and applied as they are read, so most cases check both
    // sides of the fault: a value before it that has changed and one after it that still equals
    // the default.
    AdManager defaults;  // the component's own defaults, for comparison
    struct Case {
        const char* what;
        std::string document;
        std::function<void(AdManager&)> check;
    };
    const std::vector<Case> cases = {
        {"Coins without ShareCoins", Common({{"ShareCoins", "<absent>"}}),
         [&](AdManager& ad) {
             EXPECT_EQ(ad.RatingPopInLevels, (std::vector<int>{3, 7}));
             // Values are applied one attribute at a time, not one element at a time: RateCoins
             // stands although ShareCoins is missing from the same element.
             EXPECT_EQ(ad.RateCoins, 250);
             EXPECT_EQ(ad.ShareCoins, defaults.ShareCoins);
             EXPECT_EQ(ad.RotationAdsList, defaults.RotationAdsList);
             EXPECT_EQ(ad.AdDelay, defaults.AdDelay);
         }},
        {"a missing element", Without(Common(), "Desc"),
         [&](AdManager& ad) {
             // The rotations are read before Desc and the delays after it, so the first keep the
             // document's values and the second keep their defaults.
             EXPECT_EQ(ad.RotationAdsList, (std::vector<int>{2, 0, 3}));
             EXPECT_EQ(ad.RateDesc, defaults.RateDesc);
             EXPECT_FLOAT_EQ(ad.LcAdDelay, defaults.LcAdDelay);
         }},
        {"a malformed rotation list", Common({{"RotationType", "2_x_3"}}),
         [&](AdManager& ad) {
             // A bad list differs from a bad number: the number keeps its default, but the list
             // ends up empty. Not even the valid 2 ahead of the "x" is kept.
             EXPECT_TRUE(ad.RotationAdsList.empty()) << "a malformed list is left empty";
             EXPECT_EQ(ad.RotationVideoAdsList, defaults.RotationVideoAdsList);
             EXPECT_EQ(ad.AdIndexAtRAdsList, 0) << "the restart was skipped: the start-up's index stays";
         }},
        {"a network code out of range", Common({{"RotationRewardType", "1_4"}}),
         [&](AdManager& ad) {
             EXPECT_EQ(ad.RotationAdsList, (std::vector<int>{2, 0, 3}));
             // The 4 is out of range and takes the valid 1 down with it. The other list was
             // complete before this one was read and stays.
             EXPECT_TRUE(ad.RotationVideoAdsList.empty());
         }},
        {"AdIn with seven values", Common({{"pages", "1_2_3_4_5_6_7"}}, R"(<Notification pushids="a_b"/>)"),
         [&](AdManager& ad) {
             // The first six values fill the switches, and the seventh is the fault. The switches
             // therefore keep the new values, while the Notification element that follows is not
             // reached.
             EXPECT_EQ(ad.AdInPages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
             EXPECT_EQ(NotificationController::instance->PushAppID, "") << "the reader stopped before it";
         }},
        {"a negative delay", Common({{"prelfdelay", "-1"}}),
         [&](AdManager& ad) {
             EXPECT_FLOAT_EQ(ad.LfAdDelay, 2);
             EXPECT_FLOAT_EQ(ad.PreLfAdDelay, defaults.PreLfAdDelay);
             EXPECT_EQ(ad.ShareUrl, defaults.ShareUrl);
         }},
        {"an ad interval above a day", Common({{"Addelay", "86401"}}),
         [&](AdManager& ad) {
             // A day is 24 * 3600 = 86400 seconds, so 86401 is the first whole value above the
             // limit. The delay read just before it is already applied.
             EXPECT_FLOAT_EQ(ad.LsAdDelay, 3);
             EXPECT_EQ(ad.AdDelay, defaults.AdDelay);
         }},
        {"a decimal comma", Common({{"lcaddelay", "1,5"}}),
         [&](AdManager& ad) { EXPECT_FLOAT_EQ(ad.LcAdDelay, defaults.LcAdDelay); }},
        {"an exponent", Common({{"RateCoins", "1e3"}}), [&](AdManager& ad) { EXPECT_EQ(ad.RateCoins, defaults.RateCoins); }},
        {"pushids without _", Common({}, R"(<Notification pushids="justone"/>)"),
         [&](AdManager& ad) {
             // The missing underscore is found only at the last element, so everything read
             // earlier, here the page switches, keeps the document's values.
             EXPECT_EQ(ad.AdInPages, (std::vector<int>{1, 2, 3, 4, 0, 6}));
             EXPECT_EQ(NotificationController::instance->PushAppID, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh run, values applied by the previous document would hide whether this one
        // left the defaults alone.
        Relaunch();  // a fresh run with the next document
        StartWith(c.document, true);
        EXPECT_TRUE(Logged("read up to a fault and no further")) << "the fault is named in the log";
        c.check(Ad());
    }
}

// The Notification element is optional: leaving it out is no fault, unlike leaving out Desc.
TEST_F(CommonDocumentTest, NoNotificationLeavesThePushIdentifiers) {
    StartWith(Common());
    EXPECT_EQ(NotificationController::instance->PushAppID, "");
    EXPECT_EQ(NotificationController::instance->GoogleProjectID, "");
    EXPECT_FALSE(Logged("read up to a fault"));
}

TEST_F(CommonDocumentTest, MoreGamesNumbered1And3GiveTwoLinks) {
    PutPicture("/ads2018/p1.png", {1, 0, 0, 1});
    PutPicture("/ads2018/p3.png", {0, 1, 0, 1});
    StartWith(Common({}, R"(<moregames mgImgLink1="/ads2018/p1.png" mgImgLink3="/ads2018/p3.png"
                             mgLinkto1="market://details?id=one" mgLinkto2="market://details?id=two"/>)"));
    AdManager& ad = Ad();
    // A gap in the numbering is skipped, so pictures 1 and 3 become entries 0 and 1, and p3.png
    // shares its position with the link numbered 2. Picture paths are completed with the server's
    // address, while the market links stay as written.
    EXPECT_EQ(ad.MgImgLinkList, (std::vector<std::string>{server.Url("/ads2018/p1.png"), server.Url("/ads2018/p3.png")}));
    EXPECT_EQ(ad.MgLinkToList, (std::vector<std::string>{"market://details?id=one", "market://details?id=two"}));
    // The list has one slot per picture link as soon as the document is read; the pictures
    // themselves may still be on their way.
    EXPECT_EQ(ad.MgImgList.size(), 2u);
}

// A text that does not parse is refused whole. The two-root case holds a complete first root, yet
// nothing of it is applied, whereas a fault inside a parsed document keeps what came before it.
TEST_F(CommonDocumentTest, ADocumentThatDoesNotParseChangesNothing) {
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"cut short", Common().substr(0, Common().size() / 2)},
        {"not XML", "{\"GameData\": true}"},
        {"two roots", Common() + "<GameData/>"},
    };
    AdManager defaults;
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        Relaunch();
        StartWith(text, true);
        EXPECT_TRUE(Logged("----------------Error loading :\n"));
        EXPECT_FALSE(Logged("---------- ReadingXmlData"));
        EXPECT_EQ(Ad().RatingPopInLevels, defaults.RatingPopInLevels);
        EXPECT_EQ(Ad().RotationAdsList, defaults.RotationAdsList);
        EXPECT_EQ(Ad().AdDelay, defaults.AdDelay);
    }
}

TEST_F(CommonDocumentTest, AHugeOrDeepDocumentEndsQuietly_WhileFramesRun) {
    // Ten megabytes: refused while it arrives.
    StartWith(std::string(10 << 20, ' ') + Common());
    // 10 << 20 is 10,485,760 blanks, ten times the limit of 1,048,576 bytes, so the valid document
    // behind them is never reached.
    EXPECT_TRUE(Logged("---------- error DoSomething"));
    EXPECT_TRUE(Logged("larger than 1048576 bytes"));
    EXPECT_EQ(Ad().RateCoins, AdManager().RateCoins);

    // Nested 100,000 deep: parsed without recursion, then nothing it needs is found.
    Relaunch();
    std::string deep = "<GameData>";
    // Each level costs 3 + 4 bytes, so the whole text has 700,021 bytes. That stays under the size
    // limit, and the depth alone is put to the test.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    deep += "</GameData>";
    StartWith(deep, true);
    EXPECT_TRUE(Logged("no PopUpLvls element"));
    EXPECT_EQ(Ad().RotationAdsList, AdManager().RotationAdsList);
    // The condition is never true, so this uses up its 0.2 s and returns the number of frames that
    // ran meanwhile.
    int frames = testsupport::RunFramesUntil([] { return false; }, 0.2);
    EXPECT_GT(frames, 10) << "the frame loop kept running";
}

TEST_F(CommonDocumentTest, WithoutAHostNothingIsFetched) {
    engine::Settings::Override("config-host", "");
    // The document is served all the same, so a fetch, if one were made, would show up in the hit
    // count.
    Put("/ads2018/allcomman.xml", Common());
    GiftAlreadyTaken();
    Start();
    RunGameSeconds(2);
    EXPECT_EQ(AllHits(), 0);
    EXPECT_TRUE(Logged("No configuration host set"));
    EXPECT_EQ(Ad().RateCoins, AdManager().RateCoins);
}

// The host is set and the document is there, so the reachability override alone accounts for the
// missing requests.
TEST_F(CommonDocumentTest, OfflineNothingIsFetched) {
    engine::Application::SetReachabilityOverride(engine::Application::ReachabilityOverride::Offline);
    Put("/ads2018/allcomman.xml", Common());
    GiftAlreadyTaken();
    Start();
    RunGameSeconds(1);
    EXPECT_EQ(AllHits(), 0);
    EXPECT_TRUE(Logged("No Internet Connection to get XML data"));
}

}  // namespace
