#include "game/world/cameras/cameraControl.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

using namespace engine;

void cameraControl::Awake() { mee = this; }

void cameraControl::Start() {
    Vec3 e = transform->EulerAngles();
    x = e.y;
    y = e.x;
}

void cameraControl::LateUpdate() {
    if (SwipeStart) {
        x += Input::GetAxis("Mouse X") * xSpeed;
        y -= Input::GetAxis("Mouse Y") * ySpeed;
    }
    tempX = Math::SmoothDamp(tempX, x, xSmooth, smoothTime, Time::deltaTime);
    tempY = Math::SmoothDamp(tempY, y, ySmooth, smoothTime, Time::deltaTime);

    // The goal is limited only after this frame's step has aimed at it, so the limit shows from the
    // next frame on. The yaw goal is never wrapped: the rig follows whole turns one by one.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = Math::Clamp(y, minValueY, maxValueY);

    rotation = Math::Euler(tempY, tempX, 0);
    position = target;
    transform->SetRotation(rotation);
    transform->SetPosition(position);
}

}  // namespace game
