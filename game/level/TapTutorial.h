// A hand that taps: flips between its two pictures (0.1 s after it starts, then every 0.2 s of
// game time), so the tutorial's "OK" looks pressed and released. It shows the picture on the
// interface image of its own object.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Texture;
}

namespace game {

class TapTutorial : public engine::Component {
public:
    static constexpr float firstFlip = 0.1f;  ///< s
    static constexpr float flipEvery = 0.2f;  ///< s

    std::vector<std::shared_ptr<engine::Texture>> TEX_HAND;  ///< entries 0 and 1 are used
    bool isTexFrist = false;  ///< which picture the next flip selects
    int hIndex = 0;           ///< the picture showing

    TapTutorial();
    void Start() override;
    void Update() override;
    void HandChange();
};

}  // namespace game
