// The level clock: its text, the time-out that freezes the truck and offers a continue, the
// resume page's five-second countdown, and a continue that grants thirty more seconds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using game::GameManager;

namespace {

// Checks the clock's text on its own first, then plays a level with a 4 s budget into its
// time-out. FormatTime needs no scene, so the text tests run without the fixture. The others share
// one path: RunOutOfTime brings up the resume page, and from there a test lets the countdown end,
// closes the page or asks for the video. AskForTheVideo has to come before VideoEnds, because the
// press is what stores the callback for the video's end.
struct Shown {
    float seconds;
    const char* text;
};

class TimerTextTest : public ::testing::TestWithParam<Shown> {};

TEST_P(TimerTextTest, MinutesAndSecondsInTwoDigits) { EXPECT_EQ(GameManager::FormatTime(GetParam().seconds), GetParam().text); }

// The values just below a whole minute matter most: rounding would turn 59.999 into 60 seconds,
// while cutting the fraction gives 00:59. A last frame can carry the clock slightly below zero,
// and -0.02 must still read 00:00.
INSTANTIATE_TEST_SUITE_P(Times, TimerTextTest,
                         ::testing::Values(Shown{0, "00:00"}, Shown{5.5f, "00:05"}, Shown{59.999f, "00:59"}, Shown{60, "01:00"},
                                           Shown{65, "01:05"}, Shown{119.99999f, "01:59"}, Shown{600.5f, "10:00"},
                                           Shown{-0.02f, "00:00"}));

TEST(TimerTextSweep, SecondsNeverReadSixtyAndAgreeWithTheMinutes) {
    // Covers 0 to 200 s in steps of a hundredth. The added 0.004 keeps t off the whole seconds,
    // where float error could tip the floor either way: 6000 becomes 60.004, shown as 01:00, and 1
    // * 60 + 0 matches the floor of 60.
    for (int hundredths = 0; hundredths <= 20000; ++hundredths) {
        float t = hundredths / 100.0f + 0.004f;
        std::string text = GameManager::FormatTime(t);
        // Comes first because the substr calls below rely on two digits, a colon and two digits.
        ASSERT_EQ(text.size(), 5u) << t;
        int minutes = std::stoi(text.substr(0, 2)), seconds = std::stoi(text.substr(3, 2));
        ASSERT_LT(seconds, 60) << text;
        ASSERT_EQ(minutes * 60 + seconds, static_cast<int>(std::floor(t))) << t << " shown as " << text;
    }
}

class TimeOutTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Has to be set before Play, since the level takes its budget when it starts.
        levelTime[0] = 4;
        WithSessionController();
        Play(1);
    }
    /// Runs until the time budget is spent: 3 s of introduction and the 4 s budget.
    void RunOutOfTime() {
        // The budget runs out at 3 + 4 = 7 s, so the page must still be closed at 6.9 s and open
        // at 7.1 s.
        RunUntil(6.9);
        ASSERT_FALSE(Level().Isresumepageopened);
        RunUntil(7.1);
        ASSERT_TRUE(Level().Isresumepageopened);
    }
    /// Taps the resume page's video button once its panel has slid in.
    void AskForTheVideo() {
        // This half second counts towards the five of the countdown, so later waits in the tests
        // have to allow for it.
        Run(0.5);
        ASSERT_TRUE(Press("WatchVideoBtn"));
        ASSERT_TRUE(game::AdManager::instance->RewardSuccessEvent) << "the page waits for the video's end";
    }
};

TEST_F(TimeOutTest, RunningOutOfTimeFreezesTheTruckAndOffersAContinue) {
    RunOutOfTime();
    GameManager& level = Level();
    EXPECT_TRUE(level.WatchVideoPopup->activeSelf());
    EXPECT_TRUE(level.timerEnd);
    EXPECT_TRUE(level.lvlLc);
    EXPECT_EQ(level.ResumeReasonText->text, "Time's up!");
    EXPECT_EQ(level.TimerText->text, "00:00");
    EXPECT_TRUE(Body(Truck())->isKinematic()) << "the truck waits where it stands";
    EXPECT_EQ(Announced("PreLF"), 1);
    EXPECT_EQ(CountLogged("Level page PreLF announced: level 1, score 0"), 1);
    EXPECT_NE(Goods(), nullptr) << "a time-out leaves the cargo aboard";
    // Another second with the page open shows that PreLF is announced on opening and not frame by
    // frame.
    Run(1);
    EXPECT_EQ(Announced("PreLF"), 1);
}

