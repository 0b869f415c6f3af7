// The session pages of the remote configuration, built on the start scene's persistent canvas so
// they show over every later scene: the menu ad and the more-games panel, and on a canvas of its
// own above them all, the exit pop-up.
#pragma once

namespace engine {
class Transform;
}  // namespace engine

namespace game {

void BuildConfigPages(engine::Transform* sessionCanvas);

}  // namespace game
