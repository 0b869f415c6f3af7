/*
 * Settles one rewarded show from events that may come in either order, with one deadline serving
 * both graces; a result is returned once, because Report clears the state first.
 */
#include "game/ads/RewardedShow.h"

namespace game {

std::optional<bool> RewardedShow::Report(bool rewarded) {
    network_ = 0;
    rewarded_ = false;
    deadline_ = -1;
    return rewarded;
}

void RewardedShow::Begin(int network) {
    Forget(network_);
    network_ = network;
}

std::optional<bool> RewardedShow::Rewarded(int network, double now) {
    if (network != network_ || rewarded_) return std::nullopt;
    rewarded_ = true;
    // Already closed: the late reward settles it now.
    if (deadline_ >= 0) return Report(true);
    deadline_ = now + missingCloseGrace;
    return std::nullopt;
}

std::optional<bool> RewardedShow::Closed(int network, double now) {
    if (network != network_) return std::nullopt;
    if (rewarded_) return Report(true);
    // A repeated closed event does not extend the grace. Closed at 10.0 sets 10.5: a reward at
    // 10.3 reports true at once, otherwise the first Poll from 10.5 on reports false.
    if (deadline_ < 0) deadline_ = now + lateRewardGrace;
    return std::nullopt;
}

std::optional<bool> RewardedShow::Ended(int network, bool rewarded) {
    if (network != network_) return std::nullopt;
    return Report(rewarded);
}

void RewardedShow::Forget(int network) {
    if (network != network_) return;
    network_ = 0;
    rewarded_ = false;
    deadline_ = -1;
}

std::optional<bool> RewardedShow::Poll(double now) {
    if (network_ == 0 || deadline_ < 0 || now < deadline_) return std::nullopt;
    return Report(rewarded_);
}

}  // namespace game
