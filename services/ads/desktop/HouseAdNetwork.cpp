/*
 * Fetches house ads and puts them on screen, moving each slot from Empty through Loading and Ready
 * to Showing and back to Empty. Load starts a coroutine on one persistent runner object, which
 * gets the VAST document, then its picture, and writes both into the slot. Show gives them to the
 * overlay, whose callbacks send the tracking links, empty the slot and tell the caller. Slots are
 * held weakly throughout, so their owner may drop one at any moment. All networks share the runner
 * and the overlay, so one ad shows at a time.
 */
#include "services/ads/desktop/HouseAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "engine/net/WebPicture.h"
#include "engine/render/Texture.h"

using engine::Log;

namespace services::ads {

namespace {

/// Runs the networks' timed work (downloads, tracking) and their posted calls; one persistent
/// object made on first use, made again after an engine reset.
class HouseAdRunner : public engine::Component {
public:
    static HouseAdRunner& Get() {
        static engine::Ref<HouseAdRunner> runner;
        if (!runner) {
            engine::GameObject* object = engine::GameObject::Create("HouseAdNetworks");
            engine::SceneManager::DontDestroyOnLoad(object);
            runner = object->AddComponent<HouseAdRunner>();
        }
        return *runner;
    }

    void Update() override {
        // Real time, so posted calls run while an ad holds the game's clock.
        const double now = engine::Time::realtimeSinceStartup;
        // Due calls are taken out of the list before any of them runs, since a call may Post again
        // and a growing vector would invalidate the iterator. What they post waits for the next
        // Update.
        std::vector<std::function<void()>> due;
        for (auto it = posted_.begin(); it != posted_.end();) {
            if (it->first <= now) {
                due.push_back(std::move(it->second));
                it = posted_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& call : due) call();
    }

    void Post(std::function<void()> call, double seconds) {
        // A call posted at 100 s with a delay of 30 runs in the first Update at or after 130 s.
        // Calls due together run in the order they were posted.
        posted_.emplace_back(engine::Time::realtimeSinceStartup + seconds, std::move(call));
    }

private:
    std::vector<std::pair<double, std::function<void()>>> posted_;
};

double LoadTimeout() {
    double seconds = engine::Settings::GetNumber("ad-timeout", HouseAdNetwork::defaultTimeout);
    // Zero, negative values and anything above 120 fall back to the default; 120 itself is
    // accepted.
    return seconds > 0 && seconds <= 120 ? seconds : HouseAdNetwork::defaultTimeout;
}

// Everything is taken by value because the coroutine goes on after its caller has returned, when
// references would dangle. Each way out calls finish once.
engine::Coroutine Fetch(std::string url, double timeout,
                        std::function<void(bool, const std::string&, VastAd, std::shared_ptr<engine::Texture>)> finish) {
    const double started = engine::Time::realtimeSinceStartup;
    engine::HttpOptions options;
    options.deadline = timeout;
    // Connecting gets at most 5 s of the total: a timeout of 20 allows 5, a timeout of 3 allows 3.
    options.connectTimeout = std::min(timeout, 5.0);
    options.lowSpeedTime = std::min(timeout, options.lowSpeedTime);
    engine::HttpResponse document = co_await engine::Http::Get(url, options);
    if (!document.Ok()) co_return finish(false, document.error, {}, nullptr);
    VastResult vast = Vast::Parse(document.body, document.url.empty() ? url : document.url);
    if (vast.kind != VastResult::Kind::Ad) co_return finish(false, vast.error, {}, nullptr);

    // The picture gets what is left of the load's time.
    engine::HttpOptions pictureOptions = engine::Http::PictureOptions();
    // With a timeout of 10 s and a document that took 4, the picture has 6 s, so both downloads
    // together keep to the one limit.
    pictureOptions.deadline = timeout - (engine::Time::realtimeSinceStartup - started);
    if (pictureOptions.deadline <= 0.05) co_return finish(false, "timed out before the picture", {}, nullptr);
    pictureOptions.connectTimeout = std::min(pictureOptions.deadline, 5.0);
    pictureOptions.lowSpeedTime = std::min(pictureOptions.deadline, pictureOptions.lowSpeedTime);
    engine::PictureLimits limits;
    // The download is cut at the same size the decoder is held to below.
    pictureOptions.maxBodyBytes = limits.maxBytes;
    engine::HttpResponse picture = co_await engine::Http::GetPicture(vast.ad.pictureUrl, pictureOptions);
    if (!picture.Ok()) co_return finish(false, picture.error, {}, nullptr);
    std::string error;
    auto bitmap = engine::WebPicture::Decode(picture.body, error, limits);
    if (!bitmap) co_return finish(false, "the ad's picture cannot be used: " + error, {}, nullptr);
    auto texture = std::make_shared<engine::Texture>(std::move(*bitmap));
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->SetFilter(engine::TextureFilter::Linear);
    finish(true, "", std::move(vast.ad), std::move(texture));
}

// Tracking is sent once and not repeated; a failure is only logged and does not affect the ad.
engine::Coroutine Ping(std::string url) {
    engine::HttpOptions options;
    options.deadline = 10;
    options.maxBodyBytes = 64 * 1024;
    engine::HttpResponse answer = co_await engine::Http::Get(url, options);
    if (!answer.Ok()) Log::Info("House ad tracking not delivered: " + answer.error);
}

}  // namespace

HouseAdSlot::State HouseAdSlot::state() const {
    // An overlay taken down from outside (an engine reset) leaves nothing showing.
    if (state_ == State::Showing && !overlay_) return State::Empty;
    return state_;
}

std::string HouseAdNetwork::Host() const { return engine::Settings::Get(hostSetting_); }

std::string HouseAdNetwork::Encode(const std::string& text) {
    std::string out;
    // Unsigned, because isalnum is undefined for negative values, which bytes above 127 would be
    // where char is signed. Encoding goes byte by byte: a space becomes %20, and a two-byte UTF-8
    // letter becomes two escapes.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string HouseAdNetwork::AdUrl(const std::string& kind, const Query& query) const {
    std::string host = Host();
    while (!host.empty() && host.back() == '/') host.pop_back();
    // Trailing slashes are gone from the host, so exactly one stands before the file name. Kind
    // "rewarded" with placement "video" ends in /rewarded.xml?placement=video.
    std::string url = host + "/" + kind + ".xml";
    char separator = '?';
    for (const auto& [key, value] : query) {
        url += separator + Encode(key) + "=" + Encode(value);
        separator = '&';
    }
    return url;
}

void HouseAdNetwork::Post(std::function<void()> call, double seconds) { HouseAdRunner::Get().Post(std::move(call), seconds); }

void HouseAdNetwork::Track(const std::vector<std::string>& links) {
    for (const std::string& link : links) HouseAdRunner::Get().StartCoroutine(Ping(link));
}

void HouseAdNetwork::Load(const std::shared_ptr<HouseAdSlot>& slot, const std::string& kind, const Query& query,
                          LoadDone done) {
    HouseAdSlot::State state = slot->state();
    // Returns without calling done: a load under way reports to whoever started it, and a ready ad
    // is already there to show.
    if (state == HouseAdSlot::State::Loading || state == HouseAdSlot::State::Ready) return;
    const std::string what = Name() + " " + kind;
    // Posted, so that even a failure known at once reaches done after Load has returned. The
    // slot's state is left as it was.
    auto fail = [what, done](const std::string& why) {
        Log::Info("House ad (" + what + ") not loaded: " + why);
        Post([done, why] { done(false, why); });
    };
    if (Host().empty()) return fail("no ad host is set");
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        return fail("offline");
    slot->state_ = HouseAdSlot::State::Loading;
    std::weak_ptr<HouseAdSlot> weak = slot;
    auto finish = [weak, what, done](bool loaded, const std::string& why, VastAd ad,
                                     std::shared_ptr<engine::Texture> picture) {
        std::shared_ptr<HouseAdSlot> held = weak.lock();
        if (!held) return;  // its ad object was destroyed meanwhile: nobody waits for it
        if (loaded) {
            held->ad_ = std::move(ad);
            held->picture_ = std::move(picture);
            held->state_ = HouseAdSlot::State::Ready;
            Log::Info("House ad (" + what + ") loaded: " + held->ad_.title);
        } else {
            held->state_ = HouseAdSlot::State::Empty;
            Log::Info("House ad (" + what + ") not loaded: " + why);
        }
        // Comes last, when the slot's state is settled, so done may show a ready ad or start
        // another load straight away.
        done(loaded, why);
    };
    HouseAdRunner::Get().StartCoroutine(Fetch(AdUrl(kind, query), LoadTimeout(), finish));
}

bool HouseAdNetwork::Show(const std::shared_ptr<HouseAdSlot>& slot, bool rewarded, ShowEvents events) {
    // The overlay check spans all networks: a ready ad is refused while any other is on screen,
    // and stays ready for later.
    if (!slot->Ready() || HouseAdOverlay::Showing()) return false;
    // A copy, because the callbacks below need the links and the click address even after the slot
    // is destroyed or filled again.
    const VastAd ad = slot->ad_;
    AdDisplay display;
    display.rewarded = rewarded;
    display.durationSeconds = ad.durationSeconds;
    display.picture = slot->picture_;
    display.label = std::string(rewarded ? "Rewarded video" : "Ad") + " \xC2\xB7 Network " + std::to_string(code_);
    auto links = [ad](const char* event) {
        auto found = ad.tracking.find(event);
        // An event the document does not list gives an empty list, and Track then sends nothing.
        return found == ad.tracking.end() ? std::vector<std::string>{} : found->second;
    };
    display.onCountdownEnd = [links, events] {
        Track(links("complete"));
        if (events.onCountdownEnd) events.onCountdownEnd();
    };
    display.onClick = [ad, events] {
        // An ad without a click address opens nothing and reports no click.
        if (ad.clickThrough.empty()) return;
        engine::Application::OpenURL(ad.clickThrough);
        if (events.onClick) events.onClick();
    };
    std::weak_ptr<HouseAdSlot> weak = slot;
    display.onClose = [weak, links, events](bool completed) {
        if (!completed) Track(links("skip"));
        Track(links("close"));
        // The slot is emptied before the caller hears of the close, because callers load the next
        // ad from inside onClose and Load would turn away a ready slot.
        if (auto held = weak.lock()) {
            held->state_ = HouseAdSlot::State::Empty;
            held->picture_.reset();
        }
        if (events.onClose) events.onClose(completed);
    };
    HouseAdOverlay* overlay = HouseAdOverlay::Open(std::move(display));
    // The slot has not been changed yet, so an overlay that fails to open leaves the ad ready.
    if (!overlay) return false;
    // An ad opened while the app is already paused has to start paused, as SetPaused reached only
    // the overlays of its time.
    overlay->SetPaused(paused_);
    slot->state_ = HouseAdSlot::State::Showing;
    slot->overlay_ = overlay;
    // Drops the entries of destroyed slots, such as those of finished network 2 interstitials.
    std::erase_if(showing_, [](const auto& w) { return w.expired(); });
    showing_.push_back(slot);
    Log::Info("House ad (" + Name() + ") showing: " + ad.title);
    // Impressions and the start event are sent only once the overlay is really open, so a refused
    // show is not counted.
    Track(ad.impressions);
    Track(links("start"));
    return true;
}

// The flag is kept for overlays opened later; those open now are told directly, and slots without
// an overlay are passed over.
void HouseAdNetwork::SetPaused(bool paused) {
    paused_ = paused;
    for (const auto& weak : showing_)
        if (auto slot = weak.lock(); slot && slot->overlay_) slot->overlay_->SetPaused(paused);
}

}  // namespace services::ads
