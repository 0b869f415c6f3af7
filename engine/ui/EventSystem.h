// Routes touches to the interface: a press goes to the topmost widget that receives touches at
// that point, and from there to the nearest button (or other pointer target) above it. Runs at
// the start of the frame, so a press is visible to every component's Update in the same frame.
#pragma once
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiFocus.h"

namespace engine {

class Component;
class GameObject;
class Graphic;

class EventSystem : public EngineSystem {
public:
    /// Adds the event system to the frame loop (once).
    static void Install();
    static EventSystem& Instance();

    void BeginFrame() override;
    /// Forgets every press in progress (a fresh start in tests and between runs).
    void Clear() {
        presses_.clear();
        focus_.Clear();
    }
    /// The keyboard and gamepad focus, moved after the touches of each frame.
    UiFocus& Focus() { return focus_; }

    /// The topmost widget that receives touches at a screen point (bottom-left origin), or none.
    GameObject* Raycast(Vec2 screenPos) const;
    bool IsPointerOverUI(Vec2 screenPos) const { return Raycast(screenPos) != nullptr; }
    /// Whether a finger's current press began on the interface.
    bool IsPointerOverUI(int fingerId) const;
    /// Every active widget that receives touches, bottom first.
    std::vector<Graphic*> Targets() const;

    static constexpr float dragThreshold = 10;  ///< px before a press turns into a drag

private:
    struct Press {
        Ref<Component> target;  // receives down, up and click
        Ref<Component> drag;    // receives drags
        Vec2 start{0};
        bool dragging = false;
        bool overUi = false;
    };
    std::map<int, Press> presses_;
    UiFocus focus_;
};

}  // namespace engine
