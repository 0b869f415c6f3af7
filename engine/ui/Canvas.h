// Root of an interface tree drawn over the 3D view, laid out on a 1280x720 reference and scaled
// to the screen. Canvases with a higher sorting order draw above (pop-ups above pages).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    static constexpr float referenceWidth = 1280;
    static constexpr float referenceHeight = 720;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit: the screen height over the reference height, so a
    /// landscape layout keeps its proportions and wider screens get more room at the sides.
    float ScaleFactor() const;
    Vec2 CanvasSize() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Active canvases, lowest sorting order first (draw order; the last is on top).
    static std::vector<Canvas*> Active();

private:
    long long order_ = 0;
};

}  // namespace engine
