// Shared by the OpenGL device's source files (not part of the engine's interface): the uniform
// locations of its programs, its buffers and targets, and the small GL helpers its passes use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlResources.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiGeometry.h"

namespace engine {

namespace gldevice {

inline const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

struct MeshUniforms {
    GLint viewProjection, tiling, offset, texture, colour, lit, lightDirection, lightColour, ambient, cameraPosition, fog,
        fogColour, shadowMap, shadowMatrix0, shadowMatrix1, shadowEnds, shadowOffset, shadowTile1, shadowTexel;
};
struct SkyUniforms {
    GLint inverseViewProjection, cube, top, horizon, bottom, faces, weather, sunDirection, sunColour, cloudColour;
};

/// m: an opaque mesh wider than this is drawn after the others.
constexpr float broadMeshSize = 150.0f;

/// The texture unit the shadow map stays bound to; unit 0 takes the materials' textures.
constexpr GLint shadowUnit = 1;

/// A view's shadow cascades, ready for the mesh shader.
struct ShadowFit {
    int cascades = 0;  ///< 0: no shadows this view
    glm::mat4 lightViewProjection[2]{};  ///< world to the cascade's clip space
    glm::mat4 lookup[2]{};  ///< world to atlas uv and depth 0..1
    float ends[2]{};  ///< m from the camera
    float texelWorld[2]{};  ///< m a texel covers
};
struct ParticleUniforms {
    GLint viewProjection, cameraPosition, cameraRight, cameraUp, area, velocity, time, size, snow, colour;
};
struct UiUniforms {
    GLint screen, texture;
};

/// Binds a mesh's vertex array with its instance matrices starting at `firstInstance` of `instanceBuffer`. The
/// matrix columns are pointed anew only when the run moves, since every change costs the driver a revalidation.
inline void BindMesh(const GlMesh& gpu, GLuint instanceBuffer, std::uint32_t firstInstance) {
    glBindVertexArray(gpu.vertexArray);
    const std::size_t first = static_cast<std::size_t>(firstInstance) * sizeof(glm::mat4);
    if (first == gpu.instanceOffset) {
        return;
    }
    gpu.instanceOffset = first;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(GlResources::modelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              Offset(first + column * sizeof(glm::vec4)));
    }
}

/// Grows a streaming buffer to hold `bytes` and fills it; a fresh store each time lets the driver keep drawing
/// from the old one.
inline void Stream(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace gldevice

struct GlRenderDevice::State {
    using ShadowFit = gldevice::ShadowFit;
    bool es = false;
    /// The mesh shader without shadows, with one shadow tap and with four.
    GlProgram meshPrograms[3];
    GlProgram skyProgram;
    GlProgram particleProgram;
    GlProgram uiProgram;
    GlProgram shadowProgram;
    GLint shadowViewProjection = -1;
    gldevice::MeshUniforms meshUniformSets[3]{};
    gldevice::SkyUniforms skyUniforms{};
    gldevice::ParticleUniforms particleUniforms{};
    gldevice::UiUniforms uiUniforms{};
    GlResources resources;
    RenderQueue queue;
    UiGeometry uiGeometry;
    GLuint instanceBuffer = 0;
    GLuint skyArray = 0;
    GLuint particleArray = 0;
    GLuint particleVertices = 0;
    GLuint particleIndices = 0;
    GLuint uiArray = 0;
    GLuint uiVertices = 0;
    GLuint uiIndices = 0;
    // The shadow atlas: the cascades side by side in one depth texture, compared on lookup.
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;
    int shadowWidth = 0;
    int shadowHeight = 0;
    RenderQueue shadowQueue;
    ShadowFit shadow;
    // The world at a reduced resolution: drawn here, then stretched onto the window before the interface.
    GLuint sceneFramebuffer = 0;
    GLuint sceneColour = 0;
    GLuint sceneDepth = 0;
    int sceneWidth = 0;
    int sceneHeight = 0;
    bool sceneOpen = false;  ///< this frame's world is in the scene target and not yet on the window
    RenderStats stats;
    int width = 0;
    int height = 0;
    bool reportedError = false;

    void SetViewport(const RenderView& view) const;
    /// Makes the scene target `scale` of the window's size, binds it and clears it (the frame's first world view).
    void OpenScene(float scale);
    /// Stretches the scene target onto the window, if this frame drew into it.
    void ShowScene();
    /// The framebuffer the world views draw into this frame.
    GLuint WorldTarget() const { return sceneOpen ? sceneFramebuffer : 0; }
    void DrawSky(const RenderView& view, const Environment& environment);
    /// The opaque batches or the transparent ones.
    void DrawBatches(const RenderView& view, const Environment& environment, bool transparent);
    /// Fits the cascades to the view and renders the casters into the atlas; false when nothing casts.
    bool RenderShadows(const RenderView& view, const Environment& environment, std::span<const DrawItem> items);
    /// Makes the atlas the given size, keeping it when it already is.
    void SizeShadowAtlas(int width, int height);
    /// Binds the batch's mesh and draws it from `from`'s instance matrices (streamed to the instance buffer). A single instance of a tiled submesh draws only the tiles
    /// inside `frustum`, nearest to `eye` first, in one call; with `pixelsPerRadian` above 0 (a perspective view),
    /// a tile whose coarse version strays less than half a pixel from it on screen is drawn coarse.
    void DrawSubMesh(const GlMesh& gpu, const RenderBatch& batch, const RenderQueue& from, const Frustum& frustum,
                     const glm::vec3& eye, float pixelsPerRadian);
    /// Scratch for DrawBatches: the opaque batches that span the level, drawn last.
    std::vector<const RenderBatch*> broadBatches;
    // Scratch for DrawSubMesh, kept between frames.
    struct TileDraw {
        float distance;  ///< m from the eye to the tile's centre
        const MeshTile* tile;
        bool coarse;
    };
    std::vector<TileDraw> tileOrder;
    std::vector<GLsizei> tileCounts;
    std::vector<const void*> tileOffsets;
    /// Draws a merged batch of `from`: its parts' vertices moved into the world on the CPU and drawn as one mesh.
    void DrawMerged(const RenderBatch& batch, const RenderQueue& from);
    // The merged batches' geometry, streamed anew for each; made at the first.
    GLuint mergedArray = 0;
    GLuint mergedBuffers[3]{};  ///< vertices, colours, indices
    std::vector<Vertex> mergedVertices;
    std::vector<glm::vec4> mergedColours;
    std::vector<std::uint32_t> mergedIndices;
    /// Whether draws can start at an instance (desktop GL 4.2 or its extension): the matrices then stay put.
    /// -1 until first asked.
    int baseInstance = -1;
};

}  // namespace engine
