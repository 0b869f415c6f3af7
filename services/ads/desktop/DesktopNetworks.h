// Our desktop ad networks: each of the three SDK shapes served by a house-ad network that reads
// VAST documents from its own ad host ("ad-host-1", "ad-host-2", "ad-host-3" in settings.ini).
// The identifiers the game initialises a network with go with every ad request.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "services/ads/AdNetworks.h"
#include "services/ads/desktop/HouseAdNetwork.h"

namespace services::ads {

class DesktopNetwork1 : public Network1 {
public:
    static constexpr double retrySeconds = 30;  ///< s before a failed rewarded video loads again

    DesktopNetwork1() : house_(1, "ad-host-1") {}
    void Init(const std::string& appKey, AdUnit unit) override;
    void ShouldTrackNetworkState(bool track) override { trackNetworkState_ = track; }
    void OnApplicationPause(bool paused) override { house_.SetPaused(paused); }
    void ValidateIntegration() override;
    bool IsInterstitialReady() override { return interstitial_->Ready(); }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return video_->Ready(); }
    void ShowRewardedVideo() override;

private:
    void LoadVideo();
    HouseAdNetwork::Query Ids() const { return {{"appKey", appKey_}}; }

    HouseAdNetwork house_;
    std::string appKey_;
    bool trackNetworkState_ = false;
    std::shared_ptr<HouseAdSlot> interstitial_ = std::make_shared<HouseAdSlot>();
    std::shared_ptr<HouseAdSlot> video_ = std::make_shared<HouseAdSlot>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  ///< posted calls check it
};

class DesktopNetwork2 : public Network2 {
public:
    DesktopNetwork2();
    void Initialize(const std::string& appId) override { appId_ = appId; }
    std::shared_ptr<Network2Interstitial> CreateInterstitial(const std::string& adUnitId) override;
    Network2RewardVideo& RewardVideo() override { return *video_; }

private:
    HouseAdNetwork house_;
    std::string appId_;
    std::shared_ptr<Network2RewardVideo> video_;
};

class DesktopNetwork3 : public Network3 {
public:
    DesktopNetwork3() : house_(3, "ad-host-3") {}
    bool IsSupported() override { return true; }
    void Initialize(const std::string& gameId) override;
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId, ShowOptions options) override;

    static constexpr const char* defaultRewardedPlacement = "rewardedVideo";

private:
    std::shared_ptr<HouseAdSlot>& Slot(const std::string& placementId);
    void Load(const std::string& placementId);

    HouseAdNetwork house_;
    std::string gameId_;
    bool initialised_ = false;
    std::map<std::string, std::shared_ptr<HouseAdSlot>> placements_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  ///< posted calls check it
};

/// The desktop networks, as the game's start-up installs them.
AdNetworks DesktopAdNetworks();

}  // namespace services::ads
