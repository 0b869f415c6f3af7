// The menu-ad document and its picture, and the more-games pictures and panel, against a real
// server on 127.0.0.1: which element is used, what is downloaded, how the menu ad opens.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/NativeClass.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/config/LCMoreGames.h"
#include "game/config/MenuAdPage.h"
#include "game/config/WebViewController.h"
#include "tests/webview/ScriptedActivity.h"
#include "game/config/XMLReader.h"
#include "game/engagement/NotificationController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "tests/config/RemoteConfigFixture.h"
#include "tests/support/TestPictures.h"

using game::LCMoreGames;
using game::MenuAdPage;
using game::NotificationController;

namespace {

// Serves a menu-ad or more-games document with its pictures, starts the game and follows what
// becomes of them: which element is used, which pictures are requested, and when the menu, the ad
// page and the more-games panel appear. The links and pictures land on AdManager, from where
// MenuAdPage shows the ad and LCMoreGames builds its tiles. Downloads take many frames, so the
// tests wait with RunUntil for a state or a log line before they check. The server's hit counts
// show what was fetched and what was left alone.
const char* kApp = R"(<com.dinohaul.game mimg="/ads2018/ad.png" linkto="market://details?id=com.dinohaul.app"
                      MgLink="/ads2018/mg.html" exitLink="/ads2018/exit.html" pushids="appid_projid"/>)";
// The links and identifiers differ from those in kApp, so a result tells which of the two elements
// it came from.
const char* kCommon = R"(<common mimg="/ads2018/common.png" linkto="market://details?id=com.dinohaul.other"
                         MgLink="/ads2018/mg-common.html" exitLink="/ads2018/exit-common.html" pushids="no_no"/>)";

class MenuAdTest : public testsupport::RemoteConfigFixture {
protected:
    // Both pictures are served for every test, so using the wrong element would show as a hit on
    // its picture and not as a failed download.
    void SetUp() override {
        RemoteConfigFixture::SetUp();
        PutPicture("/ads2018/ad.png", {1, 0.5f, 0, 1}, 96, 54);
        PutPicture("/ads2018/common.png", {0, 0.5f, 1, 1}, 96, 54);
    }
    // Waits for the picture itself and not just its link, so a true result means the document was
    // read and the download decoded.
    bool MenuAdArrived() { return RunUntil([] { return Ad().menuAdImg != nullptr; }); }
};

TEST_F(MenuAdTest, TheAppsOwnElementWinsOverCommon) {
    // Installed before Start() so that the preload calls made while the document is read are
    // recorded.
    auto activity = testsupport::ScriptedActivity::Install();
    // The common element comes first in the document, so the app's own element cannot win merely
    // by its position.
    Put("/ads2018/Driving.xml", MenuAd(std::string(kCommon) + kApp));
    GiftAlreadyTaken();
    Start();
    ASSERT_TRUE(MenuAdArrived());
    EXPECT_TRUE(Logged("---------- found"));
    EXPECT_EQ(Ad().MenuAdImgLink, server.Url("/ads2018/ad.png"));
    EXPECT_EQ(Ad().MenuAdLinkTo, "market://details?id=com.dinohaul.app");
    EXPECT_EQ(Ad().MgLink, server.Url("/ads2018/mg.html"));
    EXPECT_EQ(Ad().ExitLink, server.Url("/ads2018/exit.html"));
    EXPECT_EQ(NotificationController::instance->PushAppID, "appid");
    EXPECT_EQ(NotificationController::instance->GoogleProjectID, "projid");
    EXPECT_EQ(Ad().menuAdImg->Width(), 96);
    EXPECT_EQ(Hits("/ads2018/common.png"), 0);
    // The web pages are preloaded: the exit page, then the more-games page.
    std::vector<engine::NativeArgs> preloads;
    // Comparing rfind at position 0 with 0 is a prefix test: it collects the calls whose method
    // name begins with LoadDummy, in the order they were made.
    for (const auto& call : activity->calls)
        if (call.method.rfind("LoadDummy", 0) == 0) preloads.push_back(call.args);
    EXPECT_EQ(preloads, (std::vector<engine::NativeArgs>{{server.Url("/ads2018/exit.html")}, {server.Url("/ads2018/mg.html")}}));
    testsupport::ScriptedActivity::Uninstall();
    EXPECT_TRUE(Logged("initPushWithDisID")) << "the push service is started with the document's identifiers";
}

