// Ad network 3, as the game's adapter uses it: it says whether it works on this device, is
// initialised with a game identifier, and shows a placement, answering once with how it ended.
// The answer never comes from inside Show: it arrives on a later frame, on the main thread.
#pragma once
#include <functional>
#include <string>

namespace services::ads {

class Network3 {
public:
    enum class ShowResult { Finished, Skipped, Failed };
    struct ShowOptions {
        std::function<void(ShowResult)> resultCallback;
    };

    virtual ~Network3() = default;
    virtual bool IsSupported() = 0;
    virtual void Initialize(const std::string& gameId) = 0;
    /// Whether the placement (empty: the default one, a skippable interstitial) has an ad ready.
    virtual bool IsReady(const std::string& placementId = "") = 0;
    /// Shows the placement (empty: the default one); a placement with nothing ready fails.
    virtual void Show(const std::string& placementId, ShowOptions options) = 0;
};

}  // namespace services::ads
