// A screenshot taken by the dinohaul executable under the virtual display, decoded for pixel checks.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/GameProcess.h"

namespace testsupport {

/// True when there is a display to open the game window on.
inline bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

/// Runs `program` with `args` (which must write the PNG `png`) in `dir` and returns the picture; a failed run
/// or an unreadable PNG fails the test and gives an empty picture.
inline engine::Bitmap Screenshot(const std::string& program, const std::vector<std::string>& args, const std::string& png,
                                 const std::string& dir) {
    auto r = RunProcess(program, args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string bytes = ReadWholeFile(png);
    std::string error;
    auto image = engine::ImageCodec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
    EXPECT_TRUE(image) << error;
    return image ? *image : engine::Bitmap();
}

}  // namespace testsupport
