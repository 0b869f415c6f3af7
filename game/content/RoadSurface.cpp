/*
 * Paints the road picture: engine noise gives the surface its grain, then a pass over each pixel
 * mixes the line colour in where an edge line or the centre dash runs.
 */
#include "game/content/RoadSurface.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace game {

std::shared_ptr<engine::Texture> RoadSurface::Marked(std::uint32_t seed, engine::Vec4 dark, engine::Vec4 light,
                                                     engine::Vec4 paint) {
    auto texture = engine::Texture::Noise(128, seed, dark, light, 16);
    texture->Modify([paint](engine::Bitmap& image) {
        const int w = image.Width(), h = image.Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (x + 0.5f) / static_cast<float>(w), v = (y + 0.5f) / static_cast<float>(h);
                // Edge lines a tenth of a lane wide; the centre dash is a third of the repeat long.
                const float edge = std::min(std::abs(u - edgeLine), std::abs(u - (1 - edgeLine)));
                // In a 128-pixel-wide image the left edge line covers u from 0.052 to 0.088, which
                // is pixels 7 to 10.
                const bool line = edge < 0.018f || (std::abs(u - 0.5f) < 0.016f && v < 0.36f);
                if (!line) continue;
                engine::Vec4 c = image.At(x, y);
                // Moves the surface colour towards the paint by its alpha: 0 leaves the noise, 1
                // gives pure paint.
                c = c + (engine::Vec4(paint.r, paint.g, paint.b, 1) - c) * paint.a;
                image.Set(x, y, c);
            }
    });
    return texture;
}

}  // namespace game
