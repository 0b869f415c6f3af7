// The first-time tutorial: six steps through "OK", one arrow at a time, stored as done on the
// sixth press; the tapping hand flickers on game time.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/level/TapTutorial.h"
#include "game/level/TutorialScript.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;
using game::TutorialScript;

namespace {

// Plays level 1 as a new player and follows the overlay through its text, its arrows and the
// stored "Tutorial" key. The preferences are switched to an empty store before Play, because the
// level decides at its start whether to show the overlay. Presses on "OK" then move the step count
// and the visible arrow together, and the key is written on closing. Loading the scene again
// within a test keeps the store, which shows what the next level makes of it.
class TutorialTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::Prefs::Close();  // a fresh player: no "Tutorial" key
        ASSERT_TRUE(engine::Prefs::Open(data.path + "/fresh"));
    }
    // Dereferences mee unchecked, so a level scene must be loaded first. Asking again each time,
    // instead of keeping the reference, gives the new script after a scene load.
    static TutorialScript& Tutorial() { return *TutorialScript::mee; }
    // Returns the indices of all active arrows in rising order, so comparing with a single index
    // proves both that this arrow shows and that the others are hidden.
    static std::vector<int> ArrowsShown() {
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(Tutorial().Arrows.size()); ++i)
            if (Tutorial().Arrows[i]->activeSelf()) shown.push_back(i);
        return shown;
    }
};

TEST_F(TutorialTest, StoredAsDoneTheOverlayNeverShows) {
    engine::Prefs::SetInt("Tutorial", 1);
    Play(1);
    EXPECT_FALSE(Level().TutorialObj->activeSelf());
    EXPECT_EQ(app::UiRobot::Find("OK"), nullptr);
}

TEST_F(TutorialTest, SixOkPressesWalkThroughTheStepsAndCloseForGood) {
    Play(1);
    ASSERT_TRUE(Level().TutorialObj->activeSelf());
    ASSERT_EQ(Tutorial().Arrows.size(), 6u);
    EXPECT_EQ(Tutorial()._Tutorialtext->text, "Steer");
    EXPECT_EQ(ArrowsShown(), std::vector<int>{0});

    // Five texts for six steps, since "Steer" is there from the start. Press number step therefore
    // brings up next[step - 1] and arrow step: the first press gives "Accelerate" and arrow 1.
    const std::vector<std::string> next{"Accelerate", "Brake", "Time Left.", "Tap to pause the Game.",
                                        "Tap to change the camera View."};
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(Press("OK"));
        EXPECT_EQ(Tutorial().count, step);
        EXPECT_EQ(Tutorial()._Tutorialtext->text, next[step - 1]);
        EXPECT_EQ(ArrowsShown(), std::vector<int>{step}) << "exactly one arrow, the previous one hidden";
        EXPECT_TRUE(Level().TutorialObj->activeSelf());
        EXPECT_FALSE(engine::Prefs::HasKey("Tutorial")) << "nothing stored before the last step";
    }
    ASSERT_TRUE(Press("OK"));
    EXPECT_FALSE(Level().TutorialObj->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial"), 1);
    // The closing press does not count on, so count stays at 5, the index of the last arrow.
    EXPECT_EQ(Tutorial().count, 5);

    // The next level starts without it.
    Start("Playarea");
    testsupport::StepFrames(1);
    EXPECT_FALSE(Level().TutorialObj->activeSelf());
}

TEST_F(TutorialTest, OnlyOkAdvances) {
    Play(1);
    // Calls the handler directly, because no buttons with these names are needed. "Ok" and "OK "
    // show that the name must match exactly, in case and in length.
    for (const char* name : {"Ok", "", "CloseBtn", "OK "}) Tutorial().Onbuttonclick(name);
    EXPECT_EQ(Tutorial().count, 0);
    EXPECT_EQ(Tutorial()._Tutorialtext->text, "Steer");
    EXPECT_EQ(ArrowsShown(), std::vector<int>{0});
}

TEST_F(TutorialTest, TheLevelRunsOnUnderTheTutorial) {
    Play(1);
    RunUntil(4);
    EXPECT_TRUE(Level().TutorialObj->activeSelf());
    EXPECT_LT(Level().TimeLeft(), budget) << "the clock started after the introduction";
    EXPECT_NE(Goods(), nullptr);
    ASSERT_TRUE(Press("PauseBtn")) << "the overlay does not cover the level's controls";
    EXPECT_TRUE(Level().PausePopup->activeSelf());
    // Gives the pause page's panel time to slide in before its button is pressed.
    Run(0.5);
    ASSERT_TRUE(Press("ResumeBtn"));
    EXPECT_FALSE(Level().PausePopup->activeSelf()) << "the pause page takes its touches over the tutorial";
}

TEST_F(TutorialTest, LeavingEarlyStoresNothing) {
    Play(1);
    // Two presses of six move the overlay on without finishing it, so there is progress that the
    // new level must not keep.
    ASSERT_TRUE(Press("OK"));
    ASSERT_TRUE(Press("OK"));
    Start("Playarea");
    testsupport::StepFrames(1);
    EXPECT_TRUE(Level().TutorialObj->activeSelf());
    EXPECT_EQ(Tutorial()._Tutorialtext->text, "Steer") << "a new level starts again at the first step";
    EXPECT_FALSE(engine::Prefs::HasKey("Tutorial"));
}

TEST_F(TutorialTest, HandFlickersOnGameTimeAndHaltsWhilePaused) {
    Play(1);
    auto* hand = GameObject::Find("TapHand")->GetComponent<game::TapTutorial>();
    auto* picture = hand->GetComponent<engine::Image>();
    ASSERT_EQ(hand->TEX_HAND.size(), 2u);
    struct Moment {
        double at;
        int picture;
    };
    // Picture 0 for the first 0.3 s, then 1 and 0 in turn every 0.2 s.
    for (Moment m : {Moment{0.05, 0}, {0.25, 0}, {0.35, 1}, {0.45, 1}, {0.55, 0}, {0.75, 1}, {0.95, 0}}) {
        // The picture changes at 0.3, 0.5, 0.7 and 0.9 s, and the moments lie between those times:
        // 0.55 falls in the stretch from 0.5 to 0.7, which shows picture 0. The 0.05 s left before
        // a change make room for the extra frame below.
        RunUntil(m.at);
        testsupport::StepFrames(1);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(hand->hIndex, m.picture);
        EXPECT_EQ(picture->sprite, hand->TEX_HAND[m.picture]);
    }
    engine::Time::timeScale = 0;
    int held = hand->hIndex;
    // One second would hold five changes, an odd number, so a hand running on real time would end
    // on the other picture.
    testsupport::StepSeconds(1);
    EXPECT_EQ(hand->hIndex, held);
}

}  // namespace
