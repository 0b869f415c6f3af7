// The keyboard and gamepad focus: where it opens, how it moves, what presses, what keeps it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UiFocus.h"
#include "engine/ui/UiPainter.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Button;
using engine::FocusDirection;
using engine::GameObject;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;

// Checks where the interface focus sits by sending keys, gamepad input and taps and then asking
// for the focused object's name. A test builds a page, runs a frame so that the focus settles on
// it, then sends input and reads the result. Key and button events are queued, so Key() and Pad()
// run one frame for the press and one for the release. Positions are offsets from the centre with
// y pointing up. The focus belongs to the EventSystem singleton, so tests that build several pages
// in one body call Clear() between them.
class FocusTest : public UiFixture {
protected:
    engine::UiFocus& Focus() { return engine::EventSystem::Instance().Focus(); }
    // Gives "none" when nothing has the focus, so a failed comparison prints a word and no null
    // pointer is followed.
    std::string Focused() {
        engine::Selectable* s = Focus().Focused();
        return s ? s->gameObject->name : "none";
    }
    // Both halves are needed: a focused button clicks when the key comes up, and a key left down
    // would still be held when the next one is sent.
    void Key(KeyCode key) {
        Input::QueueKey(key, true);
        Frame();
        Input::QueueKey(key, false);
        Frame();
    }
    void Pad(GamepadButton button) {
        Input::QueueGamepadButton(button, true);
        Frame();
        Input::QueueGamepadButton(button, false);
        Frame();
    }
    /// A menu: a title button row at the top and three buttons in a column, Play the main one.
    GameObject* Menu() {
        GameObject* canvas = Canvas();
        ImageAt(canvas, "Backdrop", {0, 0}, {1280, 720});
        // Far to the left and above the column, which makes the reading order Settings, Play,
        // Options, Quit.
        ButtonAt(canvas, "Settings", {-500, 300}, {80, 80}, &settings);
        ButtonAt(canvas, "Play", {0, 100}, {300, 100}, &play)->mainButton = true;
        ButtonAt(canvas, "Options", {0, -50}, {300, 100}, &options);
        ButtonAt(canvas, "Quit", {0, -200}, {300, 100}, &quit);
        // The focus picks its control during a frame, so the page is settled by the time Menu()
        // returns.
        Frame();
        return canvas;
    }
    // Click counts, kept as members because the buttons hold pointers to them after Menu() has
    // returned. Menu() does not reset them.
    int settings = 0, play = 0, options = 0, quit = 0;
    // Set afresh for each page of the last test. Its case table reads them when a change is run,
    // not when the table is built.
    Button* hidden = nullptr;
    Button* tiny = nullptr;
    engine::Image* veil = nullptr;
};

TEST_F(FocusTest, APageOpensOnItsMainButtonAndTheArrowsPadAndTabMoveAlongIt) {
    Menu();
    EXPECT_EQ(Focused(), "Play");
    EXPECT_FALSE(Focus().Visible()) << "nothing pressed yet";
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Options");
    EXPECT_TRUE(Focus().Visible());
    Pad(GamepadButton::DPadDown);
    EXPECT_EQ(Focused(), "Quit");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Quit") << "nothing further down";
    // The arrows stop at the end of the column, but Tab wraps: Quit is last in reading order, so
    // the next one is Settings. The left shoulder goes the other way and wraps back to Quit.
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Settings") << "Tab goes round in reading order";
    Pad(GamepadButton::LeftShoulder);
    EXPECT_EQ(Focused(), "Quit");
    // Options, Play, then Settings. The last step goes to a button 500 units to the left, so a
    // target need not be straight above.
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Settings");
}

