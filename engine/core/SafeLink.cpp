#include "engine/core/SafeLink.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "engine/core/CurlLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<std::string> Refuse(std::string* problem, std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
}

// Legal in a URL and harmless to whatever reads it next; everything else is refused. '$', ';'
// and '\'' are legal in a URL but start expansions, commands and quotes in a shell, and the
// desktop's opener is a shell script.
bool LinkCharacter(unsigned char c) {
    if (std::isalnum(c)) return true;
    return c != 0 && std::strchr("-._~:/?#[]@!&()*+,=%", c) != nullptr;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Dot-separated words of letters, digits and '_', each starting with a letter; at least two.
bool PackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    int words = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('.', start);
        if (end == std::string::npos) end = name.size();
        if (end == start || !std::isalpha(static_cast<unsigned char>(name[start]))) return false;
        for (std::size_t i = start; i < end; ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_') return false;
        ++words;
        start = end + 1;
    }
    return words >= 2;
}

using Url = std::unique_ptr<CURLU, void (*)(CURLU*)>;

std::string Part(const CurlLibrary& curl, CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl.url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string value = text;
    curl.free(text);
    return value;
}

// What is wrong with the link's characters, or empty.
std::string CharacterProblem(const std::string& url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!LinkCharacter(c))
            return c < 0x20 || c >= 0x7f ? Str("the link holds the byte 0x", std::hex, int(c), " at ", std::dec, i)
                                         : Str("the link holds '", char(c), "' at ", i);
        if (c == '%') {
            int high = i + 2 < url.size() ? HexValue(url[i + 1]) : -1;
            int low = i + 2 < url.size() ? HexValue(url[i + 2]) : -1;
            if (high < 0 || low < 0) return Str("the link holds a '%' that is not an escape at ", i);
            int value = high * 16 + low;
            if (value < 0x20 || value == 0x7f) return Str("the link escapes a control character at ", i);
        }
    }
    return {};
}

}  // namespace

std::optional<std::string> SafeLink(const std::string& url, std::string* problem) {
    if (url.empty()) return Refuse(problem, "the link is empty");
    if (url.size() > maxLinkLength) return Refuse(problem, Str("the link is ", url.size(), " characters, more than ", maxLinkLength));
    if (std::string why = CharacterProblem(url); !why.empty()) return Refuse(problem, why);

    static const std::string market = "market://details?id=";
    if (url.rfind(market, 0) == 0) {
        if (!PackageName(url.substr(market.size()))) return Refuse(problem, "the market link does not end in a package name");
        return market + url.substr(market.size());
    }

    // A host is a plain name or address: curl would decode escapes in it, and read the result
    // differently the next time round.
    std::size_t authority = url.find("://");
    if (authority != std::string::npos) {
        std::size_t end = url.find_first_of("/?#", authority + 3);
        if (url.substr(authority + 3, end == std::string::npos ? std::string::npos : end - authority - 3).find('%') !=
            std::string::npos)
            return Refuse(problem, "the link's host is not a plain name (it holds an escape)");
    }

    std::string missing;
    const CurlLibrary* curl = CurlLibrary::Get(&missing);
    if (!curl) return Refuse(problem, "links cannot be read here: " + missing);
    Url parsed(curl->url(), curl->url_cleanup);
    if (!parsed) return Refuse(problem, "no memory to read the link");
    CURLUcode rc = curl->url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_DISALLOW_USER);
    if (rc != CURLUE_OK) return Refuse(problem, Str("the link cannot be read (", curl->url_strerror(rc), ")"));
    std::string scheme = Part(*curl, parsed.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return Refuse(problem, "the link is not http, https or market://details?id=");
    // curl reads "https:///x" as the host "x"; only a link that names its host where it belongs
    // is taken.
    if (url.size() < scheme.size() + 4 || url.compare(scheme.size(), 3, "://") != 0 || url[scheme.size() + 3] == '/' ||
        Part(*curl, parsed.get(), CURLUPART_HOST).empty())
        return Refuse(problem, "the link names no host");
    std::string rebuilt = Part(*curl, parsed.get(), CURLUPART_URL);
    if (rebuilt.empty()) return Refuse(problem, "the link cannot be rebuilt");
    // curl decodes escapes in the host name: "%82" there comes back as a raw byte.
    if (std::string why = CharacterProblem(rebuilt); !why.empty())
        return Refuse(problem, "the link's host is not a plain name (rebuilt, " + why + ")");
    return rebuilt;
}

}  // namespace engine
