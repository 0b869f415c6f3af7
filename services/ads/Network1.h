// Ad network 1, as the game's adapter uses it: initialised with an app key per ad unit, asked
// whether an interstitial or a rewarded video is ready, told to load or show one, and reporting
// what happened through its events (delivered on the main thread).
#pragma once
#include <string>

#include "engine/core/Event.h"

namespace services::ads {

class Network1 {
public:
    enum class AdUnit { RewardedVideo, Interstitial };

    virtual ~Network1() = default;

    virtual void Init(const std::string& appKey, AdUnit unit) = 0;
    /// Whether the network follows the device's connection and reloads when it comes back.
    virtual void ShouldTrackNetworkState(bool track) = 0;
    /// The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) = 0;
    /// Checks its own set-up and logs what it finds.
    virtual void ValidateIntegration() = 0;

    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    // Interstitial events.
    engine::Event<> InterstitialReady;
    engine::Event<std::string> InterstitialLoadFailed;  ///< why
    engine::Event<> InterstitialShowSucceeded;
    engine::Event<std::string> InterstitialShowFailed;  ///< why
    engine::Event<> InterstitialClicked;
    engine::Event<> InterstitialOpened;
    engine::Event<> InterstitialClosed;

    // Rewarded-video events.
    engine::Event<> RewardedVideoOpened;
    engine::Event<> RewardedVideoClosed;
    engine::Event<bool> RewardedVideoAvailabilityChanged;  ///< available now
    engine::Event<> RewardedVideoStarted;
    engine::Event<> RewardedVideoEnded;
    engine::Event<std::string> RewardedVideoRewarded;    ///< the placement rewarded
    engine::Event<std::string> RewardedVideoShowFailed;  ///< why
};

}  // namespace services::ads
