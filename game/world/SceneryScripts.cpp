/*
 * Spins objects about their own z axis by fixed steps per frame, removes an object when its timer
 * runs out, and picks the sky from the level number.
 */
#include "game/world/SceneryScripts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "game/menus/LevelSelectionHandler.h"

namespace game {

namespace {
void TurnAboutOwnZ(engine::Transform& t, float degrees) {
    // Multiplying on the right turns about the object's own axis, even when it is tilted.
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(degrees * engine::Math::Deg2Rad, engine::Vec3(0, 0, 1)));
}
}  // namespace

void windrotate::Update() {
    ++owed_;
    if (!engine::Screen::seen) return;
    // The current frame is counted too: after 90 unseen frames, the next seen one makes 91 turns,
    // 182 degrees.
    for (; owed_ > 0; --owed_) TurnAboutOwnZ(*transform, 2);
}

void RotateTruck::Update() { TurnAboutOwnZ(*transform, -0.1f); }

void destroyAfter::Update() {
    timer += engine::Time::deltaTime;
    if (timer >= destroyTime) engine::Destroy(gameObject);
}

void skibokschange::Start() {
    int level = LevelSelectionHandler::LevelToLoad;
    // The range tests must come before the lookup; a rejected level keeps the present sky.
    if (level < 0 || level >= static_cast<int>(skyboxes.size()) || !skyboxes[level]) {
        engine::Log::Warning(engine::Str("skibokschange: no sky for level ", level));
        return;
    }
    engine::RenderSettings::skybox = skyboxes[level];
}

}  // namespace game
