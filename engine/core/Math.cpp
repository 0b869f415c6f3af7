#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::Math {

Quat Euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = glm::angleAxis(xDeg * Deg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(yDeg * Deg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(zDeg * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float Repeat360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 EulerAngles(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    Mat4 m = glm::mat4_cast(q);
    // Column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = Clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    // The critically damped spring x(t) = (x0 + (v0 + w x0) t) e^(-w t), with a rational
    // approximation of the exponential that stays stable for long steps.
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace engine::Math
