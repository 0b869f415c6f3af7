// The ad test page: one button per network and operation, each going to the test adapter
// (AdsDisplayCheck) without fallbacks, so a network that is missing or misconfigured shows at
// once. The page also shows the adapter's latest line, since toasts need the session controller.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/ads/AdAdapter.h"

namespace engine {
class Text;
}

namespace game {

class AdsCheckSamplePage : public engine::Component {
public:
    engine::Ref<engine::Text> StatusText;  ///< the latest ad line

    void OnEnable() override;
    void OnDisable() override;
    /// The page's button dispatcher: the button's name is its entry point.
    void OnButtonClick(const std::string& name);

    void Network2InterstitialLoad();
    void Network2InterstitialShow();
    void Network2RewardedLoad();
    void Network2RewardedShow();
    void Network3InterstitialShow();
    void Network3RewardedShow();
    void Network1InterstitialLoad();
    void Network1InterstitialShow();
    void Network1RewardedShow();
    void Network1Validate();
    void BackClick();

    /// The entry points' names, in the page's order.
    static const char* const buttonNames[11];

private:
    void Clicked(const std::string& name);
    /// Logs the button, then runs the operation on the test adapter when there is one.
    void Call(const std::string& name, void (AdAdapter::*operation)());
    int logListener_ = -1;
};

}  // namespace game
