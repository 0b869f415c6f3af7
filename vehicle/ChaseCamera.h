// The chase camera rig: rides behind and above the object it follows, closing on its place smoothly,
// and never passes through the road or a wall (static world geometry) between it and the target.
// Told to follow another object it glides there; Reattach jumps to the place at once. In the mounted
// view it sits exactly at the target and looks where it looks (the driver's view at "DriverCam").
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace vehicle {

class ChaseCamera : public engine::Component {
public:
    enum class View { Chase, Mounted };

    float distance = 10;          ///< m behind the target
    float height = 3.8f;          ///< m above the target
    float lookHeight = 1.6f;      ///< m above the target: the point the camera looks at
    float positionSmoothing = 5;  ///< 1/s: share of the way to its place closed per second
    float turnSmoothing = 3;      ///< 1/s: how fast the rig swings round behind a turning target
    float clearance = 0.4f;       ///< m kept from the ground and from walls
    std::uint32_t obstacleLayers = 0xFFFFFFFFu;

    void SetTarget(engine::GameObject* target, View view = View::Chase);
    engine::GameObject* Target() const { return target_.Get(); }
    View view() const { return view_; }
    /// Jumps to its place at the target now.
    void Reattach();

    void LateUpdate() override;

private:
    /// Where the camera belongs this frame, before obstacles.
    engine::Vec3 Wanted(const engine::Vec3& behind) const;
    engine::Vec3 Pivot() const;
    /// The place moved in front of anything solid between the pivot and it, and above the ground.
    engine::Vec3 Unblocked(const engine::Vec3& place) const;
    void Place(float blend);

    engine::Ref<engine::GameObject> target_;
    View view_ = View::Chase;
    engine::Vec3 behind_{0, 0, -1};  ///< unit, flat: the side of the target the camera rides on
    bool placed_ = false;
};

}  // namespace vehicle
