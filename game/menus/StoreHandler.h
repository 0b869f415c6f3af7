// The store page of the selection scene: the balance, one animated offer at a time (the next one
// at each opening), and the way back to whichever page opened it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class StoreHandler : public engine::Component {
public:
    static inline engine::Ref<StoreHandler> mee;
    /// The element to animate at the next opening; starts at 0 in every run.
    static inline int RandNO = 0;

    engine::Ref<engine::GameObject> CarselectionPage, StorePage, LevelSelectionPage;
    engine::Ref<engine::GameObject> TotalCoinsText;  ///< carries the balance's Text
    /// The page's animated elements; exactly one plays at a time.
    std::vector<engine::Ref<engine::Component>> Anims;

    void OnEnable() override;
    void Start() override;
    void OnButtonClick(const std::string& BtnName);
};

}  // namespace game
