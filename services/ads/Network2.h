// Ad network 2, as the game's adapter uses it: initialised with an app identifier, it hands out
// one interstitial object per request (the caller destroys it after it failed or closed) and
// has one rewarded-video object for the whole run. Events arrive on the main thread.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace services::ads {

/// What an ad load asks for; the game sends an empty one.
struct AdRequest {
    std::map<std::string, std::string> extras;
};

/// The reward a finished rewarded video grants, as the network states it.
struct Network2Reward {
    std::string type;
    double amount = 0;
};

class Network2Interstitial {
public:
    virtual ~Network2Interstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    /// Releases what the network holds for it; no event follows.
    virtual void Destroy() = 0;

    engine::Event<> OnAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;  ///< why
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdClosed;
    engine::Event<> OnAdLeavingApplication;
};

class Network2RewardVideo {
public:
    virtual ~Network2RewardVideo() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    engine::Event<> OnAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;  ///< why
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdStarted;
    engine::Event<Network2Reward> OnAdRewarded;
    engine::Event<> OnAdClosed;
    engine::Event<> OnAdLeavingApplication;
};

class Network2 {
public:
    virtual ~Network2() = default;
    virtual void Initialize(const std::string& appId) = 0;
    /// A new interstitial for that ad unit, not loaded yet.
    virtual std::shared_ptr<Network2Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
    /// The network's single rewarded-video object.
    virtual Network2RewardVideo& RewardVideo() = 0;
};

}  // namespace services::ads
