/*
 * Maps each quality level to its word, its shadow settings and its resolution scale. ParseQuality
 * compares against QualityName, so the words are spelled in one place and reading back a written
 * name gives the same level.
 */
#include "engine/render/RenderQuality.h"

namespace engine {

const char* QualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    // Reached only by a value outside the enum, such as one cast from a bad number.
    return "medium";
}

std::optional<RenderQuality> ParseQuality(const std::string& word) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        if (word == QualityName(q)) return q;
    // Case counts: "High" matches none of the words and ends here.
    return std::nullopt;
}

Shadows ShadowsFor(RenderQuality quality) {
    Shadows shadows;
    switch (quality) {
        // The other fields keep the defaults of Shadows.
        case RenderQuality::Low: shadows.enabled = false; break;
        case RenderQuality::Medium:
            shadows.enabled = true;
            shadows.mapSize = 1024;
            shadows.cascades = 1;
            shadows.distance = 55.0f;
            shadows.wideFilter = false;
            break;
        case RenderQuality::High:
            // A crisp near cascade for the truck and its cargo, a coarse one out to the hills.
            shadows.enabled = true;
            shadows.mapSize = 1024;
            shadows.cascades = 2;
            shadows.split = 22.0f;
            shadows.distance = 160.0f;
            shadows.wideFilter = true;
            break;
    }
    return shadows;
}

float ResolutionScaleFor(RenderQuality quality) { return quality == RenderQuality::Low ? 0.75f : 1.0f; }

}  // namespace engine