TEST_F(MenuAdTest, OnlyCommon_LeavesThePushIdentifiersAlone) {
    Put("/ads2018/Driving.xml", MenuAd(kCommon));
    GiftAlreadyTaken();
    Start();
    ASSERT_TRUE(MenuAdArrived());
    EXPECT_TRUE(Logged("not found"));
    EXPECT_EQ(Ad().MenuAdImgLink, server.Url("/ads2018/common.png"));
    EXPECT_EQ(Ad().MgLink, server.Url("/ads2018/mg-common.html"));
    // The common element does carry pushids ("no_no"), but identifiers are taken from the app's
    // own element only.
    EXPECT_EQ(NotificationController::instance->PushAppID, "");
}

TEST_F(MenuAdTest, AnEmptyPictureLinkDownloadsNothing) {
    Put("/ads2018/Driving.xml", MenuAd(R"(<common mimg="" linkto="x" MgLink="/m.html" exitLink="/e.html"/>)"));
    GiftAlreadyTaken();
    Start();
    // Starting the push service comes late in the reading, so either of its log lines shows that
    // the links have been dealt with. The extra second gives an unwanted download time to reach
    // the server.
    ASSERT_TRUE(RunUntil([] { return Logged("initPushWithDisID") || Logged("------- initPushLocally"); }));
    RunGameSeconds(1);
    EXPECT_EQ(Ad().MenuAdImgLink, "");
    EXPECT_EQ(Ad().menuAdImg, nullptr);
    EXPECT_EQ(Hits("/ads2018/Driving.xml"), 1);
    // The total equals the requests for the two documents, so no picture was asked for under any
    // path.
    EXPECT_EQ(AllHits(), Hits("/ads2018/Driving.xml") + Hits("/ads2018/allcomman.xml"));
}

TEST_F(MenuAdTest, AMissingAttributeStopsBeforeThePreloadAndTheDownload) {
    Put("/ads2018/Driving.xml", MenuAd(R"(<common mimg="/ads2018/common.png" linkto="x" exitLink="/e.html"/>)"));
    GiftAlreadyTaken();
    Start();
    ASSERT_TRUE(RunUntil([] { return Logged("read up to a fault"); }));
    RunGameSeconds(1);
    // The link target is read before MgLink, which is missing here, and the exit link after it.
    // The first is therefore applied and the second stays unset.
    EXPECT_EQ(Ad().MenuAdLinkTo, "x");
    EXPECT_EQ(Ad().ExitLink, "");
    EXPECT_FALSE(Logged("initPush")) << "the push service is not started";
    EXPECT_EQ(Hits("/ads2018/common.png"), 0);
}

