// A render device that draws nothing but counts what would be drawn, for tests and headless runs.
#pragma once
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiGeometry.h"

namespace engine {

class NullRenderDevice : public RenderDevice {
public:
    /// Without `counting` nobody reads the device, so frames are skipped: no draws are counted and
    /// the stats stay empty. A test that counts draws keeps the default.
    explicit NullRenderDevice(bool counting = true) : counting(counting) {}

    void BeginFrame(int width, int height) override;
    void DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) override;
    void DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;

    /// A blank (transparent black) picture of the frame's size: nothing is ever drawn.
    Bitmap ReadPixels() override;
    const RenderStats& Stats() const override { return stats; }
    bool WantsFrames() const override { return counting; }
    void SetCounting(bool on) { counting = on; }

    int FramesEnded() const { return framesEnded; }
    /// This frame's views in the order they came in.
    const std::vector<RenderView>& DrawnViews() const { return drawnViews; }
    /// This frame's particle effects, one entry per view they were drawn in.
    const std::vector<ParticleEffect>& DrawnParticles() const { return drawnParticles; }
    /// The lighting, fog and sky the last view came with.
    const Environment& LastEnvironment() const { return environment; }
    /// The batches of the last view drawn.
    const RenderQueue& LastQueue() const { return queue; }

private:
    bool counting;
    RenderStats stats;
    Environment environment;
    RenderQueue queue;
    UiGeometry ui;
    std::vector<RenderView> drawnViews;
    std::vector<ParticleEffect> drawnParticles;
    int width = 0;
    int height = 0;
    int framesEnded = 0;
};

}  // namespace engine
