// The size of the drawing surface in pixels; the window or the headless loop keeps it current.
#pragma once

namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline bool fullScreen = false;
    static inline bool hasWindow = false;  ///< false in a headless run
    /// False while nobody sees or reads the frames (a headless run): purely visual work may pause.
    static inline bool seen = true;
};

}  // namespace engine