TEST_F(MenuAdTest, ThePictureOpensTheMenuAtOnce_AndTheAdShowsOverIt) {
    Put("/ads2018/Driving.xml", MenuAd(kApp));
    GiftAlreadyTaken();
    Start();
    ASSERT_TRUE(MenuAdArrived());
    // The limit of 3 s is well below the 8 s start-up wait, so only the picture's arrival can open
    // the menu in time.
    ASSERT_TRUE(RunUntil([this] { return ActiveScene() == "MenuScene"; }, 3));
    EXPECT_LT(engine::Time::time, 8) << "the picture, not the 8 s wait, opened the menu";
    EXPECT_TRUE(Logged("-------- CallToOpenMenuScene IsFromXml=true"));

    // The ad shows after menuAdDelay (1 s); its close button only 2.5 s after that.
    MenuAdPage& page = *MenuAdPage::instance;
    // The two checks bracket the delay of 1 s: at 0.5 s the page is still shut, and at 1.1 s it is
    // open but has only begun to fade in.
    RunGameSeconds(0.5);
    EXPECT_FALSE(page.IsShowing());
    RunGameSeconds(0.6);
    ASSERT_TRUE(page.IsShowing());
    EXPECT_EQ(page.MenuAdImg->sprite, Ad().menuAdImg);
    EXPECT_LT(page.MenuAdImg->color.a, 1) << "it fades in";
    EXPECT_NEAR(page.CloseBtn->transform->LocalScale().x, 0, 1e-3);
    // This brings the time since the menu opened to about 4.3 s. The close button is due at 1 +
    // 2.5 = 3.5 s, which leaves it 0.8 s to grow to full size.
    RunGameSeconds(3.2);
    EXPECT_NEAR(page.MenuAdImg->color.a, 1, 1e-3);
    EXPECT_NEAR(page.CloseBtn->transform->LocalScale().x, 1, 0.05);

    // The picture opens its link through the link rules, and the page closes.
    std::vector<std::string> opened;
    // Replaces the system's link handling, so the test sees the address and no store is opened.
    // Returning true reports the link as opened.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    page.MenuAdClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.dinohaul.app"}));
    EXPECT_FALSE(page.IsShowing());
    EXPECT_TRUE(Logged("MenuAdLink=market://details?id=com.dinohaul.app"));
}

TEST_F(MenuAdTest, TheFadeRunsOnRealTime) {
    Put("/ads2018/Driving.xml", MenuAd(kApp));
    GiftAlreadyTaken();
    Start();
    ASSERT_TRUE(MenuAdArrived());
    ASSERT_TRUE(RunUntil([] { return MenuAdPage::instance->IsShowing(); }, 5));
    // Stopping game time once the ad is showing separates the two clocks: a fade on scaled time
    // would stand still, yet the picture must be fully opaque 1.2 s later.
    engine::Time::timeScale = 0;
    RunGameSeconds(1.2);
    EXPECT_NEAR(MenuAdPage::instance->MenuAdImg->color.a, 1, 1e-3);
    // The time scale is static, so it is put back by hand.
    engine::Time::timeScale = 1;
}

TEST_F(MenuAdTest, APictureArrivingWhileTheGiftShowsDoesNotOpenTheMenu) {
    Put("/ads2018/Driving.xml", MenuAd(kApp));
    Start();  // the very first start: the gift page opens
    // The picture is still downloaded and kept while the gift page is up; only the step that opens
    // the menu is held back.
    ASSERT_TRUE(MenuAdArrived());
    EXPECT_TRUE(game::WelcomeGiftPage::instance->IsShowing());
    RunGameSeconds(2);
    EXPECT_NE(ActiveScene(), "MenuScene");
    EXPECT_FALSE(Logged("CallToOpenMenuScene"));
}

