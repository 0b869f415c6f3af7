// Draws the interface: walks the active canvases in sorting order, lays out each widget's
// rectangle (anchors, position and scale, the canvas scaled from its 1280x720 reference to the
// screen) and turns images, texts, button tints and scrolling rows into the renderer's
// interface draw list, after the 3D views.
#pragma once
#include <vector>

#include "engine/ui/UiShape.h"

namespace engine {

class UiDrawList;

class UiPainter {
public:
    /// The frame's interface as shapes, bottom first, for a screen of Screen::width x
    /// Screen::height pixels. Replaces what `out` held.
    static void Collect(std::vector<UiShape>& out);
    /// Appends the frame's interface to the list: the render system's interface pass
    /// (renderSystem.SetUiPass(UiPainter::Paint)). The size is the screen's, in px.
    static void Paint(UiDrawList& list, int width, int height);
};

}  // namespace engine
