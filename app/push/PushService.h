// dinohaul-push: the local push service. It registers devices, accepts reminders over HTTP on
// 127.0.0.1 (each post must carry the access token kept in the data folder), keeps them in its
// store and shows each one at its send time, also those whose time passed while it was off.
#pragma once
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/push/Notifier.h"
#include "app/push/PushStore.h"

namespace pushsvc {

struct ServiceOptions {
    std::string dataDir;
    int port = 47815;          ///< 0: any free port (the one chosen is printed)
    bool list = false;         ///< print the scheduled reminders and exit
    std::string clockFile;     ///< tests: the current time, s since 1970 UTC, read from this file
    std::string notifier = "desktop";  ///< "desktop" or "file" (shown.jsonl in the data folder)
    std::string game;          ///< the game started when a reminder is opened
    std::string gameDataDir;   ///< passed to the game as --data-dir when not empty
};

/// Parses the command line; false with `error` set on a fault.
bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out, std::string& error);
const char* ServiceUsage();
/// $XDG_DATA_HOME/dinohaul/push, or ~/.local/share/dinohaul/push.
std::string DefaultServiceDataDir();

/// Creates the data folder (0700) and reads, or at first start makes, the access token (file
/// `token`, readable by its user only). False with `error` set when that fails.
bool PrepareDataDir(const std::string& dir, std::string& token, std::string& error);

/// --list: one line per scheduled reminder, "id<TAB>YYYY-MM-DD HH:MM:SS UTC<TAB>body<TAB>data".
int ListReminders(const std::string& dataDir, std::ostream& out, std::ostream& err);

/// Runs the service until SIGTERM or SIGINT; returns the exit status.
int RunService(const ServiceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pushsvc
