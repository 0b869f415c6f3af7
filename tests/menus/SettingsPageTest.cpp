// The settings page: each setting applies the moment it changes, lands in settings.ini (never in
// the player's store) and comes back after a restart; the sound switch works as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/UiRobot.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/render/Font.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiShape.h"
#include "engine/ui/RectTransform.h"
#include "game/aids/PlayerSettings.h"
#include "tests/menus/MenuFixture.h"
#include "vehicle/TouchDriveControls.h"

namespace {

using engine::Prefs;
using engine::Settings;
using game::PlayerSettings;
using Scheme = vehicle::TouchDriveControls::Scheme;

// Changes settings through the page's own sliders and buttons, then compares three places: the
// live engine values, settings.ini in the test's data directory, and the captions on the page. The
// live values are statics shared by the whole process, so they are reset both before and after
// each test. A restart is imitated by clearing the loaded settings, resetting the statics and
// loading the file again. Two further tests collect the shapes the painter would draw and check
// large text against them.
class SettingsPageTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetApplied();
        file = (std::filesystem::path(data.path) / "settings.ini").string();
        LoadFile();
    }
    void TearDown() override {
        ResetApplied();
        Settings::Clear();
        engine::Input::Reset();
        MenuFixture::TearDown();
    }
    /// What a fresh process starts with, before it reads the file.
    static void ResetApplied() {
        engine::AudioMixer::Reset();
        engine::TextScale::factor = 1;
        vehicle::TouchDriveControls::scheme = Scheme::Buttons;
        engine::Screen::fullScreen = false;
    }
    void LoadFile() {
        std::vector<std::string> problems;
        Settings::Load(file, problems);
        // Has to follow the load: this step carries the loaded values into the mixer, text scale,
        // steering scheme and screen.
        PlayerSettings::ApplyAtStart();
    }
    void OpenSettings() {
        Start("MenuScene");
        testsupport::StepFrames(2);
        ASSERT_TRUE(Press("SettingBtn"));
    }
    /// A tap on the slider's track, `share` of the way along it.
    void TapSlider(const std::string& name, float share) {
        auto* rect = Object(name)->GetComponent<engine::RectTransform>();
        engine::Rect r = rect->ScreenRect();
        // ScreenRect counts y from the bottom and pointer events count it from the top, hence the
        // flip. On a 720-high screen, a track at x 200, y 100, sized 400 by 40, tapped at share
        // 0.25, gives x = 200 + 100 = 300 and y = 720 - 120 = 600.
        engine::Vec2 window{r.x + r.width * share, static_cast<float>(engine::Screen::height) - (r.y + r.height / 2)};
        engine::Input::QueuePointerDown(3, window);
        // Press and release are given a frame each, so the slider sees the finger down before it
        // lifts.
        testsupport::StepFrames(1);
        engine::Input::QueuePointerUp(3, window);
        testsupport::StepFrames(1);
    }
    std::string Caption(const std::string& button) {
        engine::GameObject* o = Object(button);
        // A missing button yields a readable text, so the comparison fails with its name instead
        // of dereferencing null.
        return o ? o->GetComponentInChildren<engine::Text>()->text : "(no " + button + ")";
    }
    std::string file;
};

