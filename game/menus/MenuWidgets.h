// Builders for the pieces the menu pages share (what an editor would keep as prefabs): the
// backdrop, titles, glossy buttons with their labels, round icon buttons and the coin badge.
// Canvas units throughout (1280x720 reference); positions are of the centre from the anchor.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/menus/MenuArt.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class MenuWidgets {
public:
    struct Palette {
        static constexpr engine::Vec4 play{0.3f, 0.72f, 0.2f, 1};      ///< the main way forward
        static constexpr engine::Vec4 orange{0.97f, 0.55f, 0.1f, 1};  ///< buying, store
        static constexpr engine::Vec4 blue{0.16f, 0.52f, 0.86f, 1};   ///< secondary actions
        static constexpr engine::Vec4 purple{0.56f, 0.3f, 0.8f, 1};   ///< sharing and gifts
        static constexpr engine::Vec4 red{0.86f, 0.24f, 0.2f, 1};     ///< back, sound off
        static constexpr engine::Vec4 ink{0.08f, 0.09f, 0.13f, 1};
        static constexpr engine::Vec4 panelTop{0.16f, 0.2f, 0.3f, 0.94f};
        static constexpr engine::Vec4 panelBottom{0.09f, 0.11f, 0.18f, 0.94f};
        static constexpr engine::Vec4 panelBorder{0.98f, 0.76f, 0.22f, 1};
        static constexpr engine::Vec4 gold{1.0f, 0.84f, 0.26f, 1};
        static constexpr engine::Vec4 white{1, 1, 1, 1};
    };

    /// The landscape over the whole parent, with a dark veil of `dim` (0: none) for pages that
    /// need their content to stand out.
    /// An empty page filling its parent: the pages of a scene are shown and hidden whole.
    static engine::GameObject* Page(engine::Transform* parent, const std::string& name);
    static engine::Image* Backdrop(engine::Transform* parent, const std::string& name, float dim);
    /// A picture in a rectangle; it does not receive touches.
    static engine::Image* Picture(engine::Transform* parent, const std::string& name,
                                  std::shared_ptr<engine::Texture> picture, engine::Vec2 anchor,
                                  engine::Vec2 position, engine::Vec2 size, engine::Vec4 tint = Palette::white);
    /// A rounded, outlined panel (cards, badges, dialogs); it catches touches so nothing behind
    /// it is pressed through it.
    static engine::Image* Card(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size);
    /// A text; with `shadow`, a dark copy sits under it (for fixed texts over pictures).
    static engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                               int fontSize, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                               bool shadow = true, engine::Vec4 colour = Palette::white);
    /// A large glossy button named `name` with a bold label and, optionally, an icon at its left.
    /// It shrinks while held.
    static engine::Button* BigButton(engine::Transform* parent, const std::string& name, const std::string& label,
                                     engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                     engine::Vec4 colour, std::optional<MenuArt::Icon> icon = std::nullopt);
    /// A round button showing an icon, with an optional caption under it.
    static engine::Button* RoundButton(engine::Transform* parent, const std::string& name, MenuArt::Icon icon,
                                       engine::Vec2 anchor, engine::Vec2 position, float diameter,
                                       engine::Vec4 colour, const std::string& caption = "");
    /// The coin balance: a dark pill with a coin; returns the number's text.
    static engine::Text* CoinBadge(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                                   engine::Vec2 position, float width = 250);
};

}  // namespace game
