// Every level driven by the autopilot from the spawn to the complete page, with every truck:
// headless, real physics, within the level's own time budget, cargo aboard.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/content/GameContent.h"
#include "game/content/LevelAutopilot.h"
#include "game/level/GameManager.h"
#include "game/vehicles/VehicleContent.h"
#include "tests/support/GameHarness.h"

using engine::Prefs;

namespace {

// Plays each pairing of level and truck as its own test, with the autopilot at the wheel. The
// pairing reaches the scene through static selections and prefs, which must be set before the
// scene starts. The test then steps the game until the complete page shows, the level is lost or
// its time is up, and checks the unlock and the coins paid.
struct Drive {
    int level;
    int truck;
};

class LevelPlaythroughTest : public testsupport::GameHarness, public ::testing::WithParamInterface<Drive> {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        game::GameContent::Install();
        game::LevelAutopilot::drive = true;
    }
    void TearDown() override {
        // The switch is static, so it is turned off again to keep the autopilot out of tests that
        // run later in the same process.
        game::LevelAutopilot::drive = false;
        GameHarness::TearDown();
    }
};

TEST_P(LevelPlaythroughTest, AutopilotReachesTheCompletePageInTime) {
    const Drive d = GetParam();
    // The level played is also the highest one unlocked, so finishing it must raise the number by
    // exactly one.
    Prefs::SetInt("UnlockedLevels", d.level);
    Prefs::SetInt("TotalCoins", 100);
    game::LevelSelectionHandler::LevelToLoad = d.level;
    game::CarSelectionHandler::carIndex = d.truck;
    Start("Playarea");
    testsupport::StepFrames(1);
    game::GameManager* level = game::GameManager::mee.Get();
    ASSERT_NE(level, nullptr);
    ASSERT_LE(static_cast<size_t>(d.level), level->LevelTime.size());
    // Levels count from 1 and the list from 0; the assertion above keeps the index inside the
    // list.
    float budget = level->LevelTime[d.level - 1];

    // The level's own clock: the introduction's 3 s, then its budget.
    double limit = 3 + budget;
    while (engine::Time::time < limit && !(level->LevelCompletePopup && level->LevelCompletePopup->activeSelf())) {
        testsupport::StepFrames(6);
        // A lost level ends the test at once and reports the time, instead of running on to the
        // limit.
        ASSERT_FALSE(level->WatchVideoPopup && level->WatchVideoPopup->activeSelf())
            << "the level was lost (cargo or truck on the ground, or time out) at " << engine::Time::time << " s";
    }
    ASSERT_TRUE(level->LevelCompletePopup->activeSelf()) << "no finish within " << budget << " s";
    EXPECT_TRUE(engine::GameObject::Find("Goods")) << "cargo still aboard";
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), d.level + 1);
    // The total is the 100 coins set at the start, the level's score and a fixed 3000: a score of
    // 500 would give 3600.
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 100 + level->GeneratedScore + 3000);
    std::printf("level %2d truck %d: finished at %5.1f s of %5.1f s budget\n", d.level, d.truck,
                engine::Time::time - 3.0, budget);
}

// The truck count comes from the content, so a truck added there is driven on all fifteen levels
// without a change here.
std::vector<Drive> AllDrives() {
    int trucks = static_cast<int>(game::VehicleContent::Trucks().Trucks().size());
    std::vector<Drive> drives;
    for (int level = 1; level <= 15; ++level)
        for (int truck = 0; truck < trucks; ++truck) drives.push_back({level, truck});
    return drives;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlaythroughTest, ::testing::ValuesIn(AllDrives()),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. Level 3 with truck 1 becomes Level3Truck1.
                             return "Level" + std::to_string(info.param.level) + "Truck" + std::to_string(info.param.truck);
                         });

}  // namespace
