/*
 * Takes a session from the start scene to the menu, then passes page events on to ads, prompts,
 * the games service and social links. Start either offers the welcome gift or begins the coroutine
 * that loads scene 1, and OnSceneLoaded then hides the loading overlay and may open the menu ad.
 * Pages report through RunActions. An AdScheduler is built anew over this object for each request,
 * so what must last between requests, such as the pending reward callback, sits in the manager's
 * fields. Partner pages are reached through static instances that are tested first, so a scene
 * without one skips that step.
 */
#include "game/session/AdManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/ads/AdScheduler.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/PlayServicesController.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SocialLinks.h"
#include "game/config/LCMoreGames.h"
#include "game/config/MenuAdPage.h"
#include "game/config/WebViewController.h"
#include "game/engagement/WelcomeGiftPage.h"

using engine::Log;
using engine::Prefs;
using engine::Str;

namespace game {

// ---- nested types -------------------------------------------------------------------------

const char* AdManager::PageTypeName(PageType page) {
    switch (page) {
        case PageType::Menu: return "Menu";
        case PageType::LvlSelection: return "LvlSelection";
        case PageType::Upgrade: return "Upgrade";
        case PageType::InGame: return "InGame";
        case PageType::LC: return "LC";
        case PageType::LF: return "LF";
        case PageType::PreLF: return "PreLF";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string AdManager::MenuAdPath(GameCategory category) {
    switch (category) {
        case GameCategory::Driving: return "/ads2018/Driving.xml";
        case GameCategory::Simulation: return "/ads2018/Simulation.xml";
        case GameCategory::Action: return "/ads2018/Action.xml";
        case GameCategory::Racing: return "/ads2018/Racing.xml";
        case GameCategory::Casual: return "/ads2018/Casual.xml";
        case GameCategory::Tapping: return "/ads2018/Tapping.xml";
        case GameCategory::Match3: return "/ads2018/Match3.xml";
        // The one document whose file name differs from its enumerator.
        case GameCategory::Other: return "/ads2018/Innovative.xml";
    }
    return "";
}

// ---- start-up and scene flow --------------------------------------------------------------

AdManager::AdManager() {
    // Invoke in CheckAndDisplayPopUp refers to the two prompt methods by these strings, so a
    // renamed method needs the same change in both places.
    Expose("ShowAd", &AdManager::ShowAd);
    Expose("RequestAdWithDelay", &AdManager::RequestAdWithDelay);
    Expose("ShowRatePopUp", &AdManager::ShowRatePopUp);
    Expose("ShowSharePopUp", &AdManager::ShowSharePopUp);
}

// With AdDelay at its default of 90 the last-ad time starts at -90, so 90 s already count as
// elapsed at game time 0. MenuAdUrl is derived once here; a Game_Category changed later does not
// alter it.
void AdManager::Awake() {
    instance = this;
    // The first interstitial of a run is never held back by the interval.
    LastAdShownTime = -static_cast<float>(AdDelay);
    MenuAdUrl = MenuAdPath(Game_Category);
}

void AdManager::OnEnable() {
    // The lambda captures this, so the listener id is kept for OnDisable to remove exactly this
    // subscription.
    sceneLoadedListener_ = engine::SceneManager::sceneLoaded.Add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void AdManager::OnDisable() {
    engine::SceneManager::sceneLoaded.Remove(sceneLoadedListener_);
    sceneLoadedListener_ = -1;
}

void AdManager::Start() {
    SetLoadingVisible(true);
    LoadFirstScene();
    // Holds the number of earlier sessions: 0 on the first run, while 1 is stored for the next.
    SessionCount = Prefs::GetInt("SessionCount", 0);
    Prefs::SetInt("SessionCount", SessionCount + 1);
    gameObject->name = "AdManager";
    SetInitialAdIndex();
}

// Chooses between gift and menu. The menu path needs both the offer mark and a claim; otherwise
// the mark is written, the gift page is opened, and this method does not load the menu.
void AdManager::LoadFirstScene() {
    Log::Info("------- LoadFirstScene");
    SetLoadingVisible(false);
    // "IsGotWelcomeGift" says the gift was offered; only its claim ends the offer, so a first
    // session that ends on the gift page shows it again. Stores from before the claim was
    // recorded reached the menu (its first start writes "TotalCoins") only through the claim.
    bool claimed = Prefs::HasKey(WelcomeGiftPage::claimedKey) || Prefs::HasKey("TotalCoins");
    if (Prefs::HasKey("IsGotWelcomeGift") && claimed) {
        // Returns before the overlay goes up: OpenMenuScene would stop at its own check, and no
        // scene load would follow to hide it.
        if (IsMenuLoaded) return;
        SetLoadingVisible(true);
        // Goes on without a wait when the menu-ad picture is already there; otherwise leaves 8 s
        // in which it can arrive.
        StartCoroutine(OpenMenuScene(menuAdImg ? 0.0f : 8.0f, false));
        return;
    }
    Prefs::SetString("IsGotWelcomeGift", "true");
    if (WelcomeGiftPage::instance) WelcomeGiftPage::instance->Open();
    else Log::Warning("------- LoadFirstScene: no welcome gift page in this scene");
}

// More than one call can be waiting, so IsMenuLoaded is tested after the wait, not before. If one
// call waits 8 s and a later one 0 s, the later one loads the menu and the first finds the flag
// set when it wakes and ends. IsFromXml is only logged.
engine::Coroutine AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await engine::WaitForSeconds(waitTime);
    if (IsMenuLoaded) co_return;
    Log::Info(Str("-------- CallToOpenMenuScene IsFromXml=", IsFromXml));
    CancelInvoke("OpenMenuScene");
    engine::SceneManager::LoadScene(1);
    IsMenuLoaded = true;
}

void AdManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    Log::Info(Str("------- OnSceneLoaded mode=", engine::LoadSceneModeName(mode)));
    // Only the scene OpenMenuScene loads, build index 1, is of interest here.
    if (scene.buildIndex() != 1) return;
    SetLoadingVisible(false);
    // The empty test must precede the read of entry 0, since the list can be replaced.
    // IsMenuAdOpened limits the ad to one opening per run; if the picture is still absent the flag
    // stays false, so a later return to the menu can open it.
    if (!AdInPages.empty() && AdInPages[0] == 1 && menuAdImg && !IsMenuAdOpened) {
        if (MenuAdPage::instance) MenuAdPage::instance->Open();
        IsMenuAdOpened = true;
    }
}

void AdManager::SetLoadingVisible(bool visible) {
    if (Loading) Loading->SetActive(visible);
}

// ---- page announcement and ads ------------------------------------------------------------

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    Log::Info(Str("----- RunActions pageType=", PageTypeName(CurrentPage)));
    if (CurrentPage == PageType::Menu && PlayServicesController::instance) PlayServicesController::instance->CheckAutoSignIn();
    // Settled before PageShown, so the scheduler, which is given this object, can already see
    // whether a prompt follows the level. Other pages leave the value from the last LC page in
    // place.
    if (CurrentPage == PageType::LC) isPopUpOpened = CheckAndDisplayPopUp(LvlNo);
    AdScheduler(*this).PageShown(CurrentPage);
    if (CurrentPage == PageType::LC) {
        UnlockAchievements(LvlNo);
        // Zero and negative scores are not submitted, so a page without a score can pass 0.
        if (score > 0) SubmitScore(score);
    }
}

void AdManager::ShowAd() { AdScheduler(*this).ShowAd(); }
void AdManager::RequestAd() { AdScheduler(*this).RequestAd(); }
void AdManager::RequestAdWithDelay() { AdScheduler(*this).RequestAdWithDelay(); }
void AdManager::RequestRewardVideo() { AdScheduler(*this).RequestRewardVideo(); }
void AdManager::SetInitialAdIndex() { AdScheduler(*this).SetInitialAdIndex(); }

bool AdManager::isWifi_OR_Data_Availble() const {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// ---- rewarded videos and coins ------------------------------------------------------------

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    Log::Info(Str("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=",
                  AdIndexAtVideoRAdsList));
    // Stored before the scheduler runs, because VideoWatchedSuccessfully looks here for the
    // receiver of the result. A new request replaces a callback still waiting.
    RewardSuccessEvent = std::move(SuccessCallback);
    AdScheduler(*this).ShowRewardVideoOfCurrentSlot();
}

// Leaves the amount and type in fields, since the result carries only whether the video was
// watched. With no callback pending, that result goes to CallbacksController.
void AdManager::ShowRewardVideo(int coins, RewardType type) {
    Log::Info(Str("------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList=", AdIndexAtVideoRAdsList));
    VideoRewardCoins = coins;
    VideoRewardType = type;
    AdScheduler(*this).ShowRewardVideoOfCurrentSlot();
}

// A pending callback takes the result alone. The flag is passed on untested, so the receiver also
// hears of videos that were not finished and must check it.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (RewardSuccessEvent) {
        // Cleared before the call, so a callback that asks for the next video keeps its own.
        RewardVideoCallback callback = std::move(RewardSuccessEvent);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
        // test above to work next time.
        RewardSuccessEvent = nullptr;
        callback(isRewarded);
        return;
    }
    if (CallbacksController::instance) CallbacksController::instance->VideoRewardCallback(isRewarded);
}

