// Showing and hiding scene objects that a page holds by handle; an empty handle is skipped.
#pragma once
#include "engine/core/GameObject.h"

namespace game {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace game
