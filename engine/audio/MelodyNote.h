// One note of a synthesised jingle.
#pragma once

namespace engine {

struct MelodyNote {
    float frequency = 0.0f;  ///< Hz; 0 is a rest
    float duration = 0.25f;  ///< s

    /// Equal-tempered pitch of a MIDI note number: 69 is A4 at 440 Hz, 60 is middle C.
    static float MidiFrequency(int note);
    static MelodyNote Midi(int note, float duration) { return {MidiFrequency(note), duration}; }
    static MelodyNote Rest(float duration) { return {0.0f, duration}; }
};

}  // namespace engine
