// The picture quality as settings.ini keeps it: read at start (a bad word falls back to medium), switched
// and saved from the settings page, and on a first start in a window picked from the timed frames of the
// first level played.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"
#include "game/session/QualitySetting.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::RenderQuality;
using engine::RenderSettings;
using engine::Settings;
using game::QualitySetting;

// Runs the stored quality through a real settings.ini in the harness's data directory. Most tests
// write the file, load it into the global Settings, let QualitySetting act on it, and then look at
// RenderSettings::quality or at the file read back. Settings, RenderSettings and
// QualitySetting::realFrames are static and outlive a test, so TearDown puts them back before the
// harness goes down. The measuring test needs frames that are slow on the wall clock, which a
// sleeping component beside the probe provides.
class QualitySettingTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        Load();
    }
    void TearDown() override {
        // Left true, this would let a later test in the same process count as one with real frames
        // to measure.
        QualitySetting::realFrames = false;
        RenderSettings::quality = RenderQuality::Low;
        RenderSettings::resolutionScale = 1;
        Settings::Clear();
        GameHarness::TearDown();
    }
    std::string File() const { return data.path + "/settings.ini"; }
    void Load() {
        // Clearing first means that whatever Get returns after a Load came from the file and not
        // from an earlier value in memory.
        Settings::Clear();
        std::vector<std::string> problems;
        // A fatal assertion returns from Load only, so after a failed load the calling test still
        // runs on.
        ASSERT_TRUE(Settings::Load(File(), problems));
    }
    void Write(const std::string& text) {
        // Opening the stream replaces the old contents, and the temporary is destroyed at the end
        // of the statement, so the file is flushed and closed before Load reads it.
        std::ofstream(File()) << text;
        Load();
    }
};

TEST_F(QualitySettingTest, TheStoredWordIsTheQualityAndAnythingElseReadsAsMedium) {
    struct Case {
        const char* file;
        RenderQuality quality;
    };
    for (const Case& c : {Case{"", RenderQuality::Medium}, Case{"quality = low\n", RenderQuality::Low},
                          Case{"quality = high\n", RenderQuality::High}, Case{"quality = ultra\n", RenderQuality::Medium},
                          Case{"quality = LOW\n", RenderQuality::Medium}}) {
        Write(c.file);
        // Reset for each case, so a Medium result must come from Apply and cannot be left over
        // from the case before.
        RenderSettings::quality = RenderQuality::Low;
        QualitySetting::Apply();
        EXPECT_EQ(RenderSettings::quality, c.quality) << c.file;
    }
    EXPECT_TRUE(Logged("quality \"ultra\" is not low, medium or high"));
}

TEST_F(QualitySettingTest, TheSettingsPageSwitchesTheQualityInTurnAndKeepsIt) {
    Write("quality = medium\n");
    QualitySetting::Apply();
    Start("MenuScene");
    testsupport::StepFrames(2);
    ASSERT_TRUE(Press("SettingBtn"));
    auto label = [] { return engine::GameObject::Find("QualityBtn")->GetComponentInChildren<engine::Text>()->text; };
    EXPECT_EQ(label(), "MEDIUM");
    // The order is medium, high, low and round again; starting from medium, three presses pass
    // through the whole cycle.
    for (const char* next : {"high", "low", "medium"}) {
        ASSERT_TRUE(Press("QualityBtn"));
        EXPECT_EQ(engine::QualityName(RenderSettings::quality), std::string(next));
        Load();  // what a restart reads
        EXPECT_EQ(Settings::Get("quality"), next);
        std::string upper = next;
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(label(), upper);
    }
}

TEST(QualityForFrameTime, MediumFramesDecideTheQuality) {
    // Frame times are in seconds: 4 ms gives High, 12 and 22 ms give Medium, 30 ms gives Low. The
    // limits themselves are not pinned, only that they lie between 4 and 12 ms and between 22 and
    // 30 ms.
    EXPECT_EQ(QualitySetting::ForFrameTime(0.004), RenderQuality::High);
    EXPECT_EQ(QualitySetting::ForFrameTime(0.012), RenderQuality::Medium);
    EXPECT_EQ(QualitySetting::ForFrameTime(0.022), RenderQuality::Medium);
    EXPECT_EQ(QualitySetting::ForFrameTime(0.03), RenderQuality::Low);
}

/// Makes every frame take at least this long on the wall clock, as a slow renderer would.
class SlowFrames : public engine::Component {
public:
    // Matches the 0.03 s that ForFrameTime rates Low. sleep_for may overshoot but does not return
    // early, so a busy machine cannot lift the result.
    int milliseconds = 30;
    void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

TEST_F(QualitySettingTest, AFirstStartInAWindowKeepsTheQualityItsFramesAllow) {
    QualitySetting::realFrames = true;
    QualitySetting::Apply();
    ASSERT_TRUE(QualitySetting::NeedsMeasure());
    engine::Scene& scene = EmptyScene("Probe");
    engine::GameObject* object = scene.CreateObject("QualityProbe");
    auto* probe = object->AddComponent<game::QualityProbe>();
    probe->settleSeconds = 0.5f;
    probe->framesToTime = 12;
    object->AddComponent<SlowFrames>();
    // At 60 frames a second the settling takes about 30 frames, so 20 stay inside it. The next 25
    // cover the remaining 10 and the 12 timed ones, with three to spare.
    testsupport::StepFrames(20);  // the settling half second: nothing is decided
    EXPECT_FALSE(Settings::Has("quality"));
    testsupport::StepFrames(25);  // the rest of it, then twelve timed frames
    Load();
    EXPECT_EQ(Settings::Get("quality"), "low") << "frames of 30 ms leave no room for shadows";
    EXPECT_FALSE(QualitySetting::NeedsMeasure()) << "decided once";
}

TEST_F(QualitySettingTest, SteppedOrStoredFramesAreNeverMeasured) {
    QualitySetting::realFrames = false;
    EXPECT_FALSE(QualitySetting::NeedsMeasure()) << "headless or scripted frames say nothing of the machine";
    // With real frames on, only the stored key can still make NeedsMeasure false.
    QualitySetting::realFrames = true;
    Write("quality = high\n");
    EXPECT_FALSE(QualitySetting::NeedsMeasure()) << "the player's choice stands";
}

}  // namespace
