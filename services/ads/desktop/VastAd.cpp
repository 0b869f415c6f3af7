/*
 * Turns the text of an ad document into a VastResult that either holds a usable ad or says why
 * there is none. Parse walks the XML from the VAST element down to the creatives, and it passes
 * each link it keeps through Resolve and the running time through ParseDuration. Both of these
 * signal bad input by value, an empty string or a negative number, so Parse can skip a bad link
 * and carry on, and it judges the duration and the picture only once all creatives are read.
 * Nothing is kept between calls.
 */
#include "services/ads/desktop/VastAd.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace services::ads {

namespace {

// On blank text the forward search stops at the end and the backward one at the beginning, so
// first < last fails and the result is empty. The unsigned char parameter matters because isspace
// is undefined for negative values, which UTF-8 bytes can be.
std::string Trim(const std::string& text) {
    auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// The text of an element, CDATA or not, without surrounding white space.
std::string TextOf(const pugi::xml_node& node) { return Trim(node.child_value()); }

/// Tracking events we report, with the VAST names that count as each.
const char* ReportedEvent(const std::string& vastName) {
    // Returns the key used in VastAd::tracking, or null for an event that is not reported. "close"
    // and "closeLinear" share one key, so their links also share one cap.
    if (vastName == "start") return "start";
    if (vastName == "complete") return "complete";
    if (vastName == "skip") return "skip";
    if (vastName == "close" || vastName == "closeLinear") return "close";
    return nullptr;
}

VastResult Broken(const std::string& why) {
    VastResult r;
    r.kind = VastResult::Kind::Broken;
    r.error = why;
    return r;
}

}  // namespace

// "00:01:30.5" gives 0 * 3600 + 1 * 60 + 30.5 = 90.5.
double Vast::ParseDuration(const std::string& raw) {
    std::string text = Trim(raw);
    int h = 0, m = 0;
    double s = 0;
    char extra = 0;
    // The size test comes first so that the fixed positions 2 and 5 exist.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return -1;
    // The trailing %c matches only if something follows the seconds; "00:00:15x" converts four
    // fields instead of three and is refused.
    if (std::sscanf(text.c_str(), "%2d:%2d:%lf%c", &h, &m, &s, &extra) != 3) return -1;
    if (h < 0 || m < 0 || m > 59 || s < 0 || s >= 60) return -1;
    return h * 3600.0 + m * 60.0 + s;
}

std::string Vast::Resolve(const std::string& rawLink, const std::string& base) {
    std::string link = Trim(rawLink);
    if (link.empty()) return "";
    if (std::any_of(link.begin(), link.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return "";
    std::string lower = Lower(link);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return link;
    // A colon before the first slash, or with no slash at all, marks a scheme: "mailto:x" is
    // refused while "a/b:c" stays a relative path.
    if (link.find(':') != std::string::npos && link.find(':') < link.find('/')) return "";  // another scheme
    auto schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) return "";
    auto hostEnd = base.find('/', schemeEnd + 3);
    std::string origin = base.substr(0, hostEnd);
    // A link starting with "//" borrows only the scheme and its colon from the base. It must be
    // tested before the single slash, which it would match too.
    if (link.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + link;
    if (link[0] == '/') return origin + link;
    std::string path = hostEnd == std::string::npos ? "/" : base.substr(hostEnd, base.find_first_of("?#", hostEnd) - hostEnd);
    return origin + path.substr(0, path.rfind('/') + 1) + link;
}

VastResult Vast::Parse(const std::string& text, const std::string& documentUrl) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return Broken(std::string("the ad document is not XML: ") + parsed.description());
    pugi::xml_node vast = doc.child("VAST");
    if (!vast) return Broken("the ad document has no VAST element");
    pugi::xml_node adNode = vast.child("Ad");
    if (!adNode) {
        VastResult r;
        r.kind = VastResult::Kind::NoFill;
        r.error = "no fill";
        return r;
    }
    // Tested before InLine so that a wrapper gets its own message rather than a missing InLine.
    if (adNode.child("Wrapper")) return Broken("wrapper ads are not served here");
    pugi::xml_node inLine = adNode.child("InLine");
    if (!inLine) return Broken("the ad has no InLine element");

    VastResult r;
    r.kind = VastResult::Kind::Ad;
    VastAd& ad = r.ad;
    ad.id = adNode.attribute("id").as_string();
    ad.title = TextOf(inLine.child("AdTitle"));
    for (pugi::xml_node impression : inLine.children("Impression"))
        if (std::string link = Resolve(TextOf(impression), documentUrl); !link.empty() && ad.impressions.size() < VastAd::maxLinksPerEvent)
            ad.impressions.push_back(link);

    // A negative value means "not read yet". The field's default of 0 would stop the loop from
    // ever reading a Duration, and a malformed one leaves it negative so that a later Linear can
    // supply it.
    ad.durationSeconds = -1;
    for (pugi::xml_node creative : inLine.child("Creatives").children("Creative")) {
        if (pugi::xml_node linear = creative.child("Linear")) {
            if (ad.durationSeconds < 0) ad.durationSeconds = ParseDuration(linear.child_value("Duration"));
            for (pugi::xml_node tracking : linear.child("TrackingEvents").children("Tracking")) {
                const char* event = ReportedEvent(tracking.attribute("event").as_string());
                std::string link = Resolve(TextOf(tracking), documentUrl);
                // The null test must come first, since the map key is a string built from event.
                // Testing the link before indexing keeps an event without links out of the map.
                if (event && !link.empty() && ad.tracking[event].size() < VastAd::maxLinksPerEvent)
                    ad.tracking[event].push_back(link);
            }
            if (ad.clickThrough.empty())
                ad.clickThrough = Resolve(TextOf(linear.child("VideoClicks").child("ClickThrough")), documentUrl);
        }
        // The picture: a StaticResource of a companion or a non-linear creative.
        for (pugi::xpath_node found : creative.select_nodes(".//StaticResource")) {
            pugi::xml_node resource = found.node();
            std::string type = Lower(Trim(resource.attribute("creativeType").as_string()));
            // Once a picture is found the rest are skipped. A link that Resolve refuses leaves
            // pictureUrl empty, so the next resource gets its turn.
            if (!ad.pictureUrl.empty() || (type != "image/png" && type != "image/jpeg" && type != "image/jpg")) continue;
            ad.pictureUrl = Resolve(TextOf(resource), documentUrl);
            // Used only when no click link has been found so far; the link is a sibling of the
            // resource, hence the step up to its parent.
            if (ad.clickThrough.empty()) {
                pugi::xml_node holder = resource.parent();
                for (const char* name : {"CompanionClickThrough", "NonLinearClickThrough"})
                    if (ad.clickThrough.empty()) ad.clickThrough = Resolve(TextOf(holder.child(name)), documentUrl);
            }
        }
    }
    // Catches both the -1 of a missing or malformed duration and a zero one.
    if (ad.durationSeconds <= 0) return Broken("the ad has no readable Duration");
    if (ad.durationSeconds > VastAd::maxDurationSeconds) return Broken("the ad runs longer than two minutes");
    if (ad.pictureUrl.empty()) return Broken("the ad has no PNG or JPEG StaticResource");
    return r;
}

}  // namespace services::ads
