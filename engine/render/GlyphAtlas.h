// One texture holding every baked glyph (all fonts and sizes) plus a white patch for plain rectangles, so a whole
// interface can usually go to the GPU in a single draw.
#pragma once
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 1024, int height = 512, int maxHeight = 4096);

    /// The atlas the default fonts bake into.
    static GlyphAtlas& Shared();

    /// Reserves a width x height area (plus padding) and returns its top-left texel, or nothing when the atlas
    /// is full even at its largest. The atlas grows downward, so earlier areas keep their texel positions.
    std::optional<glm::ivec2> Allocate(int width, int height);
    /// Writes white texels whose alpha is the given coverage (one byte per texel, row by row).
    void Write(glm::ivec2 at, int width, int height, const unsigned char* coverage);

    /// Texel position to texture coordinate at the atlas's current size.
    glm::vec2 Uv(glm::vec2 texel) const;
    glm::vec2 WhiteUv() const;
    const std::shared_ptr<Texture>& GetTexture() const { return texture; }

private:
    static constexpr int padding = 1;  ///< texels between glyphs so linear filtering never bleeds
    std::shared_ptr<Texture> texture;
    int maxHeight;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    bool warnedFull = false;
};

}  // namespace engine
