// A short message over the game, drawn in the menus' style near the bottom of the screen. It shows
// for two seconds of real time (a paused game does not hold it) and a new message replaces the
// one showing.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class ToastView : public engine::Component {
public:
    static constexpr double duration = 2;  ///< s of real time

    engine::Ref<engine::GameObject> Panel;  ///< shown while a message is up
    engine::Ref<engine::Text> Message;

    /// Builds a hidden toast on its own canvas under `parent`, drawn above the pages and pop-ups.
    static ToastView* Create(engine::Transform* parent);

    void Show(const std::string& message);
    bool Showing() const;
    /// The message showing; empty when none.
    std::string Shown() const;
    void Update() override;

private:
    double hideAt_ = 0;  ///< s of real time since start-up
};

}  // namespace game
