#include "game/ui/ArrowPanelAnimation.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void ArrowPanelAnimation::FixedUpdate() {
    // Game time at this physics step, which is what the step's own clock reads.
    offset = static_cast<float>(engine::Time::fixedTime) * AnimationSpeed;

    auto* renderer = GetComponent<engine::MeshRenderer>();
    const bool hasSlots = renderer && indexValue >= 0 && indexValue < static_cast<int>(renderer->materials.size()) &&
                          renderer->materials[0] && renderer->materials[static_cast<size_t>(indexValue)];
    if (!hasSlots) {
        if (!warned_)
            engine::Log::Warning(engine::Str("ArrowPanelAnimation on \"", gameObject->name, "\": no material in slot ",
                                             indexValue, " of a renderer; nothing scrolls"));
        warned_ = true;
        return;
    }
    // Scroll a copy of the slot's material: one shared with other surfaces would scroll them all.
    // A material put in the slot later (a scenery switch) gets its own copy in turn.
    auto& slot = renderer->materials[static_cast<size_t>(indexValue)];
    if (slot != ownCopy_.lock()) {
        slot = std::make_shared<engine::Material>(*slot);
        ownCopy_ = slot;
    }
    const engine::Material& first = *renderer->materials[0];
    engine::Material& scrolled = *slot;
    if (front) {
        if (backward) offset = -offset;
        scrolled.offset = {first.offset.x, offset};
    } else {
        if (ToLeft) offset = -offset;
        scrolled.offset = {offset, first.offset.y};
    }
}

}  // namespace game
