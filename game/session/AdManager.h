// The session controller: lives on the start scene's persistent object for the whole run. It
// counts the session, hands out the welcome gift, opens the menu, and is the one place pages
// announce themselves to and ask for videos, coin credits, prompts and social actions.
//
// Sections: nested types · scene-set fields · start-up and scene flow · page announcement and ads
// · rewarded videos and coins · other operations (prompts, games service, social, web pages).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace game {

class AdManager : public engine::Component {
public:
    enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };
    enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
    enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };
    enum class GameCategory { Driving = 0, Simulation = 1, Action = 2, Racing = 3, Casual = 4, Tapping = 5, Match3 = 6, Other = 7 };
    /// Called once with whether the video was watched to the end.
    using RewardVideoCallback = std::function<void(bool rewarded)>;

    static const char* PageTypeName(PageType page);
    /// The menu-ad document path of a category; empty outside the list.
    static std::string MenuAdPath(GameCategory category);

    static inline engine::Ref<AdManager> instance;

    // Scene-set values and what the remote configuration replaces.
    engine::Ref<engine::GameObject> Loading;  ///< overlay shown while the menu is waited for
    GameCategory Game_Category = GameCategory::Driving;
    int WelcomeGiftReward = 0;
    int RewardToWatchAnotherVideo = 0;  ///< coins for the extra video the coins pop-up offers
    int RateCoins = 0, ShareCoins = 0;
    std::string RateDesc, ShareDesc, ShareUrl;
    float PopUpDelayTime = 1;  ///< s between the decision and the prompt
    std::vector<int> AdInPages{1, 0, 0, 4, 0, 6};
    std::vector<int> RotationAdsList{1, 2, 3};
    std::vector<int> RotationVideoAdsList{1, 2, 3};
    int AdDelay = 90;               ///< s between two interstitials
    float LsAdDelay = 0, LcAdDelay = 0, PreLfAdDelay = 0, LfAdDelay = 0;  ///< s
    std::string MenuAdUrl;
    std::string AllCommonUrl = "/ads2018/allcomman.xml";
    float menuAdDelay = 1;          ///< s
    std::shared_ptr<engine::Texture> menuAdImg;  ///< none until the menu-ad picture arrives
    std::string MenuAdImgLink, MenuAdLinkTo, MgLink, ExitLink;
    std::vector<std::shared_ptr<engine::Texture>> MgImgList;
    std::vector<std::string> MgImgLinkList, MgLinkToList;
    std::vector<int> RatingPopInLevels, SharingPopInLevels;

    // Run state.
    int SessionCount = 0;
    bool IsMenuLoaded = false;
    bool IsMenuAdOpened = false;
    int AdIndexAtRAdsList = -1, AdIndexAtVideoRAdsList = -1;
    int RotationAdCheckCount = 0, RotationVideoAdCheckCount = 0;
    float LastAdShownTime = 0;      ///< s of game time
    int VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::Coins;
    RewardVideoCallback RewardSuccessEvent;
    bool isPopUpOpened = false;  ///< a rating or sharing prompt follows the last completed level

    AdManager();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Start-up and scene flow.
    void LoadFirstScene();
    engine::Coroutine OpenMenuScene(float waitTime, bool IsFromXml);

    // Page announcement and ads.
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    void ShowAd();
    void RequestAd();
    void RequestAdWithDelay();
    void RequestRewardVideo();
    void SetInitialAdIndex();
    bool isWifi_OR_Data_Availble() const;

    // Rewarded videos and coins.
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void ShowRewardVideo(int coins, RewardType type);
    void VideoWatchedSuccessfully(bool isRewarded);
    engine::Coroutine AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

    // Other operations.
    void ShowToast(const std::string& msg);
    void ShowMoreGames();
    void ShowLCMoreGames();
    void HideLCMoreGames();
    bool CheckAndDisplayPopUp(int LvlNo);
    void ShowRatePopUp();
    void ShowSharePopUp();
    void SubmitScore(int score);
    void UnlockAchievements(int LvlNo);
    void ShowAchievements();
    void ShowLeaderBoards();
    void FacebookShare(int rewardCoins);
    void ShareIT();
    void FBLike(int rewardCoins);
    void TwitterFollow(int rewardCoins);
    void YoutubeSubscribe(int rewardCoins);
    void InstagramFollow(int rewardCoins);
    void ShowSocialBtns();
    void HideSocialBtns();
    void GoToPush();

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void SetLoadingVisible(bool visible);

    int sceneLoadedListener_ = -1;
};

}  // namespace game
