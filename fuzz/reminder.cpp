// The reminder file of --open-notification (JSON: id, body, data): any bytes give a reminder or
// a message.
#include "fuzz/FuzzInput.h"
#include "services/push/DesktopPush.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    services::push::OpenedResult result;
    std::string error;
    if (!services::push::ParseOpenedReminder(fuzz::Text(data, size), result, error) && error.empty()) __builtin_trap();
    return 0;
}
