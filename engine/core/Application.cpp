#include "engine/core/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeLink.h"

extern char** environ;

namespace engine {

const std::string Application::identifier = "com.dinohaul.game";

namespace {

// Taken while the program's static data is set up, a few milliseconds after the process began.
const auto programStart = std::chrono::steady_clock::now();
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
Application::ReachabilityOverride& Override() {
    static Application::ReachabilityOverride value = Application::ReachabilityOverride::Auto;
    return value;
}

bool DesktopOpen(const std::string& url) {
    // posix_spawnp with an argument vector: the link never passes through a shell of ours.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("Could not start xdg-open to open a link; is xdg-utils installed?");
        return false;
    }
    // The opener may take a while (or start the browser itself); a thread of its own waits for
    // it, so it never lingers as a zombie and never holds up a frame.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
}  // namespace

bool Application::IsAllowedUrl(const std::string& url) { return SafeLink(url).has_value(); }

bool Application::OpenURL(const std::string& url) {
    std::string problem;
    std::optional<std::string> link = SafeLink(url, &problem);
    if (!link) {
        // The refused text may be long or hold anything: the log gets a bounded, printable part.
        std::string shown;
        for (unsigned char c : url.substr(0, 120)) shown += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
        Log::Warning(Str("OpenURL refused a link (", problem, "): ", shown, url.size() > 120 ? "..." : ""));
        return false;
    }
    Log::Info("OpenURL " + *link);
    if (Opener()) return Opener()(*link);
    return DesktopOpen(*link);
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

double Application::SecondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - programStart).count();
}

void Application::LogFirstFrame(const char* how) {
    Log::Info("First frame " + std::string(how) + " " + std::to_string(std::lround(SecondsSinceStart() * 1000)) +
              " ms after the start");
}

std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dinohaul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dinohaul";
    return "./dinohaul-data";
}

}  // namespace engine
