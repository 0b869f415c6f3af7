/*
 * Keeps the one installed push SDK; installing another destroys the previous one, so earlier Get()
 * pointers end.
 */
#include "services/push/PushSdk.h"

namespace services::push {

namespace {
std::unique_ptr<PushSdk>& Installed() {
    static std::unique_ptr<PushSdk> sdk;
    return sdk;
}
}  // namespace

PushSdk* PushSdk::Get() { return Installed().get(); }
void PushSdk::Install(std::unique_ptr<PushSdk> sdk) { Installed() = std::move(sdk); }

}  // namespace services::push