TEST_F(SettingsPageTest, EverySettingAppliesAtOnceAndIsKeptAcrossARestart) {
    OpenSettings();
    TapSlider("MasterSlider", 0.25f);
    EXPECT_NEAR(engine::AudioMixer::master, 0.25f, 0.011f);
    TapSlider("MusicSlider", 0.5f);
    EXPECT_NEAR(engine::AudioMixer::music, 0.5f, 0.011f);
    TapSlider("EffectsSlider", 0.8f);
    EXPECT_NEAR(engine::AudioMixer::effects, 0.8f, 0.011f);
    ASSERT_TRUE(Press("SteeringBtn"));
    EXPECT_EQ(vehicle::TouchDriveControls::scheme, Scheme::Wheel) << "no tilt sensor here: buttons, then the wheel";
    EXPECT_EQ(Caption("SteeringBtn"), "WHEEL");
    ASSERT_TRUE(Press("CameraBtn"));
    EXPECT_EQ(PlayerSettings::Choice(PlayerSettings::cameraView), "driver");
    ASSERT_TRUE(Press("GhostBtn"));
    EXPECT_FALSE(PlayerSettings::On(PlayerSettings::ghost));
    EXPECT_EQ(Caption("GhostBtn"), "OFF");
    ASSERT_TRUE(Press("TextSizeBtn"));
    EXPECT_FLOAT_EQ(engine::TextScale::factor, 1.2f);
    ASSERT_TRUE(Press("FullScreenBtn"));
    EXPECT_TRUE(engine::Screen::fullScreen);
    // Changes the screen directly, bypassing the button, so the caption has to follow the live
    // state. The file is not touched by this, which is why it is still expected to say "fullscreen
    // = on" and why the restart below comes up in full screen.
    engine::Screen::fullScreen = false;  // F11
    testsupport::StepFrames(1);
    EXPECT_EQ(Caption("FullScreenBtn"), "OFF") << "the switch shows what the screen does";

    // The file holds them all; the player's store holds none of them.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"master-volume = 0.25", "music-volume = 0.5", "effects-volume = 0.8", "steering = wheel",
                             "camera-view = driver", "ghost = off", "text-size = large", "fullscreen = on"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // The hyphen tells settings names such as "master-volume" and "camera-view" from the store's
    // own keys, such as "Sound" or "TotalCoins".
    for (const auto& entry : engine::Prefs::All()) EXPECT_EQ(entry.key.find('-'), std::string::npos) << entry.key;

    // A restart reads them back.
    Relaunch("MenuScene");
    // Both the loaded settings and the applied statics are dropped before the file is read, so the
    // values checked next can only have come from it.
    Settings::Clear();
    ResetApplied();
    LoadFile();
    EXPECT_NEAR(engine::AudioMixer::master, 0.25f, 0.011f);
    EXPECT_NEAR(engine::AudioMixer::music, 0.5f, 0.011f);
    EXPECT_EQ(vehicle::TouchDriveControls::scheme, Scheme::Wheel);
    EXPECT_FLOAT_EQ(engine::TextScale::factor, 1.2f);
    EXPECT_TRUE(engine::Screen::fullScreen);
    OpenSettings();
    EXPECT_EQ(Caption("CameraBtn"), "DRIVER");
    EXPECT_EQ(Caption("GhostBtn"), "OFF");
    EXPECT_NEAR(Object("MasterSlider")->GetComponent<engine::Slider>()->value(), 0.25f, 0.011f);
}

TEST_F(SettingsPageTest, TheSoundSwitchKeepsItsStoredKeyAndTheMasterVolumeRidesOnTop) {
    OpenSettings();
    TapSlider("MasterSlider", 0.5f);
    ASSERT_TRUE(Press("SoundOnBtn"));
    EXPECT_EQ(Prefs::GetInt("Sound"), 1);
    EXPECT_EQ(engine::AudioListener::volume, 0);
    // The switch drives the listener volume and the slider drives the mixer's master level. They
    // are separate values, so unmuting does not have to restore the slider.
    EXPECT_NEAR(engine::AudioMixer::master, 0.5f, 0.011f) << "muting leaves the slider alone";
    ASSERT_TRUE(Press("SoundOFFBtn"));
    EXPECT_EQ(Prefs::GetInt("Sound"), 0);
    EXPECT_EQ(engine::AudioListener::volume, 1);
}

