// The display goes full screen once, on the first run with a window: out of full screen at once,
// into it a second later, and "EnableFullScreen" remembers that it happened. A run without a
// window only stores the key, so a later windowed run is not switched either.
#pragma once
#include "engine/core/Component.h"

namespace game {

class FullScreenController : public engine::Component {
public:
    static constexpr float switchDelay = 1;  ///< s

    FullScreenController();
    void Awake() override;

private:
    void ShowFullScreen();
};

}  // namespace game
