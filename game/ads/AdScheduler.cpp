/*
 * Turns page announcements into ad work: depending on the placement switches, a page preloads an
 * interstitial, asks for rewarded videos or schedules a delayed ShowAd. ShowAd uses the network at
 * the current rotation slot once the minimum interval has passed, then moves the rotation on, so
 * later loads and shows work from the new slot. Both rotation indexes and their step counters live
 * in the session controller, and SetInitialAdIndex places them on their starting slots.
 */
#include "game/ads/AdScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdController.h"

using engine::Log;
using engine::Str;
using PageType = game::AdManager::PageType;

namespace game {

namespace {
/// Placement switch `slot` of AdInPages is on when it holds slot + 1.
bool PlacementOn(const std::vector<int>& pages, int slot) {
    // The bounds test comes first, so a short or empty list reads as switched off. With pages {1,
    // 2, 0}, slot 1 is on because pages[1] is 2, while slot 2 is off because pages[2] is not 3.
    return slot < static_cast<int>(pages.size()) && pages[slot] == slot + 1;
}
}  // namespace

int AdScheduler::EntryAt(const std::vector<int>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : 0;
}

void AdScheduler::AdvanceRotation(const std::vector<int>& list, int& index, int& checkCount) {
    if (list.empty()) return;
    // The body runs before the test, so the index moves at least once even when the counter
    // already stands at 3. With {1, 0, 3}, index 0 and counter 0, it steps to 1 (empty), then to
    // 2, and stops there with the counter at 2.
    do {
        ++checkCount;
        ++index;
        if (index >= static_cast<int>(list.size())) index = 0;
    } while (list[index] == 0 && checkCount < 3);
}

void AdScheduler::setNextInterstitialAdIndex() {
    AdvanceRotation(session_.RotationAdsList, session_.AdIndexAtRAdsList, session_.RotationAdCheckCount);
}

void AdScheduler::setNextVideoAdIndex() {
    AdvanceRotation(session_.RotationVideoAdsList, session_.AdIndexAtVideoRAdsList, session_.RotationVideoAdCheckCount);
}

void AdScheduler::SetInitialAdIndex() {
    Log::Info("---- SetInitialAdIndex");
    // Starting at -1 makes the first advance land on entry 0. For {0, 2} it finds entry 0 empty
    // and settles on 1.
    session_.AdIndexAtRAdsList = -1;
    session_.AdIndexAtVideoRAdsList = -1;
    session_.RotationAdCheckCount = 0;
    setNextInterstitialAdIndex();
    session_.RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

double AdScheduler::NextAllowed() const { return session_.LastAdShownTime + session_.AdDelay; }

void AdScheduler::PageShown(PageType page) {
    const std::vector<int>& on = session_.AdInPages;
    // Loading runs ahead of showing: Menu preloads for switches 1 and 2, InGame for 3, 4 and 5,
    // and the other pages test those same switches before scheduling their ShowAd.
    switch (page) {
        case PageType::Menu:
            if (PlacementOn(on, 1) || PlacementOn(on, 2)) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            RequestRewardVideo();
            if (PlacementOn(on, 1)) session_.Invoke("ShowAd", session_.LsAdDelay);
            break;
        case PageType::Upgrade:
            RequestRewardVideo();
            if (PlacementOn(on, 2)) session_.Invoke("ShowAd", session_.LsAdDelay);
            break;
        case PageType::InGame:
            RequestRewardVideo();
            if (PlacementOn(on, 3) || PlacementOn(on, 4) || PlacementOn(on, 5)) RequestAd();
            break;
        case PageType::LC:
            if (PlacementOn(on, 3)) session_.Invoke("ShowAd", session_.LcAdDelay);
            break;
        case PageType::LF:
            if (PlacementOn(on, 5)) session_.Invoke("ShowAd", session_.LfAdDelay);
            break;
        case PageType::PreLF:
            if (PlacementOn(on, 4)) session_.Invoke("ShowAd", session_.PreLfAdDelay);
            break;
    }
}

void AdScheduler::RequestAd() {
    Log::Info("-------Gameconcontroller RequestAd");
    if (!session_.isWifi_OR_Data_Availble()) return;
    // Dropping a pending load first keeps repeated announcements from queuing several. At time 100
    // with the next show due at 130, the load is set for 15 seconds later.
    session_.CancelInvoke("RequestAdWithDelay");
    double now = engine::Time::time, due = NextAllowed();
    // Loading at half the remaining wait leaves the network time to fill before the next show.
    if (now < due) session_.Invoke("RequestAdWithDelay", static_cast<float>((due - now) * 0.5));
    else RequestAdWithDelay();
}

void AdScheduler::RequestAdWithDelay() {
    const std::vector<int>& list = session_.RotationAdsList;
    const int current = EntryAt(list, session_.AdIndexAtRAdsList);
    AdController* adapter = AdController::instance.Get();
    if (!adapter) return;
    // The guards look at the list's first and second entries, not at the current one.
    if (list.size() >= 2 && list[1] != 0 && current == 2) adapter->RequestNetwork2Interstitial();
    if (!list.empty() && list[0] != 0 && current == 1) adapter->LoadNetwork1Interstitial();
    // Network 3 gets no load call here; a 3 anywhere in the list switches it on, and this class
    // does not switch it off again.
    if (std::find(list.begin(), list.end(), 3) != list.end()) adapter->IsEnableNetwork3Interstitial = true;
}

void AdScheduler::RequestRewardVideo() {
    AdController* adapter = AdController::instance.Get();
    if (!adapter) return;
    const std::vector<int>& list = session_.RotationVideoAdsList;
    for (int code : list)
        if (code == 2) adapter->RequestNetwork2RewardVideo();
    if (std::find(list.begin(), list.end(), 3) != list.end()) adapter->IsEnableNetwork3Reward = true;
}

void AdScheduler::ShowAd() {
    const std::vector<int>& list = session_.RotationAdsList;
    const int index = session_.AdIndexAtRAdsList;
    const double now = engine::Time::time;
    Log::Info(Str("------------ Show Ad ----------- AdIndexAtRAdsList=", index));
    Log::Info(Str("ShowAd time=", now, "ReqTime To AdDisplay=", NextAllowed(), ":::Adindex=", index,
                  ":::AdType=", EntryAt(list, index), ":::count=", list.size()));
    const bool inList = index >= 0 && index < static_cast<int>(list.size());
    // This early return leaves both the interval and the rotation untouched, so a show refused for
    // coming too soon keeps its slot for the next attempt.
    if (!inList || now < NextAllowed()) {
        Log::Error("------- Wait for addelay or Ads Not Activated");
        return;
    }
    AdController* adapter = AdController::instance.Get();
    switch (list[index]) {
        case 1: if (adapter) adapter->ShowNetwork1Interstitial(); break;
        case 2: if (adapter) adapter->ShowNetwork2Interstitial(); break;
        case 3: if (adapter) adapter->ShowNetwork3Ad(); break;
        default: Log::Error("----------- Ads Not Activated"); break;
    }
    // The interval counts from the attempt, whether or not a network had an ad ready.
    session_.LastAdShownTime = static_cast<float>(now);
    // Zeroed before advancing, because steps left over from the last advance would cut short the
    // search for a non-empty slot.
    session_.RotationAdCheckCount = 0;
    setNextInterstitialAdIndex();
}

void AdScheduler::ShowRewardVideoOfCurrentSlot() {
    const std::vector<int>& list = session_.RotationVideoAdsList;
    // Unlike ShowAd, this path checks no minimum interval and leaves LastAdShownTime alone, so a
    // rewarded video does not push back the next interstitial.
    if (session_.AdIndexAtVideoRAdsList < 0 || list.empty()) return;
    AdController* adapter = AdController::instance.Get();
    switch (EntryAt(list, session_.AdIndexAtVideoRAdsList)) {
        case 1: if (adapter) adapter->ShowNetwork1RewardVideo(); break;
        case 2: if (adapter) adapter->ShowNetwork2RewardVideo(); break;
        case 3: if (adapter) adapter->ShowNetwork3RewardedVideoAd(); break;
        default: break;
    }
    session_.RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

}  // namespace game
