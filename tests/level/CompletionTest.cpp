// Crossing the finish line: the complete page a second later, a score drawn from the table plus
// the 3000-coin level reward, the next level unlocked, the double-coins offer and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "engine/ui/Widgets.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using game::GameManager;

namespace {

// Drives the truck over the finish line, then checks the pay-out, the unlock, the announcement and
// the buttons of the complete page. Tests store coins, unlocks and time budgets before Play(),
// because the level starts from them, then finish the level and compare Level(), the stored prefs
// and the log. Suites derived from CompletionTest run with a session controller;
// CompletionAloneTest leaves it out to show that the level still pays and unlocks without one.
class CompletionTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WithSessionController();
    }
};

TEST_F(CompletionTest, FinishLineFiresOnceAndTheCompletePageFollowsASecondLater) {
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(DriveThroughFinish());
    // The moment of crossing is kept so that the checks at 0.9 s and 1.1 s bracket the one-second
    // wait for the page.
    double crossed = engine::Time::time;
    EXPECT_EQ(CountLogged("It is going to level complete PlayerCar"), 1);
    // One frame is stepped so that the removal of the trigger has taken effect before the lookup.
    testsupport::StepFrames(1);
    EXPECT_EQ(GameObject::Find("Finish"), nullptr) << "the finish trigger is gone";
    EXPECT_FALSE(Level().timerEnd);
    RunUntil(crossed + 0.9);
    EXPECT_FALSE(Showing(Level().LevelCompletePopup));
    EXPECT_FALSE(Level().lvlLc);
    RunUntil(crossed + 1.1);
    EXPECT_TRUE(Showing(Level().LevelCompletePopup));
    EXPECT_TRUE(Level().lvlLc);
    EXPECT_EQ(Announced("LC"), 1);

    // Back through the same spot and over it again: nothing more happens.
    auto* driver = Truck()->GetComponent<TestDriver>();
    driver->speed = -10;
    // The truck backs up at 10 units a second and then comes forward again. The asserts on both
    // sides of the line prove that it really crossed; without them, unchanged counts could mean
    // that it never got there.
    Run(16);
    ASSERT_LT(Truck()->transform->Position().z, Course::finish - 5);
    driver->speed = 10;
    Run(12);
    ASSERT_GT(Truck()->transform->Position().z, Course::finish + 5);
    // The text is shorter than in the first check, so a crossing logged for an object with another
    // name would be counted too.
    EXPECT_EQ(CountLogged("It is going to level complete"), 1);
    EXPECT_EQ(Announced("LC"), 1);
}

struct TimeAtFinish {
    float budget;  ///< s, so that about 40 s or 5 s remain at the finish
};

class PayOutTest : public CompletionTest, public ::testing::WithParamInterface<TimeAtFinish> {};

