// How the push service shows a reminder that has come due. The desktop way is a notification
// through the desktop's notification service (libnotify), whose default action starts the game
// with that reminder; a file notifier records what would be shown (for machines without one).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/push/PushStore.h"

namespace pushsvc {

class Notifier {
public:
    virtual ~Notifier() = default;
    /// False when the reminder could not be shown; it is tried again later.
    virtual bool Show(const Reminder& reminder) = 0;
    /// Takes every notification of the game off the screen.
    virtual void ClearAll() {}
};

/// Called with a reminder whose notification the player clicked.
using OpenAction = std::function<void(const Reminder&)>;

/// Desktop notifications (libnotify); nullptr with `error` set when there is no notification
/// service to talk to.
std::unique_ptr<Notifier> MakeDesktopNotifier(OpenAction onOpen, std::string& error);
/// Appends each reminder shown as one JSON line to `path`.
std::unique_ptr<Notifier> MakeFileNotifier(const std::string& path);

/// The reminder as the game reads it when opened: {"id": ..., "body": ..., "data": {...}}.
std::string OpenedReminderJson(const Reminder& reminder);

}  // namespace pushsvc
