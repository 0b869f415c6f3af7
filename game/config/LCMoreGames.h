// The more-games panel of the level-complete page: one tile of our other games at a time, the
// next one at each opening, in turn across runs ("LastShownMGIndex"). Its tiles get their
// pictures once, when the more-games downloads have all come in.
#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace game {

class LCMoreGames : public engine::Component {
public:
    static inline engine::Ref<LCMoreGames> instance;

    /// One tile per possible entry, set on the scene object; each carries an Image (its picture).
    std::vector<engine::Ref<engine::GameObject>> MGList;
    bool IsCreatedMGList = false;
    int MgListCount = 0;

    /// Registers the panel and hides it.
    void Awake() override;
    void CreateMGList(int count);
    /// Shows the panel with the next tile; nothing before any more-games entry exists.
    void Open();
    void Close();
    bool IsShowing() const;
    void MGBtnClick(int index);
    /// The level-complete page's control: opens the panel through the session controller, or
    /// closes it when it is showing.
    static void Toggle();
};

}  // namespace game
