// Shared by the fuzz targets: the input as text, and a quiet log that does not grow.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Call at the start of each input: nothing is echoed, and earlier lines are forgotten.
inline void QuietLog() {
    static const bool once = (engine::Log::SetEcho(false), true);
    (void)once;
    engine::Log::ClearCaptured();
}

/// A content file's reader over the input: a ContentError is the expected way to refuse it.
template <typename Read>
int ReadContent(const std::uint8_t* data, std::size_t size, Read read) {
    QuietLog();
    try {
        read(Text(data, size));
    } catch (const engine::ContentError&) {
    }
    return 0;
}

}  // namespace fuzz
