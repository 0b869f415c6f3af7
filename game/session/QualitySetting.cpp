/*
 * Applies and saves the picture quality, and finds one by timing frames when none is stored. Apply
 * falls back to medium without saving it, so NeedsMeasure can still ask for a measurement; the
 * probe's call to Choose writes the key and thereby ends measuring for later levels too.
 */
#include "game/session/QualitySetting.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"

using engine::RenderQuality;

namespace game {

void QualitySetting::Apply() {
    RenderQuality quality = RenderQuality::Medium;
    if (engine::Settings::Has(key)) {
        const std::string word = engine::Settings::Get(key);
        // An unreadable word still counts as a stored setting, so it does not start a measurement.
        if (auto parsed = engine::ParseQuality(word)) quality = *parsed;
        else engine::Log::Warning(engine::Str("settings: quality \"", word, "\" is not low, medium or high; using medium"));
    }
    engine::RenderSettings::ApplyQuality(quality);
}

void QualitySetting::Choose(RenderQuality quality) {
    engine::RenderSettings::ApplyQuality(quality);
    engine::Settings::Set(key, engine::QualityName(quality));
    engine::Log::Info(engine::Str("Picture quality: ", engine::QualityName(quality)));
}

RenderQuality QualitySetting::Next(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return RenderQuality::Medium;
        case RenderQuality::Medium: return RenderQuality::High;
        case RenderQuality::High: return RenderQuality::Low;
    }
    return RenderQuality::Medium;
}

bool QualitySetting::NeedsMeasure() { return realFrames && !engine::Settings::Has(key); }

// The limits are about 8.3 ms and 22.2 ms: a median of 8 ms gives high, 16.7 ms medium and 25 ms
// low.
RenderQuality QualitySetting::ForFrameTime(double medianSeconds) {
    // Medium's frames within half a 60 Hz frame leave room for high; past a frame and a third, shadows go.
    if (medianSeconds <= 1.0 / 120) return RenderQuality::High;
    if (medianSeconds <= 1.0 / 45) return RenderQuality::Medium;
    return RenderQuality::Low;
}

void QualityProbe::Update() {
    // Tested on each update, so a quality the player picks meanwhile stops the probe before it can
    // overwrite that choice.
    if (!QualitySetting::NeedsMeasure()) {
        SetEnabled(false);
        return;
    }
    if (!started) {
        started = true;
        startedAt = engine::Time::time;
    }
    if (engine::Time::time - startedAt < settleSeconds) return;
    const auto now = std::chrono::steady_clock::now();
    // The first pass after settling has no earlier timestamp and only sets one, so 90 durations
    // take 91 passes.
    if (timing) frames.push_back(std::chrono::duration<double>(now - last).count());
    timing = true;
    last = now;
    if (static_cast<int>(frames.size()) < framesToTime) return;
    // Puts the middle value in place without a full sort, index 45 of 90. A median keeps a few
    // long frames from lowering the result.
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    const double median = frames[frames.size() / 2];
    engine::Log::Info(engine::Str("Frame time at medium quality: ", median * 1000, " ms (median of ", frames.size(), ")"));
    QualitySetting::Choose(QualitySetting::ForFrameTime(median));
    SetEnabled(false);
}

}  // namespace game
