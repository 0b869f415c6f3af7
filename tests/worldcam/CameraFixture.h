// A clean engine with the event system on a 1280x720 screen, an empty scene, fingers placed in
// screen pixels from the bottom-left corner, and the rigs' shared statics put back afterwards.
#pragma once
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/world/cameras/InputManager.h"
#include "game/world/cameras/cameraControl.h"
#include "tests/support/SceneFixtures.h"

namespace worldcam {

using engine::Vec2;
using engine::Vec3;

class CameraFixture : public testsupport::InterfaceSceneFixture {
protected:
    void TearDown() override {
        InterfaceSceneFixture::TearDown();
        game::cameraControl::SwipeStart = false;
        game::InputManager::MouseMoved.Clear();
        game::InputManager::isMoved = false;
    }

    static Vec2 Window(Vec2 screen) { return {screen.x, static_cast<float>(engine::Screen::height) - screen.y}; }
    static void Down(Vec2 p, int finger = 0) { engine::Input::QueuePointerDown(finger, Window(p)); }
    static void Move(Vec2 p, int finger = 0) { engine::Input::QueuePointerMove(finger, Window(p)); }
    static void Up(Vec2 p, int finger = 0) { engine::Input::QueuePointerUp(finger, Window(p)); }
    static void Frame() { testsupport::StepFrames(1); }

    /// b - a in degrees, taken the short way round (engine angles come back as 0 to 360).
    static float AngleStep(float a, float b) {
        float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
        return d;
    }

};

}  // namespace worldcam
