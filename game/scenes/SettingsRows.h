// The rows of the settings page beyond the sound switch: volume sliders, choices that cycle on each
// press (steering, camera view, text size) and on/off switches (ghost, full screen). Each change
// is applied and saved at once (PlayerSettings).
#pragma once

namespace engine {
class Transform;
}

namespace game {

/// A row "label ... slider 80%" at `y` from the top of `column`.
void AddVolumeRow(engine::Transform* column, const char* key, const char* label, float y);
/// A row "label ... [VALUE]" whose button takes the next choice.
void AddChoiceRow(engine::Transform* column, const char* key, const char* label, float y);
/// A row "label ... [ON]" whose button switches it.
void AddSwitchRow(engine::Transform* column, const char* key, const char* label, float y);

}  // namespace game
