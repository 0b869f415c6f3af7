// Counting without drawing; the counts follow the same batching as the OpenGL device.
#include "engine/render/NullRenderDevice.h"

#include <algorithm>

namespace engine {

// Tallies what a frame would cost instead of drawing it. BeginFrame clears the counts and the
// recorded views and particles, the draw calls add to them, and EndFrame leaves them readable
// until the next BeginFrame.
void NullRenderDevice::BeginFrame(int frameWidth, int frameHeight) {
    width = std::max(frameWidth, 0);
    height = std::max(frameHeight, 0);
    stats = RenderStats{};
    drawnViews.clear();
    drawnParticles.clear();
}

void NullRenderDevice::DrawView(const RenderView& view, const Environment& viewEnvironment, std::span<const DrawItem> items) {
    ++stats.views;
    environment = viewEnvironment;
    drawnViews.push_back(view);
    // A sky clear counts as a draw of one triangle, besides the queue's batches.
    if (view.clearMode == ClearMode::Sky) {
        ++stats.drawCalls;
        ++stats.triangles;
    }
    queue.Build(view, items);
    stats.drawCalls += static_cast<int>(queue.Batches().size());
    stats.triangles += queue.Triangles();
    stats.itemsDrawn += queue.Drawn();
    stats.itemsCulled += queue.Culled();
    stats.itemsRejected += queue.Rejected();
}

void NullRenderDevice::DrawParticles(const RenderView& /*view*/, const ParticleEffect& effect, float /*time*/) {
    drawnParticles.push_back(effect);
    // Only the tally is capped; the recorded effect keeps its own count. Within the cap, 10
    // particles add one call and 20 triangles.
    const int count = std::min(effect.count, maxParticles);
    if (count > 0) {
        ++stats.drawCalls;
        stats.triangles += count * 2;
    }
}

void NullRenderDevice::DrawUi(const UiDrawList& list) {
    ui.Build(list);
    const auto calls = static_cast<int>(ui.Batches().size());
    // UI calls enter both totals, so drawCalls - uiDrawCalls leaves those of views and particles.
    stats.drawCalls += calls;
    stats.uiDrawCalls += calls;
    stats.triangles += static_cast<int>(ui.TriangleCount());
}

void NullRenderDevice::EndFrame() {
    ++framesEnded;
}

Bitmap NullRenderDevice::ReadPixels() {
    return Bitmap(width, height);
}

}  // namespace engine
