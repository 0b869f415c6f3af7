// When interstitials are preloaded and shown, and from which network: the session controller's
// ad steps for each page announcement, the minimum interval between two interstitials (counted
// from the attempt), and the two network rotations (interstitials, rewarded videos). It works on
// the session controller's fields and asks the ad adapter to load and show.
#pragma once
#include <vector>

#include "game/session/AdManager.h"

namespace game {

class AdScheduler {
public:
    explicit AdScheduler(AdManager& session) : session_(session) {}

    /// The ad steps of a page announcement: preloads, and the page's delayed ShowAd.
    void PageShown(AdManager::PageType page);
    void ShowAd();
    void RequestAd();
    void RequestAdWithDelay();
    void RequestRewardVideo();
    void SetInitialAdIndex();
    /// Shows a rewarded video from the network of the current video slot, then moves the
    /// video rotation on (also when nothing could be shown).
    void ShowRewardVideoOfCurrentSlot();

    /// One advance of a rotation: at most 3 steps from the step counter's value, so a list whose
    /// next non-empty slot lies further away stops on an empty one. A list with no entries is
    /// left alone.
    static void AdvanceRotation(const std::vector<int>& list, int& index, int& checkCount);
    /// The entry at `index`, or 0 (no slot) when the index lies outside the list.
    static int EntryAt(const std::vector<int>& list, int index);

private:
    /// Game time at which the next interstitial may show.
    double NextAllowed() const;
    void setNextInterstitialAdIndex();
    void setNextVideoAdIndex();

    AdManager& session_;
};

}  // namespace game
