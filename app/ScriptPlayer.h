// The scripted player: a text file of lines run frame by frame against the running game, for
// quality checks. Lines: wait SECONDS, wait real SECONDS, wait log TEXT, press NAME, buttons,
// key NAME, hold NAME SECONDS, load SCENE, focus DIRECTION, submit, autopilot on|off,
// screenshot FILE, expect log TEXT, expect pref KEY VALUE, expect scene NAME, expect focus NAME,
// quit; '#' starts a comment.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

class ScriptPlayer {
public:
    enum class Status { Running, Passed, Failed };

    static constexpr size_t maxScriptSize = 1024 * 1024;  ///< bytes

    /// The script file's text. Only a readable regular file of at most maxScriptSize is a script.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    /// Checks the whole script first, so a mistyped line fails before the game runs.
    static std::optional<ScriptPlayer> FromText(const std::string& name, const std::string& text,
                                                std::string& error);

    /// Runs the lines due before the next frame. `out` gets what `buttons` prints.
    Status BeforeFrame(std::ostream& out);
    /// "FILE:LINE: expected ..., seen ..." once the script failed.
    const std::string& Failure() const { return failure_; }
    /// "FILE:LINE: TEXT" of the line last begun (the one a stalled script waits on).
    std::string Current() const;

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
    double waitUntil_ = -1;       ///< s of game (or real) time; -1 while not waiting
    bool waitReal_ = false;       ///< the wait counts real time
    std::string waitForLog_;      ///< a wait log line's text; empty while not waiting for one
    static constexpr double logWaitLimit = 120;  ///< s of real time a wait log line may take
    bool releasePending_ = false; ///< a pressed finger lifts on the next frame
    int keyPending_ = -1;         ///< a pressed key comes up on the next frame
    int padPending_ = -1;         ///< a pressed gamepad button comes up on the next frame
    std::string failure_;
};

}  // namespace app
