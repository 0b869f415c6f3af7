// The renderer's interface. A frame is BeginFrame, any DrawView calls (cameras in depth order), particles,
// DrawUi, then EndFrame. Everything comes in as plain data, so the scene layer above feeds it without the
// device knowing about game objects.
#pragma once
#include <span>
#include <string>

#include "engine/render/DrawItem.h"
#include "engine/render/Environment.h"
#include "engine/render/Bitmap.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderView.h"
#include "engine/render/UiDrawList.h"

namespace engine {

/// What the last frame drew, for tests, the debug overlay and benchmarks.
struct RenderStats {
    int drawCalls = 0;  ///< every draw the device issued: meshes, sky, particles and interface
    int triangles = 0;
    int itemsDrawn = 0;  ///< draw items that passed culling
    int itemsCulled = 0;  ///< draw items outside their view
    int itemsRejected = 0;  ///< draw items with no mesh, no material, a bad submesh or bad indices
    int uiDrawCalls = 0;
    int shadowDrawCalls = 0;  ///< draws into the shadow map, not counted in drawCalls
    int coarseTiles = 0;  ///< far tiles of grids drawn from every other point (a device that tiles)
    int views = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Starts a frame of the given size in pixels and resets the stats.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) = 0;
    /// Weather around the view's camera; `time` (s) drives the animation.
    virtual void DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) = 0;
    /// Interface over the whole frame, in pixels from the top-left.
    virtual void DrawUi(const UiDrawList& list) = 0;
    /// Finishes the frame and presents it to the default framebuffer; the window swap follows.
    virtual void EndFrame() = 0;

    /// The last frame's picture, top row first.
    virtual Bitmap ReadPixels() = 0;
    /// False when nobody sees or reads what the device would draw: the render system then gathers
    /// nothing (no culling, batching or interface painting) and only begins and ends the frame.
    virtual bool WantsFrames() const { return true; }
    virtual const RenderStats& Stats() const = 0;

    static bool SavePng(const Bitmap& image, const std::string& path);
};

}  // namespace engine
