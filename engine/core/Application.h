// The app as the platform sees it: its identifier, links handed to the desktop, quitting, the
// data folder and network reachability.
#pragma once
#include <functional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static const std::string identifier;  ///< "com.dinohaul.game"
    static inline bool isMobilePlatform = false;

    /// Hands a link that passes SafeLink (http, https, market://details?id=) to the desktop's
    /// opener, in SafeLink's rebuilt form, as one argument and never through a shell; the
    /// opener is reaped when it ends. Anything else is refused with a log line. Returns whether
    /// the link was handed over.
    static bool OpenURL(const std::string& url);
    /// Replaces the desktop opener (tests, scripted runs); empty restores it.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    /// Whether SafeLink accepts the link.
    static bool IsAllowedUrl(const std::string& url);

    static void Quit(int exitCode = 0);

    static NetworkReachability internetReachability();
    /// --offline / --online: forces the answer; Auto looks at the machine's interfaces again.
    enum class ReachabilityOverride { Auto, Offline, Online };
    static void SetReachabilityOverride(ReachabilityOverride value);

    /// s of wall time since the program's code was loaded (before main), for start-up figures.
    static double SecondsSinceStart();
    /// The log line a main loop writes once its first frame is on screen (windowed) or stepped
    /// (headless), with the milliseconds since the start; start-up benchmarks wait for it.
    static void LogFirstFrame(const char* how);

    static inline std::string dataPath;  ///< the player's data folder
    /// $XDG_DATA_HOME/dinohaul, or ~/.local/share/dinohaul.
    static std::string DefaultDataPath();
};

}  // namespace engine
