// A two-legged dinosaur built from boxes (body, legs with shins and feet, arms, neck, head with a
// jaw, a two-part tail) with its three clips: "WalkNew" and "RunNew" stride, bob and sway the tail
// at their pace, "DieNew" topples it onto its side once.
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
