// The picture quality a player picks: low draws no shadows (for slow and software renderers), medium one
// shadow cascade with soft edges, high two cascades reaching further with softer edges.
#pragma once
#include <optional>
#include <string>

#include "engine/render/Environment.h"

namespace engine {

enum class RenderQuality { Low, Medium, High };

/// "low", "medium", "high": the words settings files and menus use.
const char* QualityName(RenderQuality quality);
/// The quality a word names (case as written above); empty for anything else.
std::optional<RenderQuality> ParseQuality(const std::string& word);
/// The shadows drawn at a quality.
Shadows ShadowsFor(RenderQuality quality);
/// The share of the window's size the world is drawn at: low draws it at three quarters.
float ResolutionScaleFor(RenderQuality quality);

}  // namespace engine