TEST_F(TimeOutTest, CountdownRunsFiveSecondsThenTheLevelFails) {
    RunOutOfTime();
    GameManager& level = Level();
    double opened = engine::Time::time;
    RunUntil(opened + 2.5);
    // Halfway through the five seconds the ring is half full, and with about 2.5 s left the text
    // reads 3, not 2.
    EXPECT_NEAR(level.Resumefillimg->fillAmount(), 0.5f, 0.03f);
    EXPECT_EQ(level.ResumeCountText->text, "3");
    RunUntil(opened + 4.9);
    EXPECT_TRUE(level.WatchVideoPopup->activeSelf());
    EXPECT_FALSE(level.LevelFailPopup->activeSelf());
    RunUntil(opened + 5.1);
    EXPECT_FALSE(level.WatchVideoPopup->activeSelf());
    EXPECT_FALSE(level.Isresumepageopened);
    EXPECT_TRUE(level.LevelFailPopup->activeSelf());
    EXPECT_EQ(Announced("LF"), 1);
    // Longer than a whole countdown, so one that started over would announce the failure a second
    // time.
    Run(6);
    EXPECT_EQ(Announced("LF"), 1) << "the fail page is announced once";
    EXPECT_TRUE(level.LevelFailPopup->activeSelf());
}

TEST_F(TimeOutTest, CloseFailsAtOnceAndStopsTheCountdown) {
    coins(1234);
    RunOutOfTime();
    Run(1);
    ASSERT_TRUE(Press("CloseBtn"));
    GameManager& level = Level();
    EXPECT_FALSE(level.WatchVideoPopup->activeSelf());
    EXPECT_TRUE(level.LevelFailPopup->activeSelf());
    EXPECT_EQ(level.LF_TotalScoreText->text, "1234");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(Announced("LF"), 1);
    // Closed after about one second, with some four still to go. Running 8 s would use those up if
    // the countdown were still alive.
    float countdown = level.timervalue;
    Run(8);
    EXPECT_EQ(level.timervalue, countdown) << "the countdown stopped";
    EXPECT_EQ(Announced("LF"), 1);
}

TEST_F(TimeOutTest, AWatchedVideoGivesThirtySecondsAndTheTruckDrivesOn) {
    RunOutOfTime();
    GameObject* truck = Truck();
    GameObject* cargo = Goods();
    // Remembered before the video, as the place the truck has to go on from.
    Vec3 stood = truck->transform->Position();
    AskForTheVideo();
    // The page stays open while the video plays. Only 1.5 s of the countdown have gone by this
    // point, so it cannot end the level before the video does.
    Run(1);
    EXPECT_TRUE(Level().Isresumepageopened);
    VideoEnds(true);
    GameManager& level = Level();
    EXPECT_TRUE(Logged("timer starts again from 30 seconds."));
    EXPECT_FLOAT_EQ(level.TimeLeft(), 30);
    EXPECT_FALSE(level.WatchVideoPopup->activeSelf());
    EXPECT_FALSE(level.timerEnd);
    EXPECT_FALSE(level.lvlLc);
    EXPECT_FALSE(Body(truck)->isKinematic());
    Run(2);
    EXPECT_NEAR(level.TimeLeft(), 28, 0.05f);
    EXPECT_LT(glm::distance(truck->transform->Position(), stood), 0.1f) << "it goes on from where it stood";
    EXPECT_EQ(Goods(), cargo) << "with the same cargo aboard";
    EXPECT_TRUE(InBed(cargo, truck));

    // The driver is added after the standstill check. Until then nothing steers the truck, so any
    // movement would have come from the continue itself.
    truck->AddComponent<TestDriver>()->speed = 8;
    Run(3);
    EXPECT_GT(truck->transform->Position().z, stood.z + 5) << "and it drives on";
}

TEST_F(TimeOutTest, AnUnfinishedVideoLeavesTheCountdownRunning) {
    RunOutOfTime();
    AskForTheVideo();
    VideoEnds(false);
    EXPECT_TRUE(Level().Isresumepageopened);
    // With the half second spent in AskForTheVideo this makes 5.2 s, just past the countdown's
    // end.
    Run(4.7);
    EXPECT_TRUE(Level().LevelFailPopup->activeSelf());
    // Failing the level does not release the truck; a granted continue does.
    EXPECT_TRUE(Body(Truck())->isKinematic());
}

// Keeps the base set-up, so there is no session controller and the test chooses its own budget.
class TimeOutAloneTest : public LevelFixture {};

TEST_F(TimeOutAloneTest, WithoutASessionControllerTheVideoButtonDoesNothing) {
    levelTime[0] = 2;
    Play(1);
    // A 2 s budget after the 3 s introduction ends at 5 s.
    RunUntil(5.2);
    ASSERT_TRUE(Level().Isresumepageopened);
    Run(0.5);
    ASSERT_TRUE(Press("WatchVideoBtn"));
    EXPECT_TRUE(Level().Isresumepageopened);
    // 0.5 + 4.7 = 5.2 s: the press changed nothing, so the countdown still fails the level, this
    // time without an announcement.
    Run(4.7);
    EXPECT_TRUE(Level().LevelFailPopup->activeSelf());
    EXPECT_EQ(Announced("LF"), 0);
}

}  // namespace
