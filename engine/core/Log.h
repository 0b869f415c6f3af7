// Engine log: levels, standard error, a file in the data folder, and line capture for tests.
#pragma once
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(const std::string& text) { Write(LogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, const std::string& text);

    /// Appends every line to this file from now on (empty path closes it).
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetEcho(bool toStandardError);
    static void SetMinimumEchoLevel(LogLevel level);

    /// Every line since the last ClearCaptured(), for tests and the scripted player.
    static const std::vector<LogLine>& Captured();
    static void ClearCaptured();
    static bool Contains(const std::string& fragment);

    /// Called for every line; returns an id for RemoveListener.
    static int AddListener(std::function<void(const LogLine&)> listener);
    static void RemoveListener(int id);

    static const char* LevelName(LogLevel level);
};

/// Builds a log text from pieces: Str("a=", 3, " b=", true) gives "a=3 b=true".
template <typename... Args>
std::string Str(const Args&... args) {
    std::ostringstream out;
    out.setf(std::ios::boolalpha);
    (out << ... << args);
    return out.str();
}

}  // namespace engine
