/*
 * Sends each log line to standard error, the open file, the captured list and the listeners, in
 * that order. Write is the one path for all levels, and the outputs share a single LogState.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    bool echo = true;
    // Filters standard error only; the file, the capture and the listeners get every level.
    LogLevel minEcho = LogLevel::Info;
    std::vector<LogLine> captured;
    std::map<int, std::function<void(const LogLine&)>> listeners;
    int nextListener = 1;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, const std::string& text) {
    LogState& s = State();
    LogLine line{level, text};
    if (s.echo && level >= s.minEcho) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", LevelName(level), text.c_str());
        // Flushed per line, so the text has left the program's buffer even if it crashes right
        // after.
        std::fflush(s.file);
    }
    // Grows until ClearCaptured.
    s.captured.push_back(line);
    // Copy so a listener may remove itself while being called.
    auto listeners = s.listeners;
    // The snapshot also means that a listener removed by an earlier one still gets this line.
    for (auto& [id, fn] : listeners) fn(line);
}

void Log::OpenFile(const std::string& path) {
    CloseFile();
    if (path.empty()) return;
    State().file = std::fopen(path.c_str(), "a");
    // The file pointer is null here, so this warning reaches the other outputs without touching a
    // file.
    if (!State().file) Warning("Could not open the log file " + path + "; logging to standard error only");
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetEcho(bool toStandardError) { State().echo = toStandardError; }
void Log::SetMinimumEchoLevel(LogLevel level) { State().minEcho = level; }
const std::vector<LogLine>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }

bool Log::Contains(const std::string& fragment) {
    for (const auto& line : State().captured)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

int Log::AddListener(std::function<void(const LogLine&)> listener) {
    // Ids are never reused, so a stale id cannot remove a newer listener.
    int id = State().nextListener++;
    State().listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

}  // namespace engine
