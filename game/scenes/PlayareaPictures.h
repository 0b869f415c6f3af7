// Pictures the level scene's interface draws by rule: a soft disc (dials and rings), fat arrows
// (the tutorial's pointers) and the tapping hand.
#pragma once
#include <memory>

namespace engine {
class Texture;
}

namespace game::playarea {

std::shared_ptr<engine::Texture> Disc();

enum class Pointing { Down, Up, Left, Right };
/// A fat arrow in the menus' gold: a triangular head and a shaft.
std::shared_ptr<engine::Texture> Arrow(Pointing pointing);

/// The tapping hand's two pictures: a fingertip, and the same fingertip with a tap ring.
std::shared_ptr<engine::Texture> Hand(bool tapping);

}  // namespace game::playarea
