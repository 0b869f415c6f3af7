// The ad test page's own adapter: the same loading, events and reward reporting as the game's,
// but each show uses only the network it names, and a toast says when that one had nothing.
#pragma once
#include "game/ads/AdAdapter.h"

namespace game {

class AdsDisplayCheck : public AdAdapter {
public:
    static inline engine::Ref<AdsDisplayCheck> instance;

    AdsDisplayCheck() : AdAdapter(false) {}
    void Awake() override { instance = this; }
};

}  // namespace game