// A push moves at once, then a held stick waits before it repeats. Nothing more has happened after
// 0.3 s and the focus has moved on by 0.6 s, so the test fixes only that the wait lies between the
// two.
TEST_F(FocusTest, TheStickMovesOncePerPushAndRepeatsWhileHeld) {
    Menu();
    Input::SetGamepadAxes(0, -1, 0, 0, true);
    Frame();
    EXPECT_EQ(Focused(), "Options");
    testsupport::StepSeconds(0.3);
    EXPECT_EQ(Focused(), "Options") << "no repeat before the delay";
    testsupport::StepSeconds(0.3);
    EXPECT_EQ(Focused(), "Quit");
    // Back at the centre, the push is over. The opposite push then counts as a new one and moves
    // at once, with no wait for the repeat.
    Input::SetGamepadAxes(0, 0, 0, 0, true);
    Frame();
    Input::SetGamepadAxes(0, 1, 0, 0, true);
    Frame();
    EXPECT_EQ(Focused(), "Options");
}

// The click belongs to the release: while Return is down the button is held and play is still 0.
// Space and the pad's A add one full press each, which takes the count from 1 to 3.
TEST_F(FocusTest, EnterSpaceAndAPressTheFocusedButtonHeldUntilTheKeyComesUp) {
    Menu();
    Input::QueueKey(KeyCode::Return, true);
    Frame();
    auto* button = Focus().Focused();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(dynamic_cast<Button*>(button)->IsHeld()) << "the press look shows while the key is down";
    EXPECT_EQ(play, 0);
    Input::QueueKey(KeyCode::Return, false);
    Frame();
    EXPECT_EQ(play, 1);
    Key(KeyCode::Space);
    Pad(GamepadButton::A);
    EXPECT_EQ(play, 3);
    EXPECT_EQ(options + quit + settings, 0);
}

TEST_F(FocusTest, APopUpKeepsTheFocusInsideAndThePageGetsItBackWhenItCloses) {
    GameObject* menu = Menu();
    // Leaves the main button first. Otherwise Play at the end could not tell a page that opens
    // anew from a focus that had stayed where it was.
    Key(KeyCode::DownArrow);
    GameObject* popUp = Canvas("PopUps", 10);
    // Covers the whole page below, on a canvas sorted above it, which is what shuts the menu's
    // buttons out.
    ImageAt(popUp, "Veil", {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
    int yes = 0, no = 0;
    ButtonAt(popUp, "No", {-150, 0}, {200, 80}, &no);
    ButtonAt(popUp, "Yes", {150, 0}, {200, 80}, &yes)->mainButton = true;
    Frame();
    EXPECT_EQ(Focused(), "Yes");
    // A run of moves in several directions and more Tabs than there are buttons, so both the
    // arrows and the wrap-around get a chance to leave the pop-up. The test does not care which of
    // the two ends up focused.
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab})
        Key(k);
    EXPECT_TRUE(Focused() == "Yes" || Focused() == "No") << Focused();
    EXPECT_EQ(Focus().Candidates().size(), 2u);
    popUp->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "Play") << "the page below opens on its main button again";
    (void)menu;
}

