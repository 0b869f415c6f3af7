// dinohaul's command line, one argument a line: any arguments give options or a message.
#include <vector>

#include "app/AppOptions.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::vector<std::string> args;
    std::string text = fuzz::Text(data, size);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options && error.empty()) __builtin_trap();  // a refused command line always says why
    if (options && options->seconds && !(*options->seconds > 0)) __builtin_trap();
    return 0;
}
