// Stand-ins for the three ad networks that a test drives by hand: it says what each has ready,
// sees every call the adapter makes, and fires the networks' events itself. Every show lands in
// `shows` as the network's code (and "i" or "v" for interstitial or video), in order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdNetworks.h"

namespace testsupport {

using namespace services::ads;

struct ShowLog {
    std::vector<std::string> shows;  ///< "1i", "2v", "3v", ...
};

class ScriptedNetwork1 : public Network1 {
public:
    explicit ScriptedNetwork1(std::shared_ptr<ShowLog> log) : log_(std::move(log)) {}
    // Set by the test and cleared by the matching show, so one true value is good for one show.
    bool interstitialReady = false, videoAvailable = false;
    int interstitialLoads = 0, validations = 0;
    std::vector<std::string> inits;  ///< "key:video", "key:interstitial"
    std::vector<bool> pauses;
    bool trackingNetworkState = false;

    void Init(const std::string& appKey, AdUnit unit) override {
        // Any unit other than RewardedVideo is recorded as interstitial.
        inits.push_back(appKey + (unit == AdUnit::RewardedVideo ? ":video" : ":interstitial"));
    }
    void ShouldTrackNetworkState(bool track) override { trackingNetworkState = track; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void ValidateIntegration() override { ++validations; }
    bool IsInterstitialReady() override { return interstitialReady; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial() override {
        interstitialReady = false;
        log_->shows.push_back("1i");
    }
    bool IsRewardedVideoAvailable() override { return videoAvailable; }
    void ShowRewardedVideo() override {
        videoAvailable = false;
        log_->shows.push_back("1v");
    }

private:
    std::shared_ptr<ShowLog> log_;
};

class ScriptedInterstitial2 : public Network2Interstitial {
public:
    ScriptedInterstitial2(std::string unit, std::shared_ptr<ShowLog> log) : adUnit(std::move(unit)), log_(std::move(log)) {}
    std::string adUnit;
    bool loaded = false, destroyed = false, fillOnLoad = false;
    int loads = 0;

    // With fillOnLoad set, OnAdLoaded fires before LoadAd returns, so handlers must be attached
    // before loading. Otherwise the ad stays unloaded until the test calls Fill().
    void LoadAd(const AdRequest&) override {
        ++loads;
        if (fillOnLoad) Fill();
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        log_->shows.push_back("2i");
        OnAdOpening.Invoke();
    }
    // Only noted, so the test can still inspect the ad afterwards.
    void Destroy() override { destroyed = true; }
    void Fill() {
        // Set before the event, so a handler that asks IsLoaded() already gets true.
        loaded = true;
        OnAdLoaded.Invoke();
    }

private:
    std::shared_ptr<ShowLog> log_;
};

class ScriptedVideo2 : public Network2RewardVideo {
public:
    explicit ScriptedVideo2(std::shared_ptr<ShowLog> log) : log_(std::move(log)) {}
    bool loaded = false;
    int loads = 0;
    std::string lastUnit;

    // Never fills by itself: the test sets `loaded`.
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        ++loads;
        lastUnit = adUnitId;
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        loaded = false;
        log_->shows.push_back("2v");
    }

private:
    std::shared_ptr<ShowLog> log_;
};

class ScriptedNetwork2 : public Network2 {
public:
    // `video` is declared before `log_` and so is initialised first, copying the pointer before it
    // is moved from. Swapping the two declarations would hand `video` a null log.
    explicit ScriptedNetwork2(std::shared_ptr<ShowLog> log) : video(log), log_(std::move(log)) {}
    std::string appId;
    bool fillInterstitials = false;  ///< new interstitials load at once
    std::vector<std::shared_ptr<ScriptedInterstitial2>> created;
    ScriptedVideo2 video;

    void Initialize(const std::string& id) override { appId = id; }
    std::shared_ptr<Network2Interstitial> CreateInterstitial(const std::string& adUnitId) override {
        auto ad = std::make_shared<ScriptedInterstitial2>(adUnitId, log_);
        // Copied at creation, so changing fillInterstitials later affects only ads created after
        // that.
        ad->fillOnLoad = fillInterstitials;
        created.push_back(ad);
        return ad;
    }
    Network2RewardVideo& RewardVideo() override { return video; }
    // Needs at least one interstitial created already.
    ScriptedInterstitial2& Last() { return *created.back(); }

private:
    std::shared_ptr<ShowLog> log_;
};

class ScriptedNetwork3 : public Network3 {
public:
    explicit ScriptedNetwork3(std::shared_ptr<ShowLog> log) : log_(std::move(log)) {}
    bool supported = true, defaultReady = false;
    std::string gameId;
    std::vector<std::string> placements;  ///< shown, in order
    std::vector<ShowOptions> waiting;     ///< shows not answered yet

    bool IsSupported() override { return supported; }
    void Initialize(const std::string& id) override { gameId = id; }
    // Only the empty placement id can be ready; a named one is refused whatever defaultReady says.
    bool IsReady(const std::string& placementId) override { return placementId.empty() && defaultReady; }
    void Show(const std::string& placementId, ShowOptions options) override {
        placements.push_back(placementId);
        log_->shows.push_back(placementId.empty() ? "3i" : "3v");
        waiting.push_back(std::move(options));
    }
    /// Answers the oldest show still waiting.
    void Answer(ShowResult result) {
        // Taken out of the queue before its callback runs, so a callback that shows again can
        // safely append to `waiting`. With shows A and B waiting, the first call answers A and
        // leaves B. The queue must not be empty.
        ShowOptions options = std::move(waiting.front());
        waiting.erase(waiting.begin());
        if (options.resultCallback) options.resultCallback(result);
    }

private:
    std::shared_ptr<ShowLog> log_;
};

/// The three stand-ins, installed as this run's networks for the fixture's life.
struct ScriptedAdNetworks {
    // Must stay declared above the networks, whose initialisers copy this pointer.
    std::shared_ptr<ShowLog> log = std::make_shared<ShowLog>();
    std::shared_ptr<ScriptedNetwork1> n1 = std::make_shared<ScriptedNetwork1>(log);
    std::shared_ptr<ScriptedNetwork2> n2 = std::make_shared<ScriptedNetwork2>(log);
    std::shared_ptr<ScriptedNetwork3> n3 = std::make_shared<ScriptedNetwork3>(log);

    ScriptedAdNetworks() { AdNetworks::Install({n1, n2, n3}); }
    ~ScriptedAdNetworks() { AdNetworks::Install({}); }
    ScriptedAdNetworks(const ScriptedAdNetworks&) = delete;
    ScriptedAdNetworks& operator=(const ScriptedAdNetworks&) = delete;

    const std::vector<std::string>& Shows() const { return log->shows; }
};

}  // namespace testsupport