TEST_F(FocusTest, AMainButtonThatGrowsInLateStillTakesTheFocusUnlessThePlayerMovedIt) {
    for (bool playerMoves : {false, true}) {
        SCOPED_TRACE(playerMoves);
        // The second round must not inherit the focus, or the player's move, from the first.
        Focus().Clear();
        GameObject* popUp = Canvas("Exit", 10);
        ImageAt(popUp, "Veil", {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
        int yes = 0, no = 0;
        ButtonAt(popUp, "Yes", {-150, 0}, {200, 80}, &yes);
        Button* stay = ButtonAt(popUp, "No", {150, 0}, {200, 80}, &no);
        stay->mainButton = true;
        stay->transform->SetLocalScale({0, 0, 1});  // still to grow in
        Frame();
        EXPECT_EQ(Focused(), "Yes");
        // Yes is already the leftmost button, so this press moves nothing. It still counts as the
        // player's choice, and the main button may no longer take the focus when it grows in.
        if (playerMoves) Key(KeyCode::LeftArrow);
        stay->transform->SetLocalScale({1, 1, 1});
        Frame();
        EXPECT_EQ(Focused(), playerMoves ? "Yes" : "No");
        // The frame after Destroy lets the pop-up go before the next round builds another with the
        // same names.
        engine::Destroy(popUp);
        Frame();
    }
}

// Three buttons between First and Last are ruled out in three different ways: a picture that takes
// no touches, a button that is not interactable, and one marked as not navigable. A single press
// to the right must pass over them. With no main button on the page, the focus opens on First.
TEST_F(FocusTest, ButtonsThatTakeNoTouchesTakeNoFocus) {
    GameObject* canvas = Canvas();
    int clicks = 0;
    Button* first = ButtonAt(canvas, "First", {-300, 0}, {100, 100}, &clicks);
    Button* locked = ButtonAt(canvas, "Locked", {-100, 0}, {100, 100}, &clicks);
    locked->GetComponent<engine::Image>()->raycastTarget = false;  // a locked level icon
    Button* off = ButtonAt(canvas, "Off", {100, 0}, {100, 100}, &clicks);
    off->interactable = false;
    Button* held = ButtonAt(canvas, "Pedal", {200, 0}, {100, 100}, &clicks);
    held->navigable = false;
    ButtonAt(canvas, "Last", {300, 0}, {100, 100}, &clicks);
    Frame();
    EXPECT_EQ(Focused(), "First");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Last");
    (void)first;
}

TEST_F(FocusTest, TouchHidesTheFocusAndAKeyShowsItAgain) {
    Menu();
    Key(KeyCode::DownArrow);
    EXPECT_TRUE(Focus().Visible());
    // The ring is detected by counting the shapes to be painted, with it and without it. The same
    // vector is passed both times, so the comparison relies on Collect() replacing its contents.
    std::vector<engine::UiShape> shapes;
    engine::UiPainter::Collect(shapes);
    size_t withRing = shapes.size();
    Tap(Centre() + Vec2(0, -200));  // on Quit
    EXPECT_EQ(quit, 1) << "the mouse works as before";
    EXPECT_FALSE(Focus().Visible());
    engine::UiPainter::Collect(shapes);
    EXPECT_LT(shapes.size(), withRing) << "no ring drawn while the pointer is in use";
    // This press is not meant to move or click; a gamepad button alone is enough to bring the ring
    // back.
    Pad(GamepadButton::X);
    EXPECT_TRUE(Focus().Visible());
}

TEST_F(FocusTest, AScrollingRowFollowsTheFocus) {
    GameObject* canvas = Canvas();
    GameObject* view = Panel(canvas, "View", {0.5f, 0.5f}, {0, 0}, {600, 200});
    view->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    view->AddComponent<engine::RectMask>();
    // The row is 2000 wide behind a 600 wide view, which leaves 1400 to scroll and room for three
    // icons at a time. Its anchor and pivot are on the left, so it starts with Level1 in sight.
    GameObject* row = Panel(view, "Row", {0, 0.5f}, {0, 0}, {2000, 200});
    row->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = row->GetComponent<engine::RectTransform>();
    std::vector<Button*> icons;
    for (int i = 0; i < 10; ++i) {
        Button* icon = ButtonAt(row, "Level" + std::to_string(i + 1), {0, 0}, {180, 180}, nullptr);
        auto* rt = icon->GetComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        // Measured from the row's left edge: the icons are 180 wide and 200 apart, so Level1
        // covers 10 to 190 and Level10 covers 1810 to 1990.
        rt->SetAnchoredPosition({100.0f + 200.0f * i, 0});
        icons.push_back(icon);
    }
    Frame();
    // True when the whole width of the button lies inside the view, with half a unit of slack for
    // rounding. Both rectangles are read afresh on each call because the row moves between calls.
    auto inView = [&](Button* b) {
        engine::Rect v = view->GetComponent<engine::RectTransform>()->ScreenRect();
        engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect();
        return r.x >= v.x - 0.5f && r.x + r.width <= v.x + v.width + 0.5f;
    };
    EXPECT_EQ(Focused(), "Level1");
    for (int i = 0; i < 9; ++i) Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Level10");
    EXPECT_TRUE(inView(icons[9]));
    EXPECT_FALSE(inView(icons[0]));
    // Showing Level10 in full takes a scroll of at least 1990 - 600 = 1390 out of 1400, about
    // 0.993. The tolerance accepts that as well as the very end.
    EXPECT_NEAR(scroll->normalizedPosition(), 1, 0.02f);
    // Six steps back from index 9 lead to index 3, Level4, which had been scrolled out of sight on
    // the left.
    for (int i = 0; i < 6; ++i) Key(KeyCode::LeftArrow);
    EXPECT_TRUE(inView(icons[3]));
}

TEST_F(FocusTest, ShortcutsPressTheirButtonsAndASliderStepsWithLeftAndRight) {
    GameObject* canvas = Canvas();
    GameObject* page = Panel(canvas, "Page", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    int prev = 0, next = 0, select = 0;
    // While the focus is on Select, left and right click Prev and Next and do not move the focus,
    // so a player can browse without leaving the main button.
    auto* shortcuts = page->AddComponent<engine::FocusShortcuts>();
    shortcuts->left = ButtonAt(page, "Prev", {-500, 0}, {100, 100}, &prev);
    shortcuts->right = ButtonAt(page, "Next", {500, 0}, {100, 100}, &next);
    ButtonAt(page, "Select", {0, -250}, {300, 100}, &select)->mainButton = true;
    GameObject* sliderObject = Panel(canvas, "Volume", {0.5f, 0.5f}, {0, 250}, {400, 40});
    sliderObject->AddComponent<engine::Image>();
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    slider->SetValue(0.5f);
    Frame();
    EXPECT_EQ(Focused(), "Select");
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(prev, 1);
    EXPECT_EQ(Focused(), "Select") << "browsing keeps the focus in place";
    shortcuts->left->gameObject->SetActive(false);  // the first truck: no previous one
    // With its button hidden the shortcut has nothing to press. The key must then do nothing at
    // all, neither click nor carry the focus elsewhere.
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(prev, 1);
    EXPECT_EQ(Focused(), "Select");

    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Volume");
    // On a slider the same keys change the value, here by a step of 0.1.
    Key(KeyCode::RightArrow);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
    // Six steps take 0.6 down to 0; the other two check that the value stops at its lower end.
    for (int i = 0; i < 8; ++i) Key(KeyCode::LeftArrow);
    EXPECT_EQ(slider->value(), 0);
    // A touch on the track sets the value where it lands.
    Tap(Centre() + Vec2(100, 250));
    // The track is 400 wide and centred, so it runs from -200 to 200, and a tap at 100 lands at
    // 300 / 400 = 0.75.
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
}

TEST_F(FocusTest, EveryChangeToThePageReachesTheFocusByTheNextFrameWithoutLookingThroughEverythingEachFrame) {
    // Each case changes a settled menu once; by the next frame the focus sees the change, and
    // the look through every object of the interface happens at most once for it.
    struct Case {
        const char* what;
        std::function<void(GameObject* canvas)> change;
        std::vector<std::string> added, removed;  ///< from the controls the focus reaches
        // Play is the main button and keeps the focus unless the change takes it out of reach.
        std::string focused = "Play";
    };
    // Looks the object up when a change runs, because no page exists yet while the table is being
    // built.
    auto named = [](const char* name) { return GameObject::Find(name); };
    auto rect = [&](const char* name) { return named(name)->GetComponent<engine::RectTransform>(); };
    // What the focus reaches on the settled page. Later is inactive and Tiny is scaled to nothing,
    // so they are left out. Stay is listed although its veil waits above the screen: being out of
    // sight does not rule a control out.
    const std::vector<std::string> before = {"Boxed", "Options", "Play", "Quit", "Settings", "Stay"};
    const std::vector<Case> cases = {
        {"nothing changes", [](GameObject*) {}, {}, {}},
        {"a hidden button is shown", [&](GameObject*) { hidden->gameObject->SetActive(true); }, {"Later"}, {}},
        {"a picture becomes a button",
         [&](GameObject* canvas) { ImageAt(canvas, "Badge", {500, -300}, {80, 80})->gameObject->AddComponent<Button>(); },
         {"Badge"}, {}},
        {"a button is switched off", [&](GameObject*) { named("Options")->GetComponent<Button>()->interactable = false; },
         {}, {"Options"}},
        {"a button's picture stops taking touches",
         [&](GameObject*) { named("Quit")->GetComponent<engine::Image>()->raycastTarget = false; }, {}, {"Quit"}},
        {"a button's component is disabled", [&](GameObject*) { named("Quit")->GetComponent<Button>()->SetEnabled(false); },
         {}, {"Quit"}},
        {"a button is destroyed", [&](GameObject*) { engine::Destroy(named("Settings")); }, {}, {"Settings"}},
        {"a button grows in from nothing", [&](GameObject*) { tiny->transform->SetLocalScale({1, 1, 1}); }, {"Tiny"}, {}},
        {"the focused button shrinks to nothing: its neighbour takes over",
         [&](GameObject*) { rect("Play")->sizeDelta = {0, 0}; }, {}, {"Play"}, "Options"},
        {"the panel around a button shrinks to nothing", [&](GameObject*) { rect("Box")->sizeDelta = {0, 0}; }, {}, {"Boxed"}},
        {"a veil slides over the whole page", [&](GameObject*) { veil->transform->SetLocalPosition({0, 0, 0}); },
         {}, {"Boxed", "Options", "Play", "Quit", "Settings"}, "Stay"},
        {"the canvas below is raised over the veil's",
         [&](GameObject* canvas) {
             // Both changes fall into one frame. Order 20 beats the pop-up's 10, so the menu's
             // buttons are clear of the veil, and the menu's full-size backdrop now covers Stay.
             veil->transform->SetLocalPosition({0, 0, 0});
             canvas->GetComponent<engine::Canvas>()->sortingOrder = 20;
         },
         {}, {"Stay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the focus on Options or Stay, and this page has to open on
        // its own main button.
        Focus().Clear();
        GameObject* canvas = Menu();
        hidden = ButtonAt(canvas, "Later", {500, 0}, {80, 80}, nullptr);
        hidden->gameObject->SetActive(false);
        tiny = ButtonAt(canvas, "Tiny", {500, 150}, {80, 80}, nullptr);
        tiny->transform->SetLocalScale({0, 0, 1});
        GameObject* box = Panel(canvas, "Box", {0.5f, 0.5f}, {500, -150}, {80, 80});
        // Stretched to fill its parent, the button has no size of its own, so shrinking Box to
        // nothing shrinks it too.
        ButtonAt(box, "Boxed", {0, 0}, {0, 0}, nullptr)->GetComponent<engine::RectTransform>()->Stretch();
        GameObject* popUp = Canvas("PopUp", 10);
        veil = ImageAt(popUp, "Veil", {0, 800}, {1280, 720}, {0, 0, 0, 0.5f});  // waiting above the screen
        ButtonAt(veil->gameObject, "Stay", {0, 0}, {200, 80}, nullptr);
        Frame();
        // Taken once the page has settled; the counts below are compared with this figure and not
        // with zero.
        unsigned long long settled = Focus().InterfaceWalks();
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(Focus().InterfaceWalks(), settled) << "nothing changed, so nothing was looked through again";

        c.change(canvas);
        Frame();
        std::vector<std::string> names, expected = c.added;
        for (engine::Selectable* s : Focus().Candidates()) names.push_back(s->gameObject->name);
        // Expected is what was added plus what was there before and not removed. Destroying
        // Settings, for example, leaves Boxed, Options, Play, Quit and Stay.
        for (const std::string& name : before)
            if (std::find(c.removed.begin(), c.removed.end(), name) == c.removed.end()) expected.push_back(name);
        // Both lists are sorted because the test checks which controls are reached, not their
        // order.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(Focused(), c.focused);
        for (int i = 0; i < 30; ++i) Frame();
        // An upper bound and not an equality: when nothing changes there is no new walk, and a
        // change may cost one at most, even over the 30 frames that follow.
        EXPECT_LE(Focus().InterfaceWalks(), settled + 1);

        // The frame after these calls clears both canvases away, so that in the next case a search
        // by name cannot find an object of this one.
        engine::Destroy(canvas);
        engine::Destroy(popUp);
        Frame();
    }
}

}  // namespace
}  // namespace uitest
