/*
 * Holds the content provider in one function-local static, built on first use, and calls it anew
 * for each request, falling back to the practice level.
 */
#include "game/level/LevelContent.h"

#include "game/level/PracticeLevel.h"

namespace game {

namespace {
LevelContentProvider& Provider() {
    static LevelContentProvider provider;
    return provider;
}
}  // namespace

void SetLevelContentProvider(LevelContentProvider provider) { Provider() = std::move(provider); }

LevelContent CurrentLevelContent() {
    if (Provider()) return Provider()();
    return PracticeLevel::Content();
}

}  // namespace game
