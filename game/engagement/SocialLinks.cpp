/*
 * Opens the game's social pages, shares links and pays coins for it, with a panel that offers one
 * page at a time. One table supplies both the address to open and the preference key that marks a
 * page as visited. A click on the panel goes to the session controller, then GetBtnDisplay picks
 * the next page from those marks and the saved position. One-action buttons skip the panel and
 * call the session controller directly.
 */
#include "game/engagement/SocialLinks.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"
#include "services/share/ShareService.h"

using engine::Log;
using engine::Prefs;

namespace game {

namespace {
struct Page {
    std::string url, flag;
};
// Rows must stay in the order of SocialLinks::Service, whose value is the index: Twitter is 2 and
// so reads the third row. The table is built on the first call and lives until the program ends,
// so the references that PageUrl and FlagKey return stay valid.
const std::array<Page, 4>& Pages() {
    static const std::array<Page, 4> pages{{
        {"https://www.facebook.com/dinohaulgame", "FacebookUsed"},
        {"https://www.youtube.com/@dinohaulgame/videos", "YoutubeUsed"},
        {"https://twitter.com/dinohaulgame", "TwitterUsed"},
        {"https://www.instagram.com/dinohaulgame", "InstagramUsed"},
    }};
    return pages;
}
void ShowNote(AdManager& session, const services::share::ShareResult& result) {
    if (!result.note.empty()) session.ShowToast(result.note);
}
}  // namespace

const std::string& SocialLinks::PageUrl(Service s) { return Pages()[static_cast<size_t>(s)].url; }
const std::string& SocialLinks::FlagKey(Service s) { return Pages()[static_cast<size_t>(s)].flag; }
bool SocialLinks::Visited(Service s) { return Prefs::GetString(FlagKey(s), "false") == "true"; }

void SocialLinks::Reward(AdManager& session, int rewardCoins) {
    if (rewardCoins > 0)
        session.StartCoroutine(session.AddCoinsWithDelay(2.0f, rewardCoins, AdManager::RewardDescType::Sharing));
}

void SocialLinks::Share(AdManager& session, const std::string& link, int rewardCoins) {
    services::share::ShareService* share = services::share::ShareService::Get();
    if (!share) {
        Log::Warning("------- FacebookShare: there is no way to share in this build");
        return;
    }
    services::share::ShareResult result = share->ShareLink(link);
    if (!result.ok) {
        Log::Warning("------- FacebookShare failed: " + result.error);
        return;  // a failed share pays nothing
    }
    ShowNote(session, result);
    Reward(session, rewardCoins);
}

void SocialLinks::ShareApp(AdManager& session) {
    services::share::ShareService* share = services::share::ShareService::Get();
    if (!share) {
        Log::Warning("------- ShareIT: there is no way to share in this build");
        return;
    }
    services::share::ShareResult result = share->ShareApp(static_cast<int>(AdManager::RewardDescType::Sharing));
    if (result.ok) ShowNote(session, result);
    else Log::Warning("------- ShareIT failed: " + result.error);
}

void SocialLinks::OpenPage(AdManager& session, Service service, int rewardCoins) {
    engine::Application::OpenURL(PageUrl(service));
    // The mark records that the address was opened, not that the player followed or liked
    // anything.
    Prefs::SetString(FlagKey(service), "true");
    Reward(session, rewardCoins);
}

// ---- the panel ------------------------------------------------------------------------------

void SocialBtnsController::Open() {
    gameObject->SetActive(true);
    // The labels read the same fields that the click handlers pass on as rewards, so the two
    // amounts agree.
    const std::array<std::pair<engine::Text*, int>, 4> texts{{{FBCoinsTxt.Get(), FBRewardCoins},
                                                               {YoutubeCoinsTxt.Get(), YoutubeRewardCoins},
                                                               {TwitterCoinsTxt.Get(), TwitterRewardCoins},
                                                               {InstagramCoinsTxt.Get(), InstagramRewardCoins}}};
    for (auto [text, coins] : texts)
        if (text) text->text = std::to_string(coins);
    BtnType = Prefs::GetInt("ScocialBtnType", 0);
    hideAllBtns();
    GetBtnDisplay();
}

void SocialBtnsController::Close() { gameObject->SetActive(false); }

void SocialBtnsController::hideAllBtns() {
    for (auto* button : {&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn})
        if (*button) (*button)->SetActive(false);
}

void SocialBtnsController::GetBtnDisplay() {
    using S = SocialLinks::Service;
    const std::array<engine::GameObject*, 4> buttons{FacebookBtn.Get(), YoutubeBtn.Get(), TwitterBtn.Get(), InstagramBtn.Get()};
    while (true) {
        hideAllBtns();
        IsFoundPossibility = false;
        // Ends the search when nothing is left to offer; the loop would otherwise circle through
        // four visited pages forever. The buttons are already hidden by then, so the panel stays
        // empty.
        if (SocialLinks::Visited(S::Facebook) && SocialLinks::Visited(S::Youtube) && SocialLinks::Visited(S::Twitter) &&
            SocialLinks::Visited(S::Instagram))
            return;
        BtnType = Prefs::GetInt("ScocialBtnType", 0);
        if (BtnType >= 0 && BtnType <= 3 && !SocialLinks::Visited(static_cast<S>(BtnType))) {
            if (buttons[BtnType]) buttons[BtnType]->SetActive(true);
            IsFoundPossibility = true;
            // The saved position moves one past the page shown, so the next call starts its search
            // there. After Instagram (3) it holds 4, which fails the range test; the next call
            // turns 4 into 0 and tries Facebook.
            Prefs::SetInt("ScocialBtnType", BtnType + 1);
            return;
        }
        // A visited page or an out-of-range number lands here: 1 becomes 2, while 3, 4 and -1
        // become 0. It has to be saved because the next pass reads the position back from the
        // preferences.
        BtnType = BtnType + 1 > 3 || BtnType < 0 ? 0 : BtnType + 1;
        Prefs::SetInt("ScocialBtnType", BtnType);
    }
}

void SocialBtnsController::FacebookBtnClick() {
    if (AdManager::instance) AdManager::instance->FBLike(FBRewardCoins);
    // While Facebook is on show the saved position is 1, so this moves on to YouTube unless that
    // was visited. It runs even without a session controller.
    GetBtnDisplay();
}
void SocialBtnsController::YoutubeBtnClick() {
    if (AdManager::instance) AdManager::instance->YoutubeSubscribe(YoutubeRewardCoins);
    GetBtnDisplay();
}
void SocialBtnsController::TwitterBtnClick() {
    if (AdManager::instance) AdManager::instance->TwitterFollow(TwitterRewardCoins);
    GetBtnDisplay();
}
void SocialBtnsController::InstagramBtnClick() {
    if (AdManager::instance) AdManager::instance->InstagramFollow(InstagramRewardCoins);
    GetBtnDisplay();
}

// ---- one-action buttons ---------------------------------------------------------------------

void SocialButtonBase::Start() {
    if (auto* button = gameObject->GetComponent<engine::Button>())
        button->onClick.Add([this] {
            // The session controller is looked up at the click, not at Start, so a button that
            // starts before it still works later.
            if (AdManager::instance) Act(*AdManager::instance);
        });
}

void FBLikeHandler::Act(AdManager& s) { s.FBLike(RewardCoins); }
void FBShareHandler::Act(AdManager& s) { s.FacebookShare(RewardCoins); }
void TwitterFollowHandler::Act(AdManager& s) { s.TwitterFollow(RewardCoins); }
void InstagramFollowHandler::Act(AdManager& s) { s.InstagramFollow(RewardCoins); }
void YoutubeSubscribeHandler::Act(AdManager& s) { s.YoutubeSubscribe(RewardCoins); }

}  // namespace game
