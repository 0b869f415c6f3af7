// A reminder as the push service receives it (JSON: contents, include_player_ids, send_after,
// data): any bytes give a payload or a message.
#include "app/push/PushPayload.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    pushsvc::Payload payload;
    std::string error;
    if (pushsvc::ParsePayload(fuzz::Text(data, size), payload, error)) pushsvc::DataJson(payload);
    else if (error.empty()) __builtin_trap();
    return 0;
}
