// The level page of the selection scene: a scrolling row of level icons, the unlocked ones
// playable, the locked ones under their lock overlays; it leads back to the vehicle page and on
// to the store. It also owns the scene's opening state (the vehicle page first).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Scrollbar;
class Text;
}  // namespace engine

namespace game {

class LevelSelectionHandler : public engine::Component {
public:
    static inline engine::Ref<LevelSelectionHandler> mee;
    /// The chosen level, numbered from 1; 0 until a level is chosen in this run.
    static inline int LevelToLoad = 0;

    engine::Ref<engine::GameObject> LevelSelectionPage, CarSelectionPage, StorePage;
    /// Entry i is the icon of level i + 1; its image is what receives touches.
    std::vector<engine::Ref<engine::GameObject>> Levels;
    /// Entry i is the lock overlay on icon i, showing in the scene as built.
    std::vector<engine::Ref<engine::GameObject>> DummyLevelICons;
    int TotalLevelNo = 15;
    engine::Ref<engine::GameObject> levelsContent;
    engine::Ref<engine::Scrollbar> AllLevels;  ///< 0 shows the first level, 1 the last
    engine::Ref<engine::Text> TotalCoinsText;

    int storeVal = 0;    ///< who opened the store: 1 this page, 2 the vehicle page
    int levelCount = 0;  ///< "UnlockedLevels" as the last lock check read it

    void Awake() override { mee = this; }
    void Start() override;

    void LevelLockCheck();
    void SetLevelPositions();
    void LevelIconClicked(int LevelNo);
    void OnButtonClick(const std::string& BtnName);
    void udateLevelsectioncoins();
};

}  // namespace game
