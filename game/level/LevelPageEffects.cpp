/*
 * Animates the level's pages from state kept elsewhere: the components read the level, the
 * tutorial step, the saved balance or another text, and write colours, texts, sprites and scales.
 * The badges and the tutorial card poll in Update. The coin count restarts in OnEnable and
 * advances in Update, while the stars are worked out once per showing, in OnEnable, from the time
 * left at that moment.
 */
#include "game/level/LevelPageEffects.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/level/GameManager.h"
#include "game/level/TutorialScript.h"
#include "game/session/GameEnums.h"
#include "game/ui/PopUpMotion.h"

namespace game {

namespace {
constexpr engine::Vec4 white{1, 1, 1, 1};
constexpr engine::Vec4 warningRed{1.0f, 0.28f, 0.22f, 1};
}  // namespace

void TimerBadge::Update() {
    GameManager* level = GameManager::mee.Get();
    warning = level && level->StartTimer && !level->Ended() && level->TimeLeft() <= warnSeconds;
    if (timer) timer->color = warning ? warningRed : white;
    if (face) face->color = warning ? engine::Vec4(1.0f, 0.7f, 0.66f, 1) : white;
    // Two beats a second, on real time: the clock's urgency, not the game's.
    float beat = warning ? 1 + 0.09f * std::abs(std::sin(static_cast<float>(engine::Time::unscaledTime) * 6.2832f)) : 1;
    // Set only when it changes: a set scale re-stamps the badge's whole subtree.
    if (transform->LocalScale() != engine::Vec3(beat, beat, 1)) transform->SetLocalScale({beat, beat, 1});
}

void BalanceBadge::Update() {
    const int coins = engine::Prefs::GetInt(GameEnums::TotalCoins);
    // shown starts at -1, so the first balance is written even when it is 0.
    if (coins == shown || !amount) return;
    shown = coins;
    amount->text = std::to_string(coins);
}

void TutorialCardPicture::Update() {
    TutorialScript* tutorial = TutorialScript::mee.Get();
    if (!tutorial || !picture) return;
    int step = tutorial->count;
    // A step outside the list leaves the last picture in place.
    if (step >= 0 && step < static_cast<int>(pictures.size())) picture->sprite = pictures[static_cast<size_t>(step)];
}

void CoinRollUp::OnEnable() {
    elapsed = 0;
    if (shown) shown->text = "+0";
}

void CoinRollUp::Update() {
    if (!source || !shown) return;
    elapsed += engine::Time::unscaledDeltaTime;
    long target = 0;
    try {
        // stol throws on an empty or non-numeric text, which here means waiting for a later frame.
        target = std::stol(source->text);
    } catch (const std::exception&) {
        return;  // not written yet
    }
    // Stays 0 through the delay, then eases out: 1.0 s after opening t is 0.5 and eased 0.875, so
    // a target of 3000 shows +2625. The full number stands from 1.6 s.
    float t = std::clamp((elapsed - delay) / seconds, 0.0f, 1.0f);
    float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    shown->text = "+" + std::to_string(static_cast<long>(std::lround(static_cast<double>(target) * eased)));
}

// With a budget of 120 s, 60 s left earns three stars, 30 s two and anything less one. An unknown
// budget earns one and avoids the division by zero.
int ResultStars::StarsFor(float left, float budget) {
    if (budget <= 0) return 1;
    float share = left / budget;
    return share >= 0.5f ? 3 : share >= 0.25f ? 2 : 1;
}

void ResultStars::OnEnable() {
    GameManager* level = GameManager::mee.Get();
    int index = GameManager::LevelNumber() - 1;
    // Taken from this component's own copy, because the level counts its LevelTime entry down
    // while it runs.
    float budget = index >= 0 && index < static_cast<int>(budgets.size()) ? budgets[static_cast<size_t>(index)] : 0;
    earned = level ? StarsFor(level->TimeLeft(), budget) : 1;
    const engine::Vec4 lit{1.0f, 0.84f, 0.2f, 1}, unlit{0.2f, 0.22f, 0.3f, 0.9f};
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        stars[i]->color = static_cast<int>(i) < earned ? lit : unlit;
        PopUpMotion::GrowIn(stars[i]->gameObject, 0.45f, 0.35f + 0.25f * static_cast<float>(i), true);
    }
    if (medal) {
        static const engine::Vec4 medals[] = {{0.8f, 0.5f, 0.25f, 1}, {0.8f, 0.84f, 0.9f, 1}, {1.0f, 0.8f, 0.2f, 1}};
        medal->color = medals[std::clamp(earned, 1, 3) - 1];
        PopUpMotion::GrowIn(medal->gameObject, 0.5f, 1.2f, true);
    }
}

}  // namespace game
