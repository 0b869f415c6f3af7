// The game's side of the local push service: installs the desktop push SDK with the settings
// push-host and push-token-file, and hands a reminder the player opened (--open-notification
// FILE) to this run or, when the game already runs on this data folder, to that one.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "services/push/PushSdk.h"

namespace app {

/// Reads the reminder file; none (and the reason in `error`) when it is not a reminder.
std::optional<services::push::OpenedResult> ReadOpenedReminder(const std::string& path, std::string& error);

/// Holds the data folder's game lock for the run; false when another game holds it.
bool TakeGameLock(const std::string& dataDir);
void ReleaseGameLock();

/// Puts the reminder where the running game picks it up; false when it cannot.
bool HandOver(const std::string& dataDir, const std::string& reminderJson);

/// Installs the desktop push SDK. `startService`: may the game start the local service when
/// it does not answer (a player's windowed run; never headless runs and tests).
void InstallDesktopPush(const std::string& dataDir, bool startService,
                        const std::optional<services::push::OpenedResult>& opened);

}  // namespace app
