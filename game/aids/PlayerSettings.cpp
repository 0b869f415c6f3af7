/*
 * Reads player settings with a valid fallback for each, writes changes, and copies the results
 * into the audio, steering and text globals. The setters store the value first and then call
 * Apply, which reads everything back through the same checked getters. ApplyAtStart adds warnings
 * about unusable values and sets full screen.
 */
#include "game/aids/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/ui/Widgets.h"
#include "vehicle/TouchDriveControls.h"

using engine::Settings;

namespace game {

namespace {
// Compares the text, since equal keys need not share one address.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
// The ghost is on unless switched off; GhostReplay::Enabled has the same default and must stay in
// step.
bool DefaultOn(const char* key) { return Is(key, PlayerSettings::ghost); }
}  // namespace

float PlayerSettings::Volume(const char* key) {
    double v = Settings::GetNumber(key, 1);
    // The finite check comes first because a clamp lets NaN through.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
}

void PlayerSettings::SetVolume(const char* key, float value) {
    // Whole percents: a slider dragged by a finger does not fill the file with digits.
    float v = std::round(std::clamp(value, 0.0f, 1.0f) * 100) / 100;
    // For example, 0.4567 is stored as 0.46.
    Settings::Set(key, engine::Str(v));
    Apply();
}

// The first entry is the default that Choice falls back to, so the order matters beyond the page.
// An unknown key gives an empty list.
std::vector<std::string> PlayerSettings::Choices(const char* key) {
    if (Is(key, steering)) {
        std::vector<std::string> ways{"buttons"};
        if (engine::Input::TiltAvailable()) ways.push_back("tilt");
        ways.push_back("wheel");
        return ways;
    }
    if (Is(key, cameraView)) return {"chase", "driver"};
    if (Is(key, textSize)) return {"normal", "large"};
    return {};
}

std::string PlayerSettings::Choice(const char* key) {
    std::vector<std::string> choices = Choices(key);
    if (choices.empty()) return "";
    // A stored value can stop being valid: "tilt" on a device without the sensor becomes
    // "buttons".
    std::string value = Settings::Get(key, choices.front());
    if (std::find(choices.begin(), choices.end(), value) != choices.end()) return value;
    return choices.front();
}

std::string PlayerSettings::NextChoice(const char* key) {
    std::vector<std::string> choices = Choices(key);
    if (choices.empty()) return "";
    // Always found, because Choice returns an entry of this same list. After the last one it
    // wraps: "wheel" leads back to "buttons".
    auto at = std::find(choices.begin(), choices.end(), Choice(key));
    std::string next = at + 1 < choices.end() ? *(at + 1) : choices.front();
    Settings::Set(key, next);
    Apply();
    return next;
}

bool PlayerSettings::On(const char* key) {
    // Taken from the screen itself, which can change without the file being written.
    if (Is(key, fullScreen)) return engine::Screen::fullScreen;
    return Settings::GetBool(key, DefaultOn(key));
}

void PlayerSettings::SetOn(const char* key, bool on) {
    Settings::Set(key, on ? "on" : "off");
    // Set here because Apply leaves full screen alone.
    if (Is(key, fullScreen)) engine::Screen::fullScreen = on;
    Apply();
}

// Safe to repeat, as it only overwrites globals with the current settings. The camera view and the
// ghost are absent because DefaultView and GhostReplay read them when they need them.
void PlayerSettings::Apply() {
    engine::AudioMixer::master = Volume(masterVolume);
    engine::AudioMixer::music = Volume(musicVolume);
    engine::AudioMixer::effects = Volume(effectsVolume);
    std::string way = Choice(steering);
    vehicle::TouchDriveControls::scheme = way == "tilt"    ? vehicle::TouchDriveControls::Scheme::Tilt
                                          : way == "wheel" ? vehicle::TouchDriveControls::Scheme::Wheel
                                                           : vehicle::TouchDriveControls::Scheme::Buttons;
    engine::TextScale::factor = Choice(textSize) == "large" ? 1.2f : 1.0f;
}

void PlayerSettings::ApplyAtStart() {
    // Said once, at start: what the file holds that the game cannot use.
    for (const char* key : {steering, cameraView, textSize})
        if (Settings::Has(key) && Settings::Get(key) != Choice(key))
            engine::Log::Warning(engine::Str("settings: ", key, " \"", Settings::Get(key), "\" is not one of its choices; using ",
                                             Choice(key)));
    // NAN as the fallback tells text that is no number apart from a real volume.
    for (const char* key : {masterVolume, musicVolume, effectsVolume})
        if (Settings::Has(key) && std::isnan(Settings::GetNumber(key, NAN)))
            engine::Log::Warning(engine::Str("settings: ", key, " \"", Settings::Get(key), "\" is not a number from 0 to 1; using 1"));
    Apply();
    // Full screen only when the file asks; F11 and the first start's switch work as before.
    if (Settings::Has(fullScreen)) engine::Screen::fullScreen = Settings::GetBool(fullScreen, false);
}

}  // namespace game
