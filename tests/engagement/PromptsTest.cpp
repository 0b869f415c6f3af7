// The rating and sharing prompts after completed levels, their pages, and the rate button that
// follows the rating.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/engagement/RatePage.h"
#include "tests/engagement/EngagementFixture.h"

using engine::Prefs;
using game::AdManager;

namespace {

// Takes the rating and sharing prompts from the level that triggers them to the reward, with links
// and shares recorded by the fixture instead of leaving the game. SetUp stops at the menu, signed
// out, with known levels and rewards set on the session. The prefs IsRated and IsFBShared decide
// which prompt may still open, and the pages write them when the player acts. Page openings,
// slides and payments take time, so the tests step the clock to just before and just after each
// one.
class PromptsTest : public testsupport::EngagementFixture {
protected:
    // The order matters: `session` is null until LaunchToMenu has run, and the sign-in dialog is
    // dismissed so that it does not lie over the pages under test.
    void SetUp() override {
        EngagementFixture::SetUp();
        LaunchToMenu();
        ASSERT_TRUE(Press("SignInCancelBtn"));
        session->RatingPopInLevels = {2, 5};
        session->SharingPopInLevels = {3, 5};
        session->RateCoins = 100;
        session->ShareCoins = 60;
    }
    // One entry for each star, in the order of FillStars, so that a whole row can be compared at
    // once.
    std::vector<bool> LitStars() const {
        std::vector<bool> lit;
        for (auto& star : game::RatePage::instance->FillStars) lit.push_back(star->activeSelf());
        return lit;
    }
    // Call it only while the pop-up is showing: the result of each lookup is used without a null
    // check.
    static std::string CoinsText(const std::string& name) {
        return engine::GameObject::Find("CoinsAddedPopUp")->transform->Find("PopUp/" + name)->gameObject->GetComponent<engine::Text>()->text;
    }
};

TEST_F(PromptsTest, AfterAListedLevelTheRatingPromptComesFirstThenSharingOnceRated) {
    struct Case {
        int level;
        bool online;
        const char* rated;
        const char* shared;
        const char* opens;  ///< the page that opens a second later, or ""
    };
    // A null `rated` or `shared` is stored as "false", so these rows cover a stored refusal and
    // not a missing key.
    const std::vector<Case> cases{
        {5, true, nullptr, nullptr, "RatePage"},    // listed for both: rating while not rated
        {5, true, "true", nullptr, "SharePage"},    // rated: sharing instead
        {2, true, nullptr, nullptr, "RatePage"},
        {3, true, nullptr, nullptr, "SharePage"},
        {3, true, nullptr, "true", ""},
        {5, true, "true", "true", ""},
        {4, true, nullptr, nullptr, ""},
        {5, false, nullptr, nullptr, ""},           // no connection: no prompt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.online ? " online" : " offline")
                                        << (c.rated ? " rated" : "") << (c.shared ? " shared" : ""));
        // The row before may have left a page open, which would spoil the check that nothing shows
        // during the first second.
        game::RatePage::instance->Close();
        game::SharePage::instance->Close();
        Prefs::SetString("IsRated", c.rated ? c.rated : "false");
        Prefs::SetString("IsFBShared", c.shared ? c.shared : "false");
        engine::Application::SetReachabilityOverride(c.online ? engine::Application::ReachabilityOverride::Online
                                                              : engine::Application::ReachabilityOverride::Offline);
        // The answer comes at once, while the page itself opens a second later: nothing at 0.9
        // seconds, the page at 1.1.
        EXPECT_EQ(session->CheckAndDisplayPopUp(c.level), std::string(c.opens) != "");
        testsupport::StepSeconds(0.9);
        EXPECT_FALSE(Showing("RatePage") || Showing("SharePage")) << "the prompt waits a second";
        testsupport::StepSeconds(0.2);
        EXPECT_EQ(Showing("RatePage"), std::string(c.opens) == "RatePage");
        EXPECT_EQ(Showing("SharePage"), std::string(c.opens) == "SharePage");
    }
}

TEST_F(PromptsTest, StarsLightUpToTheClickAndTheFourthShowsTheRateButton) {
    session->ShowRatePopUp();
    testsupport::StepSeconds(0.5);  // the panel has slid in
    auto* page = game::RatePage::instance.Get();
    EXPECT_EQ(LitStars(), std::vector<bool>(5, false));
    EXPECT_FALSE(page->RateBtn->activeSelf());
    EXPECT_FALSE(page->ThankYouBtn->activeSelf());
    // The higher star is clicked first on purpose. Star 2 then leaves all five lit, yet the button
    // follows the latest click: two stars give the thank-you button, four give the rate button.
    ASSERT_TRUE(Press("Star5Btn"));
    ASSERT_TRUE(Press("Star2Btn"));
    EXPECT_EQ(LitStars(), std::vector<bool>(5, true)) << "stars lit by a higher click stay lit";
    EXPECT_TRUE(page->ThankYouBtn->activeSelf());
    EXPECT_FALSE(page->RateBtn->activeSelf());
    ASSERT_TRUE(Press("Star4Btn"));
    EXPECT_TRUE(page->RateBtn->activeSelf());
    EXPECT_FALSE(page->ThankYouBtn->activeSelf());
}

