/*
 * Fits three differently shaped ad interfaces onto one engine: each network owns a HouseAdNetwork
 * that loads and shows, and keeps its ads in HouseAdSlot objects. Results come back through
 * lambdas, which raise the interface's events or, for network 3, give its single answer. A lambda
 * can outlive the object that made it, so those that touch the object hold a weak reference and
 * check it first. Networks 1 and 3 load the next ad themselves after a rewarded one closes;
 * network 2 leaves that to its caller.
 */
#include "services/ads/desktop/DesktopNetworks.h"

#include "engine/core/Log.h"

using engine::Log;

namespace services::ads {

// ---- network 1 ----------------------------------------------------------------------------

void DesktopNetwork1::Init(const std::string& appKey, AdUnit unit) {
    // The key is read again at each load, so Init has to come before LoadInterstitial for the
    // request to carry it.
    appKey_ = appKey;
    // The rewarded video is kept loaded by the network itself, as soon as its unit starts.
    if (unit == AdUnit::RewardedVideo) LoadVideo();
}

// Runs at start-up, after each close and, while the connection is tracked, again after each
// failure. Untracked, a failure ends the chain until the next Init.
void DesktopNetwork1::LoadVideo() {
    // The lambdas capture a bare this; the token expires together with the network, so a late
    // result is dropped instead of reaching a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    house_.Load(video_, "rewarded", Ids(), [this, alive](bool loaded, const std::string&) {
        if (alive.expired()) return;
        RewardedVideoAvailabilityChanged.Invoke(loaded);
        if (!loaded && trackNetworkState_)
            HouseAdNetwork::Post([this, alive] {
                if (!alive.expired()) LoadVideo();
            }, retrySeconds);
    });
}

// A call while the slot is loading or ready raises no event of its own, because Load then returns
// without calling back.
void DesktopNetwork1::LoadInterstitial() {
    std::weak_ptr<bool> alive = alive_;
    house_.Load(interstitial_, "interstitial", Ids(), [this, alive](bool loaded, const std::string& why) {
        if (alive.expired()) return;
        if (loaded) InterstitialReady.Invoke();
        else InterstitialLoadFailed.Invoke(why);
    });
}

void DesktopNetwork1::ShowInterstitial() {
    std::weak_ptr<bool> alive = alive_;
    // The three callbacks are, in order, countdown end, click and close. An interstitial has
    // nothing to report at the countdown's end.
    bool shown = house_.Show(interstitial_, false,
                             {nullptr,
                              [this, alive] {
                                  if (!alive.expired()) InterstitialClicked.Invoke();
                              },
                              [this, alive](bool) {
                                  if (!alive.expired()) InterstitialClosed.Invoke();
                              }});
    if (!shown) {
        // Posted, so the failure event arrives after this method has returned, whereas the two
        // success events below are raised before it returns.
        HouseAdNetwork::Post([this, alive] {
            if (!alive.expired()) InterstitialShowFailed.Invoke("no interstitial ready");
        });
        return;
    }
    InterstitialOpened.Invoke();
    InterstitialShowSucceeded.Invoke();
}

void DesktopNetwork1::ShowRewardedVideo() {
    std::weak_ptr<bool> alive = alive_;
    bool shown = house_.Show(video_, true,
                             {[this, alive] {
                                  // The reward hangs on the countdown's end, not on the close: a
                                  // video closed before that raises RewardedVideoClosed without
                                  // RewardedVideoRewarded.
                                  if (alive.expired()) return;
                                  RewardedVideoEnded.Invoke();
                                  RewardedVideoRewarded.Invoke("DefaultRewardedVideo");
                              },
                              nullptr,
                              [this, alive](bool) {
                                  if (alive.expired()) return;
                                  RewardedVideoClosed.Invoke();
                                  RewardedVideoAvailabilityChanged.Invoke(false);
                                  // Show's close handler has already emptied the slot by now, so
                                  // this load is not turned away as a repeat.
                                  LoadVideo();
                              }});
    if (!shown) {
        HouseAdNetwork::Post([this, alive] {
            if (!alive.expired()) RewardedVideoShowFailed.Invoke("no rewarded video available");
        });
        return;
    }
    RewardedVideoOpened.Invoke();
    RewardedVideoStarted.Invoke();
}

