// The swipe orbit rig: while dragging is switched on, pointer movement moves a goal yaw and a goal
// pitch, and the rig's applied angles follow them through a critically damped spring. The rig is
// put back on `target` every frame, so a camera on a child at an offset orbits that point.
#pragma once
#include "engine/core/Component.h"

namespace game {

class cameraControl : public engine::Component {
public:
    engine::Vec3 target{0};  ///< world point the rig stands on
    float xSpeed = 0;        ///< degrees of yaw per unit of "Mouse X"
    float ySpeed = 0;        ///< degrees of pitch per unit of "Mouse Y"
    float minValueY = -20;   ///< degrees, lowest pitch goal
    float maxValueY = 80;    ///< degrees, highest pitch goal
    float smoothTime = 0.3f; ///< s, for both angles

    float x = 0, y = 0;          ///< goal yaw and pitch, degrees
    float tempX = 0, tempY = 0;  ///< applied yaw and pitch, degrees
    float xSmooth = 0, ySmooth = 0;  ///< spring velocities, degrees per second
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 position{0};

    // Shared by every rig for the whole run; a scene load keeps them.
    static inline engine::Ref<cameraControl> mee;
    static inline bool SwipeStart = false;

    static void SwipeEnable() { SwipeStart = true; }
    static void SwipeDisable() { SwipeStart = false; }

    void Awake() override;
    void Start() override;
    /// After every Update, so whatever moved the pointer or the point this frame is seen.
    void LateUpdate() override;
};

}  // namespace game
