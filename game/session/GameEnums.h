// The keys of the player's store that every page shares, the scene-name variable passed to the
// loading page, and the small rules over stored progress (first-run values, truck flags, levels).
#pragma once
#include <string>

namespace game {

class GameEnums {
public:
    static inline const std::string TotalCoins = "TotalCoins";
    static inline const std::string LevelsUnlocked = "UnlockedLevels";
    static inline const std::string vehicleBought = "CarsUnlocked";
    static inline const std::string Sound = "Sound";
    static inline const std::string Tutorial = "Tutorial";
    static inline const std::string ShareToUnlock = "ShareToUnlock";

    /// Not a stored key: the scene the loading page loads next. Pages set it before every use.
    static inline std::string SceneToLoad = "SceneToLoad";

    /// Room in the truck-flag text: one character per truck.
    static constexpr int truckSlots = 10;

    /// Writes the first-run values of coins, levels and trucks where they are absent; a value
    /// that exists is never overwritten. The main menu runs it each time it starts.
    static void ApplyFirstRunDefaults();

    /// Whether truck `index` (from 0) is owned according to the stored flags.
    static bool IsTruckOwned(int index);
    /// Sets the flag of truck `index` to "1", changing no other character.
    static void MarkTruckOwned(int index);

    /// After level `levelNumber` (from 1) is completed: unlocks the next one when this was the
    /// highest unlocked. Replaying an earlier level changes nothing.
    static void UnlockAfterLevel(int levelNumber);

    /// Reads "TotalCoins", adds `delta` (may be negative) and stores the sum; returns it.
    static int AddToCoins(int delta);
};

}  // namespace game
