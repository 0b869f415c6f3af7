#include "app/GameApp.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>

#include "app/PushSetup.h"
#include "app/ScriptPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/PictureCache.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/ContentReader.h"
#include "game/aids/PlayerSettings.h"
#include "game/content/GameContent.h"
#include "game/content/LevelAutopilot.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/session/QualitySetting.h"
#include "game/scenes/TestTrackScene.h"
#include "services/ads/desktop/DesktopNetworks.h"
#include "services/games/LocalGamesService.h"
#include "services/share/ShareService.h"
#include "services/webview/WebViewActivity.h"

using namespace engine;
namespace fs = std::filesystem;

namespace app {

namespace {

std::string DataDir(const AppOptions& options) {
    return options.dataDir.empty() ? Application::DefaultDataPath() : options.dataDir;
}

void ApplyNetwork(AppOptions::Network network) {
    switch (network) {
        case AppOptions::Network::Auto: Application::SetReachabilityOverride(Application::ReachabilityOverride::Auto); break;
        case AppOptions::Network::Offline: Application::SetReachabilityOverride(Application::ReachabilityOverride::Offline); break;
        case AppOptions::Network::Online: Application::SetReachabilityOverride(Application::ReachabilityOverride::Online); break;
    }
}

bool DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string ReadWholeText(const std::string& path) {
    std::string problem;
    return ReadRegularFile(path, 16 * 1024, problem).value_or("");
}

/// The painted pictures' cache: the `picture-cache` setting names its folder ("off" for none).
void OpenPictureCache() {
    std::string folder = Settings::Get("picture-cache");
    if (folder == "off") return;
    if (folder.empty()) folder = PictureCache::DefaultFolder();
    PictureCache::Open(folder);
}

void Shutdown() {
    Engine::Reset();
    PictureCache::Close();
    services::ads::AdNetworks::Install({});
    services::WebViewActivity::Uninstall();
    PhysicsSystem::Shutdown();
    AudioSystem::Shutdown();
    SceneManager::ClearBuild();
    Prefs::Close();
    Settings::Clear();
    Log::CloseFile();
    services::push::PushSdk::Install(nullptr);
    services::games::GamesService::Install(nullptr);
    services::share::ShareService::Install(nullptr);
    Application::SetUrlOpener(nullptr);
    ReleaseGameLock();
}

}  // namespace

int DumpPrefs(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    // Only looks: the store is checked and read on a copy, so nothing on disk changes.
    std::vector<Prefs::Entry> entries;
    std::string problem;
    if (!PrefsStore::Read(dataDir, entries, problem)) {
        err << "dinohaul: " << problem << "\n";
        return 1;
    }
    for (const Prefs::Entry& e : entries)
        out << e.key << '\t' << (e.isInt ? "int" : "text") << '\t'
            << (e.isInt ? std::to_string(e.intValue) : e.textValue) << '\n';
    return 0;
}

int RunGame(const AppOptions& options, std::ostream& out, std::ostream& err) {
    if (options.dumpPrefs) return DumpPrefs(options.dataDir, out, err);

    std::optional<ScriptPlayer> script;
    if (!options.script.empty()) {
        std::string error, text;
        // A file that cannot be a script is a usage error; a line that cannot be run fails the script.
        if (!ScriptPlayer::ReadFile(options.script, text, error)) {
            err << "dinohaul: " << error << "\n";
            return 2;
        }
        script = ScriptPlayer::FromText(options.script, text, error);
        if (!script) {
            err << error << "\n";
            return 1;
        }
    }

    // A reminder the player opened goes to the game already running on this data folder, if any.
    std::optional<services::push::OpenedResult> opened;
    if (!options.openNotification.empty()) {
        std::string error;
        opened = ReadOpenedReminder(options.openNotification, error);
        if (!opened) {
            err << "dinohaul: " << error << "\n";
            return 2;
        }
    }
    if (!TakeGameLock(DataDir(options)) && opened) {
        if (!HandOver(DataDir(options), ReadWholeText(options.openNotification))) {
            err << "dinohaul: cannot hand the reminder to the running game\n";
            return 1;
        }
        out << "dinohaul: the reminder went to the game already running\n";
        ReleaseGameLock();
        return 0;
    }

    game::RegisterGameScenes();
    if (!options.scene.empty() && SceneManager::BuildIndexOf(options.scene) < 0) {
        err << "dinohaul: no scene named \"" << options.scene << "\"\n" << UsageText();
        SceneManager::ClearBuild();
        ReleaseGameLock();
        return 2;
    }
    // Reads the truck and cargo files (a broken one stops here) and sets up the test track's options.
    if (int status = game::TestTrackScene::Prepare({options.truck, 0, options.autopilot, options.laps, &out}, err)) {
        SceneManager::ClearBuild();
        ReleaseGameLock();
        return status;
    }
    // The levels go to the level scene now, so a broken level file stops the start, not a level.
    try {
        game::GameContent::Install();
    } catch (const ContentError& e) {
        err << "dinohaul: " << e.what() << "\n";
        SceneManager::ClearBuild();
        ReleaseGameLock();
        return 2;
    }
    // The choices the selection pages would have made: the level (when given) and the truck.
    if (options.level) game::LevelSelectionHandler::LevelToLoad = *options.level;
    game::CarSelectionHandler::carIndex = options.truck;
    game::LevelAutopilot::drive = options.autopilot;

    // The store and the log come first: everything after may write to them.
    std::string dataDir = DataDir(options);
    Application::dataPath = dataDir;
    // The log file first, so what the store reports on opening (damage, a restore) is in it too.
    std::error_code madeDir;
    fs::create_directories(dataDir, madeDir);
    Log::OpenFile((fs::path(dataDir) / "dinohaul.log").string());
    // The store's backup is made once the first frame is on screen (or when the run ends first):
    // the last one stays in place until then.
    if (!Prefs::OpenBackingUpLater(dataDir))
        Log::Warning("The player store could not be opened; progress of this run is not kept");
    std::vector<std::string> settingProblems;
    Settings::Load((fs::path(dataDir) / "settings.ini").string(), settingProblems);
    for (const std::string& problem : settingProblems) Log::Warning(problem);
    for (const auto& [key, value] : options.settings) Settings::Override(key, value);
    if (options.seed) Random::Seed(*options.seed);
    ApplyNetwork(options.network);
    services::ads::AdNetworks::Install(services::ads::DesktopAdNetworks());
    bool headless = options.headless;
    if (!headless && !DisplayPresent()) {
        if (!options.screenshot.empty()) {
            err << "dinohaul: a screenshot needs a display (try xvfb-run)\n";
            Shutdown();
            return 1;
        }
        Log::Info("No display: running headless");
        headless = true;
    }
    Screen::hasWindow = !headless;
    // Only a window paints pictures; a run nobody sees never needs them.
    if (!headless) OpenPictureCache();
    // Frames timed on a stepped clock say nothing of the machine: only a window at its own pace may pick the quality.
    game::QualitySetting::realFrames = !headless && !options.screenshotAt.has_value() && !script.has_value();
    game::QualitySetting::Apply();
    game::PlayerSettings::ApplyAtStart();

    // Only a player's windowed run starts the local push service; headless runs and scripts use
    // one that runs already.
    InstallDesktopPush(dataDir, !headless && !script, opened);
    // A scripted run plays for checks: the links it follows are logged (by OpenURL), not opened.
    if (script) Application::SetUrlOpener([](const std::string&) { return true; });
    services::games::GamesService::Install(
        std::make_unique<services::games::LocalGamesService>((fs::path(dataDir) / "games.db").string()));
    services::share::ShareService::Install(std::make_unique<services::share::ClipboardShare>("https://dinohaul.example/play"));
    EventSystem::Install();
    PhysicsSystem::Install();
    for (const std::string& problem : AudioSystem::Init({headless, "", AudioSystem::DefaultSoundFolder(), !headless}))
        Log::Warning(problem);
    // The web-view activity calls back the session controller's object (named "AdManager"), where the bridge is.
    services::WebViewActivity::Install(
        {services::WebViewActivity::DefaultHelperPath(), Settings::Get("config-host"), "AdManager", !headless});
    if (options.scene.empty()) SceneManager::LoadScene(0);
    else SceneManager::LoadScene(options.scene);
    SceneManager::ProcessLoads();

    double limit = options.seconds ? *options.seconds : (script ? scriptTimeLimit : INFINITY);
    int status = 0;
    long long framesBegun = 0;
    auto beforeFrame = [&]() -> bool {
        if (framesBegun++ == 1) Prefs::MakeDueBackup();
        if (!script) return true;
        auto s = script->BeforeFrame(out);
        if (s == ScriptPlayer::Status::Failed) {
            err << script->Failure() << "\n";
            status = 1;
            return false;
        }
        return s != ScriptPlayer::Status::Passed;
    };
    LoopEnd end;
    if (headless) {
        HeadlessOptions loop;
        if (!std::isinf(limit)) loop.seconds = limit;
        loop.beforeFrame = beforeFrame;
        end = HeadlessLoop::Run(loop);
    } else {
        WindowedOptions loop;
        loop.window.fullScreen = options.fullScreen;
        if (!std::isinf(limit)) loop.seconds = limit;
        loop.beforeFrame = beforeFrame;
        loop.screenshotAt = options.screenshotAt;
        loop.screenshotPath = options.screenshot;
        // Screenshot and script runs step a fixed 1/60 s a frame, so they show the same pictures every time.
        loop.fixedStep = options.screenshotAt.has_value() || script.has_value();
        end = WindowedLoop::Run(loop);
        if (end.reason == LoopEnd::Reason::Failed) {
            err << "dinohaul: " << end.error << "\n";
            status = 1;
        }
    }
    if (end.reason == LoopEnd::Reason::Quit) status = end.exitCode;
    if (script && end.reason == LoopEnd::Reason::TimeUp) {
        // Frames, not the game's clock: an ad that holds the clock stalls a wait on game time.
        err << script->Current() << ": the script was still running after " << limit << " s of frames\n";
        status = 1;
    }
    Shutdown();
    return status;
}

}  // namespace app
