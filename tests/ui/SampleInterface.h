// A small page for tests that look at what reaches the renderer. Those files include the
// renderer's headers, whose picture type shares its name with the Image widget, so the widgets
// are built here, out of their sight.
#pragma once
#include <memory>

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace uitest {

/// On a fresh canvas, in drawing order: a grey backdrop over the whole screen; a 200x100 red
/// panel centred at (300, 200) px from the top-left; the sprite as a 100x100 image at the centre;
/// a 120x120 yellow dial a third filled clockwise from the top, centred at (1000, 500); and the
/// white text "DINO" 48 units high over the left half of the screen. Returns the canvas.
engine::GameObject* BuildSampleInterface(std::shared_ptr<engine::Texture> sprite);

/// Gives the sample's centred image another sprite, keeping the sprite's proportions or not.
void SetSampleSprite(engine::GameObject* canvas, std::shared_ptr<engine::Texture> sprite, bool preserveAspect);

}  // namespace uitest
