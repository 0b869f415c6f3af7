// One house ad as a VAST 4 InLine document describes it: impression links, how long it runs, a
// picture creative (a PNG or JPEG StaticResource), a click-through link and the tracking links
// of the events we report. Links may be relative to the document's own address.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace services::ads {

struct VastAd {
    std::string id;
    std::string title;
    std::vector<std::string> impressions;
    double durationSeconds = 0;
    std::string pictureUrl;
    std::string clickThrough;  ///< empty: the ad opens nothing
    std::map<std::string, std::vector<std::string>> tracking;  ///< "start", "complete", "skip", "close"

    static constexpr double maxDurationSeconds = 120;
    static constexpr std::size_t maxLinksPerEvent = 8;
};

struct VastResult {
    enum class Kind { Ad, NoFill, Broken };
    Kind kind = Kind::Broken;
    VastAd ad;
    std::string error;  ///< why there is no ad (no fill or broken)
};

class Vast {
public:
    /// Reads the document fetched from `documentUrl`. An empty VAST (no Ad) is no fill; a
    /// document that cannot be read, a wrapper, or an InLine without a duration or a picture
    /// creative is broken.
    static VastResult Parse(const std::string& text, const std::string& documentUrl);
    /// "HH:MM:SS" or "HH:MM:SS.mmm" in seconds; negative when malformed.
    static double ParseDuration(const std::string& text);
    /// An absolute http(s) link for `link` as written in the document at `base`; empty when it
    /// cannot be one (another scheme, spaces or control characters).
    static std::string Resolve(const std::string& link, const std::string& base);
};

}  // namespace services::ads
