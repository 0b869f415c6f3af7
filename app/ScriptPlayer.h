// The scripted player: a text file of lines run frame by frame against the running game, for
// quality checks. Lines: wait SECONDS, press NAME, buttons, key NAME, autopilot on|off, screenshot FILE,
// expect log TEXT, expect pref KEY VALUE, expect scene NAME, await log TEXT, quit; '#' starts a comment.
#pragma once
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

class ScriptPlayer {
public:
    enum class Status { Running, Passed, Failed };

    /// Reads and checks the whole script first, so a mistyped line fails before the game runs.
    static std::optional<ScriptPlayer> Load(const std::string& path, std::string& error);
    static std::optional<ScriptPlayer> FromText(const std::string& name, const std::string& text,
                                                std::string& error);

    /// Runs the lines due before the next frame. `out` gets what `buttons` prints.
    Status BeforeFrame(std::ostream& out);
    /// "FILE:LINE: expected ..., seen ..." once the script failed.
    const std::string& Failure() const { return failure_; }

private:
    struct Line {
        int number;
        std::string verb;
        std::vector<std::string> words;  ///< the arguments, split on spaces
        std::string rest;                ///< everything after the verb (for expect log)
    };

    Status Fail(const Line& line, const std::string& expected, const std::string& seen);
    /// Runs one line; false when the script must wait for later frames.
    bool Run(const Line& line, std::ostream& out, Status& status);

    std::string name_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    double waitUntil_ = -1;       ///< s of game time; -1 while not waiting
    bool releasePending_ = false; ///< a pressed finger lifts on the next frame
    int keyPending_ = -1;         ///< a pressed key comes up on the next frame
    std::string failure_;
    /// await log TEXT: waits, frame after frame, this long in real time at most.
    static constexpr int awaitSeconds = 20;
    bool awaiting_ = false;
    std::chrono::steady_clock::time_point awaitDeadline_{};
};

}  // namespace app
