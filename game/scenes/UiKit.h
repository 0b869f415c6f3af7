// Small builders for interface objects, used by the scene builders: what an editor would place.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace game::ui {

struct Colors {
    static constexpr engine::Vec4 dim{0, 0, 0, 0.6f};
    static constexpr engine::Vec4 panel{0.13f, 0.16f, 0.22f, 0.96f};
    static constexpr engine::Vec4 accent{0.98f, 0.72f, 0.16f, 1};
    static constexpr engine::Vec4 button{0.22f, 0.58f, 0.3f, 1};
    static constexpr engine::Vec4 text{1, 1, 1, 1};
    static constexpr engine::Vec4 background{0.2f, 0.45f, 0.62f, 1};
};

/// Anchor points of a parent's rectangle, (0, 0) bottom-left to (1, 1) top-right.
namespace anchor {
inline constexpr engine::Vec2 centre{0.5f, 0.5f}, top{0.5f, 1}, bottom{0.5f, 0}, left{0, 0.5f}, right{1, 0.5f};
inline constexpr engine::Vec2 topLeft{0, 1}, topRight{1, 1}, bottomLeft{0, 0}, bottomRight{1, 0};
}  // namespace anchor

/// A screen-space canvas (1280x720 reference); a higher order draws above.
engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder,
                               engine::Transform* parent = nullptr);
/// A rectangle filling its parent, coloured.
engine::Image* MakeFullScreen(engine::Transform* parent, const std::string& name, engine::Vec4 color);
/// A rectangle centred on `anchor` of its parent, at `position` from there, `size` canvas units.
engine::Image* MakePanel(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, engine::Vec4 color);
engine::Text* MakeText(engine::Transform* parent, const std::string& name, const std::string& text,
                       int fontSize, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
/// A button named `name` (the name the pages' dispatchers compare), with a label.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           engine::Vec4 color = Colors::button);

}  // namespace game::ui