engine::Coroutine AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    co_await engine::WaitForSeconds(waitTime);
    // Looked up after the wait, so the controller present at that moment gets the coins.
    if (CallbacksController::instance) CallbacksController::instance->AddCoins(coins, TypeofDesc, RewardType::Coins);
    else Log::Warning(Str("------- AddCoinsWithDelay: no CallbacksController, ", coins, " coins not credited"));
}

// ---- other operations ---------------------------------------------------------------------

void AdManager::ShowToast(const std::string& msg) {
    Log::Info(Str("------- ShowToast(\"", msg, "\")"));
    if (WebViewController::instance) WebViewController::instance->ShowToastMsg(msg);
}
void AdManager::ShowMoreGames() {
    if (WebViewController::instance) WebViewController::instance->ShowMoreGames();
}
void AdManager::ShowLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Open();
}
void AdManager::HideLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Close();
}
// Returns whether a prompt was scheduled; it opens PopUpDelayTime seconds later. Rating comes
// first: a level in both lists asks for a rating while "IsRated" reads "false", and for sharing
// only afterwards.
bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    auto listed = [LvlNo](const std::vector<int>& levels) {
        return std::find(levels.begin(), levels.end(), LvlNo) != levels.end();
    };
    // Without a network nothing is scheduled, even for a listed level.
    if (!isWifi_OR_Data_Availble()) return false;
    // A missing key reads as "false", so a new player counts as not having rated.
    if (listed(RatingPopInLevels) && Prefs::GetString("IsRated", "false") == "false") {
        Invoke("ShowRatePopUp", PopUpDelayTime);
        return true;
    }
    if (listed(SharingPopInLevels) && Prefs::GetString("IsFBShared", "false") == "false") {
        Invoke("ShowSharePopUp", PopUpDelayTime);
        return true;
    }
    return false;
}
void AdManager::ShowRatePopUp() {
    if (RatePage::instance) RatePage::instance->Open();
}
void AdManager::ShowSharePopUp() {
    if (SharePage::instance) SharePage::instance->Open();
}
void AdManager::SubmitScore(int score) {
    if (PlayServicesController::instance) PlayServicesController::instance->SubmitScoreToLB(score);
}
void AdManager::UnlockAchievements(int LvlNo) {
    if (PlayServicesController::instance) PlayServicesController::instance->Check_UnlockAchievement(LvlNo);
}
void AdManager::ShowAchievements() {
    if (PlayServicesController::instance) PlayServicesController::instance->ShowAchievements();
}
void AdManager::ShowLeaderBoards() {
    if (PlayServicesController::instance) PlayServicesController::instance->ShowLeaderBoards();
}
// ShareUrl is read at the call, so a replaced address applies from the next share.
void AdManager::FacebookShare(int rewardCoins) { SocialLinks::Share(*this, ShareUrl, rewardCoins); }
void AdManager::ShareIT() { SocialLinks::ShareApp(*this); }
void AdManager::FBLike(int rewardCoins) { SocialLinks::OpenPage(*this, SocialLinks::Service::Facebook, rewardCoins); }
void AdManager::TwitterFollow(int rewardCoins) { SocialLinks::OpenPage(*this, SocialLinks::Service::Twitter, rewardCoins); }
void AdManager::YoutubeSubscribe(int rewardCoins) { SocialLinks::OpenPage(*this, SocialLinks::Service::Youtube, rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) { SocialLinks::OpenPage(*this, SocialLinks::Service::Instagram, rewardCoins); }
void AdManager::ShowSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Open();
}
void AdManager::HideSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Close();
}
void AdManager::GoToPush() { engine::SceneManager::LoadScene("PushController"); }

}  // namespace game
