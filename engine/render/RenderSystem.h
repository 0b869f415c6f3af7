// The frame loop's renderer: each frame it gathers the enabled cameras, mesh renderers, light and weather of
// the loaded scenes, hands the views to the render device in camera depth order, then lets the interface layer
// append its draw list over them. The device decides what "draw" means (OpenGL in a window, counting headless).
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawItem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderView.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class RenderSystem : public EngineSystem {
public:
    /// The interface pass: append the frame's interface to the list; width and height are the screen's, in px.
    using UiPass = std::function<void(UiDrawList& list, int width, int height)>;

    /// The device must outlive the system.
    explicit RenderSystem(RenderDevice& device);

    /// One frame of the screen's size (Screen::width x Screen::height).
    void Render() override;

    void SetUiPass(UiPass pass);
    RenderDevice& Device() { return device; }
    /// What the last frame drew.
    const RenderStats& Stats() const { return device.Stats(); }
    /// The views of the last frame, in the order they were drawn.
    const std::vector<RenderView>& Views() const { return views; }

private:
    void CollectItems();

    RenderDevice& device;
    UiPass uiPass;
    UiDrawList uiList;
    // Kept between frames so a steady scene draws without allocating.
    std::vector<DrawItem> items;
    std::vector<RenderView> views;
};

}  // namespace engine
