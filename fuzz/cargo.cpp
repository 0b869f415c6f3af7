// cargo.json as the game reads it: any bytes give a cargo catalog or a ContentError.
#include "fuzz/FuzzInput.h"
#include "game/vehicles/CargoCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadContent(data, size, [](const std::string& text) { game::CargoCatalog::Parse(text, "cargo.json"); });
}
