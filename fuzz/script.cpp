// A scripted player's file: any bytes give a checked script or a message naming the line.
#include "app/ScriptPlayer.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto script = app::ScriptPlayer::FromText("script.txt", fuzz::Text(data, size), error);
    if (!script && error.empty()) __builtin_trap();  // a refused script always says why
    return 0;
}
