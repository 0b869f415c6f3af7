// A level file as the game reads it: any bytes give a level or a ContentError, nothing else.
#include "fuzz/FuzzInput.h"
#include "game/content/LevelCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadContent(data, size, [](const std::string& text) { game::LevelCatalog::Parse(text, "level.json", 1); });
}
