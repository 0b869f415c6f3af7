// Each level number brings its own weather: rain in the dark on 2 and 5, sand-coloured fog on 3
// and 8, snow on 4, 7 and 12, a clear day elsewhere; the truck's lights stay off throughout.
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;

namespace {

// Pairs level numbers with the weather expected of them and compares the scene's objects, light
// and render settings after the start. Each row is played as a level of its own through the
// parameterised test. A separate test plays two levels in a row, because the fog lives in static
// settings that a scene load does not reset by itself.
struct Weather {
    int level;
    bool rain, snow, fog;
    float lightIntensity;
    bool sandLight;
};

class WeatherTest : public LevelFixture, public ::testing::WithParamInterface<Weather> {};

TEST_P(WeatherTest, LevelNumberSetsTheWeather) {
    const Weather w = GetParam();
    Play(w.level);
    game::GameManager& level = Level();
    EXPECT_EQ(level.rain->activeSelf(), w.rain);
    EXPECT_EQ(level.snow->activeSelf(), w.snow);
    EXPECT_EQ(engine::RenderSettings::fog, w.fog);
    EXPECT_FLOAT_EQ(level.light->intensity, w.lightIntensity);
    const engine::Vec4 sand{203 / 255.0f, 161 / 255.0f, 54 / 255.0f, 225 / 255.0f};
    // The fog colour matters only while fog is on, so it is left unchecked for the other levels.
    if (w.fog) {
        EXPECT_EQ(engine::RenderSettings::fogColor, sand);
    }
    // Compares both ways: the light must have the sand colour on fog levels and must differ from
    // it on the rest.
    EXPECT_EQ(level.light->color == sand, w.sandLight);
    ASSERT_TRUE(level.TrucksLights) << "the truck's \"Lights\" are found at start";
    EXPECT_FALSE(level.TrucksLights->activeSelf());
    // The line has to be logged when there is no rain, snow or fog, and must be missing when there
    // is any of them.
    EXPECT_EQ(Logged("normal levels................"), !w.rain && !w.snow && !w.fog);
}

INSTANTIATE_TEST_SUITE_P(Levels, WeatherTest,
                         ::testing::Values(Weather{1, false, false, false, 1.1f, false}, Weather{2, true, false, false, 0, false},
                                           Weather{3, false, false, true, 1.1f, true}, Weather{4, false, true, false, 1.1f, false},
                                           Weather{5, true, false, false, 0, false}, Weather{6, false, false, false, 1.1f, false},
                                           Weather{7, false, true, false, 1.1f, false}, Weather{8, false, false, true, 1.1f, true},
                                           Weather{12, false, true, false, 1.1f, false}, Weather{15, false, false, false, 1.1f, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class WeatherCarryTest : public LevelFixture {};

TEST_F(WeatherCarryTest, FogOfOneLevelDoesNotCarryIntoTheNext) {
    Play(3);
    ASSERT_TRUE(engine::RenderSettings::fog);
    // The next level is chosen by hand and loaded with Start, so it begins with whatever the fog
    // level left in the static settings.
    game::LevelSelectionHandler::LevelToLoad = 1;
    Start("Playarea");
    testsupport::StepFrames(1);
    EXPECT_FALSE(engine::RenderSettings::fog);
    EXPECT_NE(Level().light->color, (engine::Vec4{203 / 255.0f, 161 / 255.0f, 54 / 255.0f, 225 / 255.0f}));
}

}  // namespace
