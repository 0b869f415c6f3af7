// The game's ad adapter, on the session controller's object: every show falls back along its
// chain to the other networks, and "Video not ready to display" tells the player when none has
// a rewarded video.
#pragma once
#include "game/ads/AdAdapter.h"

namespace game {

class AdController : public AdAdapter {
public:
    static inline engine::Ref<AdController> instance;

    AdController() : AdAdapter(true) {}
    void Awake() override { instance = this; }
};

}  // namespace game
