// What the level's pages do to look alive, apart from the rules: the balance badge, the timer badge
// that turns red and beats in the last ten seconds, the picture on the tutorial card, the coin count that rolls up on the
// complete page and the stars and medal it awards by the time left. None of them changes the game.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

/// On the timer's badge: white while there is time, red and pulsing in the last `warnSeconds`.
class TimerBadge : public engine::Component {
public:
    static constexpr float warnSeconds = 10;
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::Image> face;  ///< the badge, tinted with the warning too

    void Update() override;
    /// True while the warning shows.
    bool Warning() const { return warning; }

private:
    bool warning = false;
};

/// The balance on the heads-up display, following "TotalCoins" as coins come in.
class BalanceBadge : public engine::Component {
public:
    engine::Ref<engine::Text> amount;

    void Update() override;

private:
    int shown = -1;
};

/// On the tutorial card: shows the picture of the control the current step teaches.
class TutorialCardPicture : public engine::Component {
public:
    engine::Ref<engine::Image> picture;
    std::vector<std::shared_ptr<engine::Texture>> pictures;  ///< one per step

    void Update() override;
};

/// Counts a text up from 0 to the number in `source` over `seconds` of real time, each time the page shows.
class CoinRollUp : public engine::Component {
public:
    engine::Ref<engine::Text> source;  ///< the page's own coins text: the target
    engine::Ref<engine::Text> shown;
    float seconds = 1.2f;  ///< s
    float delay = 0.4f;    ///< s, while the panel slides in

    void OnEnable() override;
    void Update() override;

private:
    float elapsed = 0;
};

/// Stars (one to three) and a medal (bronze, silver, gold) by the share of the level's time left at the
/// finish; the stars grow in one after another when the page shows.
class ResultStars : public engine::Component {
public:
    std::vector<float> budgets;  ///< s per level, as the level started
    std::vector<engine::Ref<engine::Image>> stars;  ///< three
    engine::Ref<engine::Image> medal;

    /// Stars earned with `left` of `budget` seconds to spare.
    static int StarsFor(float left, float budget);
    void OnEnable() override;
    int Earned() const { return earned; }

private:
    int earned = 0;
};

}  // namespace game
