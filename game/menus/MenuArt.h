// The pictures of the menu pages, drawn in code: glossy button faces, panels, icons and the
// landscape behind the pages. Each picture is drawn once per size and kept, so a page that is
// opened again costs nothing.
#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace game {

class MenuArt {
public:
    enum class Icon {
        Coin, Lock, Gear, SoundOn, SoundOff, Home, Left, Right, Star, Cart, Gift, Play, Check, Share,
        Trophy, Podium, Games, Video, Pause, Camera, Clock, Flag, Medal, Retry, Accelerator, BrakePedal
    };

    /// A rounded, outlined face with a light top and a darker lip at the bottom, in `colour`.
    static std::shared_ptr<engine::Texture> ButtonFace(int width, int height, engine::Vec4 colour);
    /// A rounded panel with an outline; `fill` runs from `fill` at the top to `bottom` below.
    static std::shared_ptr<engine::Texture> Panel(int width, int height, int radius, engine::Vec4 fill,
                                                  engine::Vec4 bottom, engine::Vec4 border);
    /// A square icon. The coin, the lock and the two pedals carry their own colours; the others are drawn
    /// white, so an image's colour tints them.
    static std::shared_ptr<engine::Texture> IconPicture(Icon icon, int size);
    /// Sky, sun, mountains, hills and a winding road: the backdrop of the menu pages.
    static std::shared_ptr<engine::Texture> Landscape(int width, int height);
    /// Forgets every kept picture (pictures in use stay alive with their users).
    static void ClearCache();
};

}  // namespace game
