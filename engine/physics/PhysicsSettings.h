// Settings a PhysicsWorld starts with; each can be changed later.
#pragma once
#include <glm/vec3.hpp>

namespace engine {

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< m/s^2
    double fixedStep = 0.02;                ///< s, length of one simulation step
    int maxSubSteps = 5;                    ///< steps one Step() may run; time beyond that is dropped
};

}  // namespace engine
