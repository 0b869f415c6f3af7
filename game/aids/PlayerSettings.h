// The settings a player changes on the settings page, kept in settings.ini (never in the
// player's store) and applied the moment they change: loudness (master, music, effects), the
// steering on a touch screen, the camera a level starts in, the ghost, the text size and full
// screen. A value the file holds that means nothing falls back to the default, with a log line.
#pragma once
#include <string>
#include <vector>

namespace game {

class PlayerSettings {
public:
    // Keys of settings.ini.
    static constexpr const char* masterVolume = "master-volume";  ///< 0 to 1
    static constexpr const char* musicVolume = "music-volume";
    static constexpr const char* effectsVolume = "effects-volume";
    static constexpr const char* steering = "steering";      ///< buttons, tilt or wheel
    static constexpr const char* cameraView = "camera-view";  ///< chase or driver
    static constexpr const char* ghost = "ghost";             ///< on or off
    static constexpr const char* textSize = "text-size";      ///< normal or large
    static constexpr const char* fullScreen = "fullscreen";   ///< on or off

    /// The settings from the file into the game, after a change.
    static void Apply();
    /// The same at start-up, full screen included.
    static void ApplyAtStart();

    static float Volume(const char* key);
    static void SetVolume(const char* key, float value);

    /// The choices of a setting with named values, in the order the page cycles them; tilt only
    /// where the device has a tilt sensor.
    static std::vector<std::string> Choices(const char* key);
    /// The setting's value, or its first choice when the file holds none or an unknown one.
    static std::string Choice(const char* key);
    /// Moves to the next choice, applies and saves it; the new value.
    static std::string NextChoice(const char* key);

    static bool On(const char* key);
    static void SetOn(const char* key, bool on);
};

}  // namespace game
