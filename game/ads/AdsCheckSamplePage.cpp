/*
 * Drives the ad test page: a button's name is dispatched to its entry point, which logs the click
 * and runs one adapter operation through Call. Results come back by a separate path: while the
 * page is enabled, a log listener picks out the adapters' lines and copies the latest into
 * StatusText. The page therefore depends on the wording of those log lines, not on return values.
 */
#include "game/ads/AdsCheckSamplePage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsDisplayCheck.h"

using engine::Log;

namespace game {

// These strings have to match the ones OnButtonClick compares with, since a name it does not know
// is ignored without a log line.
const char* const AdsCheckSamplePage::buttonNames[11] = {
    "Network1InterstitialLoad", "Network1InterstitialShow", "Network1RewardedShow", "Network1Validate",
    "Network2InterstitialLoad", "Network2InterstitialShow", "Network2RewardedLoad", "Network2RewardedShow",
    "Network3InterstitialShow", "Network3RewardedShow",     "BackClick"};

void AdsCheckSamplePage::OnEnable() {
    engine::Ref<AdsCheckSamplePage> self(this);
    // The listener holds a Ref instead of a bare this and tests it on every line, as well as
    // StatusText, before writing. The rfind calls with position 0 are starts-with tests. Click
    // lines begin with only six dashes, so they do not match and cannot overwrite an adapter's
    // message.
    logListener_ = Log::AddListener([self](const engine::LogLine& line) {
        // The adapters' lines, and the toasts they ask for.
        bool ads = line.text.rfind("------- Network", 0) == 0 || line.text.rfind("------- rewarded", 0) == 0 ||
                   line.text.find(AdAdapter::videoNotReady) != std::string::npos;
        // Strips the leading dashes and spaces, so "------- Network2 x" shows as "Network2 x". The
        // filter above guarantees some other character in the line, so the search finds a position
        // and substr stays in range.
        if (ads && self && self->StatusText) self->StatusText->text = line.text.substr(line.text.find_first_not_of("- "));
    });
}

void AdsCheckSamplePage::OnDisable() {
    Log::RemoveListener(logListener_);
    logListener_ = -1;
}

void AdsCheckSamplePage::OnButtonClick(const std::string& name) {
    if (name == "Network2InterstitialLoad") Network2InterstitialLoad();
    else if (name == "Network2InterstitialShow") Network2InterstitialShow();
    else if (name == "Network2RewardedLoad") Network2RewardedLoad();
    else if (name == "Network2RewardedShow") Network2RewardedShow();
    else if (name == "Network3InterstitialShow") Network3InterstitialShow();
    else if (name == "Network3RewardedShow") Network3RewardedShow();
    else if (name == "Network1InterstitialLoad") Network1InterstitialLoad();
    else if (name == "Network1InterstitialShow") Network1InterstitialShow();
    else if (name == "Network1RewardedShow") Network1RewardedShow();
    else if (name == "Network1Validate") Network1Validate();
    else if (name == "BackClick") BackClick();
}

void AdsCheckSamplePage::Clicked(const std::string& name) { Log::Info("------ AdsCheck " + name + " clicked"); }

void AdsCheckSamplePage::Call(const std::string& name, void (AdAdapter::*operation)()) {
    Clicked(name);
    // The click is logged before this test, so it leaves a trace even when no test adapter exists
    // and nothing runs.
    if (AdsDisplayCheck* adapter = AdsDisplayCheck::instance.Get()) (adapter->*operation)();
}

void AdsCheckSamplePage::Network2InterstitialLoad() { Call("Network2InterstitialLoad", &AdAdapter::RequestNetwork2Interstitial); }
void AdsCheckSamplePage::Network2InterstitialShow() { Call("Network2InterstitialShow", &AdAdapter::ShowNetwork2Interstitial); }
void AdsCheckSamplePage::Network2RewardedLoad() { Call("Network2RewardedLoad", &AdAdapter::RequestNetwork2RewardVideo); }
void AdsCheckSamplePage::Network2RewardedShow() { Call("Network2RewardedShow", &AdAdapter::ShowNetwork2RewardVideo); }
void AdsCheckSamplePage::Network3InterstitialShow() { Call("Network3InterstitialShow", &AdAdapter::ShowNetwork3Ad); }
void AdsCheckSamplePage::Network3RewardedShow() { Call("Network3RewardedShow", &AdAdapter::ShowNetwork3RewardedVideoAd); }
void AdsCheckSamplePage::Network1InterstitialLoad() { Call("Network1InterstitialLoad", &AdAdapter::LoadNetwork1Interstitial); }
void AdsCheckSamplePage::Network1InterstitialShow() { Call("Network1InterstitialShow", &AdAdapter::ShowNetwork1Interstitial); }
void AdsCheckSamplePage::Network1RewardedShow() { Call("Network1RewardedShow", &AdAdapter::ShowNetwork1RewardVideo); }
void AdsCheckSamplePage::Network1Validate() { Call("Network1Validate", &AdAdapter::ValidateIntegration); }

void AdsCheckSamplePage::BackClick() {
    Clicked("BackClick");
    // Leaving goes straight to the scene manager and not through Call, so it works without an
    // adapter.
    engine::SceneManager::LoadScene("MenuSample");
}

}  // namespace game
