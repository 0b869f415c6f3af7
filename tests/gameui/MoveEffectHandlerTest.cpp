// Panels that slide in every time they are shown.
#include "game/ui/MoveEffectHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gameui/UiMotionFixture.h"

namespace game {
namespace {

using testsupport::StepFrames;
using testsupport::StepSeconds;
using Mode = MoveEffectHandler::eMOVE_MODE;
using engine::Vec3;

// Shows a hidden panel and steps frames to check where its slide starts, how it travels and where
// it ends. Panel() builds a parent with a hidden child, fills in the handler's fields and stores
// the child in panel, which Local() and the tests then read. SetActive(true) puts the panel at its
// start and begins the slide, so the resting position has to be set before the first showing.
// Calling Panel() again, as the direction test does, makes panel point at the new child.
class MoveEffectHandlerTest : public UiMotionFixture {
protected:
    /// A panel under a parent, hidden, with its handler set up as a scene would.
    MoveEffectHandler* Panel(Mode mode, Vec3 parentPos, Vec3 restingLocal, float time = 1.0f, float delay = 0) {
        engine::GameObject* parent = engine::GameObject::Create("Canvas");
        parent->transform->SetLocalPosition(parentPos);
        panel = Hidden("LevelPanel", parent->transform);
        panel->transform->SetLocalPosition(restingLocal);
        auto* handler = panel->AddComponent<MoveEffectHandler>();
        handler->_moveMode = mode;
        handler->moveTime = time;
        handler->moveDelay = delay;
        return handler;
    }
    Vec3 Local() const { return panel->transform->LocalPosition(); }
    engine::GameObject* panel = nullptr;
};

TEST_F(MoveEffectHandlerTest, APanelComingFromAboveStartsAtItsWorldHeightPlusTheDistanceAsALocalValue) {
    // World y 300 = parent 200 + local 100; the slide starts at local y 1300.
    Panel(Mode::Up, {0, 200, 0}, {40, 100, 0}, 1.0f);
    panel->SetActive(true);
    EXPECT_EQ(Local(), Vec3(40, 1300, 0));
    StepSeconds(0.25);
    // The curve backs away from its goal before moving towards it, so the expected height is taken
    // from the curve itself; a straight line would give 1000 here.
    EXPECT_NEAR(Local().y, engine::Ease(engine::EaseType::easeInOutBack, 1300, 100, 0.25f), 0.05f);
    StepSeconds(0.25);
    EXPECT_NEAR(Local().y, 700.0f, 0.05f);  // in-out curves pass the middle at half time
    StepSeconds(0.5);
    EXPECT_EQ(Local(), Vec3(40, 100, 0));
}

struct ModeCase {
    Mode mode;
    Vec3 start;  ///< local position at the showing
};

TEST_F(MoveEffectHandlerTest, EachDirectionStartsOnItsOwnAxis) {
    // Parent at (10, 20); resting local (1, 2) so world (11, 22); distance 1000.
    const std::vector<ModeCase> cases = {
        {Mode::Up, {1, 1022, 3}},
        {Mode::Down, {1, -978, 3}},
        {Mode::Left, {-989, 2, 3}},
        {Mode::Right, {1011, 2, 3}},
    };
    // Up: world y 20 + 2 = 22, plus 1000 gives a local y of 1022. Left: world x 10 + 1 = 11, minus
    // 1000 gives -989. Each pass builds a new parent and panel, so no resting place carries over
    // between directions.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Panel(c.mode, {10, 20, 0}, {1, 2, 3}, 0.5f);
        panel->SetActive(true);
        EXPECT_EQ(Local(), c.start);
        StepSeconds(0.5);
        EXPECT_EQ(Local(), Vec3(1, 2, 3));
    }
}

TEST_F(MoveEffectHandlerTest, AnUnknownDirectionRestoresTheRestingPlaceAndSlidesNothing) {
    // The value 7 matches none of the four directions. The handler still records the resting
    // place, but starts no tween.
    MoveEffectHandler* handler = Panel(static_cast<Mode>(7), {0, 0, 0}, {5, 5, 0});
    panel->SetActive(true);
    EXPECT_EQ(engine::TweenSystem::Count(panel), 0);
    EXPECT_EQ(Local(), Vec3(5, 5, 0));
    EXPECT_EQ(handler->_InitialPosition, Vec3(5, 5, 0));
}

TEST_F(MoveEffectHandlerTest, TheSlideWaitsOutItsDelayAtTheStart) {
    Panel(Mode::Right, {0, 0, 0}, {0, 50, 0}, 0.5f, 0.3f);
    panel->SetActive(true);
    StepSeconds(0.3);
    EXPECT_NEAR(Local().x, 1000.0f, 1e-3f);
    // The delay comes on top of the slide time, so the panel arrives 0.3 + 0.5 = 0.8 s after it is
    // shown.
    StepSeconds(0.5);
    EXPECT_EQ(Local(), Vec3(0, 50, 0));
}

TEST_F(MoveEffectHandlerTest, HiddenMidSlideAndShownAgainTheSlideStartsOverFromTheSameStart) {
    Panel(Mode::Up, {0, 0, 0}, {0, 100, 0});
    panel->SetActive(true);
    StepSeconds(0.6);
    // The start is 1100, so a height below 1000 shows that the slide was well under way. Without
    // this, the check for 1100 after the second showing could pass on a panel that never moved.
    ASSERT_LT(Local().y, 1000.0f);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Local(), Vec3(0, 1100, 0));
    // The interrupted tween must not survive beside the new one, or both would drive the position.
    EXPECT_EQ(engine::TweenSystem::Count(panel), 1);
    StepSeconds(1.0);
    EXPECT_EQ(Local(), Vec3(0, 100, 0));
}

