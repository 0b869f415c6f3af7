// A clean engine with the event system installed, a 1280x720 screen and small builders for
// canvases and widgets; fingers are placed in screen pixels from the bottom-left corner.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/support/SceneFixtures.h"

namespace uitest {

using engine::Vec2;
using engine::Vec4;

class UiFixture : public testsupport::InterfaceSceneFixture {
protected:
    engine::GameObject* Canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->AddComponent<engine::RectTransform>()->Stretch();
        o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    /// A rectangle placed at an anchor, with a centre pivot.
    engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
        engine::GameObject* o = engine::GameObject::Create(name, parent->transform);
        o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
        return o;
    }
    engine::Image* ImageAt(engine::GameObject* parent, const std::string& name, Vec2 position, Vec2 size,
                           Vec4 color = {1, 1, 1, 1}) {
        auto* image = Panel(parent, name, {0.5f, 0.5f}, position, size)->AddComponent<engine::Image>();
        image->color = color;
        return image;
    }
    /// A button with its background image, `clicks` counting its clicks.
    engine::Button* ButtonAt(engine::GameObject* parent, const std::string& name, Vec2 position, Vec2 size, int* clicks) {
        engine::Image* image = ImageAt(parent, name, position, size);
        auto* button = image->gameObject->AddComponent<engine::Button>();
        if (clicks) button->onClick.Add([clicks] { ++*clicks; });
        return button;
    }

    // Fingers, at screen pixels from the bottom-left corner (what Touch reports).
    static Vec2 Window(Vec2 screen) { return {screen.x, static_cast<float>(engine::Screen::height) - screen.y}; }
    void Down(Vec2 p, int finger = 0) { engine::Input::QueuePointerDown(finger, Window(p)); }
    void Move(Vec2 p, int finger = 0) { engine::Input::QueuePointerMove(finger, Window(p)); }
    void Up(Vec2 p, int finger = 0) { engine::Input::QueuePointerUp(finger, Window(p)); }
    static void Frame() { testsupport::StepFrames(1); }
    /// Down in one frame, up in the next, as a real finger gives them.
    void Tap(Vec2 p, int finger = 0) {
        Down(p, finger);
        Frame();
        Up(p, finger);
        Frame();
    }

    /// The centre of the screen in pixels: canvas (0, 0) of a centre-anchored rectangle.
    static Vec2 Centre() { return {engine::Screen::width / 2.0f, engine::Screen::height / 2.0f}; }

};

}  // namespace uitest
