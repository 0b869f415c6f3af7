// The one check every link goes through before it leaves the game (the opener, web pages, ads,
// links from the remote configuration): parsed and rebuilt with libcurl's URL parser.
#pragma once
#include <optional>
#include <string>

namespace engine {

/// The link as it may be handed on, or none with `problem` set (when given). Accepted:
/// - http and https links with a host and no user name or password, of at most maxLinkLength
///   characters, every one of them a character a URL may hold (printable ASCII without space,
///   quotes, backslash, angle brackets, braces, '|', '^', '`', '$', ';' and '\'', and '%' only as
///   a %XX escape that is not a control character); nothing is encoded on a guess;
/// - market://details?id= followed by a package name (dot-separated words of letters, digits and
///   '_', each starting with a letter; at least two).
/// The http(s) result is libcurl's rebuilt form of the link (the scheme in lower case, a path
/// of at least "/").
std::optional<std::string> SafeLink(const std::string& url, std::string* problem = nullptr);

constexpr std::size_t maxLinkLength = 2000;

}  // namespace engine
