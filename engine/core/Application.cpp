#include "engine/core/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

const std::string Application::identifier = "com.dinohaul.game";

namespace {
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
Application::ReachabilityOverride& Override() {
    static Application::ReachabilityOverride value = Application::ReachabilityOverride::Auto;
    return value;
}

bool DesktopOpen(const std::string& url) {
    // posix_spawnp with an argument vector: the link never passes through a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("Could not start xdg-open to open a link; is xdg-utils installed?");
        return false;
    }
    // The opener returns at once on a desktop; reap it without holding up the frame.
    waitpid(pid, nullptr, WNOHANG);
    return true;
}
}  // namespace

bool Application::IsAllowedUrl(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    // Control characters and spaces have no place in a link and could confuse the opener.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsAllowedUrl(url)) {
        Log::Warning("OpenURL refused a link that is not http, https or market: " + url);
        return false;
    }
    Log::Info("OpenURL " + url);
    if (Opener()) return Opener()(url);
    return DesktopOpen(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

void Application::Quit(int exitCode) { Engine::RequestQuit(exitCode); }

void Application::SetReachabilityOverride(ReachabilityOverride value) { Override() = value; }

NetworkReachability Application::internetReachability() {
    switch (Override()) {
        case ReachabilityOverride::Offline: return NetworkReachability::NotReachable;
        case ReachabilityOverride::Online: return NetworkReachability::ReachableViaLocalAreaNetwork;
        case ReachabilityOverride::Auto: break;
    }
    // Reachable when some interface other than loopback is up, running and has an address.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        up = true;
        break;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dinohaul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dinohaul";
    return "./dinohaul-data";
}

}  // namespace engine
