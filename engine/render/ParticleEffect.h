// Weather particles kept in a box around the camera: rain streaks or snow flakes.
#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>


namespace engine {

enum class ParticleKind { Rain, Snow };

/// Devices draw at most this many particles of one effect: more are not worth their fill rate on a phone.
constexpr int maxParticles = 20000;

struct ParticleEffect {
    ParticleKind kind = ParticleKind::Rain;
    int count = 4000;
    glm::vec3 areaSize{40.0f, 20.0f, 40.0f};  ///< m, the box around the camera the particles wrap within
    glm::vec3 wind{0.0f};  ///< m/s, added to the fall
    /// Rain falls at about 9 m/s, snow at about 1 m/s; 0 picks that default.
    float fallSpeed = 0.0f;  ///< m/s
    glm::vec4 colour{0.0f};  ///< 0 alpha picks the kind's default colour
};

}  // namespace engine
