// Named clips the game plays: the built-in sounds, synthesised when first asked for, and the WAV
// files of a sound folder, each under its file name without ".wav".
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    /// Names of the built-in sounds, in the order AddBuiltInSounds makes them.
    static const std::vector<std::string>& BuiltInNames();

    /// Adds "click" (button), "coin" (coins credited), "engine" (a seamless loop to play looping,
    /// pitch following the revs), "crash", "win" and "lose" (jingles) and "music" (the menus' tune,
    /// to play looping). Each is synthesised when first fetched (a few ms for the longest), so a
    /// start pays only for the ones its first scenes use.
    void AddBuiltInSounds();
    /// Loads every *.wav of the folder. A file that cannot be read is left out and its reason
    /// returned (file and what is wrong); the caller decides whether that stops the game.
    std::vector<std::string> LoadFolder(const std::string& folder);

    /// Keeps the clip under that name (replacing one of the same name), renamed to match.
    void Add(const std::string& name, AudioClipPtr clip);
    /// Keeps a sound under that name that `make` produces when it is first fetched.
    void AddLater(const std::string& name, std::function<AudioClipPtr()> make);
    bool Has(const std::string& name) const { return clips.count(name) != 0; }
    /// The clip (made now if it was added for later), or null with a warning naming the missing sound.
    AudioClipPtr Get(const std::string& name) const;
    std::vector<std::string> Names() const;
    void Clear() { clips.clear(); }

private:
    struct Entry {
        AudioClipPtr clip;
        std::function<AudioClipPtr()> make;  ///< until the clip is made
    };
    mutable std::map<std::string, Entry> clips;
};

}  // namespace engine
