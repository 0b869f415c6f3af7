// The driver's look-around. A drag across the windscreen turns the view with the first-person
// turner; when the finger lifts, the view swings back to the road ahead. The mount it sits on is a
// child of the driver's seat, and the driver's-view camera rides the mount.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class FirstPersonCamera;

class DriverLook : public engine::Component {
public:
    float returnTime = 0.25f;  ///< s; the view is 98 % of the way back ahead in four of these

    /// Starts turning from the heading the mount has now, so the view does not jump.
    void BeginLook();
    void EndLook();
    bool Looking() const;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<FirstPersonCamera> turner_;
};

/// The touch area over the windscreen: pressing it begins a look, lifting ends it.
class LookAroundArea : public engine::Component, public engine::PointerTarget {
public:
    engine::Ref<DriverLook> look;  ///< the look of the truck being driven; none does nothing

    void OnPointerDown(engine::Vec2) override;
    void OnPointerUp(engine::Vec2) override;
    void OnDisable() override;
};

}  // namespace game
