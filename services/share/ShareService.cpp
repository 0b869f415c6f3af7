/*
 * Holds the one installed share service and implements the clipboard version, where sharing the
 * app means sharing its stored link.
 */
#include "services/share/ShareService.h"

#include <SDL.h>

namespace services::share {

namespace {
std::unique_ptr<ShareService>& Installed() {
    // Empty until Install runs, so Get returns null before that; a later Install destroys the
    // service it replaces, and pointers from Get dangle.
    static std::unique_ptr<ShareService> service;
    return service;
}
}  // namespace

ShareService* ShareService::Get() { return Installed().get(); }
void ShareService::Install(std::unique_ptr<ShareService> service) { Installed() = std::move(service); }

ShareResult ClipboardShare::ShareLink(const std::string& link) {
    if (link.empty()) return {false, "", "there is no link to share"};
    if (SDL_SetClipboardText(link.c_str()) != 0)
        return {false, "", std::string("the clipboard cannot be reached: ") + SDL_GetError()};
    return {true, "Link copied - paste it to share Dino Haul!", ""};
}

ShareResult ClipboardShare::ShareApp(int) { return ShareLink(appLink_); }

}  // namespace services::share