TEST_F(MenuAdTest, BrokenOrHugePicturesAreNotShown) {
    // A PNG header claiming 30000 x 30000, and an HTML page in place of a picture.
    std::vector<std::uint8_t> png = testsupport::PngClaiming(30000, 30000);
    // Built from a pair of iterators because PNG data contains zero bytes, at which a C string
    // would end. The claimed size is 900 million pixels, or 3.6 GB at four bytes each, so the
    // claim must be turned down before memory is set aside for it.
    Put("/ads2018/bomb.png", std::string(png.begin(), png.end()));
    Put("/ads2018/page.png", "<html>not found</html>");
    // The third path is not served at all, so the loop covers a picture too large, one that is no
    // picture and one that cannot be downloaded.
    for (const char* picture : {"/ads2018/bomb.png", "/ads2018/page.png", "/ads2018/missing.png"}) {
        SCOPED_TRACE(picture);
        Relaunch();
        // Relaunch has already started the new run, so there is no Start() here. The document is
        // replaced before RunUntil advances any frames.
        Put("/ads2018/Driving.xml",
            MenuAd(std::string(R"(<common mimg=")") + picture + R"(" linkto="x" MgLink="/m" exitLink="/e"/>)"));
        GiftAlreadyTaken();
        ASSERT_TRUE(RunUntil([] { return Logged("menuAd not loaded="); }));
        EXPECT_EQ(Ad().menuAdImg, nullptr);
    }
    // The menu still opens after the start-up wait, without the ad.
    ASSERT_TRUE(RunUntil([this] { return ActiveScene() == "MenuScene"; }));
    RunGameSeconds(2);
    EXPECT_FALSE(MenuAdPage::instance->IsShowing());
}

// ---- more games ---------------------------------------------------------------------------

class MoreGamesTest : public testsupport::RemoteConfigFixture {
protected:
    // Puts the given element into an otherwise valid common document and starts the game without
    // waiting. Each test then waits for the state it needs, usually the finished panel.
    void StartWithTiles(const std::string& moregames) {
        Put("/ads2018/allcomman.xml", Common({}, moregames));
        GiftAlreadyTaken();
        Start();
    }
};

TEST_F(MoreGamesTest, ADuplicatePictureIsDownloadedOnce_AndThePanelGetsItsTiles) {
    PutPicture("/ads2018/a.png", {1, 0, 0, 1});
    PutPicture("/ads2018/b.png", {0, 0, 1, 1});
    StartWithTiles(R"(<moregames mgImgLink1="/ads2018/a.png" mgImgLink2="/ads2018/b.png" mgImgLink3="/ads2018/a.png"
                                 mgLinkto1="market://details?id=a" mgLinkto2="market://details?id=b" mgLinkto3="market://details?id=a2"/>)");
    ASSERT_TRUE(RunUntil([] { return LCMoreGames::instance->IsCreatedMGList; }));
    // The first and third tiles name the same picture: one request serves both, and the two
    // entries hold the same texture, as compared below.
    EXPECT_EQ(Hits("/ads2018/a.png"), 1);
    EXPECT_EQ(Hits("/ads2018/b.png"), 1);
    auto& pictures = Ad().MgImgList;
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[2], pictures[0]);
    EXPECT_NE(pictures[1], pictures[0]);
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 3);
    auto tilePicture = [](int i) { return LCMoreGames::instance->MGList[i]->GetComponent<engine::Image>()->sprite; };
    EXPECT_EQ(tilePicture(1), pictures[1]);
    // Reads a pixel as well as the pointer: b.png is pure blue, so the second tile really shows
    // its own picture.
    EXPECT_EQ(tilePicture(1)->GetImage().BytesAt(0, 0), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(MoreGamesTest, AFailedDownloadShowsAPlainTile) {
    PutPicture("/ads2018/a.png", {1, 0, 0, 1});
    Put("/ads2018/text.png", "this is no picture");
    StartWithTiles(R"(<moregames mgImgLink1="/ads2018/missing.png" mgImgLink2="/ads2018/text.png" mgImgLink3="/ads2018/a.png"
                                 mgLinkto1="l1" mgLinkto2="l2" mgLinkto3="l3"/>)");
    ASSERT_TRUE(RunUntil([] { return LCMoreGames::instance->IsCreatedMGList; }));
    // A download that fails and a file that does not decode end alike, with the placeholder in
    // their slot. The chain goes on after each, so the third picture still arrives and the panel
    // is built.
    EXPECT_EQ(Ad().MgImgList[0], game::XMLReader::PlaceholderTile());
    EXPECT_EQ(Ad().MgImgList[1], game::XMLReader::PlaceholderTile());
    ASSERT_NE(Ad().MgImgList[2], nullptr) << "the last tile is filled before the panel is built";
    EXPECT_EQ(Ad().MgImgList[2]->Width(), 32);
}

TEST_F(MoreGamesTest, FewerTargetLinksThanPicturesStopsTheChain) {
    PutPicture("/ads2018/a.png", {1, 0, 0, 1});
    PutPicture("/ads2018/b.png", {0, 0, 1, 1});
    StartWithTiles(R"(<moregames mgImgLink1="/ads2018/a.png" mgImgLink2="/ads2018/b.png" mgLinkto1="l1"/>)");
    // The list is sized before its pictures arrive, so both conditions are needed: index 0 must
    // exist and must be filled.
    ASSERT_TRUE(RunUntil([] { return !Ad().MgImgList.empty() && Ad().MgImgList[0] != nullptr; }));
    RunGameSeconds(1);
    // The second picture has no target link, so the chain ends before asking for it. The panel
    // waits for the whole chain and is therefore not built either.
    EXPECT_EQ(Hits("/ads2018/b.png"), 0);
    EXPECT_FALSE(LCMoreGames::instance->IsCreatedMGList);
}

TEST_F(MoreGamesTest, EachOpeningShowsTheNextTile_AcrossRestarts) {
    for (const char* p : {"/ads2018/a.png", "/ads2018/b.png", "/ads2018/c.png"}) PutPicture(p, {1, 1, 0, 1});
    const std::string tiles = R"(<moregames mgImgLink1="/ads2018/a.png" mgImgLink2="/ads2018/b.png" mgImgLink3="/ads2018/c.png"
                                            mgLinkto1="market://details?id=com.dinohaul.a" mgLinkto2="market://details?id=com.dinohaul.b" mgLinkto3="market://details?id=com.dinohaul.c"/>)";
    // Returns the index of the one active tile, or -1 if none is, and reports a failure if a
    // second one is active.
    auto shownTile = [] {
        int shown = -1;
        for (size_t i = 0; i < LCMoreGames::instance->MGList.size(); ++i)
            if (LCMoreGames::instance->MGList[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one tile at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    };
    StartWithTiles(tiles);
    ASSERT_TRUE(RunUntil([] { return LCMoreGames::instance->IsCreatedMGList; }));
    std::vector<int> seen;
    // The first pass uses the game already running, and each later one relaunches it. The position
    // in the rotation can therefore come only from the stored preference.
    for (int run = 0; run < 4; ++run) {
        if (run > 0) {
            Relaunch();
            ASSERT_TRUE(RunUntil([] { return LCMoreGames::instance->IsCreatedMGList; }));
        }
        Ad().ShowLCMoreGames();
        EXPECT_TRUE(LCMoreGames::instance->IsShowing());
        seen.push_back(shownTile());
        EXPECT_EQ(engine::Prefs::GetInt("LastShownMGIndex"), seen.back());
        Ad().HideLCMoreGames();
        EXPECT_FALSE(LCMoreGames::instance->IsShowing());
    }
    // With nothing stored, the first opening shows tile 0. After that the stored index moves on by
    // one: 0 gives 1, 1 gives 2, and 2 wraps round to 0 because there are three tiles.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));

    // A tile's button opens its store link.
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The argument is the tile's index, counted from 0, so 1 opens the second link, whichever tile
    // was shown last.
    LCMoreGames::instance->MGBtnClick(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.dinohaul.b"}));
}

TEST_F(MoreGamesTest, ThePanelStaysShutBeforeAnyEntryExists_AndTheCompletePageTogglesIt) {
    engine::Settings::Override("config-host", "");
    GiftAlreadyTaken();
    Start();
    testsupport::StepFrames(2);
    Ad().ShowLCMoreGames();
    EXPECT_FALSE(LCMoreGames::instance->IsShowing());
    // A refused opening must not store an index, or the rotation would move on without a tile
    // having been seen.
    EXPECT_FALSE(engine::Prefs::HasKey("LastShownMGIndex"));

    // Stands in for the downloads, which cannot happen without a host. The pictures are filled in
    // first and the panel is then built with the same count.
    Ad().MgImgList.assign(2, game::XMLReader::PlaceholderTile());
    LCMoreGames::instance->CreateMGList(2);
    LCMoreGames::Toggle();
    EXPECT_TRUE(LCMoreGames::instance->IsShowing());
    LCMoreGames::Toggle();
    EXPECT_FALSE(LCMoreGames::instance->IsShowing());
}

}  // namespace
