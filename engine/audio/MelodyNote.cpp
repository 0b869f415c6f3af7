// Note pitch helpers for jingles.
#include "engine/audio/MelodyNote.h"

#include <cmath>

namespace engine {

float MelodyNote::MidiFrequency(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

}  // namespace engine
