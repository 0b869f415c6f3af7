/*
 * Turns the command line into an AppOptions value, or into one sentence saying why it cannot.
 * ParseOptions walks the arguments from left to right, filling in options as it meets them, and
 * stops at the first bad one. Two small parsers turn text into numbers, and the list from
 * SettingOptions decides which further --NAME VALUE pairs are accepted. Rules that involve two
 * options wait until the walk is over, so they hold in whatever order the options were typed.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/content/LevelCatalog.h"

namespace app {

namespace {

// Accepts the text when the whole of it is one finite number: "1.5" gives 1.5, while "1.5s" stops
// at the s and is refused. from_chars also reads "inf" and "nan", hence the isfinite test. `out`
// may have been written even when the answer is false.
bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// For an unsigned type from_chars takes no minus sign and reports a value that does not fit, so
// "-1" and an overflowing number fail here instead of wrapping round.
bool ParseUnsigned(const std::string& text, unsigned& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// The vector is built on the first call and the same one is returned from then on; ParseOptions
// relies on that when it takes begin() and end() from two separate calls.
const std::vector<std::string>& SettingOptions() {
    // One line each; every one is also a key of settings.ini in the data folder.
    static const std::vector<std::string> names{
        "config-host",
        "ad-host-1",
        "ad-host-2",
        "ad-host-3",
        "ad-timeout",
        "push-host",
        "push-token-file",
        "quality",
        "picture-cache",
    };
    return names;
}

// Nothing ties this text to ParseOptions: a new option or another LevelCatalog::levelCount ("1 to
// 15" below) has to be entered by hand.
const char* UsageText() {
    return "usage: dinohaul [--headless] [--seconds S] [--data-dir DIR] [--scene NAME]\n"
           "                [--offline | --online] [--seed N] [--script FILE]\n"
           "                [--fullscreen] [--screenshot FILE --at SECONDS]\n"
           "                [--truck T] [--autopilot] [--laps N] [--level N]\n"
           "       dinohaul --data-dir DIR --dump-prefs\n"
           "       dinohaul [--data-dir DIR] --open-notification FILE\n"
           "  --headless       run without a window, on a stepped clock (60 frames a second)\n"
           "  --seconds S      stop after S seconds of game time\n"
           "  --data-dir DIR   the player's store and log (default: $XDG_DATA_HOME/dinohaul)\n"
           "  --scene NAME     start in that scene instead of the start scene\n"
           "  --offline        behave as if no network were reachable; --online as if one were\n"
           "  --seed N         seed the game's random numbers\n"
           "  --script FILE    play the scripted player's lines (headless unless --window)\n"
           "  --window         play the script in the game window (its screenshot lines need it)\n"
           "  --fullscreen     start in full screen (F11 switches at any time)\n"
           "  --screenshot F --at S  write a PNG of the frame shown at game time S and exit\n"
           "  --truck T        the test track's truck, from 0 (with --scene TestTrack)\n"
           "  --autopilot      the autopilot drives the test track's truck\n"
           "  --laps N         time N laps of the test track, a line each, then exit: 0 when the\n"
           "                   cargo stayed aboard throughout, 1 when it did not\n"
           "  --level N        the level to play, 1 to 15 (with --scene Playarea; --truck picks its truck)\n"
           "  --dump-prefs     print every stored key: key, tab, int or text, tab, value\n"
           "  --open-notification FILE  open the reminder in FILE (JSON: id, body, data) in this\n"
           "                   game, or in the one already running on the data folder\n"
           "  --NAME VALUE     for a setting of settings.ini (config-host, push-host,\n"
           "                   push-token-file, ...): this run only\n";
}

// `args` must not include the program's name, because the walk starts at index 0 and refuses a
// word it does not know. An option with a value that is given twice keeps the later one.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every option's value: present, not empty and not the next option (so a forgotten value
        // never turns "--scene" into a folder name).
        auto value = [&](std::string& out) {
            // "--seconds --headless" is refused here, but a single dash passes, so "-5" reaches
            // the number check of the option itself.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = arg + " needs a value" + (i + 1 < args.size() ? ", not \"" + args[i + 1] + "\"" : std::string());
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, s) || s <= 0) {
                error = "--seconds needs a number of seconds above 0, not \"" + text + "\"";
                return std::nullopt;
            }
            options.seconds = s;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (arg == "--offline" || arg == "--online") {
            auto wanted = arg == "--offline" ? AppOptions::Network::Offline : AppOptions::Network::Online;
            if (options.network != AppOptions::Network::Auto && options.network != wanted) {
                error = "--offline and --online exclude each other";
                return std::nullopt;
            }
            options.network = wanted;
        } else if (arg == "--seed") {
            unsigned seed = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseUnsigned(text, seed)) {
                error = "--seed needs a whole number, not \"" + text + "\"";
                return std::nullopt;
            }
            // Kept as an optional so that seed 0 differs from no seed at all.
            options.seed = seed;
        } else if (arg == "--fullscreen") {
            options.fullScreen = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return std::nullopt;
        } else if (arg == "--at") {
            double s = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, s) || s < 0) {
                error = "--at needs a number of seconds, not \"" + text + "\"";
                return std::nullopt;
            }
            options.screenshotAt = s;
        } else if (arg == "--truck" || arg == "--laps") {
            // Whole numbers; the truck's upper bound is the catalog's, checked when it is read.
            unsigned n = 0;
            if (!value(text)) return std::nullopt;
            const bool laps = arg == "--laps";
            // 0 laps is refused because a `laps` of 0 means driving on without end. The limit of
            // 10000 applies to both options and keeps the cast to int in range.
            if (!ParseUnsigned(text, n) || n > 10000 || (laps && n < 1)) {
                error = laps ? "--laps needs a number of laps from 1 to 10000, not \"" + text + "\""
                             : "--truck needs a truck number from 0, not \"" + text + "\"";
                return std::nullopt;
            }
            (laps ? options.laps : options.truck) = static_cast<int>(n);
        } else if (arg == "--level") {
            unsigned n = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseUnsigned(text, n) || n < 1 || n > static_cast<unsigned>(game::LevelCatalog::levelCount)) {
                error = "--level needs a level number from 1 to " + std::to_string(game::LevelCatalog::levelCount) +
                        ", not \"" + text + "\"";
                return std::nullopt;
            }
            options.level = static_cast<int>(n);
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--dump-prefs") {
            options.dumpPrefs = true;
        } else if (arg == "--script") {
            if (!value(options.script)) return std::nullopt;
        } else if (arg == "--open-notification") {
            if (!value(options.openNotification)) return std::nullopt;
        } else if (arg == "--window") {
            // A setting is looked up without its dashes: "--ad-timeout" becomes "ad-timeout". A
            // word that does not start with "--" gives an empty name, as does a bare "--", and
            // both end up as unknown arguments.
            options.window = true;
        } else if (auto name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : arg.size());
                   !name.empty() && std::find(SettingOptions().begin(), SettingOptions().end(), name) !=
                                        SettingOptions().end()) {
            if (!value(text)) return std::nullopt;
            options.settings[name] = text;
        } else {
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }
    if (options.window && options.script.empty()) {
        error = "--window goes with --script FILE";
        return std::nullopt;
    }
    if (options.window && options.headless) {
        error = "--window and --headless exclude each other";
        return std::nullopt;
    }
    // A script plays headless unless it asks for the window (to take screenshots on the way).
    if (!options.script.empty() && !options.window) options.headless = true;
    // Each side is true when its option is missing, so they differ exactly when one of the pair
    // was given without the other.
    if (options.screenshot.empty() != !options.screenshotAt) {
        error = "--screenshot FILE and --at SECONDS go together";
        return std::nullopt;
    }
    // Has to come after the script rule above, which may just have set `headless`: a script
    // without --window is refused a screenshot here too.
    if (!options.screenshot.empty() && options.headless) {
        error = "a screenshot needs the window: drop --headless (and --script)";
        return std::nullopt;
    }
    // The default folder is no fallback here, since RunGame passes `dataDir` to DumpPrefs as it
    // stands.
    if (options.dumpPrefs && options.dataDir.empty()) {
        error = "--dump-prefs needs --data-dir DIR";
        return std::nullopt;
    }
    return options;
}

}  // namespace app
