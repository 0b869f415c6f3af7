// The one place that talks to the three ad networks: it loads and shows interstitials and
// rewarded videos from a given network, falls back along a fixed chain to the others when that
// one has nothing ready, and reports the end of every rewarded video to the session controller
// exactly once. The game's adapter (AdController) falls back; the ad test page's copy
// (AdsDisplayCheck) does not, and names the network that had nothing.
//
// Sections of AdAdapter.cpp: start-up and events · interstitials · rewarded videos · ends of
// rewarded videos.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ads/RewardedShow.h"
#include "services/ads/AdNetworks.h"

namespace game {

class AdAdapter : public engine::Component {
public:
    using ShowResult = services::ads::Network3::ShowResult;

    // Identifiers, set on the scene object and sent with every ad request.
    std::string Network2AdUnitID;
    std::string Network2RewardID;
    std::string Network3GameID;
    std::string Network1AppKey = "8e3c51fa";
    std::string Network3PlacementId = "rewardedVideo";

    std::shared_ptr<services::ads::Network2Interstitial> Network2Interstitial;  ///< per request
    services::ads::Network2RewardVideo* Network2RewardVideo = nullptr;          ///< taken at start
    bool IsNetwork3VideoRequested = false;       ///< a network 3 rewarded video is showing
    bool IsNetwork3AdRequested = false;          ///< a network 3 interstitial is showing
    bool IsRequestedNetwork2RewardVideo = false; ///< a network 2 video load is under way or done
    bool IsRewardVideoRequested = false;         ///< a rewarded video is showing; blocks another
    bool IsVideoRewarded = false;                ///< the video showing has granted its reward
    bool IsEnableNetwork3Interstitial = false;   ///< network 3 may serve interstitials
    bool IsEnableNetwork3Reward = false;         ///< network 3 may serve rewarded videos
    int RequestCount = 0;                        ///< network 2 video load retries since the last end

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Interstitials.
    void RequestNetwork2Interstitial();
    void LoadNetwork1Interstitial();
    void ShowNetwork1Interstitial();
    void ShowNetwork2Interstitial();
    void ShowNetwork3Ad();

    // Rewarded videos.
    void RequestNetwork2RewardVideo();
    void ShowNetwork1RewardVideo();
    void ShowNetwork2RewardVideo();
    void ShowNetwork3RewardedVideoAd();

    void ValidateIntegration();

    static constexpr const char* videoNotReady = "Video not ready to display";

protected:
    /// With fallbacks, a show that finds its network empty tries the others.
    explicit AdAdapter(bool fallbacks) : fallbacks_(fallbacks) {}
    /// Tells the player a network had nothing (the test page's messages).
    static void Toast(const std::string& message);

private:
    using Networks = services::ads::AdNetworks;

    bool Network1InterstitialReady() const;
    bool Network2InterstitialLoaded() const;
    bool Network1VideoAvailable() const;
    bool Network2VideoLoaded() const;
    void ShowLoadedNetwork2Interstitial();
    /// Starts a rewarded video on network 1 or 2 (it must be ready).
    void StartRewardedVideo(int network);
    void Network3AdResult(ShowResult result);
    void Network3VideoResult(ShowResult result);
    void DropNetwork2Interstitial();

    void ListenToNetwork1();
    void ListenToNetwork2Video();
    void ListenToNetwork2Interstitial(services::ads::Network2Interstitial& ad);
    /// Adds a listener that runs only while this adapter lives, removed when it is destroyed.
    template <typename... Args, typename Handler>
    void Listen(engine::Event<Args...>& event, Handler handler, bool keep = true);

    void OnVideoRewarded(int network);
    void OnVideoClosed(int network);
    void Report(std::optional<bool> result);

    const bool fallbacks_;
    Networks networks_;  ///< held for the adapter's life, so the events it listens to stay valid
    RewardedShow show_;
    std::vector<std::function<void()>> unlisten_;
    /// Interstitials let go of inside their own event; released on the next frame.
    std::vector<std::shared_ptr<services::ads::Network2Interstitial>> retired_;
};

}  // namespace game
