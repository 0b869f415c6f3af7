// Vector and rotation types shared by the engine and the game (glm underneath).
#pragma once
#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Math {
constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

/// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last), as a level
/// editor shows them.
Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }

/// The inverse of Euler(): each angle in degrees from 0 up to 360.
Vec3 EulerAngles(const Quat& q);

/// Angle in [0, 360).
float Repeat360(float deg);

/// One step of a critically damped spring from `current` towards `target`: it arrives in about
/// `smoothTime` seconds without overshooting and without a speed limit. `velocity` carries the
/// spring's state from step to step (units per second).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);
}  // namespace Math

}  // namespace engine
