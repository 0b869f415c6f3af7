// trucks.json as the game reads it: any bytes give a truck catalog or a ContentError.
#include "fuzz/FuzzInput.h"
#include "game/vehicles/TruckCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::ReadContent(data, size, [](const std::string& text) { game::TruckCatalog::Parse(text, "trucks.json"); });
}
