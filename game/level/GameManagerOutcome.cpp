// GameManager, continued: how a level ends (timer, resume page, continue, completion) and the
// buttons of its pages.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerTruck.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/GameEnums.h"

using engine::GameObject;
using engine::Log;
using engine::Str;

namespace game {

namespace {
void SetShown(const engine::Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

// ---- level timer --------------------------------------------------------------------------

float* GameManager::LevelTimeEntry() {
    // Level numbers start at 1 and the vector at 0, so level 3 uses entry 2. A number below 1 or
    // past the end gives null, which callers must test for.
    int index = LevelNumber() - 1;
    return index >= 0 && index < static_cast<int>(LevelTime.size()) ? &LevelTime[index] : nullptr;
}

const float* GameManager::LevelTimeEntry() const { return const_cast<GameManager*>(this)->LevelTimeEntry(); }

float GameManager::TimeLeft() const {
    const float* left = LevelTimeEntry();
    return left ? *left : 0;
}

// For example 65.9 s becomes 65 whole seconds, then 1 and 5, shown as 01:05. Minutes are not
// capped, so 6000 s shows as 100:00.
std::string GameManager::FormatTime(float seconds) {
    // Whole seconds first, so minutes and seconds always come from the same count and the
    // seconds part can never round up to 60. The last frame's overshoot shows as 00:00.
    // Written out by hand, as "%02ld:%02ld" would: the clock shows it every frame.
    long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    long minutes = whole / 60, rest = whole % 60;
    std::string text = minutes < 10 ? "0" : "";
    text += std::to_string(minutes);
    text += ':';
    text += static_cast<char>('0' + rest / 10);
    text += static_cast<char>('0' + rest % 10);
    return text;
}

// Takes one frame off the level's budget per call and starts the time-out when nothing is left.
// While the resume page is up it returns at once, leaving both the clock and the time scale alone.
// A level without a budget entry has no countdown and cannot time out.
void GameManager::StartLevelTime() {
    if (Isresumepageopened) return;
    engine::Time::timeScale = 1;
    StartTimer = true;
    float* left = LevelTimeEntry();
    if (!left) return;
    if (!lvlLc) {
        *left -= engine::Time::deltaTime;
        if (TimerText) TimerText->text = FormatTime(*left);
    }
    // Ended also covers a finish already crossed: with 0.4 s left at the line the count passes
    // zero during completeDelay, and the time-out must not replace the coming complete page.
    if (*left <= 0 && !Ended()) {
        // Set before ShowresumePage, which picks its reason text from it. A later continue reads
        // it to choose between more time and a new cargo.
        timerEnd = true;
        ShowresumePage();
        lvlLc = true;
        Announce(AdManager::PageType::PreLF, UnlockedLevels(), 0);
        // The truck waits where it stands for the player's answer.
        if (engine::Rigidbody* body = TruckBody()) body->SetKinematic(true);
    }
}

// ---- resume page and continue -------------------------------------------------------------

void GameManager::ShowresumePage() {
    // LevelFailScript opens the page through here too, with timerEnd false, which gives the cargo
    // text. Each opening refills the countdown, so a second offer gets the full time again.
    ShowPage(WatchVideoPopup.Get());
    Isresumepageopened = true;
    timervalue = resumeSeconds;
    if (Resumefillimg) Resumefillimg->SetFillAmount(1);
    if (ResumeReasonText) ResumeReasonText->text = timerEnd ? "Time's up!" : "Cargo lost!";
    if (ResumeCountText) ResumeCountText->text = std::to_string(static_cast<int>(resumeSeconds));
}

void GameManager::HideResumePage() {
    if (WatchVideoPopup) WatchVideoPopup->SetActive(false);
    Isresumepageopened = false;
}

void GameManager::FixedUpdate() {
    if (!Isresumepageopened) return;
    timervalue -= engine::Time::deltaTime;
    if (Resumefillimg) Resumefillimg->SetFillAmount(timervalue / resumeSeconds);
    // Rounded up, so 4.2 s left shows 5 and 0 appears once the time is gone; max keeps an
    // overshoot from showing a negative number.
    if (ResumeCountText) ResumeCountText->text = std::to_string(std::max(0, static_cast<int>(std::ceil(timervalue))));
    if (timervalue <= 0) {
        timervalue = resumeSeconds;
        // Clearing the page's flag ends this countdown, so the fail page and its announcement come
        // once per offer. lvlLc stays set, so the level remains ended.
        HideResumePage();
        ShowFailPage();
        Announce(AdManager::PageType::LF, UnlockedLevels(), 0);
    }
}

void GameManager::ShowFailPage() {
    ShowPage(LevelFailPopup.Get());
    ShowBalance(LF_TotalScoreText.Get());
}

void GameManager::Watchvideobuttonclicked() {
    if (!AdManager::instance) return;
    engine::Ref<GameManager> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        // The video may end after the level scene is gone.
        if (rewarded && self) self->WatchVideoSuccessEvent();
    });
}

// Puts an ended level back into play. After a time-out the truck goes on from where it stands with
// continueSeconds on the clock; after a lost cargo it moves to a respawn place, gets a new cargo
// and keeps the time it had left.
void GameManager::WatchVideoSuccessEvent() {
    engine::Time::timeScale = 1;
    Isresumepageopened = false;
    StartTimer = true;
    engine::Rigidbody* body = TruckBody();
    if (timerEnd) {
        Log::Info("timer starts again from 30 seconds.");
        if (float* left = LevelTimeEntry()) *left = continueSeconds;
        if (body) body->SetKinematic(false);
        SetShown(WatchVideoPopup, false);
        timerEnd = false;
    } else {
        // Kinematic while it is moved, so forces and contacts do not act on it during the jump;
        // released again below.
        if (body) body->SetKinematic(true);
        SetShown(WatchVideoPopup, false);
        PlayerTruck* truck = Truck();
        // The last checkpoint entered, or the level's start when none has been reached.
        GameObject* place = truck && truck->isCheckpointHit && truck->RespawnPoint ? truck->RespawnPoint.Get()
                                                                                   : CarSpawnPoint.Get();
        if (body && place) {
            // A checkpoint's origin may lie on the road surface, as the practice level's gates do,
            // so it gets the lift; the start point is used as it stands.
            engine::Vec3 lift = place == CarSpawnPoint.Get() ? engine::Vec3(0) : engine::Vec3(0, respawnLift, 0);
            body->transform->SetPositionAndRotation(place->transform->Position() + lift, place->transform->Rotation());
        }
        engine::Time::timeScale = 1;
        Invoke("SpawnGoods", respawnGoodsDelay);
        if (body) body->SetKinematic(false);
    }
    // Cleared after the truck is back in place: from here the timer counts again and a new ending
    // may start.
    lvlLc = false;
    OutsideView();
}

// ---- completion ---------------------------------------------------------------------------

void GameManager::LoadLevelComplete() {
    ShowPage(LevelCompletePopup.Get());
    // Stops the countdown and keeps a time-out or a fail zone from opening another ending over
    // this page.
    lvlLc = true;
    // Both read before this level's unlock and coins are stored.
    Announce(AdManager::PageType::LC, UnlockedLevels(), engine::Prefs::GetInt(GameEnums::TotalCoins));
    PlayerTruck* truck = Truck();
    // The flag set at the finish line pays once: AssignScore clears it, so a repeated call would
    // show the page without paying again.
    if (truck && truck->IsLevelCompleted) AssignScore();
    GameEnums::UnlockAfterLevel(LevelNumber());
    SetShown(DoubleCoinsBtn, true);
}

void GameManager::AssignScore() {
    GeneratedScore = ScoreArray.empty() ? 0 : ScoreArray[engine::Random::Range(0, static_cast<int>(ScoreArray.size()))];
    if (LevelsScoreText) LevelsScoreText->text = std::to_string(GeneratedScore);
    // AssignCoins adds GeneratedScore and RewardScore, so both must be set before it runs: a draw
    // of 500 pays 500 + 3000 = 3500.
    AssignLevelRewards();
    AssignCoins();
    if (PlayerTruck* truck = Truck()) truck->IsLevelCompleted = false;
}

void GameManager::AssignLevelRewards() {
    // The same for every finish, whatever time is left.
    RewardScore = levelReward;
    if (LC_LevelRewardsText) LC_LevelRewardsText->text = std::to_string(RewardScore);
}

void GameManager::AssignCoins() {
    CoinsEarned = GeneratedScore + RewardScore;
    if (LC_CoinsText) LC_CoinsText->text = std::to_string(CoinsEarned);
    int balance = GameEnums::AddToCoins(CoinsEarned);
    Log::Info(Str("Level pays ", CoinsEarned, " coins, balance ", balance));
    ShowBalance(LC_TotalScoreText.Get());
}

void GameManager::GetDoubleCoins() {
    int balance = GameEnums::AddToCoins(2 * CoinsEarned);
    Log::Info(Str("Double coins: ", 2 * CoinsEarned, " more, balance ", balance));
    ShowBalance(LC_TotalScoreText.Get());
}

void GameManager::DoubleCoinsButtonClicked() {
    if (!AdManager::instance) return;
    engine::Ref<GameManager> self(this);
    // An unrewarded video leaves the button up, so the offer can be tried again.
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (!rewarded || !self) return;
        self->GetDoubleCoins();
        // Once per completion: the offer leaves with its reward.
        SetShown(self->DoubleCoinsBtn, false);
    });
}

