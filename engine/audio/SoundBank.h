// Named clips the game plays: the built-in sounds synthesised at start-up and the WAV files of a
// sound folder, each under its file name without ".wav".
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    /// Names of the built-in sounds, in the order AddBuiltInSounds makes them.
    static const std::vector<std::string>& BuiltInNames();

    /// Synthesises "click" (button), "coin" (coins credited), "engine" (a seamless loop to play
    /// looping, pitch following the revs), "crash", "win" and "lose" (jingles) and "music" (the
    /// menus' tune, to play looping). Quick: a few ms.
    void AddBuiltInSounds();
    /// Loads every *.wav of the folder. A file that cannot be read is left out and its reason
    /// returned (file and what is wrong); the caller decides whether that stops the game.
    std::vector<std::string> LoadFolder(const std::string& folder);

    /// Keeps the clip under that name (replacing one of the same name), renamed to match.
    void Add(const std::string& name, AudioClipPtr clip);
    bool Has(const std::string& name) const { return clips.count(name) != 0; }
    /// The clip, or null with a warning naming the missing sound.
    AudioClipPtr Get(const std::string& name) const;
    std::vector<std::string> Names() const;
    void Clear() { clips.clear(); }

private:
    std::map<std::string, AudioClipPtr> clips;
};

}  // namespace engine
