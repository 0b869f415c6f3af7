/*
 * Turns finger movement into yaw and pitch steps and applies them to the rig. Update runs the
 * self-turn first, then claims, follows or releases one finger, and last applies the decayed steps
 * once more and glides the rig towards its resting position. The offsets are shared by all these
 * stages, so each one carries on from what the stage before left.
 */
#include "game/world/cameras/CameraTouchMovementControl.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/world/cameras/TouchRegion.h"

namespace game {

using namespace engine;

void CameraTouchMovementControl::Awake() {
    Instance = this;
    Camera* main = Camera::Main();
    if (!main) {
        Log::Warning("CameraTouchMovementControl: no camera tagged \"MainCamera\" to limit layer distances on");
        return;
    }
    // Clears earlier distances first, so only the layers listed below keep one.
    main->cullDistances.fill(0);
    for (int layer : culledLayers) main->cullDistances[layer] = cullDistance;
}

void CameraTouchMovementControl::ApplyRotation() {
    Vec3 e = transform->EulerAngles();
    eulerAngle = e;
    // A positive offset lowers the pitch: 30 with an offset of 4 gives 26, while an offset of 25
    // stops at the limit of 10.
    float pitch = Math::Clamp(e.x - yOffset, yMinLimit, yMaxLimit);
    float yaw = e.y + xOffset;
    transform->SetEulerAngles({pitch, yaw, 0});
}

void CameraTouchMovementControl::UpdateOffsets() {
    // A smaller movement keeps the previous step, which goes on decaying.
    if (std::fabs(xDiff) > 0.01f) xOffset = xDiff * response;
    if (std::fabs(yDiff) > 0.01f) yOffset = yDiff * response;
    // At response 0.1, a 20 px move makes a step of 2 degrees, applied as 1.9 after this decay.
    xOffset *= 0.95f;
    yOffset *= 0.9f;
}

void CameraTouchMovementControl::LevelFailCam() {
    if (!LevelFailRoateCam) return;
    xDiff = 3;
    yDiff = 3;
    UpdateOffsets();
    ApplyRotation();
}

void CameraTouchMovementControl::Update() {
    LevelFailCam();

    TouchRegion* region = TouchRegion::Instance.Get();
    bool pressed = region && region->ControlsPressed;
    bool released = region && region->ControlsReleased;
    for (const Touch& touch : Input::Touches()) {
        // While a finger is claimed StoreFingerID is false, so a second one cannot take over.
        if (touch.phase == TouchPhase::Began && pressed && StoreFingerID) {
            rotationRef = Vec3(touch.position, 0);
            rotationFingerId = touch.fingerId;
            StoreFingerID = false;
        }
        // A release on the region frees the claimed finger even if its touch has not ended.
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled || released) {
            if (touch.fingerId == rotationFingerId) {
                rotationFingerId = -1;
                StoreFingerID = true;
            }
            continue;
        }
        // A finger claimed just above also comes through here, with zero movement because its
        // reference is its own position.
        if (touch.fingerId == rotationFingerId) {
            xDiff = touch.position.x - rotationRef.x;
            yDiff = touch.position.y - rotationRef.y;
            // Moving the reference along makes the next difference one frame's movement, not the
            // whole drag.
            rotationRef = Vec3(touch.position, 0);
            UpdateOffsets();
            ApplyRotation();
        }
    }

    // Inertia: the steps go on turning the rig, shrinking each frame.
    xOffset *= 0.95f;
    yOffset *= 0.9f;
    ApplyRotation();

    Vec3 local = transform->LocalPosition();
    // Covers a share of what remains: 4% in a 0.02 s frame at speed 2. The clamp prevents
    // overshoot on long frames.
    if (local != targetPos)
        transform->SetLocalPosition(glm::mix(local, targetPos, Math::Clamp01(Time::deltaTime * f_PosLerpSpeed)));
}

}  // namespace game
