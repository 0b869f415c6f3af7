/*
 * Draws the level interface's small pictures from formulas instead of image files. Each shape is a
 * function giving the distance inside its outline, which Edge turns into coverage and Drawn
 * samples once per pixel into a texture.
 */
#include "game/scenes/PlayareaPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace game::playarea {

using namespace engine;

namespace {

const Vec4 gold{0.98f, 0.72f, 0.16f, 1};


/// A picture drawn by a rule over the square -1..1 (y downwards), with soft edges.
std::shared_ptr<Texture> Drawn(int size, const std::function<float(float x, float y)>& coverage, Vec4 colour) {
    Bitmap image(size, size);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = (px + 0.5f) / size * 2 - 1, y = (py + 0.5f) / size * 2 - 1;
            image.Set(px, py, {colour.r, colour.g, colour.b, colour.a * Math::Clamp01(coverage(x, y))});
        }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

// Half covered on the outline itself, full at about 0.02 inside and empty at 0.02 outside.
float Edge(float distanceInside) { return Math::Clamp01(distanceInside * 24 + 0.5f); }

}  // namespace

std::shared_ptr<Texture> Disc() {
    // Drawn once and shared by every caller, so nobody may alter it; arrows and hands are drawn
    // anew at each call.
    static auto disc = Drawn(128, [](float x, float y) { return Edge(1 - std::hypot(x, y)); }, {1, 1, 1, 1});
    return disc;
}

std::shared_ptr<Texture> Arrow(Pointing pointing) {
    auto shape = [pointing](float x, float y) {
        float u = x, v = y;  // v grows towards the tip
        // Down needs no change because y already grows downwards; the other cases swap or negate
        // the axes.
        switch (pointing) {
            case Pointing::Down: break;
            case Pointing::Up: v = -y; break;
            case Pointing::Right: u = y; v = x; break;
            case Pointing::Left: u = y; v = -x; break;
        }
        float head = std::min(v - 0.05f, (0.95f - v) * 0.85f - std::abs(u));
        float shaft = std::min({v + 0.9f, 0.1f - v, 0.24f - std::abs(u)});
        return Edge(std::max(head, shaft));
    };
    return Drawn(64, shape, gold);
}

std::shared_ptr<Texture> Hand(bool tapping) {
    auto shape = [tapping](float x, float y) {
        // A fingertip of radius 0.34 around (0, -0.3), joined to a finger of the same half width
        // reaching down to 0.95.
        float tip = 0.34f - std::hypot(x, y + 0.3f);
        float finger = std::min(0.34f - std::abs(x), y + 0.3f);
        finger = std::min(finger, 0.95f - y);
        float fill = std::max(tip, finger);
        // A ring of radius 0.62 around the fingertip, 0.12 thick.
        if (tapping) fill = std::max(fill, 0.06f - std::abs(std::hypot(x, y + 0.3f) - 0.62f));
        return Edge(fill);
    };
    return Drawn(96, shape, {1, 1, 1, 0.95f});
}

}  // namespace game::playarea
