// A rectangle on screen in pixels, from the top-left corner of the frame.
#pragma once

namespace engine {

struct UiRect {
    float x = 0.0f;  ///< px from the left
    float y = 0.0f;  ///< px from the top
    float width = 0.0f;  ///< px
    float height = 0.0f;  ///< px
};

}  // namespace engine
