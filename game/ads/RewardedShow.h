// One rewarded video from the moment it starts showing until its result has been reported, so
// that the result is reported exactly once whatever the network sends: a second rewarded or
// closed event, events from a network other than the one showing, a closed event just before its
// rewarded event (a short grace waits for a late reward), or a closed event that never comes
// after the reward (reported rewarded after a grace).
#pragma once
#include <optional>

namespace game {

class RewardedShow {
public:
    static constexpr double lateRewardGrace = 0.5;  ///< s of real time after a closed event
    static constexpr double missingCloseGrace = 5;  ///< s of real time after a rewarded event

    /// A show started on `network`. One still unreported is dropped: the page that asked for
    /// the new one has replaced the callback that was waiting for it.
    void Begin(int network);
    /// The showing network granted the reward. Returns the result when it is due now.
    std::optional<bool> Rewarded(int network, double now);
    std::optional<bool> Closed(int network, double now);
    /// The show ended with a known result (network 3's answer).
    std::optional<bool> Ended(int network, bool rewarded);
    /// The show never started (a failed show): nothing is reported for it.
    void Forget(int network);
    /// A result whose grace has run out.
    std::optional<bool> Poll(double now);

    bool Showing() const { return network_ != 0; }
    int Network() const { return network_; }

private:
    std::optional<bool> Report(bool rewarded);

    int network_ = 0;  ///< 0 while none is showing or waiting to be reported
    bool rewarded_ = false;
    double deadline_ = -1;  ///< s of real time; -1 while no grace runs
};

}  // namespace game
