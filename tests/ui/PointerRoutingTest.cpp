// Fingers on the interface: which widget a touch reaches, when it is seen, and what makes a click.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Button;
using engine::GameObject;

/// Records, from its own Update, what the components of a page see of a button each frame.
class ButtonWatcher : public engine::Component {
public:
    engine::Ref<Button> button;
    std::vector<bool> heldSeen;
    int* clicks = nullptr;
    std::vector<int> clicksSeen;
    void Update() override {
        heldSeen.push_back(button && button->IsHeld());
        if (clicks) clicksSeen.push_back(*clicks);
    }
};

class PointerRoutingTest : public UiFixture {};

TEST_F(PointerRoutingTest, TheTopmostWidgetThatReceivesTouchesTakesTheTap) {
    // Two buttons overlap in one canvas; a pop-up canvas made earlier but sorted higher lies over
    // the right half of both.
    GameObject* popUpCanvas = Canvas("PopUps", 10);
    GameObject* page = Canvas("Page", 0);
    int under = 0, over = 0, popUp = 0;
    ButtonAt(page, "Under", {0, 0}, {400, 200}, &under);
    ButtonAt(page, "Over", {100, 0}, {400, 200}, &over);  // later sibling: drawn above
    ButtonAt(popUpCanvas, "PopUpButton", {400, 0}, {300, 300}, &popUp);

    Tap(Centre() + Vec2(-150, 0));  // only Under is there
    Tap(Centre() + Vec2(50, 0));    // Under and Over: Over is on top
    Tap(Centre() + Vec2(290, 0));   // Over and the pop-up: the pop-up's canvas sorts higher
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(popUp, 1);
}

