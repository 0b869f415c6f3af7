// Sharing the game and the maker's pages on four social services, optionally paid in coins; the
// session controller's social operations are these. Also the panel that offers one unvisited
// service at a time, rotating across restarts, and the one-action button components.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class AdManager;

class SocialLinks {
public:
    enum class Service { Facebook = 0, Youtube = 1, Twitter = 2, Instagram = 3 };
    /// The page address and the flag key written once it was opened.
    static const std::string& PageUrl(Service service);
    static const std::string& FlagKey(Service service);
    static bool Visited(Service service);

    /// Shares `link`; coins 2 s later when `rewardCoins` > 0. A failed share pays nothing.
    static void Share(AdManager& session, const std::string& link, int rewardCoins);
    /// Shares the app itself (no reward, no flag).
    static void ShareApp(AdManager& session);
    /// Opens the service's page, writes its flag; coins 2 s later when `rewardCoins` > 0.
    static void OpenPage(AdManager& session, Service service, int rewardCoins);

private:
    static void Reward(AdManager& session, int rewardCoins);
};

class SocialBtnsController : public engine::Component {
public:
    static inline engine::Ref<SocialBtnsController> instance;

    engine::Ref<engine::GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
    engine::Ref<engine::Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
    int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
    int BtnType = 0;      ///< 0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram
    int currentBtn = 0;   ///< not used
    bool IsFoundPossibility = false;

    void Awake() override { instance = this; }
    /// Becoming enabled opens the panel.
    void OnEnable() override { Open(); }

    void Open();
    void Close();
    void hideAllBtns();
    void GetBtnDisplay();
    void FacebookBtnClick();
    void YoutubeBtnClick();
    void TwitterBtnClick();
    void InstagramBtnClick();
};

/// One-action buttons: a click calls the session controller's operation with `RewardCoins`.
class SocialButtonBase : public engine::Component {
public:
    int RewardCoins = 0;
    void Start() override;

protected:
    virtual void Act(AdManager& session) = 0;
};
class FBLikeHandler : public SocialButtonBase { void Act(AdManager& session) override; };
class FBShareHandler : public SocialButtonBase { void Act(AdManager& session) override; };
class TwitterFollowHandler : public SocialButtonBase { void Act(AdManager& session) override; };
class InstagramFollowHandler : public SocialButtonBase { void Act(AdManager& session) override; };
class YoutubeSubscribeHandler : public SocialButtonBase { void Act(AdManager& session) override; };

}  // namespace game
