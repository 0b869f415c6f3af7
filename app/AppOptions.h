// The command line of dinohaul.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  ///< s of game time to run; none runs until the game quits
    std::string dataDir;            ///< empty: the player's default data folder
    std::string scene;              ///< empty: the start scene
    enum class Network { Auto, Offline, Online } network = Network::Auto;
    std::optional<unsigned> seed;
    bool dumpPrefs = false;
    std::string script;
    bool window = false;  ///< --window: a script plays in the game window instead of headless
    bool fullScreen = false;
    std::string screenshot;              ///< PNG written of the frame shown at `screenshotAt`
    std::optional<double> screenshotAt;  ///< s of game time
    // The test track (--scene TestTrack).
    int truck = 0;           ///< truck number, from 0
    bool autopilot = false;  ///< the autopilot drives
    int laps = 0;            ///< laps to time before exiting; 0 drives on
    std::optional<int> level;  ///< the level to play (with --scene Playarea), from 1
    std::string openNotification;  ///< a reminder the player opened, as a JSON file
    /// --NAME VALUE for each NAME of SettingOptions(): overrides of settings.ini for this run.
    std::map<std::string, std::string> settings;
};

/// Parses argv; on a malformed or unknown argument returns none and sets `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
/// The settings that can also be given on the command line, as --NAME VALUE.
const std::vector<std::string>& SettingOptions();

}  // namespace app