TEST_F(PointerRoutingTest, AnImageThatDoesNotReceiveTouchesLetsTheTouchThrough) {
    struct Case {
        const char* name;
        bool overlayReceives;
        int clicksExpected;
    };
    for (Case c : {Case{"see-through overlay", false, 1}, Case{"blocking overlay", true, 0}}) {
        SCOPED_TRACE(c.name);
        GameObject* page = Canvas();
        int clicks = 0;
        ButtonAt(page, "Play", {0, 0}, {300, 120}, &clicks);
        engine::Image* overlay = ImageAt(page, "Shade", {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
        overlay->raycastTarget = c.overlayReceives;
        Tap(Centre());
        EXPECT_EQ(clicks, c.clicksExpected);
        engine::Destroy(page);
        Frame();
    }
}

TEST_F(PointerRoutingTest, APressIsVisibleToUpdateInTheSameFrame) {
    GameObject* page = Canvas();
    int clicks = 0;
    Button* button = ButtonAt(page, "Gas", {0, 0}, {200, 200}, &clicks);
    auto* watcher = page->AddComponent<ButtonWatcher>();
    watcher->button = button;
    watcher->clicks = &clicks;
    Frame();  // the watcher starts

    Down(Centre());
    Frame();
    Frame();
    Up(Centre());
    Frame();
    // Frame 1 nothing; 2 pressed (the frame the finger went down); 3 still held; 4 released and
    // clicked, both seen by that very frame's Update.
    EXPECT_EQ(watcher->heldSeen, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(watcher->clicksSeen, (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(PointerRoutingTest, AClickIsDownAndUpOnTheSameButton) {
    GameObject* page = Canvas();
    int left = 0, right = 0;
    ButtonAt(page, "Left", {-300, 0}, {200, 200}, &left);
    ButtonAt(page, "Right", {300, 0}, {200, 200}, &right);
    struct Case {
        const char* name;
        std::vector<Vec2> path;  ///< down at the first point, moves, up at the last
        int leftClicks, rightClicks;
    };
    const Vec2 l = Centre() + Vec2(-300, 0), r = Centre() + Vec2(300, 0), nowhere = Centre();
    const std::vector<Case> cases = {
        {"tap on the left button", {l, l}, 1, 0},
        {"down on left, up on right", {l, r}, 0, 0},
        {"down on left, slid off and lifted on nothing", {l, l + Vec2(40, 0), nowhere}, 0, 0},
        {"slid off and back on before lifting", {l, nowhere, l + Vec2(5, 5)}, 1, 0},
        {"down on nothing, up on the right button", {nowhere, r}, 0, 0},
        {"a small wobble stays a tap", {r, r + Vec2(4, -3), r + Vec2(6, 0)}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left = right = 0;
        Down(c.path.front());
        Frame();
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            Move(c.path[i]);
            Frame();
        }
        Up(c.path.back());
        Frame();
        EXPECT_EQ(left, c.leftClicks);
        EXPECT_EQ(right, c.rightClicks);
    }
}

TEST_F(PointerRoutingTest, ANonInteractableButtonIgnoresTheTouchAndKeepsItFromTheButtonBelow) {
    GameObject* page = Canvas();
    int below = 0, locked = 0;
    ButtonAt(page, "Below", {0, 0}, {400, 400}, &below);
    Button* lockedButton = ButtonAt(page, "Locked", {0, 0}, {200, 200}, &locked);
    lockedButton->interactable = false;
    int downs = 0;
    lockedButton->onPointerDown.Add([&] { ++downs; });

    Down(Centre());
    Frame();
    EXPECT_FALSE(lockedButton->IsHeld());
    Up(Centre());
    Frame();
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(below, 0);

    lockedButton->interactable = true;
    Tap(Centre());
    EXPECT_EQ(locked, 1);
}

TEST_F(PointerRoutingTest, ButtonsStillWorkWhileGameTimeIsStopped) {
    // A pause page stops the clock; its buttons must still answer.
    GameObject* page = Canvas();
    int resume = 0;
    Button* button = ButtonAt(page, "ResumeBtn", {0, 0}, {300, 120}, &resume);
    button->onClick.Add([] { engine::Time::timeScale = 1; });
    engine::Time::timeScale = 0;
    Frame();
    double stoppedAt = engine::Time::time;

    Down(Centre());
    Frame();
    EXPECT_TRUE(button->IsHeld());
    EXPECT_EQ(engine::Time::time, stoppedAt);
    Up(Centre());
    Frame();
    EXPECT_EQ(resume, 1);
    EXPECT_EQ(engine::Time::timeScale, 1);
}

TEST_F(PointerRoutingTest, HiddenAndDisabledWidgetsAreNotHit) {
    GameObject* page = Canvas();
    int clicks = 0;
    Button* button = ButtonAt(page, "Play", {0, 0}, {300, 120}, &clicks);
    button->gameObject->SetActive(false);
    Tap(Centre());
    button->gameObject->SetActive(true);
    page->GetComponent<engine::Canvas>()->SetEnabled(false);
    Tap(Centre());
    EXPECT_EQ(clicks, 0);
    page->GetComponent<engine::Canvas>()->SetEnabled(true);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TwoFingersPressTwoButtonsAtOnce) {
    // Gas and brake held together.
    GameObject* page = Canvas();
    Button* gas = ButtonAt(page, "Gas", {400, -200}, {200, 200}, nullptr);
    Button* brake = ButtonAt(page, "Brake", {-400, -200}, {200, 200}, nullptr);
    Down(Centre() + Vec2(400, -200), 1);
    Down(Centre() + Vec2(-400, -200), 2);
    Frame();
    EXPECT_TRUE(gas->IsHeld());
    EXPECT_TRUE(brake->IsHeld());
    Up(Centre() + Vec2(400, -200), 1);
    Frame();
    EXPECT_FALSE(gas->IsHeld());
    EXPECT_TRUE(brake->IsHeld());
    EXPECT_TRUE(engine::EventSystem::Instance().IsPointerOverUI(2));
}

}  // namespace
}  // namespace uitest
