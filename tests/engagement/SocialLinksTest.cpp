// The maker's social pages and sharing: flags, coins two seconds later, and the panel that offers
// one unvisited service at a time, rotating across restarts.
#include <gtest/gtest.h>

#include "game/engagement/SocialLinks.h"
#include "tests/engagement/EngagementFixture.h"

using engine::Prefs;
using game::SocialBtnsController;

namespace {

// Drives the social panel through its button presses, the session's operations and the stored
// prefs, and reads the result back from the visible buttons, the prefs, the opened links and the
// log. The prefs carry the state between steps and restarts: ScocialBtnType holds the place to
// start from, and a "Used" key marks a visited service. SetUp reaches the menu and dismisses the
// sign-in offer before the tests begin. Coins arrive through a delayed payment, so tests of
// payment must step the game clock past two seconds before reading TotalCoins.
class SocialLinksTest : public testsupport::EngagementFixture {
protected:
    void SetUp() override {
        EngagementFixture::SetUp();
        LaunchToMenu();
        ASSERT_TRUE(Press("SignInCancelBtn"));
    }
    /// The one service button the panel shows ("" for none).
    static std::string ShownButton() {
        // Names are joined rather than returned at the first hit, so two buttons showing at once
        // give a string that equals no single name and fails the comparison.
        std::string shown;
        for (const char* name : {"FacebookBtn", "YoutubeBtn", "TwitterBtn", "InstagramBtn"})
            if (Showing(name)) shown += name;
        return shown;
    }
};

// The stored number is one past the place of the button shown, counting Facebook as 0: YouTube at
// place 1 stores 2. After Instagram it stores 4, which lies past the last place, so the next start
// wraps to Facebook and stores 1.
TEST_F(SocialLinksTest, EachMenuStartShowsTheNextUnvisitedServiceAcrossRestarts) {
    // The panel sits on the menu page: it selects once each time the menu shows it.
    struct Step { const char* shown; int stored; };
    const std::vector<Step> steps{{"YoutubeBtn", 2}, {"TwitterBtn", 3}, {"InstagramBtn", 4}, {"FacebookBtn", 1}};
    EXPECT_EQ(ShownButton(), "FacebookBtn") << "a fresh install starts with Facebook";
    EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 1);
    for (const Step& s : steps) {
        RelaunchToMenu();
        ASSERT_TRUE(Press("SignInCancelBtn"));
        EXPECT_EQ(ShownButton(), s.shown);
        EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), s.stored);
    }
}

TEST_F(SocialLinksTest, VisitedServicesAreSkippedAndWithAllVisitedNoneShows) {
    // Stored index 1 points at YouTube. As that is already visited, the choice moves on to Twitter
    // at place 2 and stores 3.
    Prefs::SetString("YoutubeUsed", "true");
    Prefs::SetInt("ScocialBtnType", 1);
    SocialBtnsController::instance->GetBtnDisplay();
    EXPECT_EQ(ShownButton(), "TwitterBtn");
    EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 3);

    for (const char* key : {"FacebookUsed", "TwitterUsed", "InstagramUsed"}) Prefs::SetString(key, "true");
    Prefs::SetInt("ScocialBtnType", 2);
    SocialBtnsController::instance->GetBtnDisplay();
    EXPECT_EQ(ShownButton(), "");
    EXPECT_FALSE(SocialBtnsController::instance->IsFoundPossibility);
    EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 2) << "the index is left alone";
}

// 4 is the value a shown Instagram leaves behind, so it is part of the normal rotation; -3 and 99
// cannot come from it. All three are treated as place 0.
TEST_F(SocialLinksTest, AStrayStoredIndexStartsAtFacebook) {
    for (int stray : {4, -3, 99}) {
        Prefs::SetInt("ScocialBtnType", stray);
        SocialBtnsController::instance->GetBtnDisplay();
        EXPECT_EQ(ShownButton(), "FacebookBtn") << stray;
        EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 1);
    }
}

