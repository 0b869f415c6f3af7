// A link on its way out (from the remote configuration, a web page, an ad): any bytes are
// refused with a reason, or accepted in a rebuilt form that itself passes the check unchanged.
#include "engine/core/SafeLink.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string problem;
    auto link = engine::SafeLink(fuzz::Text(data, size), &problem);
    if (!link && problem.empty()) __builtin_trap();
    if (link) {
        auto again = engine::SafeLink(*link, &problem);
        if (!again || *again != *link) __builtin_trap();
    }
    return 0;
}
