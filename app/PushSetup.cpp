/*
 * Keeps one game per data folder and connects that game to the push service. A process takes a
 * file lock on the folder; one that finds it taken can leave its reminder in an inbox folder, the
 * same folder the installed SDK is given to watch over. InstallDesktopPush reads its addresses
 * from Settings, so the settings must be loaded before it is called.
 */
#include "app/PushSetup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Settings.h"
#include "services/push/DesktopPush.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace app {

namespace {
// -1 while this process holds no lock.
int gameLock = -1;
const char* defaultHost = "http://127.0.0.1:47815";

fs::path Inbox(const std::string& dataDir) { return fs::path(dataDir) / "opened-reminders"; }
}  // namespace

std::optional<services::push::OpenedResult> ReadOpenedReminder(const std::string& path, std::string& error) {
    // Never a FIFO or a device: those would hang the start.
    std::string problem;
    std::optional<std::string> bytes = engine::ReadRegularFile(path, 16 * 1024, problem);
    if (!bytes) {
        error = "cannot read the reminder " + path + " (it " + problem + ")";
        return std::nullopt;
    }
    const std::string& text = *bytes;
    services::push::OpenedResult result;
    if (!services::push::ParseOpenedReminder(text, result, error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return result;
}

bool TakeGameLock(const std::string& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // The lock lasts as long as this descriptor is open, so a crash frees it although the file
    // stays. O_CLOEXEC keeps programs the game starts from inheriting it and holding the lock
    // after the game has ended.
    gameLock = ::open((fs::path(dataDir) / "dinohaul.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (gameLock < 0) return true;  // no lock to be had: behave as the only game
    if (::flock(gameLock, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(gameLock);
    gameLock = -1;
    return false;
}

// May be called again, or without a lock, as the descriptor is reset to -1.
void ReleaseGameLock() {
    if (gameLock >= 0) ::close(gameLock);
    gameLock = -1;
}

bool HandOver(const std::string& dataDir, const std::string& reminderJson) {
    std::error_code ec;
    fs::create_directories(Inbox(dataDir), ec);
    fs::path tmp = Inbox(dataDir) / ".incoming";
    fs::path file = Inbox(dataDir) / ("opened-" + std::to_string(::getpid()) + ".json");
    {
        // The flush brings out write errors still hidden by buffering, and the block closes the
        // file before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << reminderJson) || !out.flush()) return false;
    }
    fs::rename(tmp, file, ec);  // the running game sees the whole file or none of it
    return !ec;
}

void InstallDesktopPush(const std::string& dataDir, bool startService,
                        const std::optional<services::push::OpenedResult>& opened) {
    services::push::DesktopPushOptions o;
    o.host = Settings::Get("push-host", defaultHost);
    o.tokenFile = Settings::Get("push-token-file", (fs::path(dataDir) / "push" / "token").string());
    o.deviceFile = (fs::path(dataDir) / "push-device.json").string();
    o.inboxFolder = Inbox(dataDir).string();
    std::error_code ec;
    fs::create_directories(o.inboxFolder, ec);
    // The game starts only a service of its own: on this machine, keeping its token where the
    // settings say, beside the game.
    const std::string local = "http://127.0.0.1:";
    std::string port = o.host.rfind(local, 0) == 0 ? o.host.substr(local.size()) : "";
    if (!port.empty() && port.back() == '/') port.pop_back();
    bool portOk = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (startService && portOk) {
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        for (fs::path candidate : {self.parent_path() / "dinohaul-push", self.parent_path() / "push" / "dinohaul-push"}) {
            if (!fs::exists(candidate, ec)) continue;
            o.serviceCommand = {candidate.string(), "--data-dir", fs::path(o.tokenFile).parent_path().string(),
                                "--port", port, "--game", self.string(),
                                "--game-data-dir", dataDir};
            o.serviceLog = (fs::path(o.tokenFile).parent_path() / "service.log").string();
            break;
        }
    }
    auto sdk = std::make_unique<services::push::DesktopPush>(o);
    // Must happen before the SDK is moved into PushSdk.
    if (opened) sdk->DeliverOpened(*opened);
    services::push::PushSdk::Install(std::move(sdk));
}

}  // namespace app
