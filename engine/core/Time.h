// Frame and game time, as the frame loop advances them.
#pragma once

namespace engine {

struct Time {
    static inline double time = 0;                 ///< s of game time (scaled); held while timeScale is 0
    static inline float deltaTime = 0;             ///< s; the fixed step inside FixedUpdate
    static inline float unscaledDeltaTime = 0;     ///< s of real time this frame
    static inline double unscaledTime = 0;         ///< s of real time since the first frame
    static inline double realtimeSinceStartup = 0; ///< s of real time since start-up
    static inline float fixedDeltaTime = 0.02f;    ///< s
    static inline double fixedTime = 0;            ///< s of game time at the last fixed step
    static inline float timeScale = 1;             ///< 0 holds game time, fixed steps and delayed calls
    static inline float maximumDeltaTime = 0.1f;   ///< s; a hitch never advances game time further
    static inline long long frameCount = 0;

    static void Reset() {
        time = 0; deltaTime = 0; unscaledDeltaTime = 0; unscaledTime = 0; realtimeSinceStartup = 0;
        fixedDeltaTime = 0.02f; fixedTime = 0; timeScale = 1; maximumDeltaTime = 0.1f; frameCount = 0;
    }
};

}  // namespace engine
