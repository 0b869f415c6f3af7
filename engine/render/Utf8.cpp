// A strict UTF-8 decoder (rejects overlong forms, surrogates and values past U+10FFFF).
#include "engine/render/Utf8.h"

namespace engine {

std::u32string Utf8::Decode(std::string_view text) {
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            // The smallest value that needs this length; anything below it is an overlong form. C0
            // 80 decodes to 0 and is refused.
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A stray continuation byte, or a lead of F8 and above.
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Checked first so that the loop cannot read past the end.
        bool valid = i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 gives 3, then 0xE9.
                value = (value << 6) | (next & 0x3F);
            }
        }
        if (!valid || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            out.push_back(replacement);
            // Skips just the lead, so following bytes are decoded afresh: E2 41 gives the
            // replacement and then 'A'.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace engine
