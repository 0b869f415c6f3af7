// The rules over the player's stored progress: first-run values, truck flags, level unlocks, coins.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/session/GameEnums.h"
#include "tests/support/GameHarness.h"

using engine::Prefs;
using game::GameEnums;

namespace {

using StoredStateTest = testsupport::GameHarness;

// Checks the GameEnums functions that keep the player's progress in Prefs. Each test seeds the
// keys it needs, calls the function and reads the keys back; a Relaunch in between shows that the
// values last beyond one session. The truck flags are one string of ten characters, one per truck,
// counted from zero.
TEST_F(StoredStateTest, FirstRunValuesFillOnlyWhatIsAbsent) {
    GameEnums::ApplyFirstRunDefaults();
    // The fallback of -1 tells a written zero from a missing key.
    EXPECT_EQ(Prefs::GetInt("TotalCoins", -1), 0);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 1);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1000000000");
    EXPECT_FALSE(Prefs::HasKey("Sound")) << "sound on is the absent value, not a written one";

    Prefs::SetInt("TotalCoins", 250);
    Prefs::SetInt("UnlockedLevels", 7);
    Prefs::SetString("CarsUnlocked", "1100000000");
    Relaunch();
    GameEnums::ApplyFirstRunDefaults();
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 250);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 7);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100000000");
}

TEST_F(StoredStateTest, BuyingATruckChangesOnlyItsFlag) {
    Prefs::SetString("CarsUnlocked", "1100000000");
    // Index 4 is the fifth character: 1100000000 becomes 1100100000.
    GameEnums::MarkTruckOwned(4);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100100000");
    EXPECT_TRUE(GameEnums::IsTruckOwned(4));
    EXPECT_TRUE(GameEnums::IsTruckOwned(1));
    EXPECT_FALSE(GameEnums::IsTruckOwned(5));
    // The nearest indexes outside 0 to 9: marking them changes nothing and asking about them gives
    // false.
    for (int outside : {-1, 10}) {
        GameEnums::MarkTruckOwned(outside);
        EXPECT_FALSE(GameEnums::IsTruckOwned(outside));
    }
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100100000");
}

TEST_F(StoredStateTest, DamagedTruckFlagsKeepTenCharacters) {
    Prefs::SetString("CarsUnlocked", "11");
    // The short "11" is filled up with zeros to ten characters before the last one is set.
    GameEnums::MarkTruckOwned(9);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100000001");
}

TEST_F(StoredStateTest, CompletingTheHighestLevelUnlocksTheNextOnly) {
    struct Step { int completed; int unlockedAfter; };
    Prefs::SetInt("UnlockedLevels", 3);
    // The steps build on each other. Level 3 raises 3 to 4, replaying level 2 leaves 4, level 4
    // raises it to 5, and level 4 again leaves 5, since it is no longer the highest.
    for (Step step : {Step{3, 4}, Step{2, 4}, Step{4, 5}, Step{4, 5}}) {
        GameEnums::UnlockAfterLevel(step.completed);
        EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), step.unlockedAfter) << "after level " << step.completed;
    }
    Prefs::SetInt("UnlockedLevels", 15);
    GameEnums::UnlockAfterLevel(15);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 16) << "no cap after the last level";
}

TEST_F(StoredStateTest, LevelAnnouncementsReadLevelOneBeforeTheMenuHasRun) {
    // Nothing is stored yet, so each call returns its own fallback, 1 here and 0 below.
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels", 1), 1);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 0);
}

TEST_F(StoredStateTest, CoinChangesAreReadModifyWrite) {
    EXPECT_EQ(GameEnums::AddToCoins(30), 30);
    EXPECT_EQ(GameEnums::AddToCoins(-50), -20) << "never clamped; purchases check before spending";
    Relaunch();
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), -20);
}

}  // namespace
