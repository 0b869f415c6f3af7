// The player's store's write-ahead log as found on disk: any bytes are sound or named damage.
#include "engine/core/WalCheck.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string text = fuzz::Text(data, size);
    engine::CheckWal(text, 4096);
    engine::CheckWal(text, 0);
    return 0;
}
