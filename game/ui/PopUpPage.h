// Base of the pop-up pages: the page hides its own object when it wakes, and showing it slides
// its `PopUp` panel in (PopUpMotion::SlideIn). A page registers itself in its own `instance`
// field in its Awake and then calls this one.
#pragma once
#include "engine/core/Component.h"

namespace game {

class PopUpPage : public engine::Component {
public:
    engine::Ref<engine::GameObject> PopUp;  ///< the panel that slides in

    void Awake() override;
    bool IsShowing() const;

protected:
    /// Shows the page and runs the entrance; on a page already showing it starts over.
    void ShowPage();
    void HidePage();
};

}  // namespace game
