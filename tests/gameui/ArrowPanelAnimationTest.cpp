// A striped surface whose texture scrolls each physics step.
#include "game/ui/ArrowPanelAnimation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/gameui/UiMotionFixture.h"

namespace game {
namespace {

using engine::Vec2;
using testsupport::StepSeconds;

// Checks how a surface's texture offset follows the physics clock. Surface builds an inactive
// object with two materials at known offsets, the test sets the animation's fields, and only then
// is the object activated and time stepped. The offset expected is worked out from Time::fixedTime
// and the speed, and is read from the renderer's material slot each time, because the animation
// puts its own copy of a material there.
class ArrowPanelAnimationTest : public UiMotionFixture {
protected:
    /// A hidden two-slot surface: slot 0 offset (0.3, 0.7), slot 1 offset (0.1, 0.2).
    ArrowPanelAnimation* Surface(engine::MeshRenderer*& renderer) {
        surface = Hidden("Arrows");
        renderer = surface->AddComponent<engine::MeshRenderer>();
        renderer->materials = {std::make_shared<engine::Material>(), std::make_shared<engine::Material>()};
        renderer->materials[0]->offset = {0.3f, 0.7f};
        renderer->materials[1]->offset = {0.1f, 0.2f};
        return surface->AddComponent<ArrowPanelAnimation>();
    }
    engine::GameObject* surface = nullptr;
};

struct ScrollCase {
    const char* name;
    bool front, backward, toLeft;
    int slot;
    // Expected offsets as (a, b): a * scrolled + b per coordinate, the scrolled amount being
    // game time at the last physics step times the speed.
    Vec2 scrolledFactor, fixedPart;
    Vec2 slot0After;  ///< slot 0 when it is not the scrolled one
};

TEST_F(ArrowPanelAnimationTest, TheChosenSlotScrollsOneCoordinateAndTakesTheOtherFromTheFirstMaterial) {
    // front picks the coordinate that moves: y when set, x otherwise. backward reverses only the y
    // scroll and ToLeft only the x scroll. In the second-slot cases the still coordinate is 0.3 or
    // 0.7 from slot 0, not slot 1's own 0.1 or 0.2.
    const std::vector<ScrollCase> cases = {
        {"sideways", false, false, false, 0, {1, 0}, {0, 0.7f}, {}},
        {"sideways to the left", false, false, true, 0, {-1, 0}, {0, 0.7f}, {}},
        {"sideways, backward has no say", false, true, false, 0, {1, 0}, {0, 0.7f}, {}},
        {"front", true, false, false, 0, {0, 1}, {0.3f, 0}, {}},
        {"front backward", true, true, false, 0, {0, -1}, {0.3f, 0}, {}},
        {"front, to-left has no say", true, false, true, 0, {0, 1}, {0.3f, 0}, {}},
        {"second slot sideways", false, false, false, 1, {1, 0}, {0, 0.7f}, {0.3f, 0.7f}},
        {"second slot front backward", true, true, false, 1, {0, -1}, {0.3f, 0}, {0.3f, 0.7f}},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();  // a fresh scene and clock per case
        engine::SceneManager::ClearBuild();
        EmptyScene();
        engine::MeshRenderer* renderer = nullptr;
        ArrowPanelAnimation* anim = Surface(renderer);
        anim->AnimationSpeed = 0.5f;
        anim->front = c.front;
        anim->backward = c.backward;
        anim->ToLeft = c.toLeft;
        anim->indexValue = c.slot;
        // Activated after the fields are set, so the first physics step already runs with this
        // case's values.
        surface->SetActive(true);
        StepSeconds(1.0);

        // Read after stepping, so it is the time of the last physics step, the one the animation
        // used. One second at speed 0.5 gives about 0.5, and the check below makes sure that the
        // clock really ran.
        const float scrolled = static_cast<float>(engine::Time::fixedTime) * 0.5f;
        ASSERT_GT(scrolled, 0.45f);
        const Vec2 expected = c.scrolledFactor * scrolled + c.fixedPart;
        const Vec2 got = renderer->materials[static_cast<size_t>(c.slot)]->offset;
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        // One of the two factors is zero in every case, so their sum is just the sign of the
        // scroll.
        EXPECT_NEAR(anim->offset, (c.scrolledFactor.x + c.scrolledFactor.y) * scrolled, 1e-5f);
        if (c.slot != 0) {
            EXPECT_EQ(renderer->materials[0]->offset, c.slot0After);
        }
    }
}

TEST_F(ArrowPanelAnimationTest, APausedGameHoldsTheTexture) {
    engine::MeshRenderer* renderer = nullptr;
    Surface(renderer);
    surface->SetActive(true);
    StepSeconds(0.5);
    const Vec2 held = renderer->materials[0]->offset;
    ASSERT_GT(held.x, 0.0f);
    // Frames are still stepped, but game time stands still, so the offset must stay exactly equal
    // and not merely close.
    engine::Time::timeScale = 0;
    StepSeconds(1.0);
    EXPECT_EQ(renderer->materials[0]->offset, held);
}

TEST_F(ArrowPanelAnimationTest, ASharedMaterialScrollsOnlyOnThisSurface) {
    auto shared = std::make_shared<engine::Material>();
    engine::GameObject* still = engine::GameObject::Create("Road");
    still->AddComponent<engine::MeshRenderer>()->materials = {shared};
    engine::MeshRenderer* renderer = nullptr;
    Surface(renderer);
    // Replaces the two materials from Surface while the object is still inactive, so both surfaces
    // share one material when the scrolling begins.
    renderer->materials = {shared};
    surface->SetActive(true);
    StepSeconds(1.0);
    EXPECT_GT(renderer->materials[0]->offset.x, 0.4f);
    EXPECT_EQ(shared->offset, Vec2(0));

    // A material swapped in later is copied too, and the copy is what scrolls from then on.
    auto winter = std::make_shared<engine::Material>();
    // Replaces the copy that was scrolling, as a change of look during play would.
    renderer->materials[0] = winter;
    StepSeconds(0.5);
    EXPECT_EQ(winter->offset, Vec2(0));
    // The offset comes from the whole running time and is not added up step by step: the new copy,
    // though swapped in at zero, shows the scroll of all 1.5 s and not just of the last half
    // second.
    EXPECT_GT(renderer->materials[0]->offset.x, 0.7f);
}

TEST_F(ArrowPanelAnimationTest, AMissingSlotIsReportedOnceAndScrollsNothing) {
    engine::MeshRenderer* renderer = nullptr;
    ArrowPanelAnimation* anim = Surface(renderer);
    // The surface has slots 0 and 1 only.
    anim->indexValue = 5;
    surface->SetActive(true);
    StepSeconds(0.5);
    int warnings = 0;
    for (const engine::LogLine& line : engine::Log::Captured())
        warnings += line.level == engine::LogLevel::Warning && line.text.find("no material in slot 5") != std::string::npos;
    // Many physics steps ran in that half second, so a single warning shows that it is not
    // repeated at each step.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(renderer->materials[0]->offset, Vec2(0.3f, 0.7f));
    EXPECT_EQ(renderer->materials[1]->offset, Vec2(0.1f, 0.2f));
}

}  // namespace
}  // namespace game
