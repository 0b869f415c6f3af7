// One run of the game from its command line: the store, the log, the scenes and the frame loop.
#pragma once
#include <ostream>

#include "app/AppOptions.h"

namespace app {

/// Runs the game as the options ask and returns the process's exit status: 0 on success,
/// 1 when a script failed or the store could not be read, 2 for a usage error.
int RunGame(const AppOptions& options, std::ostream& out, std::ostream& err);

/// Prints every stored key of the store in `dataDir`, sorted: key, tab, int or text, tab, value.
int DumpPrefs(const std::string& dataDir, std::ostream& out, std::ostream& err);

/// A script that has not ended after this much game time has hung.
constexpr double scriptTimeLimit = 3600;

}  // namespace app
