// Turns an interface draw list into triangles, in painter's order, merged into as few texture batches as the
// order allows. Plain rectangles and text share the glyph atlas, so they batch together.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/UiDrawList.h"

namespace engine {

class GlyphAtlas;
class Texture;

/// One interface vertex: screen position in pixels, texture coordinate and colour.
struct UiVertex {
    glm::vec2 position{0.0f};  ///< px from the frame's top-left
    glm::vec2 uv{0.0f};
    glm::u8vec4 colour{255};
};

/// A run of interface triangles drawn with one texture in one draw call.
struct UiBatch {
    const Texture* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiGeometry {
public:
    /// Texture pointers in the batches stay valid while the list (and the shared atlas) live.
    void Build(const UiDrawList& list);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    /// The covered outline of a filled rectangle in local pixels ((0, 0) its top-left): a fan about points[0]
    /// for radial fills, a plain polygon otherwise. Empty when nothing is covered.
    static std::vector<glm::vec2> FillOutline(float width, float height, UiFill fill, float amount);

private:
    void AddRect(const UiRectItem& item, GlyphAtlas& atlas);
    void AddText(const UiTextItem& item);
    void UseTexture(const Texture* texture);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
};

}  // namespace engine
