/*
 * Turns a button into a synthetic touch. Candidates come from the active canvases, the touch point
 * from the button's screen rectangle, and both halves of the tap enter the input queue under one
 * finger id.
 */
#include "app/UiRobot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace app {

namespace {
// Kept in window coordinates between Press and Release, so that the finger lifts where it went
// down.
Vec2 lastPoint{0};
}

std::vector<Button*> UiRobot::ActiveButtons() {
    std::vector<Button*> out;
    for (Canvas* canvas : Canvas::Active())
        for (Button* b : canvas->gameObject->GetComponentsInChildren<Button>())
            if (b->isActiveAndEnabled() && b->interactable) out.push_back(b);
    return out;
}

Button* UiRobot::Find(const std::string& name) {
    for (Button* b : ActiveButtons())
        if (b->gameObject->name == name) return b;
    return nullptr;
}

void UiRobot::Press(Button& button) {
    auto* rect = button.GetComponent<RectTransform>();
    // Without a RectTransform the point is (0, 0), which the flip below turns into (0,
    // Screen::height).
    Vec2 centre = rect ? rect->ScreenRect().Center() : Vec2(0);
    // The input queue takes window coordinates, top-left origin.
    lastPoint = {centre.x, static_cast<float>(Screen::height) - centre.y};
    Input::QueuePointerDown(fingerId, lastPoint);
}

void UiRobot::Release() { Input::QueuePointerUp(fingerId, lastPoint); }

}  // namespace app
