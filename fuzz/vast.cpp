// A house ad's VAST document as an ad host serves it: any bytes give an ad, no fill, or a broken
// document with a reason; an ad's links are absolute http(s) ones and its duration is in range.
#include <cctype>
#include <string>

#include "fuzz/FuzzInput.h"
#include "services/ads/desktop/VastAd.h"

namespace {
// Schemes are case-blind ("Https://" is https); the link check downstream rebuilds the link.
bool Web(const std::string& link) {
    std::string head = link.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using services::ads::Vast;
    using services::ads::VastResult;
    fuzz::QuietLog();
    VastResult result = Vast::Parse(fuzz::Text(data, size), "http://127.0.0.1:8080/ads/network1/interstitial.xml");
    if (result.kind != VastResult::Kind::Ad) {
        if (result.error.empty()) __builtin_trap();
        return 0;
    }
    const auto& ad = result.ad;
    if (!Web(ad.pictureUrl) || (!ad.clickThrough.empty() && !Web(ad.clickThrough))) __builtin_trap();
    if (!(ad.durationSeconds > 0) || ad.durationSeconds > services::ads::VastAd::maxDurationSeconds) __builtin_trap();
    for (const auto& link : ad.impressions)
        if (!Web(link)) __builtin_trap();
    for (const auto& [event, links] : ad.tracking) {
        if (links.size() > services::ads::VastAd::maxLinksPerEvent) __builtin_trap();
        for (const auto& link : links)
            if (!Web(link)) __builtin_trap();
    }
    return 0;
}
