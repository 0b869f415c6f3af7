// Presses interface buttons the way a player's finger does: a touch at the button's centre,
// through the input queue and the event system, so whatever covers the button gets it instead.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace app {

class UiRobot {
public:
    /// Buttons that are active in a loaded scene, on an active canvas, and interactable.
    static std::vector<engine::Button*> ActiveButtons();
    /// The first active, interactable button of that name, or none.
    static engine::Button* Find(const std::string& name);
    /// Queues the touch down on the button's centre; `Release` queues the lift. A tap is the
    /// two on consecutive frames, as a real finger gives them.
    static void Press(engine::Button& button);
    static void Release();
    static constexpr int fingerId = 9;  ///< kept clear of the mouse's finger 0
};

}  // namespace app