TEST_F(SocialLinksTest, ClickingTwitterOpensItsPageMovesOnAtOnceAndPaysTwoSecondsLater) {
    SocialBtnsController::instance->TwitterRewardCoins = 50;
    // Place 2 is Twitter, and showing it stores 3. The press marks Twitter as used and selects
    // again from 3, which is why Instagram appears without any frame being stepped here.
    Prefs::SetInt("ScocialBtnType", 2);
    SocialBtnsController::instance->GetBtnDisplay();
    ASSERT_EQ(ShownButton(), "TwitterBtn");
    int before = Prefs::GetInt("TotalCoins");
    ASSERT_TRUE(Press("TwitterBtn"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://twitter.com/dinohaulgame"});
    EXPECT_EQ(Prefs::GetString("TwitterUsed"), "true");
    EXPECT_EQ(ShownButton(), "InstagramBtn");
    // The two steps straddle the delay: nothing at 1.9 s, the full 50 coins at 2.1 s.
    testsupport::StepSeconds(1.9);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before);
    testsupport::StepSeconds(0.2);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before + 50);
    EXPECT_TRUE(Showing("CoinsAddedPopUp"));
}

TEST_F(SocialLinksTest, ShowingTheHiddenPanelSelectsTwiceAndKeepsTheSecondChoice) {
    ASSERT_EQ(ShownButton(), "FacebookBtn");
    session->HideSocialBtns();
    ASSERT_FALSE(Showing("SocialBtnsPanel"));
    // From 0 the first selection takes Facebook and stores 1, the second takes YouTube and stores
    // 2. The later show starts from 2, passes over Twitter and ends on Instagram with 4 stored.
    Prefs::SetInt("ScocialBtnType", 0);
    session->ShowSocialBtns();
    ASSERT_TRUE(Showing("SocialBtnsPanel"));
    EXPECT_EQ(ShownButton(), "YoutubeBtn") << "the first selection (on enabling) took Facebook";
    EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 2);
    session->HideSocialBtns();
    EXPECT_FALSE(Showing("SocialBtnsPanel"));
    session->ShowSocialBtns();
    EXPECT_EQ(ShownButton(), "InstagramBtn");
    EXPECT_EQ(Prefs::GetInt("ScocialBtnType"), 4);
}

TEST_F(SocialLinksTest, TheMenusFreeGiftButtonBringsTheClosedPanelBack) {
    ASSERT_TRUE(Press("SocialCloseBtn"));
    EXPECT_FALSE(Showing("SocialBtnsPanel"));
    ASSERT_TRUE(Press("FreeGiftBtn"));
    EXPECT_TRUE(Showing("SocialBtnsPanel"));
}

TEST_F(SocialLinksTest, EveryPageVisitPaysAgainButNothingForZeroCoins) {
    // Only the two Instagram visits count: 30 + 30 = 60. Zero coins add nothing and -5 takes
    // nothing away, yet both of those visits still open their page and set their flag.
    int before = Prefs::GetInt("TotalCoins");
    session->FBLike(0);
    EXPECT_EQ(Prefs::GetString("FacebookUsed"), "true");
    session->InstagramFollow(30);
    session->InstagramFollow(30);
    session->YoutubeSubscribe(-5);
    testsupport::StepSeconds(2.1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before + 60);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.facebook.com/dinohaulgame", "https://www.instagram.com/dinohaulgame",
                                                "https://www.instagram.com/dinohaulgame",
                                                "https://www.youtube.com/@dinohaulgame/videos"}));
    EXPECT_EQ(Prefs::GetString("YoutubeUsed"), "true");
}

TEST_F(SocialLinksTest, SharingPaysOnlyWhenTheShareWentThrough) {
    session->ShareUrl = "https://dinohaul.example/get";
    int before = Prefs::GetInt("TotalCoins");
    // The failed share is given the full delay as well, so a late payment would be noticed. After
    // the retry the total rises by 40 once, which also shows that ShareIT pays nothing.
    shared->fail = true;
    session->FacebookShare(40);
    testsupport::StepSeconds(2.1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before);
    EXPECT_TRUE(Logged("------- FacebookShare failed: the share screen is gone"));
    shared->fail = false;
    session->FacebookShare(40);
    session->ShareIT();
    testsupport::StepSeconds(2.1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before + 40);
    EXPECT_EQ(shared->links.back(), "app:2") << "the app is shared for the reason Sharing";
    EXPECT_FALSE(Prefs::HasKey("IsFBShared")) << "sharing from the session writes no flag";
}

TEST_F(SocialLinksTest, GoToPushOpensThePushControllerPage) {
    session->GoToPush();
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "PushController");
    EXPECT_TRUE(app::UiRobot::Find("SendTestNotificationBtn"));
}

}  // namespace
