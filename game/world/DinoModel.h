// A dinosaur built from simple shapes (body, legs, neck, head, tail) with its three clips:
// "WalkNew" and "RunNew" swing the legs and tail at their pace, "DieNew" topples it once.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class DinoModel {
public:
    /// The model under `parent`, its Animation playing "WalkNew"; a kinematic body so a truck can bump it.
    static engine::GameObject* Build(engine::Transform* parent, const std::string& name, engine::Vec4 colour, float scale);
};

}  // namespace game
