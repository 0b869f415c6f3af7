// The sound bank: built-in recipes, made on first use, and folder loading.
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Keeps a map from sound name to either a finished clip or a function that makes one.
// AddBuiltInSounds registers functions alone; the first Get of a name runs its function and stores
// the clip in the same entry, so the const Get writes to the map. Adding a name again replaces its
// entry, so a coin.wav loaded after the built-ins takes the place of the built-in "coin".
std::vector<MelodyNote> Notes(std::initializer_list<std::pair<int, float>> midiAndSeconds) {
    std::vector<MelodyNote> notes;
    for (auto [note, seconds] : midiAndSeconds) notes.push_back(MelodyNote::Midi(note, seconds));
    return notes;
}

bool IsWav(const fs::path& path) {
    std::string ext = path.extension().string();
    // Lower-casing lets "Coin.WAV" match too. The unsigned char parameter matters because tolower
    // is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".wav";
}

}  // namespace

// This list is separate from the AddLater calls below, so a new built-in must be added in both
// places.
const std::vector<std::string>& SoundBank::BuiltInNames() {
    static const std::vector<std::string> names{"click", "coin", "engine", "crash", "win", "lose", "music"};
    return names;
}

void SoundBank::AddBuiltInSounds() {
    AddLater("click", [] { return AudioClip::SynthClick(0.012f); });

    // A bright two-note chime, the second note ringing on.
    AddLater("coin", [] {
        AudioEnvelope chime{.attack = 0.003f, .decay = 0.15f, .sustain = 0.35f, .release = 0.05f};
        // The pairs are MIDI note and seconds: note 83 for 0.07 s, then 88 for 0.3 s.
        return AudioClip::SynthJingle(Notes({{83, 0.07f}, {88, 0.3f}}), chime, 0.5f);
    });

    // Idle revs around 55 Hz; the truck raises the pitch with its engine speed.
    AddLater("engine", [] { return AudioClip::SynthEngineHum(55.0f, 0.5f, 6, 0.6f); });

    // Crunch of noise over a low thump, both dying away fast.
    AddLater("crash", [] {
        // Attack plus decay comes to 0.552 s here and 0.352 s for the thump, within the 0.7 s and
        // 0.45 s passed for their layers.
        AudioEnvelope hit{.attack = 0.002f, .decay = 0.55f, .sustain = 0.0f, .release = 0.05f};
        AudioEnvelope thump{.attack = 0.002f, .decay = 0.35f, .sustain = 0.0f, .release = 0.03f};
        return AudioClip::Mix({{AudioClip::SynthNoiseBurst(0.7f, hit, 7, 1.0f), 0.6f},
                               {AudioClip::SynthTone(55.0f, 0.45f, thump, 1.0f), 0.5f}},
                              "crash");
    });

    // Rising major arpeggio for a won level, a sinking chromatic line for a lost one.
    static constexpr AudioEnvelope note{.attack = 0.01f, .decay = 0.1f, .sustain = 0.6f, .release = 0.05f};
    // The envelope is static, so this lambda needs no capture and can still use it when Get runs
    // it long after this method has returned.
    AddLater("win", [] {
        return AudioClip::SynthJingle(Notes({{72, 0.13f}, {76, 0.13f}, {79, 0.13f}, {84, 0.45f}}), note, 0.5f);
    });
    AddLater("lose", [] {
        return AudioClip::SynthJingle(Notes({{67, 0.25f}, {66, 0.25f}, {65, 0.25f}, {64, 0.6f}}), note, 0.5f);
    });

    // The menus' tune: a soft, bouncing eight-bar loop in C major, quiet under the clicks.
    AddLater("music", [] {
        AudioEnvelope soft{.attack = 0.02f, .decay = 0.15f, .sustain = 0.4f, .release = 0.08f};
        // The first three rows last 2.4 s each and the last 2.1 s, 9.3 s in all; changing a length
        // moves the point where the loop restarts.
        return AudioClip::SynthJingle(Notes({{60, 0.3f}, {64, 0.3f}, {67, 0.3f}, {72, 0.3f}, {69, 0.3f}, {67, 0.3f}, {64, 0.6f},
                                             {62, 0.3f}, {65, 0.3f}, {69, 0.3f}, {74, 0.3f}, {72, 0.3f}, {71, 0.3f}, {67, 0.6f},
                                             {60, 0.3f}, {64, 0.3f}, {67, 0.3f}, {72, 0.3f}, {76, 0.3f}, {74, 0.3f}, {72, 0.6f},
                                             {67, 0.3f}, {65, 0.3f}, {64, 0.3f}, {62, 0.3f}, {60, 0.9f}}),
                                      soft, 0.25f);
    });
}

std::vector<std::string> SoundBank::LoadFolder(const std::string& folder) {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        errors.push_back(folder + ": no such sound folder");
        return errors;
    }
    std::vector<fs::path> files;
    // If the folder cannot be opened, the iterator starts at its end, the loop is skipped and ec
    // is reported below.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && IsWav(entry.path())) files.push_back(entry.path());
    if (ec) errors.push_back(Str(folder, ": cannot list the folder (", ec.message(), ")"));
    // Directory order is unspecified. Sorting fixes the order of the errors and which file wins
    // when two share a stem, since the later Add replaces the earlier.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        AudioClipResult result = AudioClip::FromWavFile(file.string());
        if (!result.Ok()) {
            errors.push_back(result.error);
            continue;
        }
        Add(file.stem().string(), result.clip);
    }
    return errors;
}

// A null clip leaves an entry already held under that name untouched.
void SoundBank::Add(const std::string& name, AudioClipPtr clip) {
    if (!clip) {
        Log::Warning("Audio: sound '" + name + "' added without a clip; ignored");
        return;
    }
    clips[name] = Entry{clip->Name() == name ? std::move(clip) : clip->WithName(name), nullptr};
}

void SoundBank::AddLater(const std::string& name, std::function<AudioClipPtr()> make) {
    clips[name] = Entry{nullptr, std::move(make)};
}

AudioClipPtr SoundBank::Get(const std::string& name) const {
    auto it = clips.find(name);
    if (it == clips.end()) {
        Log::Warning("Audio: no sound named '" + name + "'");
        return nullptr;
    }
    Entry& entry = it->second;
    if (entry.make) {
        // The function is taken out of the entry before it runs, so it runs once, and a nested Get
        // of the same name returns the still-null clip instead of recursing.
        AudioClipPtr made = std::exchange(entry.make, nullptr)();
        if (!made) {
            Log::Warning("Audio: sound '" + name + "' could not be made; it stays silent");
            // With the entry gone, Has turns false and later calls take the "no sound named" path.
            clips.erase(it);
            return nullptr;
        }
        entry.clip = made->Name() == name ? std::move(made) : made->WithName(name);
    }
    return entry.clip;
}

// Names come in the map's sorted order and include sounds not made yet.
std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : clips) names.push_back(name);
    return names;
}

}  // namespace engine
