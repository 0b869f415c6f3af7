// The main menu: writes the first-run values, shows the balance, applies the stored sound setting
// and announces the menu to the session controller. Its settings page switches the sound.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class MenuPageHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> MenuPage, SettingsPage;
    engine::Ref<engine::GameObject> SoundONBtn;   ///< shown while sound is on; its button is "SoundOnBtn"
    engine::Ref<engine::GameObject> SoundOFFBtn;  ///< shown while muted; its button is "SoundOFFBtn"
    engine::Ref<engine::Text> TotalCoinsText;

    void Start() override;

    void SetPlayerPrefs();
    void OnButtonClicked(const std::string& BtnName);
    void UpdateMenuCoins();

private:
    void ShowSound(bool on);
};

}  // namespace game
