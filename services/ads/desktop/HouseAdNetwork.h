// What the three desktop networks share: house ads fetched over HTTP from the network's ad host
// (a setting; empty means the network never has an ad), read as VAST, their pictures decoded
// with caps, and shown full screen by HouseAdOverlay. Each ad kind of a network lives in a slot.
// A load that finds no fill, times out, or meets a broken document or picture fails; the
// network's own events report it on a later frame. Tracking links are fired and forgotten.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/ads/desktop/HouseAdOverlay.h"
#include "services/ads/desktop/VastAd.h"

namespace engine {
class Texture;
}

namespace services::ads {

/// One ad kind of one network (an interstitial object, a rewarded video, a placement).
class HouseAdSlot {
public:
    enum class State { Empty, Loading, Ready, Showing };
    State state() const;
    bool Ready() const { return state() == State::Ready; }

private:
    friend class HouseAdNetwork;
    State state_ = State::Empty;
    VastAd ad_;
    std::shared_ptr<engine::Texture> picture_;
    engine::Ref<HouseAdOverlay> overlay_;
};

class HouseAdNetwork {
public:
    using Query = std::vector<std::pair<std::string, std::string>>;
    using LoadDone = std::function<void(bool loaded, const std::string& why)>;
    struct ShowEvents {
        std::function<void()> onCountdownEnd;
        std::function<void()> onClick;
        std::function<void(bool completed)> onClose;
    };

    static constexpr double defaultTimeout = 10;  ///< s for a whole load, document and picture

    /// `code` names the network in logs; `hostSetting` is its ad-host key in settings.ini.
    HouseAdNetwork(int code, std::string hostSetting) : code_(code), hostSetting_(std::move(hostSetting)) {}

    int Code() const { return code_; }
    std::string Host() const;
    /// The document's address: the host, "/", the kind, ".xml" and the identifiers as a query.
    std::string AdUrl(const std::string& kind, const Query& query) const;

    /// Fetches an ad of `kind` ("interstitial", "rewarded") into the slot unless it holds or is
    /// getting one. `done` comes on a later frame, also for a failure found at once.
    void Load(const std::shared_ptr<HouseAdSlot>& slot, const std::string& kind, const Query& query, LoadDone done);
    /// Shows the slot's ad; false when it has none ready or another house ad is on screen.
    bool Show(const std::shared_ptr<HouseAdSlot>& slot, bool rewarded, ShowEvents events);
    /// The countdowns of this network's ads on screen wait while the app is paused.
    void SetPaused(bool paused);

    /// Runs `call` on a later frame (after `seconds` of real time).
    static void Post(std::function<void()> call, double seconds = 0);
    /// Requests each link once and ignores the answers.
    static void Track(const std::vector<std::string>& links);
    static std::string Encode(const std::string& text);

private:
    std::string Name() const { return "network " + std::to_string(code_); }

    int code_;
    std::string hostSetting_;
    bool paused_ = false;
    std::vector<std::weak_ptr<HouseAdSlot>> showing_;
};

}  // namespace services::ads