void DesktopNetwork1::ValidateIntegration() {
    auto state = [](const HouseAdSlot& slot) {
        switch (slot.state()) {
            case HouseAdSlot::State::Empty: return "empty";
            case HouseAdSlot::State::Loading: return "loading";
            case HouseAdSlot::State::Ready: return "ready";
            case HouseAdSlot::State::Showing: return "showing";
        }
        // Reached only by a value outside the enum; the switch covers each named state.
        return "?";
    };
    std::string host = house_.Host();
    Log::Info("------- Network1 integration: ad host " + (host.empty() ? std::string("not set (no ads)") : host) +
              ", app key " + (appKey_.empty() ? std::string("not set") : appKey_) + ", interstitial " +
              state(*interstitial_) + ", rewarded video " + state(*video_));
}

// ---- network 2 ----------------------------------------------------------------------------

namespace {

// One interstitial request with a slot of its own. It must be owned by a shared_ptr, as
// CreateInterstitial makes it, because LoadAd and Show call shared_from_this.
class DesktopInterstitial2 : public Network2Interstitial, public std::enable_shared_from_this<DesktopInterstitial2> {
public:
    DesktopInterstitial2(HouseAdNetwork& house, std::string appId, std::string adUnit)
        : house_(house), appId_(std::move(appId)), adUnit_(std::move(adUnit)) {}

    void LoadAd(const AdRequest&) override {
        // Held weakly so that a running download does not keep an ad alive after its owner has let
        // go of it.
        std::weak_ptr<DesktopInterstitial2> weak = shared_from_this();
        house_.Load(slot_, "interstitial", {{"appId", appId_}, {"adUnit", adUnit_}}, [weak](bool loaded, const std::string& why) {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            if (loaded) self->OnAdLoaded.Invoke();
            else self->OnAdFailedToLoad.Invoke(why);
        });
    }
    bool IsLoaded() const override { return !destroyed_ && slot_->Ready(); }
    void Show() override {
        std::weak_ptr<DesktopInterstitial2> weak = shared_from_this();
        // Yields the object only while it exists and has not been destroyed, and holds it for the
        // length of the event call, in case a subscriber drops the last reference.
        auto live = [weak] {
            auto self = weak.lock();
            return self && !self->destroyed_ ? self : nullptr;
        };
        // IsLoaded comes first because it also covers a destroyed object, whose slot may still be
        // ready. The house network refuses as well while another ad is on screen.
        if (!IsLoaded() || !house_.Show(slot_, false,
                                        {nullptr,
                                         [live] {
                                             if (auto self = live()) self->OnAdLeavingApplication.Invoke();
                                         },
                                         [live](bool) {
                                             if (auto self = live()) self->OnAdClosed.Invoke();
                                         }}))
            return Log::Warning("Network 2: an interstitial that is not loaded cannot show");
        OnAdOpening.Invoke();
    }
    // Only silences the object: later loads and closes raise no events. The slot itself is
    // released with the object.
    void Destroy() override { destroyed_ = true; }

private:
    // Belongs to the DesktopNetwork2 that created this object, which must still exist whenever
    // LoadAd or Show is called.
    HouseAdNetwork& house_;
    std::string appId_, adUnit_;
    std::shared_ptr<HouseAdSlot> slot_ = std::make_shared<HouseAdSlot>();
    bool destroyed_ = false;
};

// The rewarded video shared by the whole run. It has no destroyed state, and it does not reload by
// itself: after OnAdClosed the slot is empty until the caller asks for another ad.
class DesktopVideo2 : public Network2RewardVideo, public std::enable_shared_from_this<DesktopVideo2> {
public:
    explicit DesktopVideo2(HouseAdNetwork& house) : house_(house) {}
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        std::weak_ptr<DesktopVideo2> weak = shared_from_this();
        house_.Load(slot_, "rewarded", {{"adUnit", adUnitId}}, [weak](bool loaded, const std::string& why) {
            auto self = weak.lock();
            if (!self) return;
            if (loaded) self->OnAdLoaded.Invoke();
            else self->OnAdFailedToLoad.Invoke(why);
        });
    }
    bool IsLoaded() const override { return slot_->Ready(); }
    void Show() override {
        std::weak_ptr<DesktopVideo2> weak = shared_from_this();
        bool shown = house_.Show(slot_, true,
                                 {[weak] {
                                      // The grant is fixed at one coin and comes at the
                                      // countdown's end, before the close event.
                                      if (auto self = weak.lock()) self->OnAdRewarded.Invoke({"coins", 1});
                                  },
                                  [weak] {
                                      if (auto self = weak.lock()) self->OnAdLeavingApplication.Invoke();
                                  },
                                  [weak](bool) {
                                      if (auto self = weak.lock()) self->OnAdClosed.Invoke();
                                  }});
        if (!shown) return Log::Warning("Network 2: a rewarded video that is not loaded cannot show");
        OnAdOpening.Invoke();
        OnAdStarted.Invoke();
    }

private:
    HouseAdNetwork& house_;
    std::shared_ptr<HouseAdSlot> slot_ = std::make_shared<HouseAdSlot>();
};

}  // namespace

