#include "game/config/ToastView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuWidgets.h"
#include "game/scenes/UiKit.h"

namespace game {

using engine::Log;
using engine::Time;

namespace {
constexpr int toastSortingOrder = 200;  ///< above the session canvas and its pop-ups
}

ToastView* ToastView::Create(engine::Transform* parent) {
    engine::GameObject* canvas = ui::MakeCanvas(*parent->gameObject->GetScene(), "ToastCanvas", toastSortingOrder, parent);
    auto* toast = canvas->AddComponent<ToastView>();
    // The menus' card and lettering, low on the screen like a phone's toast.
    engine::Image* panel = MenuWidgets::Card(canvas->transform, "Toast", ui::anchor::bottom, {0, 90}, {780, 88});
    panel->raycastTarget = false;  // a toast never takes a press meant for the page under it
    toast->Message = MenuWidgets::Label(panel->transform, "Message", "", 30, ui::anchor::centre, {0, 0}, {740, 80},
                                        /*shadow=*/false);
    toast->Panel = panel->gameObject;
    panel->gameObject->SetActive(false);
    return toast;
}

void ToastView::Show(const std::string& message) {
    if (!Panel || !Message) return;
    Log::Info("------- toast: " + message);
    Message->text = message;
    Panel->SetActive(true);
    hideAt_ = Time::realtimeSinceStartup + duration;
}

bool ToastView::Showing() const { return Panel && Panel->activeSelf(); }

std::string ToastView::Shown() const { return Showing() && Message ? Message->text : std::string(); }

void ToastView::Update() {
    if (Showing() && Time::realtimeSinceStartup >= hideAt_) Panel->SetActive(false);
}

}  // namespace game