TEST_F(SettingsPageTest, TiltIsOfferedOnlyWithASensorAndNonsenseInTheFileReadsAsTheDefault) {
    EXPECT_EQ(PlayerSettings::Choices(PlayerSettings::steering), (std::vector<std::string>{"buttons", "wheel"}));
    // Reports a tilt sensor from here on. The list of choices is worked out on each call, so it
    // changes without a reload, and Input::Reset in TearDown takes the sensor away again.
    engine::Input::SetTilt(0.3f, true);
    EXPECT_EQ(PlayerSettings::Choices(PlayerSettings::steering), (std::vector<std::string>{"buttons", "tilt", "wheel"}));

    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before LoadFile reads it.
    std::ofstream(file) << "master-volume = loud\nmusic-volume = 7\nsteering = jetpack\ntext-size = huge\nghost = maybe\n";
    Settings::Clear();
    LoadFile();
    EXPECT_FLOAT_EQ(engine::AudioMixer::master, 1);
    // 7 is a valid number out of range, so it is clamped to 1, whereas "loud" above is no number
    // at all and falls back to the default, also 1.
    EXPECT_FLOAT_EQ(engine::AudioMixer::music, 1) << "clamped to 0..1";
    EXPECT_EQ(vehicle::TouchDriveControls::scheme, Scheme::Buttons);
    EXPECT_FLOAT_EQ(engine::TextScale::factor, 1);
    EXPECT_TRUE(PlayerSettings::On(PlayerSettings::ghost));
    EXPECT_TRUE(engine::Log::Contains("settings: steering \"jetpack\" is not one of its choices; using buttons"));
    EXPECT_TRUE(engine::Log::Contains("settings: master-volume \"loud\" is not a number"));
}

TEST_F(SettingsPageTest, LargeTextStaysClearOfTheButtonsPictures) {
    OpenSettings();
    ASSERT_TRUE(Press("TextSizeBtn"));
    ASSERT_FLOAT_EQ(engine::TextScale::factor, 1.2f);
    testsupport::StepFrames(1);
    engine::Font* font = engine::Font::Get(engine::FontStyle::Bold);
    ASSERT_NE(font, nullptr);
    std::vector<engine::UiShape> shapes;
    // Collected a frame after the size changed, so the shapes carry the enlarged text.
    engine::UiPainter::Collect(shapes);
    int checked = 0;
    for (const char* name : {"MoreGamesBtn", "HomeBtn", "Settings_ShareBtn"}) {
        SCOPED_TRACE(name);
        engine::GameObject* button = Object(name);
        ASSERT_NE(button, nullptr);
        engine::Transform* icon = button->transform->Find("Icon");
        ASSERT_TRUE(icon);
        // The label and its drop shadow.
        std::vector<engine::Text*> texts = button->GetComponentsInChildren<engine::Text>(true);
        for (const engine::UiShape& shape : shapes) {
            if (std::find(texts.begin(), texts.end(), shape.source) == texts.end()) continue;
            float width = font->Measure(shape.text, shape.fontSize).x;
            // The text is centred in its rectangle, so its left edge is the centre less half the
            // measured width. A rectangle at x 500, 200 wide, with text 120 wide gives 540 to 660:
            // the picture has to end by 540 and the button's face must reach at least 660.
            float left = shape.rect.x + shape.rect.width / 2 - width / 2;
            engine::Rect face = button->GetComponent<engine::RectTransform>()->ScreenRect();
            engine::Rect picture = icon->gameObject->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(left, picture.x + picture.width) << "\"" << shape.text << "\" runs into its picture";
            EXPECT_LE(left + width, face.x + face.width);
            ++checked;
        }
    }
    // Three buttons with a label and a shadow each. Without this count the test would pass if no
    // shape matched and nothing was compared.
    EXPECT_EQ(checked, 6);
}

TEST_F(SettingsPageTest, LargeTextKeepsTheMenusTitleAtItsSizeBesideTheSocialPanel) {
    // The title and its line are laid out against the social panel at their left; they are big
    // enough to read at any text size, and grown they ran under the panel.
    OpenSettings();
    ASSERT_TRUE(Press("TextSizeBtn"));
    ASSERT_TRUE(Press("HomeBtn"));
    testsupport::StepFrames(1);
    std::vector<engine::UiShape> shapes;
    engine::UiPainter::Collect(shapes);
    int checked = 0;
    for (const char* name : {"Title", "Subtitle"}) {
        SCOPED_TRACE(name);
        const engine::Text* text = Object(name)->GetComponent<engine::Text>();
        for (const engine::UiShape& shape : shapes)
            if (shape.source == text) {
                // Compares the size drawn with the size set on the component. Were the 1.2 factor
                // applied, a 50 point title would be drawn at 60 and fail.
                EXPECT_FLOAT_EQ(shape.fontSize, static_cast<float>(text->fontSize));
                ++checked;
            }
    }
    // One shape for each of the two texts, which also proves that both were really drawn and
    // compared.
    EXPECT_EQ(checked, 2);
}

}  // namespace
