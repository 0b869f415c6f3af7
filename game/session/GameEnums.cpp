/*
 * Applies the rules for coins, unlocked levels and truck flags directly on Prefs. Nothing is
 * cached, so each call works on what the store holds at that moment.
 */
#include "game/session/GameEnums.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

using engine::Prefs;

namespace game {

namespace {
// Only truck 0 is owned at first. The length must equal truckSlots.
const std::string firstRunTrucks = "1000000000";

bool ValidTruckIndex(int index) {
    if (index >= 0 && index < GameEnums::truckSlots) return true;
    engine::Log::Error(engine::Str("Truck index ", index, " is outside the ", GameEnums::truckSlots,
                                   " truck flags"));
    return false;
}
}  // namespace

void GameEnums::ApplyFirstRunDefaults() {
    if (!Prefs::HasKey(TotalCoins)) Prefs::SetInt(TotalCoins, 0);
    if (!Prefs::HasKey(LevelsUnlocked)) Prefs::SetInt(LevelsUnlocked, 1);
    if (!Prefs::HasKey(vehicleBought)) Prefs::SetString(vehicleBought, firstRunTrucks);
}

bool GameEnums::IsTruckOwned(int index) {
    if (!ValidTruckIndex(index)) return false;
    std::string flags = Prefs::GetString(vehicleBought);
    // The size test covers a stored text that is too short: with "100", truck 5 reads as not
    // owned.
    return index < static_cast<int>(flags.size()) && flags[index] == '1';
}

void GameEnums::MarkTruckOwned(int index) {
    if (!ValidTruckIndex(index)) return;
    std::string flags = Prefs::GetString(vehicleBought);
    // A damaged flag text is padded back to its ten characters rather than grown or cut.
    if (flags.size() != static_cast<size_t>(truckSlots)) flags.resize(truckSlots, '0');
    flags[index] = '1';
    Prefs::SetString(vehicleBought, flags);
}

void GameEnums::UnlockAfterLevel(int levelNumber) {
    int unlocked = Prefs::GetInt(LevelsUnlocked);
    // With 3 unlocked, finishing level 3 stores 4, while replaying level 2 changes nothing.
    if (levelNumber >= unlocked) Prefs::SetInt(LevelsUnlocked, unlocked + 1);
}

// The sum is not clamped: 50 coins and a delta of -80 store -30, so callers that spend check the
// balance first.
int GameEnums::AddToCoins(int delta) {
    int total = Prefs::GetInt(TotalCoins) + delta;
    Prefs::SetInt(TotalCoins, total);
    return total;
}

}  // namespace game
