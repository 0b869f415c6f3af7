// settings.ini: any bytes give settings (bad lines reported and skipped), and every value reads
// back through each typed getter.
#include "engine/core/Settings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::vector<std::string> problems;
    std::string text = fuzz::Text(data, size);
    engine::Settings::Read(text, problems);
    for (const char* key : {"config-host", "volume", "quality", "a.b", "x"}) {
        engine::Settings::Get(key);
        engine::Settings::GetInt(key, 0);
        engine::Settings::GetNumber(key, 0);
        engine::Settings::GetBool(key, false);
    }
    engine::Settings::Clear();
    return 0;
}
