// The picture quality kept in settings.ini ("quality" = low, medium or high). A first start has none:
// the game plays at medium and times its first level's frames, then keeps the quality they allow.
#pragma once
#include <chrono>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderQuality.h"

namespace game {

class QualitySetting {
public:
    static constexpr const char* key = "quality";

    /// Reads the setting into the renderer. A word that names no quality is reported and read as medium.
    static void Apply();
    /// The player's choice: used at once and saved.
    static void Choose(engine::RenderQuality quality);
    /// The next one in the order low, medium, high, low...
    static engine::RenderQuality Next(engine::RenderQuality quality);
    /// No quality stored yet and frames are timed on a real clock: a level should measure them.
    static bool NeedsMeasure();
    /// The quality that frames of this median duration allow, measured at medium.
    static engine::RenderQuality ForFrameTime(double medianSeconds);

    /// Set by the program when frames are drawn in a window at their real pace (not headless, not stepped).
    static inline bool realFrames = false;
};

/// Times a stretch of frames once the level is under way and stores the quality they allow.
class QualityProbe : public engine::Component {
public:
    float settleSeconds = 4;  ///< s of game time first: past the build and the introduction
    int framesToTime = 90;

    void Update() override;

private:
    std::chrono::steady_clock::time_point last{};
    bool timing = false;
    bool started = false;
    double startedAt = 0;
    std::vector<double> frames;
};

}  // namespace game
