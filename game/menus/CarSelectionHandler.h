// The vehicle page, first page of the selection scene: one truck shown at a time, browsed with
// next and previous, bought with coins or selected, which opens the level page. The shown truck's
// index is the choice the level drives (`carIndex`, kept for the whole run).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CarSelectionHandler : public engine::Component {
public:
    static inline engine::Ref<CarSelectionHandler> instance;
    /// The truck shown last, from 0; remembered for the whole run.
    static inline int carIndex = 0;

    /// The trucks on display, in the order of the level's truck templates; at most ten.
    std::vector<engine::Ref<engine::GameObject>> carArray;
    std::vector<int> CarPrice;  ///< coins, per truck index
    engine::Ref<engine::GameObject> buyBtn, selectBtn;  ///< exactly one shows for the shown truck
    engine::Ref<engine::GameObject> ShareToUnlockBtn;   ///< truck 1's share offer; every refresh hides it
    engine::Ref<engine::GameObject> NextBtn, PrevBtn;
    engine::Ref<engine::GameObject> CarPriceText;       ///< carries the price's Text
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::GameObject> CarSelectionPage, LevelSelectionPage, StorePage;
    std::string vehicleBoughtString;  ///< the page's copy of "CarsUnlocked"

    CarSelectionHandler();
    void Awake() override { instance = this; }
    void Start() override;

    void NextBtnClicked();
    void PrevBtnClicked();
    void OnButtonClick(const std::string& BtnName);
    bool CarUnlockCheck(int index);
    void CheckCarPurchase();
    void BuyVehicle(int index);
    void ShareToUnlockSuccessEvent();
    void UpdateCoinsText();

    int LastIndex() const { return static_cast<int>(carArray.size()) - 1; }

private:
    void ShowTruck(int index);
    void ShowPrice(int index);
    bool OwnedInCopy(int index) const;
};

}  // namespace game
