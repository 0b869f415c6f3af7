// What the level's pages show beyond their rules: the timer badge turns red and beats in the last
// ten seconds, the complete page awards stars and a medal by the time left and rolls its coin count
// up to what the level paid, and the tutorial card shows the control each step teaches.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/level/LevelPageEffects.h"
#include "game/level/TutorialScript.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using game::GameManager;

namespace {

class LevelPagesLookTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WithSessionController();
    }
    static game::TimerBadge* Badge() { return GameObject::Find("TimerPanel")->GetComponent<game::TimerBadge>(); }
    static bool Red(const engine::Vec4& c) { return c.r > 0.9f && c.g < 0.4f && c.b < 0.4f; }
};

TEST_F(LevelPagesLookTest, TimerTurnsRedAndBeatsInTheLastTenSeconds) {
    levelTime[0] = 14;
    Play(1);
    RunUntil(3 + 3.5);  // 10.5 s left
    ASSERT_NE(Badge(), nullptr);
    EXPECT_FALSE(Badge()->Warning());
    EXPECT_FALSE(Red(Level().TimerText->color)) << "plenty of time: white";
    EXPECT_FLOAT_EQ(Badge()->transform->LocalScale().x, 1);

    RunUntil(3 + 4.6);  // 9.4 s left
    EXPECT_TRUE(Badge()->Warning());
    EXPECT_TRUE(Red(Level().TimerText->color)) << Level().TimerText->text;
    float smallest = 2, largest = 0;
    for (int i = 0; i < 40; ++i) {
        Run(1.0 / 60);
        smallest = std::min(smallest, Badge()->transform->LocalScale().x);
        largest = std::max(largest, Badge()->transform->LocalScale().x);
    }
    EXPECT_GT(largest - smallest, 0.04f) << "the badge beats";

    // Once the time is up the continue offer is up and the badge is calm again.
    RunUntil(3 + 14.2);
    ASSERT_TRUE(Level().Isresumepageopened);
    EXPECT_FALSE(Badge()->Warning());
}

struct StarCase {
    float left, budget;
    int stars;
};
class StarTableTest : public ::testing::TestWithParam<StarCase> {};
TEST_P(StarTableTest, StarsByTheShareOfTimeLeft) {
    EXPECT_EQ(game::ResultStars::StarsFor(GetParam().left, GetParam().budget), GetParam().stars);
}
INSTANTIATE_TEST_SUITE_P(Shares, StarTableTest,
                         ::testing::Values(StarCase{60, 60, 3}, StarCase{30, 60, 3}, StarCase{29, 60, 2}, StarCase{15, 60, 2},
                                           StarCase{14, 60, 1}, StarCase{0, 60, 1}, StarCase{5, 0, 1}));

struct FinishCase {
    float budget;  ///< s: the stand-in level's finish leaves about budget - 12 s
    int stars;
};
class CompletePageLookTest : public LevelPagesLookTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(CompletePageLookTest, StarsByTimeLeftAndTheCoinsRollUpToWhatTheLevelPaid) {
    levelTime[0] = GetParam().budget;
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(CompleteTheLevel());
    GameManager& level = Level();
    auto* stars = level.LevelCompletePopup->GetComponent<game::ResultStars>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->Earned(), GetParam().stars) << level.TimeLeft() << " s left of " << GetParam().budget;

    engine::Text* roll = GameObject::Find("CoinsRollText")->GetComponent<engine::Text>();
    const std::string paid = "+" + std::to_string(level.CoinsEarned);
    Run(0.6);
    EXPECT_NE(roll->text, paid) << "still rolling";
    Run(2);
    EXPECT_EQ(roll->text, paid);
    EXPECT_EQ(level.LC_CoinsText->text, std::to_string(level.CoinsEarned)) << "the page's own text is left as the level set it";
}

INSTANTIATE_TEST_SUITE_P(TimeLeft, CompletePageLookTest,
                         ::testing::Values(FinishCase{52, 3}, FinishCase{17, 2}, FinishCase{15, 1}),
                         [](const auto& info) { return "Budget" + std::to_string(static_cast<int>(info.param.budget)); });

TEST_F(LevelPagesLookTest, TutorialCardShowsTheControlOfEachStep) {
    engine::Prefs::Close();  // a fresh player: no "Tutorial" key
    ASSERT_TRUE(engine::Prefs::Open(data.path + "/fresh"));
    Play(1);
    RunUntil(1);
    auto* card = GameObject::Find("TutorialCard")->GetComponent<game::TutorialCardPicture>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->pictures.size(), static_cast<size_t>(game::TutorialScript::stepCount));
    for (int step = 0; step < game::TutorialScript::stepCount; ++step) {
        Run(0.1);
        EXPECT_EQ(card->picture->sprite, card->pictures[static_cast<size_t>(step)]) << "step " << step;
        if (step + 1 < game::TutorialScript::stepCount) {
            ASSERT_TRUE(Press("OK"));
        }
    }
    EXPECT_NE(card->pictures[0], card->pictures[1]) << "each step its own picture";
}

}  // namespace