TEST_P(PayOutTest, ADrawnScorePlusTheLevelRewardWhateverTimeIsLeft) {
    // Level 1 takes its time from index 0. The budget is set before Play() so that the level
    // starts with it.
    levelTime[0] = GetParam().budget;
    coins(700);
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    GameManager& level = Level();
    const std::vector<int>& table = level.ScoreArray;
    ASSERT_FALSE(table.empty());
    // The score is a random draw, so the test asks that it is in the table, not that it has a set
    // value.
    EXPECT_NE(std::find(table.begin(), table.end(), level.GeneratedScore), table.end()) << level.GeneratedScore;
    EXPECT_EQ(level.RewardScore, 3000);
    // A drawn score of 500, for example, would earn 3500 and bring the stored total from 700 to
    // 4200. The time left takes no part in the sum.
    EXPECT_EQ(level.CoinsEarned, level.GeneratedScore + 3000);
    EXPECT_EQ(engine::Prefs::GetInt("TotalCoins"), 700 + level.CoinsEarned);
    EXPECT_EQ(level.LevelsScoreText->text, std::to_string(level.GeneratedScore));
    EXPECT_EQ(level.LC_LevelRewardsText->text, "3000");
    EXPECT_EQ(level.LC_CoinsText->text, std::to_string(level.CoinsEarned));
    EXPECT_EQ(level.LC_TotalScoreText->text, std::to_string(700 + level.CoinsEarned));
    EXPECT_FALSE(Truck()->GetComponent<game::PlayerTruck>()->IsLevelCompleted) << "cleared once paid";
    SCOPED_TRACE(level.TimeLeft());
    EXPECT_GT(level.TimeLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeLeft, PayOutTest, ::testing::Values(TimeAtFinish{52}, TimeAtFinish{17}),
                         [](const auto& info) { return "Budget" + std::to_string(static_cast<int>(info.param.budget)); });

TEST_F(CompletionTest, ScoresAreDrawnUniformlyFromTheWholeTable) {
    Play(1);
    GameManager& level = Level();
    level.ScoreArray = {100, 200, 300, 400, 500, 600};
    std::set<int> drawn;
    // With six equally likely entries, the chance that 300 draws miss one of them is below one in
    // 10^22. The set shows that every entry can come up, the first and the last included.
    for (int i = 0; i < 300; ++i) {
        level.AssignScore();
        drawn.insert(level.GeneratedScore);
    }
    EXPECT_EQ(drawn, (std::set<int>{100, 200, 300, 400, 500, 600}));
}

// The stored count rises by one when the level played is at or above it. Level 3 of 3 gives 4, and
// level 2 of 4 stays at 4. Level 5 with 3 unlocked gives 4, not 6, because the count is raised by
// one and not set from the level.
struct Unlock {
    int level, unlockedBefore, unlockedAfter;
};

class UnlockTest : public CompletionTest, public ::testing::WithParamInterface<Unlock> {};

TEST_P(UnlockTest, CompletingTheHighestUnlockedLevelUnlocksTheNext) {
    const Unlock u = GetParam();
    engine::Prefs::SetInt("UnlockedLevels", u.unlockedBefore);
    coins(250);
    Play(u.level);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    // The announcement names the stored count, not the level played: finishing level 2 with 4
    // unlocked is announced as level 4.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedLevels"), u.unlockedAfter);
    // Announced with the values from before this level's unlock and coins.
    EXPECT_EQ(CountLogged("Level page LC announced: level " + std::to_string(u.unlockedBefore) + ", score 250"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnlockTest,
                         ::testing::Values(Unlock{3, 3, 4}, Unlock{2, 4, 4}, Unlock{5, 3, 4}, Unlock{15, 15, 16}),
                         [](const auto& info) {
                             // This gives names such as Level2Of4. They must stay unique within
                             // the suite, so a new case needs its own pair of level and count.
                             return "Level" + std::to_string(info.param.level) + "Of" + std::to_string(info.param.unlockedBefore);
                         });

TEST_F(CompletionTest, AnnouncementBeforeTheFirstMenuReportsLevelOne) {
    Play(1);  // no "UnlockedLevels" stored yet
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    EXPECT_EQ(CountLogged("Level page LC announced: level 1, score 0"), 1);
    // The two readers fill in the missing key differently. The announcement takes it as 1, while
    // the unlock rule takes it as 0 and adds one, so the stored count ends at 1 and not 2.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedLevels"), 1) << "the unlock rule reads the absent key as 0";
}

TEST_F(CompletionTest, AWatchedVideoDoublesTheCoinsOnce) {
    coins(100);
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    // Copied before the videos, so the sums below do not depend on what the reward does to
    // CoinsEarned.
    const int earned = Level().CoinsEarned;
    ASSERT_EQ(engine::Prefs::GetInt("TotalCoins"), 100 + earned);

    ASSERT_TRUE(Press("GetDoubleCoinsBtn"));
    // A video that is broken off pays nothing and leaves the offer in place, so the same button
    // can be pressed again.
    VideoEnds(false);
    EXPECT_EQ(engine::Prefs::GetInt("TotalCoins"), 100 + earned) << "no reward for an unfinished video";
    EXPECT_TRUE(Level().DoubleCoinsBtn->activeSelf());

    ASSERT_TRUE(Press("GetDoubleCoinsBtn"));
    VideoEnds(true);
    // The reward adds twice the earnings to what was already paid. With 3500 earned, the total
    // goes from 100 to 3600 and then to 10600.
    EXPECT_EQ(engine::Prefs::GetInt("TotalCoins"), 100 + 3 * earned) << "the level pays three times in all";
    EXPECT_EQ(Level().LC_TotalScoreText->text, std::to_string(100 + 3 * earned));
    EXPECT_FALSE(Level().DoubleCoinsBtn->activeSelf()) << "the offer leaves with its reward";
    EXPECT_FALSE(Press("GetDoubleCoinsBtn"));
}

class ResultButtonTest : public CompletionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ResultButtonTest, EveryWayOutOfTheCompletePageLeadsToTheSelection) {
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    ASSERT_TRUE(Press(GetParam()));
    EXPECT_EQ(game::GameEnums::SceneToLoad, "LevelsSelection");
    // The button stores its destination and opens the loading scene, which moves on to that
    // destination within the 2.5 s below.
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    testsupport::StepSeconds(2.5);
    EXPECT_EQ(ActiveScene(), "LevelsSelection");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultButtonTest, ::testing::Values("NextBtn", "RetryBtn", "HomeBtn"));

class LoggedButtonTest : public CompletionTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(LoggedButtonTest, ButtonsWhoseWorkIsElsewhereOnlyLog) {
    Play(1);
    // The handler is called by name, so the button itself need not be visible or even exist in the
    // scene.
    Level().ButtonClickEvents(GetParam().first);
    EXPECT_TRUE(Logged(GetParam().second));
    EXPECT_EQ(ActiveScene(), "Playarea");
}

INSTANTIATE_TEST_SUITE_P(Buttons, LoggedButtonTest,
                         ::testing::Values(std::pair{"ShareBtn", "Share btn clicked"},
                                           std::pair{"FreeGiftBtnClicked", "Free gift btn clicked"},
                                           std::pair{"FreeGiftBtn", "Free gifts btn clicked"},
                                           std::pair{"Pause_FreeGiftsBtn", "Free gifts btn clicked"},
                                           std::pair{"MoreGamesBtn", "More games btn clicked"}),
                         [](const auto& info) { return std::string(info.param.first); });

class CompletionAloneTest : public LevelFixture {};

TEST_F(CompletionAloneTest, ALevelSceneWithoutSessionControllerPlaysAndPays) {
    coins(10);
    engine::Prefs::SetInt("UnlockedLevels", 1);
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    EXPECT_EQ(engine::Prefs::GetInt("TotalCoins"), 10 + Level().CoinsEarned);
    // The key is stored as 1 beforehand, so finishing level 1 raises it to 2, unlike the test
    // above that starts without the key.
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedLevels"), 2);
    EXPECT_FALSE(Logged("announced"));
    EXPECT_FALSE(Logged("RunActions"));
    // The button can still be pressed without a session controller, but the total stays as it was.
    ASSERT_TRUE(Press("GetDoubleCoinsBtn"));
    EXPECT_EQ(engine::Prefs::GetInt("TotalCoins"), 10 + Level().CoinsEarned) << "no video, no doubling";
}

}  // namespace
