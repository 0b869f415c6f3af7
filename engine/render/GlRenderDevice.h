// The OpenGL render device: OpenGL 3.3 core (or OpenGL ES 3.0; it uses nothing outside their common part),
// through libepoxy. It does not make a window or a context: the caller creates both, makes the context current
// and swaps buffers after EndFrame. All calls, its destruction included, must come with that context current.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

class GlRenderDevice : public RenderDevice {
public:
    /// Null with the reason in `error` when the current context is too old or a shader does not build.
    static std::unique_ptr<GlRenderDevice> Create(std::string& error);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    void BeginFrame(int width, int height) override;
    void DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) override;
    void DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;

    /// The frame as drawn so far; call it after EndFrame and before the window swaps.
    Bitmap ReadPixels() override;
    const RenderStats& Stats() const override;

    /// "OpenGL 4.5 (Core Profile) Mesa ..." or the like, for the log.
    std::string Description() const;

private:
    struct State;
    explicit GlRenderDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

}  // namespace engine