TEST_F(MoveEffectHandlerTest, APanelRestingOnTheOriginEndsItsNextSlideWhereTheLastWasCutOff) {
    MoveEffectHandler* handler = Panel(Mode::Left, {0, 0, 0}, {0, 0, 0});
    panel->SetActive(true);
    EXPECT_EQ(Local(), Vec3(-1000, 0, 0));
    StepSeconds(0.75);
    const Vec3 cutOff = Local();
    ASSERT_NE(cutOff, Vec3(0));
    panel->SetActive(false);
    // The slide had 0.25 s left, so if it went on running while hidden it would have reached the
    // origin by now.
    StepSeconds(2.0);
    // The hidden panel's slide held, so the handler reads the cut-off place as its resting one.
    panel->SetActive(true);
    EXPECT_EQ(handler->_InitialPosition, cutOff);
    // The parent is at the origin, so world and local agree and the new start is 1000 to the left
    // of the cut-off place.
    EXPECT_NEAR(Local().x, cutOff.x - 1000.0f, 1e-3f);
    StepSeconds(1.0);
    EXPECT_EQ(Local(), cutOff);
}

TEST_F(MoveEffectHandlerTest, TheRestingPlaceIsReadOnceAndKept) {
    MoveEffectHandler* handler = Panel(Mode::Down, {0, 0, 0}, {0, 300, 0});
    panel->SetActive(true);
    StepSeconds(1.0);
    panel->SetActive(false);
    panel->transform->SetLocalPosition({0, 999, 0});  // moved while hidden
    panel->SetActive(true);
    // Had the handler read the position again, it would hold 999 and the slide would end there.
    EXPECT_EQ(handler->_InitialPosition, Vec3(0, 300, 0));
    StepSeconds(1.0);
    EXPECT_EQ(Local(), Vec3(0, 300, 0));
}

TEST_F(MoveEffectHandlerTest, ShowingRemovesTheFirstTweenThePanelCarries) {
    Panel(Mode::Up, {0, 0, 0}, {0, 100, 0});
    // At 5 s this tween would far outlast the slide, so a scale still at 1 afterwards shows it was
    // removed and did not just finish.
    engine::TweenSystem::ScaleTo(panel, {{"x", 3}, {"time", 5.0f}});
    panel->SetActive(true);
    EXPECT_EQ(engine::TweenSystem::Count(panel), 1);  // only the slide
    StepSeconds(1.0);
    EXPECT_EQ(panel->transform->LocalScale(), Vec3(1));
}

}  // namespace
}  // namespace game