// The video keeps a reference to house_, so house_ must stay declared before video_: it is then
// built first and destroyed last.
DesktopNetwork2::DesktopNetwork2() : house_(2, "ad-host-2"), video_(std::make_shared<DesktopVideo2>(house_)) {}

// The app identifier is copied in here, so Initialize has to run first; a later change does not
// reach interstitials already made.
std::shared_ptr<Network2Interstitial> DesktopNetwork2::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<DesktopInterstitial2>(house_, appId_, adUnitId);
}

// ---- network 3 ----------------------------------------------------------------------------

std::shared_ptr<HouseAdSlot>& DesktopNetwork3::Slot(const std::string& placementId) {
    // The lookup adds a missing placement, so merely asking whether an unknown one is ready leaves
    // an empty slot behind for it.
    auto& slot = placements_[placementId];
    if (!slot) slot = std::make_shared<HouseAdSlot>();
    return slot;
}

void DesktopNetwork3::Initialize(const std::string& gameId) {
    gameId_ = gameId;
    initialised_ = true;
    // Its placements load as soon as it starts, as the SDK's do.
    Load("");
    // Slots are kept by name, so a show under another placement name finds nothing ready the first
    // time; that failed show starts its load.
    Load(defaultRewardedPlacement);
}

void DesktopNetwork3::Load(const std::string& placementId) {
    if (!initialised_) return;
    // The empty placement asks for an interstitial and is sent as "video"; any other name asks for
    // a rewarded ad and is sent as it stands. Nothing waits for the result, as IsReady reads the
    // slot.
    house_.Load(Slot(placementId), placementId.empty() ? "interstitial" : "rewarded",
                {{"gameId", gameId_}, {"placement", placementId.empty() ? "video" : placementId}},
                [](bool, const std::string&) {});
}

bool DesktopNetwork3::IsReady(const std::string& placementId) { return initialised_ && Slot(placementId)->Ready(); }

void DesktopNetwork3::Show(const std::string& placementId, ShowOptions options) {
    // Shared because the reply lambda is copied into the close callback: clearing the function
    // through one copy must be seen by the others for the answer to stay single.
    auto answer = std::make_shared<std::function<void(ShowResult)>>(std::move(options.resultCallback));
    auto reply = [answer](ShowResult result) {
        // Once, and never from inside Show.
        if (!*answer) return;
        // Moved out before posting, so the queued call owns the callback and needs neither this
        // network nor the shared holder.
        auto callback = std::move(*answer);
        *answer = nullptr;
        HouseAdNetwork::Post([callback, result] { callback(result); });
    };
    std::weak_ptr<bool> alive = alive_;
    bool shown = IsReady(placementId) &&
                 house_.Show(Slot(placementId), !placementId.empty(),
                             {nullptr, nullptr, [this, alive, placementId, reply](bool completed) {
                                  // The answer goes out even if the network is gone, since reply
                                  // does not touch it; only the reload needs the network alive.
                                  reply(completed ? ShowResult::Finished : ShowResult::Skipped);
                                  if (!alive.expired()) Load(placementId);  // the next one loads at once
                              }});
    if (!shown) {
        // Does nothing if the placement is already loading or ready, as when another ad occupies
        // the screen.
        Load(placementId);  // ready for a later show
        reply(ShowResult::Failed);
    }
}

AdNetworks DesktopAdNetworks() {
    return {std::make_shared<DesktopNetwork1>(), std::make_shared<DesktopNetwork2>(), std::make_shared<DesktopNetwork3>()};
}

}  // namespace services::ads