// ---- buttons ------------------------------------------------------------------------------

void GameManager::ButtonClickEvents(const std::string& BtnName) {
    if (BtnName == "PauseBtn") {
        ShowPage(PausePopup.Get());
        ShowBalance(Pause_TotalScoreText.Get());
        // The clock stops after a delay, so ResumeBtn and RetryBtn_Pause both have to cancel this
        // call in case it is still waiting.
        Invoke("StopTime", stopTimeDelay);
    } else if (BtnName == "ResumeBtn") {
        SetShown(PausePopup, false);
        // A resume inside the pause's first second must not be followed by a stopped clock.
        CancelInvoke("StopTime");
        StartTime();
    } else if (BtnName == "CloseBtn") {
        // Hidden first to stop the countdown, which would otherwise open and announce the fail
        // page a second time. The ending that opened the offer has already set lvlLc.
        HideResumePage();
        ShowFailPage();
        StartTime();
        Announce(AdManager::PageType::LF, UnlockedLevels(), 0);
    } else if (BtnName == "RetryBtn_Pause") {
        Announce(AdManager::PageType::LF, UnlockedLevels(), 0);
        SetShown(PausePopup, false);
        CancelInvoke("StopTime");
        // A paused level has not ended yet; without this the level timer could still run down to a
        // time-out behind the fail page.
        lvlLc = true;
        ShowFailPage();
        StartTime();
    } else if (BtnName == "NextBtn" || BtnName == "RetryBtn" || BtnName == "HomeBtn") {
        GameEnums::SceneToLoad = "LevelsSelection";
        engine::SceneManager::LoadScene("LoadingScene");
    } else if (BtnName == "ShareBtn") {
        Log::Info("Share btn clicked");
    } else if (BtnName == "FreeGiftBtnClicked") {
        Log::Info("Free gift btn clicked");
    } else if (BtnName == "FreeGiftBtn" || BtnName == "Pause_FreeGiftsBtn") {
        Log::Info("Free gifts btn clicked");
    } else if (BtnName == "MoreGamesBtn") {
        Log::Info("More games btn clicked");
    }
    // "WatchVideoBtn" and "GetDoubleCoinsBtn" do their work in the operations bound to them.
}

}  // namespace game
