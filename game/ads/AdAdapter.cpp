/*
 * Puts three ad networks behind one set of request and show calls and boils their answers down to
 * one rewarded-or-not result for AdManager. A show call tries its own network first and, with
 * fallbacks_ on, the others. Networks 1 and 2 answer through events, network 3 through the
 * callback given to Show. For rewarded videos, show_ is told of the begin, reward and close and is
 * polled in Update; Report passes on what it settles. IsRewardVideoRequested holds back a second
 * rewarded show meanwhile. Start has to run first, as it fills networks_ and attaches the
 * listeners.
 */
#include "game/ads/AdAdapter.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/session/AdManager.h"

using engine::Log;
using engine::Str;
using services::ads::AdRequest;
using services::ads::Network1;

namespace game {

// ---- start-up and events ------------------------------------------------------------------

template <typename... Args, typename Handler>
void AdAdapter::Listen(engine::Event<Args...>& event, Handler handler, bool keep) {
    // Handlers often capture a bare this, so each call first checks the Ref and does nothing once
    // the adapter is gone.
    engine::Ref<AdAdapter> self(this);
    int id = event.Add([self, handler](Args... args) {
        if (self) handler(args...);
    });
    // The entry keeps the event's address, so the event must still exist when OnDestroy runs it.
    // Events of an object that may be released sooner have to pass keep as false.
    if (keep) unlisten_.push_back([&event, id] { event.Remove(id); });
}

void AdAdapter::Start() {
    IsRequestedNetwork2RewardVideo = false;
    IsRewardVideoRequested = false;
    networks_ = Networks::Current();
    if (networks_.network2) {
        networks_.network2->Initialize(Network2AdUnitID);
        Network2RewardVideo = &networks_.network2->RewardVideo();
        ListenToNetwork2Video();
    }
    // Network 1's listeners go on before its Init calls below, so an event raised during Init is
    // heard. Network 3 has no listeners here: its results come through the callback of each Show.
    if (networks_.network1) ListenToNetwork1();
    if (networks_.network3 && networks_.network3->IsSupported()) networks_.network3->Initialize(Network3GameID);
    if (Network1* n1 = networks_.network1.get()) {
        n1->Init(Network1AppKey, Network1::AdUnit::RewardedVideo);
        n1->Init(Network1AppKey, Network1::AdUnit::Interstitial);
        n1->ShouldTrackNetworkState(true);
    }
}

void AdAdapter::OnDestroy() {
    for (auto& unlisten : unlisten_) unlisten();
    unlisten_.clear();
    DropNetwork2Interstitial();
    // Comes last because DropNetwork2Interstitial has just moved the object into this list; there
    // may be no further Update to empty it.
    retired_.clear();
}

void AdAdapter::OnApplicationPause(bool paused) {
    if (networks_.network1) networks_.network1->OnApplicationPause(paused);
}

void AdAdapter::Update() {
    // Interstitials dropped since the last Update are let go here, once the event handler that
    // dropped them has returned.
    retired_.clear();
    // Real time: the time scale is held while an ad shows.
    Report(show_.Poll(engine::Time::realtimeSinceStartup));
}

void AdAdapter::Toast(const std::string& message) {
    Log::Info(Str("------- ", message));
    if (AdManager::instance) AdManager::instance->ShowToast(message);
}

void AdAdapter::ValidateIntegration() {
    if (networks_.network1) networks_.network1->ValidateIntegration();
}

void AdAdapter::ListenToNetwork1() {
    Network1& n1 = *networks_.network1;
    Listen(n1.InterstitialReady, [] { Log::Info("------- Network1 interstitial ready"); });
    Listen(n1.InterstitialLoadFailed, [](std::string why) { Log::Info("------- Network1 interstitial load failed: " + why); });
    Listen(n1.InterstitialShowSucceeded, [] { Log::Info("------- Network1 interstitial show succeeded"); });
    Listen(n1.InterstitialShowFailed, [](std::string why) { Log::Info("------- Network1 interstitial show failed: " + why); });
    Listen(n1.InterstitialClicked, [] { Log::Info("------- Network1 interstitial clicked"); });
    Listen(n1.InterstitialOpened, [] { Log::Info("------- Network1 interstitial opened"); });
    Listen(n1.InterstitialClosed, [] { Log::Info("------- Network1 interstitial closed"); });

    Listen(n1.RewardedVideoOpened, [this] {
        Log::Info("------- Network1 rewarded video opened");
        IsVideoRewarded = false;
    });
    Listen(n1.RewardedVideoRewarded, [this](std::string placement) {
        Log::Info("------- Network1 rewarded video rewarded: " + placement);
        // Cleared before OnVideoRewarded, which may call AdManager at once: a new show asked for
        // from there would otherwise be turned away.
        IsRewardVideoRequested = false;
        IsVideoRewarded = true;
        OnVideoRewarded(1);
    });
    Listen(n1.RewardedVideoClosed, [this] {
        Log::Info("------- Network1 rewarded video closed");
        IsRewardVideoRequested = false;
        OnVideoClosed(1);
    });
    Listen(n1.RewardedVideoShowFailed, [this](std::string why) {
        Log::Info("------- Network1 rewarded video show failed: " + why);
        // No closed event follows a show that never started: free the next show now.
        if (show_.Network() == 1) {
            // The check on the current network keeps a stray failure from network 1 from unlocking
            // a show that another network has begun.
            IsRewardVideoRequested = false;
            show_.Forget(1);
        }
    });
    Listen(n1.RewardedVideoAvailabilityChanged,
           [](bool available) { Log::Info(Str("------- Network1 rewarded video available=", available)); });
    Listen(n1.RewardedVideoStarted, [] { Log::Info("------- Network1 rewarded video started"); });
    Listen(n1.RewardedVideoEnded, [] { Log::Info("------- Network1 rewarded video ended"); });
}

void AdAdapter::ListenToNetwork2Video() {
    services::ads::Network2RewardVideo& video = *Network2RewardVideo;
    Listen(video.OnAdLoaded, [] { Log::Info("------- Network2 rewarded video loaded"); });
    Listen(video.OnAdFailedToLoad, [this](std::string why) {
        Log::Info("------- Network2 rewarded video failed to load: " + why);
        // Has to be cleared before the retry, since RequestNetwork2RewardVideo returns at once
        // while it is set.
        IsRequestedNetwork2RewardVideo = false;
        if (RequestCount == 0) {
            // Allows one retry: the first failure finds 0, sets 1 and asks again, the second finds
            // 1 and stops. It is set before the request, so a failure reported from inside LoadAd
            // cannot start another round. A reward or a close puts it back to 0.
            RequestCount = 1;
            RequestNetwork2RewardVideo();
        }
    });
    // Used for both opening and start, so a reward flag left from the last video is cleared
    // whichever event comes first.
    auto notRewardedYet = [this] { IsVideoRewarded = false; };
    Listen(video.OnAdOpening, notRewardedYet);
    Listen(video.OnAdStarted, notRewardedYet);
    Listen(video.OnAdRewarded, [this](services::ads::Network2Reward reward) {
        Log::Info(Str("------- Network2 rewarded video rewarded: ", reward.amount, " ", reward.type));
        IsVideoRewarded = true;
        RequestCount = 0;
        IsRequestedNetwork2RewardVideo = false;
        IsRewardVideoRequested = false;
        OnVideoRewarded(2);
    });
    Listen(video.OnAdClosed, [this] {
        Log::Info("------- Network2 rewarded video closed");
        OnVideoClosed(2);
        // These resets must come before the request below: the request flag would block it, and a
        // count of 0 gives the new load its own retry.
        RequestCount = 0;
        IsRequestedNetwork2RewardVideo = false;
        IsRewardVideoRequested = false;
        RequestNetwork2RewardVideo();  // the next one loads at once
    });
    Listen(video.OnAdLeavingApplication, [] { Log::Info("------- Network2 rewarded video leaving the game"); });
}

void AdAdapter::ListenToNetwork2Interstitial(services::ads::Network2Interstitial& ad) {
    // The object dies before the adapter or with it, so these listeners are never removed.
    Listen(ad.OnAdLoaded, [] { Log::Info("------- Network2 interstitial loaded"); }, false);
    // Unlike the rewarded video, a failed interstitial is not asked for again here. Dropping it
    // empties the field, so the next RequestNetwork2Interstitial can create a new one.
    Listen(ad.OnAdFailedToLoad, [this](std::string why) {
        Log::Info("------- Network2 interstitial failed to load: " + why);
        DropNetwork2Interstitial();
    }, false);
    Listen(ad.OnAdOpening, [] { Log::Info("------- Network2 interstitial opening"); }, false);
    Listen(ad.OnAdClosed, [this] {
        Log::Info("------- Network2 interstitial closed");
        DropNetwork2Interstitial();
    }, false);
    Listen(ad.OnAdLeavingApplication, [] { Log::Info("------- Network2 interstitial leaving the game"); }, false);
}

void AdAdapter::DropNetwork2Interstitial() {
    // Makes a repeated drop harmless, such as OnDestroy after the ad has already closed.
    if (!Network2Interstitial) return;
    Network2Interstitial->Destroy();
    // Usually called from inside the object's own event: it is released on the next frame.
    retired_.push_back(std::move(Network2Interstitial));
    Network2Interstitial.reset();
}

// ---- interstitials ------------------------------------------------------------------------

bool AdAdapter::Network1InterstitialReady() const {
    return networks_.network1 && networks_.network1->IsInterstitialReady();
}

bool AdAdapter::Network2InterstitialLoaded() const { return Network2Interstitial && Network2Interstitial->IsLoaded(); }

// Uses the pointer unchecked: call it only after Network2InterstitialLoaded() has returned true,
// as the callers here do.
void AdAdapter::ShowLoadedNetwork2Interstitial() { Network2Interstitial->Show(); }

void AdAdapter::RequestNetwork2Interstitial() {
    if (Network2Interstitial || !networks_.network2) return;  // one is requested already
    Network2Interstitial = networks_.network2->CreateInterstitial(Network2AdUnitID);
    if (!Network2Interstitial) return;
    // Attached before LoadAd, so an answer given from inside that call still reaches the handlers.
    ListenToNetwork2Interstitial(*Network2Interstitial);
    // Kept in a local: a network may answer from inside LoadAd and drop the field meanwhile.
    auto ad = Network2Interstitial;
    ad->LoadAd(AdRequest{});
}

void AdAdapter::LoadNetwork1Interstitial() {
    if (networks_.network1 && !networks_.network1->IsInterstitialReady()) networks_.network1->LoadInterstitial();
}

// Tries network 2, then 1, then 3. With fallbacks_ off, only network 2 is tried and a toast tells
// of the miss.
void AdAdapter::ShowNetwork2Interstitial() {
    if (Network2InterstitialLoaded()) return ShowLoadedNetwork2Interstitial();
    if (!fallbacks_) return Toast("Network 2 interstitial not ready to display");
    if (Network1InterstitialReady()) ShowNetwork1Interstitial();
    else if (IsEnableNetwork3Interstitial) ShowNetwork3Ad();
}

void AdAdapter::ShowNetwork1Interstitial() {
    if (Network1InterstitialReady()) return networks_.network1->ShowInterstitial();
    if (!fallbacks_) return Toast("Network 1 interstitial not ready to display");
    if (Network2InterstitialLoaded()) ShowLoadedNetwork2Interstitial();
    else if (IsEnableNetwork3Interstitial) ShowNetwork3Ad();
    else Log::Info("------- Interstital ads not ready to display");
}

void AdAdapter::ShowNetwork3Ad() {
    bool ready = networks_.network3 && networks_.network3->IsReady();
    // With fallbacks_ on this gives up without a toast; the two callers above come here only after
    // finding networks 1 and 2 not ready.
    if (IsNetwork3AdRequested || !ready) {
        if (!fallbacks_) Toast("Network 3 interstitial not ready to display");
        return;
    }
    // Set before the show, so an answer that comes at once finds it set.
    IsNetwork3AdRequested = true;
    // The result may arrive after the adapter is gone; the Ref lets the callback notice and ignore
    // it.
    engine::Ref<AdAdapter> self(this);
    networks_.network3->Show("", {[self](ShowResult r) {
                                 if (self) self->Network3AdResult(r);
                             }});
}

void AdAdapter::Network3AdResult(ShowResult result) {
    // Cleared for every result, failure included, or no later network 3 interstitial could start.
    IsNetwork3AdRequested = false;
    if (result == ShowResult::Finished) return Log::Info("------- Network3 interstitial finished");
    if (result == ShowResult::Skipped) return Log::Info("------- Network3 interstitial skipped");
    Log::Info("------- Network3 interstitial failed");
    if (!fallbacks_) return Toast("Network 3 interstitial failed to display");
    // Network 3 has just failed, so only the other two are considered, network 2 first.
    if (Network2InterstitialLoaded()) ShowLoadedNetwork2Interstitial();
    else if (Network1InterstitialReady()) ShowNetwork1Interstitial();
    else Log::Info("------- Interstital ads not ready to display");
}

// ---- rewarded videos ----------------------------------------------------------------------

bool AdAdapter::Network1VideoAvailable() const {
    return networks_.network1 && networks_.network1->IsRewardedVideoAvailable();
}

bool AdAdapter::Network2VideoLoaded() const { return Network2RewardVideo && Network2RewardVideo->IsLoaded(); }

void AdAdapter::RequestNetwork2RewardVideo() {
    // The flag stays set from the request until a failed load, a reward or a close, so a video
    // that is loaded but not yet shown is not requested twice.
    if (IsRequestedNetwork2RewardVideo || !Network2RewardVideo) return;
    IsRequestedNetwork2RewardVideo = true;
    Network2RewardVideo->LoadAd(AdRequest{}, Network2RewardID);
}

// Takes 1 or 2; any value other than 1 goes to network 2. The caller must have found that
// network's video ready, as the pointers are not checked here.
void AdAdapter::StartRewardedVideo(int network) {
    IsRewardVideoRequested = true;
    // The flag and show_ are set before the network is called, because it may answer from inside
    // its show call. Set afterwards, they would overwrite what the handlers had just cleared or
    // recorded.
    show_.Begin(network);
    if (network == 1) networks_.network1->ShowRewardedVideo();
    else Network2RewardVideo->Show();
}

// Tries network 2, then 1, then 3, and starts nothing while another rewarded show is pending. With
// fallbacks_ off, only network 2 is tried.
void AdAdapter::ShowNetwork2RewardVideo() {
    if (IsRewardVideoRequested) return;
    if (Network2VideoLoaded()) return StartRewardedVideo(2);
    if (!fallbacks_) return Toast("Network 2 rewarded video not ready to display");
    if (Network1VideoAvailable()) return StartRewardedVideo(1);
    if (IsEnableNetwork3Reward) return ShowNetwork3RewardedVideoAd();
    Toast(videoNotReady);
}

// The mirror of ShowNetwork2RewardVideo: network 1 first, then 2, then 3.
void AdAdapter::ShowNetwork1RewardVideo() {
    if (IsRewardVideoRequested) return;
    if (Network1VideoAvailable()) return StartRewardedVideo(1);
    if (!fallbacks_) return Toast("Network 1 rewarded video not ready to display");
    if (Network2VideoLoaded()) return StartRewardedVideo(2);
    if (IsEnableNetwork3Reward) return ShowNetwork3RewardedVideoAd();
    Toast(videoNotReady);
}

void AdAdapter::ShowNetwork3RewardedVideoAd() {
    if (IsRewardVideoRequested || IsNetwork3VideoRequested) return;
    // An absent network takes the same path as a failed show, so the other networks still get
    // their turn and the player gets the same messages.
    if (!networks_.network3) return Network3VideoResult(ShowResult::Failed);
    IsNetwork3VideoRequested = true;
    IsRewardVideoRequested = true;
    // As in StartRewardedVideo, all state is in place before Show, so a result given at once is
    // matched to network 3.
    show_.Begin(3);
    engine::Ref<AdAdapter> self(this);
    networks_.network3->Show(Network3PlacementId, {[self](ShowResult r) {
                                 if (self) self->Network3VideoResult(r);
                             }});
}

void AdAdapter::Network3VideoResult(ShowResult result) {
    // Both flags are cleared before anything else: StartRewardedVideo below sets
    // IsRewardVideoRequested again for the replacement show, and clearing it later would unlock
    // that one.
    IsNetwork3VideoRequested = false;
    IsRewardVideoRequested = false;
    // Finished reports true and Skipped reports false; either way the show is over and no fallback
    // runs.
    if (result != ShowResult::Failed) return Report(show_.Ended(3, result == ShowResult::Finished));
    Log::Info("------- Network3 rewarded video failed");
    // A failed show reports no result to AdManager. It is forgotten first, so a fallback video
    // begins its own record in show_.
    show_.Forget(3);
    if (!fallbacks_) return Toast("Network 3 rewarded video failed to display");
    if (Network1VideoAvailable()) return StartRewardedVideo(1);
    if (Network2VideoLoaded()) return StartRewardedVideo(2);
    Toast(videoNotReady);
}

// ---- ends of rewarded videos --------------------------------------------------------------

void AdAdapter::OnVideoRewarded(int network) { Report(show_.Rewarded(network, engine::Time::realtimeSinceStartup)); }

void AdAdapter::OnVideoClosed(int network) { Report(show_.Closed(network, engine::Time::realtimeSinceStartup)); }

// An empty result means nothing is settled yet, the case Update may meet frame after frame. It
// differs from a result holding false, which is a show that ended without a reward and is passed
// on.
void AdAdapter::Report(std::optional<bool> result) {
    if (!result) return;
    Log::Info(Str("------- rewarded video ended, rewarded=", *result));
    if (AdManager::instance) AdManager::instance->VideoWatchedSuccessfully(*result);
}

}  // namespace game