TEST_F(PromptsTest, RatingOpensTheStorePageAndPaysTwoSecondsLaterWithTheThanks) {
    session->ShowRatePopUp();
    testsupport::StepSeconds(0.5);  // the panel has slid in
    ASSERT_TRUE(Press("Star4Btn"));
    ASSERT_TRUE(Press("RateBtn"));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.dinohaul.game"});
    // The rating is stored at the press, before the reward is paid, so the wait for the coins does
    // not leave the game unrated.
    EXPECT_EQ(Prefs::GetString("IsRated"), "true");
    EXPECT_FALSE(Showing("RatePage"));
    // Read after the press, so the steps below bracket the payment: unchanged at 1.9 seconds, 100
    // more at 2.1, the amount set in SetUp.
    int before = Prefs::GetInt("TotalCoins");
    testsupport::StepSeconds(1.9);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before);
    testsupport::StepSeconds(0.2);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before + 100);
    ASSERT_TRUE(Showing("CoinsAddedPopUp"));
    EXPECT_EQ(CoinsText("Desc"), "Thank you for Rating!");
    EXPECT_EQ(CoinsText("RewardDesc"), "Your reward 100 Coins");
}

TEST_F(PromptsTest, ThreeStarsAndThankYouCountsAsRatedWithoutStoreOrCoins) {
    session->ShowRatePopUp();
    testsupport::StepSeconds(0.5);  // the panel has slid in
    ASSERT_TRUE(Press("Star3Btn"));
    ASSERT_TRUE(Press("ThankYouBtn"));
    EXPECT_EQ(Prefs::GetString("IsRated"), "true");
    EXPECT_TRUE(opened.empty());
    int before = Prefs::GetInt("TotalCoins");
    // Three seconds is longer than the two-second delay of a paid rating, so an unchanged total
    // means no reward is coming.
    testsupport::StepSeconds(3);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before);
    EXPECT_FALSE(session->CheckAndDisplayPopUp(2)) << "a rated game is not asked again";
}

TEST_F(PromptsTest, ClosingWithoutChoosingAsksAgainAtTheNextListedLevel) {
    session->ShowRatePopUp();
    testsupport::StepSeconds(0.5);  // the panel has slid in
    ASSERT_TRUE(Press("RateCloseBtn"));
    EXPECT_FALSE(Prefs::HasKey("IsRated"));
    // Level 5 is listed for both prompts and the result says only that one will open. It is the
    // missing IsRated, checked above, that makes it the rating one.
    EXPECT_TRUE(session->CheckAndDisplayPopUp(5));
}

TEST_F(PromptsTest, SharingHandsTheLinkOverAndPaysTwoSecondsLater) {
    session->ShareUrl = "https://dinohaul.example/get";
    session->ShowSharePopUp();
    testsupport::StepSeconds(0.5);
    ASSERT_TRUE(Press("ShareNowBtn"));
    EXPECT_EQ(shared->links, std::vector<std::string>{"https://dinohaul.example/get"});
    EXPECT_EQ(Prefs::GetString("IsFBShared"), "true");
    int before = Prefs::GetInt("TotalCoins");
    // Just past the two-second delay; the 60 coins are the ShareCoins from SetUp.
    testsupport::StepSeconds(2.1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), before + 60);
    EXPECT_EQ(CoinsText("Desc"), "Thank you for Sharing!");
}

TEST_F(PromptsTest, TheMenusRateButtonOpensThePromptUntilTheGameIsRated) {
    auto* rateUs = app::UiRobot::Find("RateUsBtn");
    ASSERT_NE(rateUs, nullptr);
    ASSERT_TRUE(Press("RateUsBtn"));
    ASSERT_TRUE(Showing("RatePage"));
    testsupport::StepSeconds(0.5);
    ASSERT_TRUE(Press("Star1Btn"));
    ASSERT_TRUE(Press("ThankYouBtn"));
    // The menu stayed loaded behind the page, so the pointer taken at the start still refers to
    // the button on screen.
    EXPECT_FALSE(rateUs->interactable) << "the rating made it inert at once";

    RelaunchToMenu();
    // The relaunch built a new menu, so the button must be looked up again; the old pointer
    // belongs to the run that ended.
    rateUs = engine::GameObject::Find("RateUsBtn")->GetComponent<engine::Button>();
    EXPECT_FALSE(rateUs->interactable) << "and it stays so in later runs";
}

}  // namespace
