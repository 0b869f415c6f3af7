// UTF-8 decoding for text layout.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    /// Malformed bytes become U+FFFD, one per bad byte, so broken text still shows where it broke.
    static std::u32string Decode(std::string_view text);
};

}  // namespace engine
