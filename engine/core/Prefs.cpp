// The player's persistent key-value store as game code sees it: an in-memory copy that answers
// reads, and a queue of changed keys that Commit() saves once per frame.
#include "engine/core/Prefs.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"

namespace engine {
namespace {

// While a store stays unwritable, repeat the error this rarely (about every 10 s at 60 fps).
constexpr int failureLogInterval = 600;  ///< failed commits

// Each key in changed also has an entry in values: Store() fills values before it queues the key,
// and the two are cleared together. Commit() relies on this when it looks queued keys up.
struct PrefsState {
    std::map<std::string, Prefs::Entry> values;
    std::set<std::string> changed;  ///< keys written since the last successful commit
    PrefsStore store;
    int failedCommits = 0;  ///< in a row
};

// Built on first use, so a static initialiser elsewhere can already read or set prefs.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// The pointer leads into the map itself; it holds until the values are cleared by Open() or
// Close().
const Prefs::Entry* Find(const std::string& key) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// Writing the value a key already holds queues nothing, so game code may set a pref every frame
// without causing a save each time.
void Store(Prefs::Entry entry) {
    PrefsState& s = State();
    // The entry is passed as a copy, so it is still whole for the comparison and the move below.
    auto [it, added] = s.values.try_emplace(entry.key, entry);
    if (!added) {
        Prefs::Entry& old = it->second;
        // The type counts too: replacing the int 0 with an empty text is a change.
        bool same = old.isInt == entry.isInt &&
                    (entry.isInt ? old.intValue == entry.intValue : old.textValue == entry.textValue);
        if (same) return;
        old = std::move(entry);
    }
    // With no open store nothing is queued, so the set does not grow in memory-only use.
    if (s.store.IsOpen()) s.changed.insert(it->first);
}

}  // namespace

int Prefs::GetInt(const std::string& key) { return GetInt(key, 0); }

// A key of the other type reads as missing: after SetString("level", "3"), GetInt("level", 1)
// gives 1, though HasKey() is true.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    const Entry* entry = Find(key);
    return entry && entry->isInt ? entry->intValue : defaultValue;
}

std::string Prefs::GetString(const std::string& key) { return GetString(key, std::string()); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Entry* entry = Find(key);
    return entry && !entry->isInt ? entry->textValue : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) { Store(Entry{key, true, value, {}}); }

void Prefs::SetString(const std::string& key, const std::string& value) { Store(Entry{key, false, 0, value}); }

bool Prefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

bool Prefs::Open(const std::string& dataDir) { return Open(dataDir, true); }

bool Prefs::OpenBackingUpLater(const std::string& dataDir) { return Open(dataDir, false); }

void Prefs::MakeDueBackup() {
    // The frame's writes first, so the copy is the store as the game sees it.
    Commit();
    State().store.BackUpIfDue();
}

bool Prefs::Open(const std::string& dataDir, bool backUpNow) {
    PrefsState& s = State();
    // Close() commits what is queued for the old store before the state is cleared for the new
    // one.
    if (s.store.IsOpen()) {
        Close();
    } else if (!s.values.empty()) {
        // Usually a sign that game code wrote prefs before the store was opened.
        Log::Warning(Str("Prefs: dropping ", s.values.size(), " in-memory values set before opening ", dataDir));
    }
    s.values.clear();
    s.changed.clear();
    s.failedCommits = 0;

    std::vector<Entry> loaded;
    bool opened = s.store.Open(dataDir, loaded, backUpNow);
    for (Entry& entry : loaded) {
        // The entry takes its own key along when it is moved, so the map's key is a separate copy.
        std::string key = entry.key;
        s.values.emplace(std::move(key), std::move(entry));
    }
    if (opened) Log::Info(Str("Prefs: opened ", s.store.Path(), " with ", s.values.size(), " keys"));
    return opened;
}

void Prefs::Commit() {
    PrefsState& s = State();
    if (s.changed.empty() || !s.store.IsOpen()) return;
    std::vector<Entry> batch;
    batch.reserve(s.changed.size());
    // Takes the value as it is now: a key set to 5, 6 and 7 since the last commit is saved once,
    // as 7.
    for (const std::string& key : s.changed) batch.push_back(s.values.at(key));

    std::string error;
    if (s.store.Write(batch, error)) {
        // Cleared only after a successful write. After a failure the keys stay, and the next
        // commit sends their newest values.
        s.changed.clear();
        if (s.failedCommits > 0)
            Log::Info(Str("Prefs: saved ", batch.size(), " queued changes to ", s.store.Path(), " after ",
                          s.failedCommits, " failed commits"));
        s.failedCommits = 0;
        return;
    }
    ++s.failedCommits;
    // Failures 1, 600, 1200 and so on in a row are logged; a success starts the count again.
    if (s.failedCommits == 1 || s.failedCommits % failureLogInterval == 0)
        Log::Error(Str("Prefs: could not save ", batch.size(), " changes to ", s.store.Path(), " (", error,
                       "); they stay queued for the next commit",
                       s.failedCommits > 1 ? Str(" (", s.failedCommits, " failures in a row)") : std::string()));
}

void Prefs::Close() {
    PrefsState& s = State();
    if (s.store.IsOpen()) {
        // The last try for queued writes: a failure here cannot be retried, since the queue is
        // cleared below.
        Commit();
        if (!s.changed.empty())
            Log::Error(Str("Prefs: closing ", s.store.Path(), " with ", s.changed.size(),
                           " changes that could not be saved; they are lost"));
        s.store.Close();
    }
    s.values.clear();
    s.changed.clear();
    s.failedCommits = 0;
}

bool Prefs::IsOpen() { return State().store.IsOpen(); }

std::size_t Prefs::PendingWrites() { return State().changed.size(); }

std::vector<Prefs::Entry> Prefs::All() {
    std::vector<Entry> all;
    all.reserve(State().values.size());
    // The map's order gives the sorting by key.
    for (const auto& [key, entry] : State().values) all.push_back(entry);
    return all;
}

std::string Prefs::Path() { return State().store.Path(); }

}  // namespace engine
