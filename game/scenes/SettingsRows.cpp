/*
 * Builds the three kinds of settings row, each a label on the left and a control on the right at a
 * given height in the column. A control reads its starting state from PlayerSettings under the
 * row's key, and its handler writes the change back there and then updates the text on show.
 * Switch rows also get a small component that compares the caption with the stored setting on
 * every update. The key is kept as a bare pointer by handlers and component alike, so the string
 * must outlive the row; a string literal does.
 */
#include "game/scenes/SettingsRows.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/aids/PlayerSettings.h"
#include "game/menus/MenuWidgets.h"
#include "game/scenes/UiKit.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;
using Palette = MenuWidgets::Palette;

// Horizontal offsets of the label and the control from the column's top anchor, shared by all rows
// so that they line up.
constexpr float labelX = -150, controlX = 140;
constexpr Vec2 controlSize{230, 64};

std::string Upper(std::string word) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

/// Every text of the button (its label and the label's shadow) shows `word`.
void Caption(const std::vector<Ref<Text>>& texts, const std::string& word) {
    for (const Ref<Text>& text : texts)
        if (text) text->text = word;
}

std::vector<Ref<Text>> TextsOf(Button* button) {
    std::vector<Ref<Text>> texts;
    for (Text* text : button->gameObject->GetComponentsInChildren<Text>(true)) texts.emplace_back(text);
    return texts;
}

/// "Text size" and "Btn" make "TextSizeBtn".
std::string Name(const char* label, const char* what) {
    std::string name;
    // Starts true so that the first letter becomes a capital. A space is dropped and only raises
    // the flag for the next letter; other letters keep the case they had. "camera view" with "Btn"
    // gives "CameraViewBtn".
    bool upper = true;
    for (const char* c = label; *c; ++c) {
        if (*c == ' ') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name + what;
}

// Rounds to the nearest whole percent: 0.126 becomes 12.6 and shows as "13%", where a bare cast
// would cut it to 12.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

/// Keeps a switch's caption on what the game does: full screen also changes by F11.
class SwitchCaption : public Component {
public:
    const char* key = nullptr;
    std::vector<Ref<Text>> texts;
    void Update() override {
        const char* word = PlayerSettings::On(key) ? "ON" : "OFF";
        // Caption writes all the texts together, so the first one stands for the rest. They are
        // rewritten only when the word differs, and not at all if the list is empty or the first
        // text is gone.
        if (!texts.empty() && texts.front() && texts.front()->text != word) Caption(texts, word);
    }
};

}  // namespace

void AddVolumeRow(Transform* column, const char* key, const char* label, float y) {
    MenuWidgets::Label(column, Name(label, "Label"), label, 32, top, {labelX, y}, {250, 56});
    GameObject* track = GameObject::Create(Name(label, "Slider"), column);
    // The track sits 30 left of the control column and the percentage 100 right of it, at 110 and
    // 240, so both fit in the space a button takes in other rows.
    track->AddComponent<RectTransform>()->Place(top, {controlX - 30, y}, {170, 28});
    auto* face = track->AddComponent<Image>();
    face->sprite = MenuArt::Panel(170, 28, 14, {0.05f, 0.06f, 0.1f, 0.85f}, {0.05f, 0.06f, 0.1f, 0.85f}, {1, 1, 1, 0.4f});
    GameObject* fill = GameObject::Create("Fill", track->transform);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->Stretch();
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->sprite = MenuArt::Panel(170, 28, 14, Palette::gold, {0.95f, 0.6f, 0.1f, 1}, {0, 0, 0, 0});
    fillImage->raycastTarget = false;
    auto* slider = track->AddComponent<Slider>();
    slider->fillRect = fillRect;
    slider->step = 0.1f;
    // The stored volume is set before the listener is added below, so opening the page does not
    // write the setting back.
    slider->SetValue(PlayerSettings::Volume(key));
    slider->PlaceFill();
    Text* amount = MenuWidgets::Label(column, Name(label, "Amount"), Percent(slider->value()), 26, top, {controlX + 100, y},
                                      {80, 40}, false);
    Ref<Text> shown = amount;
    slider->onValueChanged.Add([key, shown](float v) {
        PlayerSettings::SetVolume(key, v);
        if (shown) shown->text = Percent(v);
    });
}

void AddChoiceRow(Transform* column, const char* key, const char* label, float y) {
    MenuWidgets::Label(column, Name(label, "Label"), label, 32, top, {labelX, y}, {250, 56});
    Button* button = MenuWidgets::BigButton(column, Name(label, "Btn"), Upper(PlayerSettings::Choice(key)), top, {controlX, y},
                                            controlSize, Palette::blue);
    std::vector<Ref<Text>> texts = TextsOf(button);
    // NextChoice moves the setting on and returns the new choice, so the caption comes from the
    // same call that made the change.
    button->onClick.Add([key, texts] { Caption(texts, Upper(PlayerSettings::NextChoice(key))); });
}

void AddSwitchRow(Transform* column, const char* key, const char* label, float y) {
    MenuWidgets::Label(column, Name(label, "Label"), label, 32, top, {labelX, y}, {250, 56});
    Button* button = MenuWidgets::BigButton(column, Name(label, "Btn"), PlayerSettings::On(key) ? "ON" : "OFF", top,
                                            {controlX, y}, controlSize, Palette::blue);
    std::vector<Ref<Text>> texts = TextsOf(button);
    button->onClick.Add([key, texts] {
        // The state is read at the time of the press, not remembered from when the row was built,
        // since it can change by other means in between.
        bool on = !PlayerSettings::On(key);
        PlayerSettings::SetOn(key, on);
        Caption(texts, on ? "ON" : "OFF");
    });
    auto* follow = button->gameObject->AddComponent<SwitchCaption>();
    follow->key = key;
    follow->texts = texts;
}

}  // namespace game
