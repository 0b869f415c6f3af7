/*
 * Each function starts one entrance tween and returns its id; a null target gives an empty id and
 * starts nothing. The From tweens end at the state found when they are called, so the resting
 * state is set first.
 */
#include "game/ui/PopUpMotion.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

engine::TweenId PopUpMotion::SlideIn(engine::GameObject* panel, bool stopRunning) {
    if (!panel) return {};
    if (stopRunning) engine::TweenSystem::Stop(panel);
    // MoveFrom ends where the panel stands now: one left at y = 400 by a cut-off slide would
    // otherwise settle there.
    panel->transform->SetLocalPosition(engine::Vec3(0));
    return engine::TweenSystem::MoveFrom(panel, {{"y", slideHeight},
                                                 {"time", slideTime},
                                                 {"easetype", engine::EaseType::spring},
                                                 {"islocal", true}});
}

engine::TweenId PopUpMotion::GrowIn(engine::GameObject* object, float time, float delay, bool reset) {
    if (!object) return {};
    if (reset) {
        // Stopped before the scale is set, as a running tween could write over the 1.
        engine::TweenSystem::Stop(object);
        object->transform->SetLocalScale(engine::Vec3(1));
    }
    return engine::TweenSystem::ScaleFrom(object, {{"x", 0},
                                                   {"y", 0},
                                                   {"time", time},
                                                   {"delay", delay},
                                                   {"easetype", engine::EaseType::spring}});
}

engine::TweenId PopUpMotion::FadeIn(engine::Graphic* picture, float time) {
    if (!picture) return {};
    return engine::TweenSystem::FadeTo(picture, {{"alpha", 1}, {"time", time}, {"IgnoreTimeScale", true}});
}

}  // namespace game
