#include "game/ui/MoveEffectHandler.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void MoveEffectHandler::OnEnable() {
    if (_InitialPosition == engine::Vec3(0)) _InitialPosition = transform->LocalPosition();
    // A slide cut off by hiding the panel starts over rather than going on from mid-way.
    engine::TweenSystem::StopFirst(gameObject);
    transform->SetLocalPosition(_InitialPosition);

    std::string key;
    float from = 0;
    const engine::Vec3 world = transform->Position();
    switch (_moveMode) {
        case eMOVE_MODE::Up: key = "y"; from = world.y + defaultValue; break;
        case eMOVE_MODE::Down: key = "y"; from = world.y - defaultValue; break;
        case eMOVE_MODE::Left: key = "x"; from = world.x - defaultValue; break;
        case eMOVE_MODE::Right: key = "x"; from = world.x + defaultValue; break;
        default: return;
    }
    // The start is worked out from the world position but applied as a local coordinate, so
    // under an offset parent the slide begins that much further out; panel layouts allow for it.
    engine::TweenSystem::MoveFrom(gameObject, {{key, from},
                                               {"time", moveTime},
                                               {"delay", moveDelay},
                                               {"islocal", true},
                                               {"easetype", engine::EaseType::easeInOutBack}});
}

}  // namespace game
