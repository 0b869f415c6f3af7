/*
 * Plays a text script against the running game, one command a line. FromText checks the whole
 * script first, so a malformed line is reported before anything is played. After that the frame
 * loop calls BeforeFrame ahead of each frame: it finishes what an earlier line left open (a press
 * to release, a key to lift, a wait to end) and then runs lines until one needs a frame to pass.
 * The pending fields carry that unfinished work from one call to the next, and a failure is kept
 * for good.
 */
#include "app/ScriptPlayer.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sstream>
#include <thread>

#include "app/UiRobot.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "vehicle/Autopilot.h"

using namespace engine;

namespace app {

namespace {

// The one definition of white space for script lines: it separates words and is trimmed.
constexpr const char* space = " \t\r\v\f";
// strchr also finds the terminating zero of `space`, so '\0' has to be ruled out first.
bool IsSpace(char c) { return c != '\0' && std::strchr(space, c) != nullptr; }

// Since `space` contains '\r', this also removes what a Windows line ending leaves behind after
// getline.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(space);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(space);
    return s.substr(a, b - a + 1);
}

/// Drops a comment: '#' at the start of the line or after white space.
std::string StripComment(const std::string& s) {
    // "wait 2 # pause" is cut to "wait 2 ", while the '#' in "press Slot#2" stays because no white
    // space precedes it.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || IsSpace(s[i - 1]))) return s.substr(0, i);
    return s;
}

// Runs of white space count as one separator, so no word is ever empty.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> words;
    for (size_t pos = s.find_first_not_of(space); pos != std::string::npos; pos = s.find_first_not_of(space, pos)) {
        size_t end = s.find_first_of(space, pos);
        words.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
        if (end == std::string::npos) break;
    }
    return words;
}

/// The gamepad button that moves the focus that way, as a controller player would press it.
std::optional<GamepadButton> FocusButton(const std::string& direction) {
    if (direction == "up") return GamepadButton::DPadUp;
    if (direction == "down") return GamepadButton::DPadDown;
    if (direction == "left") return GamepadButton::DPadLeft;
    if (direction == "right") return GamepadButton::DPadRight;
    if (direction == "next") return GamepadButton::RightShoulder;
    if (direction == "previous") return GamepadButton::LeftShoulder;
    return std::nullopt;
}

// "no focus" contains a space and `expect focus` takes a single word, so a script cannot match it
// by accident.
std::string FocusedName() {
    UiFocus& focus = EventSystem::Instance().Focus();
    focus.Refresh();
    Selectable* focused = focus.Focused();
    return focused ? focused->gameObject->name : "no focus";
}

// Negative times are refused because a negative `waitUntil_` means that no wait is set.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}

/// What a line needs, or empty when it is well formed.
std::string Check(const std::string& verb, const std::vector<std::string>& words) {
    // Run indexes and converts the words without checking them again, so a verb added there needs
    // its word count and values checked here.
    if (verb == "wait") {
        double s = 0;
        bool real = words.size() == 2 && words[0] == "real";
        bool log = words.size() >= 2 && words[0] == "log";
        // The number is the last word in both timed forms. "wait log" without a text is not taken
        // as a log wait, and then fails because "log" is no number.
        if (!log && ((words.size() != 1 && !real) || !ParseSeconds(words.back(), s)))
            return "wait SECONDS, wait real SECONDS or wait log TEXT";
    } else if (verb == "press") {
        if (words.empty()) return "press NAME";
    } else if (verb == "buttons" || verb == "quit") {
        if (!words.empty()) return verb + " without arguments";
    } else if (verb == "key") {
        if (words.size() != 1 || KeyCodeFromName(words[0]) == KeyCode::None) return "key NAME (Escape, Space, W, ...)";
    } else if (verb == "load") {
        if (words.size() != 1) return "load SCENE";
    } else if (verb == "hold") {
        double s = 0;
        if (words.size() != 2 || KeyCodeFromName(words[0]) == KeyCode::None || !ParseSeconds(words[1], s))
            return "hold NAME SECONDS";
    } else if (verb == "focus") {
        if (words.size() != 1 || !FocusButton(words[0])) return "focus up, down, left, right, next or previous";
    } else if (verb == "submit") {
        if (!words.empty()) return "submit without arguments";
    } else if (verb == "autopilot") {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) return "autopilot on or autopilot off";
    } else if (verb == "screenshot") {
        if (words.size() != 1) return "screenshot FILE";
    } else if (verb == "expect") {
        if (words.empty()) return "expect log TEXT, expect pref KEY VALUE, expect scene NAME or expect focus NAME";
        const std::string& what = words[0];
        if (what == "log" && words.size() >= 2) return "";
        // The value may be several words but not none, so a script cannot expect an empty stored
        // text.
        if (what == "pref" && words.size() >= 3) return "";
        if ((what == "scene" || what == "focus") && words.size() == 2) return "";
        return "expect log TEXT, expect pref KEY VALUE, expect scene NAME or expect focus NAME";
    } else {
        return "a line that starts with wait, press, buttons, key, hold, load, focus, submit, autopilot, screenshot, expect or quit";
    }
    return "";
}

/// The text after the first `skip` words of `s`, as written (inner spaces kept).
std::string After(const std::string& s, int skip) {
    // Steps over one word in each round: skipping 2 words of "pref name Big  Rex" leaves "Big
    // Rex" with both inner spaces. With nothing after the skipped words the result is empty.
    size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = s.find_first_not_of(space, pos);
        pos = s.find_first_of(space, pos);
        if (pos == std::string::npos) return "";
    }
    return Trim(s.substr(pos));
}

// Whole numbers are turned into decimal text, so a script compares both kinds of entry in the same
// way.
std::string StoredValue(const std::string& key) {
    for (const Prefs::Entry& e : Prefs::All())
        if (e.key == key) return e.isInt ? std::to_string(e.intValue) : e.textValue;
    return "(no such key)";
}

}  // namespace

bool ScriptPlayer::ReadFile(const std::string& path, std::string& text, std::string& error) {
    // A FIFO would hang the start, a folder would read as an empty script that passes.
    std::string problem;
    std::optional<std::string> bytes = ReadRegularFile(path, maxScriptSize, problem);
    if (!bytes) {
        error = path + ": the script " + problem;
        return false;
    }
    text = std::move(*bytes);
    return true;
}

std::optional<ScriptPlayer> ScriptPlayer::FromText(const std::string& name, const std::string& text,
                                                   std::string& error) {
    ScriptPlayer player;
    player.name_ = name;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the file.
        ++number;
        std::string content = Trim(StripComment(raw));
        if (content.empty()) continue;
        std::vector<std::string> words = Split(content);
        std::string verb = words.front();
        words.erase(words.begin());
        if (std::string need = Check(verb, words); !need.empty()) {
            error = Str(name, ":", number, ": expected ", need, ", seen \"", content, "\"");
            return std::nullopt;
        }
        // `rest` keeps the arguments as written, for names and texts in which spaces matter.
        player.lines_.push_back({number, verb, words, After(content, 1)});
    }
    return player;
}

// Setting `failure_` also makes later calls of BeforeFrame return Failed at once.
ScriptPlayer::Status ScriptPlayer::Fail(const Line& line, const std::string& expected, const std::string& seen) {
    failure_ = Str(name_, ":", line.number, ": expected ", expected, ", seen ", seen);
    return Status::Failed;
}

ScriptPlayer::Status ScriptPlayer::BeforeFrame(std::ostream& out) {
    if (!failure_.empty()) return Status::Failed;
    // The release gets a frame to itself, so the game has dealt with it before the next line runs.
    if (releasePending_) {
        UiRobot::Release();
        releasePending_ = false;
        return Status::Running;
    }
    // A tap leaves `waitUntil_` negative and comes up on the next call. A held key whose time is
    // not over falls through to the timed wait further down, which keeps the script still
    // meanwhile.
    if (keyPending_ >= 0 && (waitUntil_ < 0 || Time::time + 1.0 / 120 >= waitUntil_)) {
        // A held key comes up when its time is over, a tapped one on the next frame.
        waitUntil_ = -1;
        Input::QueueKey(static_cast<KeyCode>(keyPending_), false);
        keyPending_ = -1;
        return Status::Running;
    }
    // Stands before the timed wait because both use `waitUntil_`: there, a log line that never
    // came would end the wait quietly instead of failing the script.
    if (!waitForLog_.empty()) {
        if (!Log::Contains(waitForLog_)) {
            if (Time::unscaledTime < waitUntil_) {
                // A headless run's frames would race through the wait before the downloads and
                // services it waits for have had a moment: each frame of it gives them 1 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return Status::Running;
            }
            // `next_` has already moved past the wait line, hence the step back.
            return Fail(lines_[next_ - 1], Str("a log line containing \"", waitForLog_, "\" within ", logWaitLimit, " s"), "none");
        }
        waitForLog_.clear();
        // Left set, this deadline would be taken for a timed wait just below.
        waitUntil_ = -1;
    }
    if (padPending_ >= 0) {
        Input::QueueGamepadButton(static_cast<GamepadButton>(padPending_), false);
        padPending_ = -1;
        return Status::Running;
    }
    // With `wait 0.5` begun at 0, frame 29 (0.483 s) is still short with the slack added, and
    // frame 30 passes even if rounding left the clock a hair under 0.5.
    if (waitUntil_ >= 0) {
        // Half a frame of slack: game time advances in whole frames.
        if ((waitReal_ ? Time::unscaledTime : Time::time) + 1.0 / 120 < waitUntil_) return Status::Running;
        waitUntil_ = -1;
    }
    // Lines that need no frame, such as `expect` and `buttons`, run one after another within a
    // single call; the first that needs one ends it.
    while (next_ < lines_.size()) {
        Status status = Status::Running;
        bool done = Run(lines_[next_++], out, status);
        if (status != Status::Running) return status;
        if (!done) return Status::Running;
    }
    return Status::Passed;
}

// Returns true when the next line may run in the same frame, false when a frame must pass first. A
// failure or `quit` is told through `status`, which BeforeFrame looks at before this result.
bool ScriptPlayer::Run(const Line& line, std::ostream& out, Status& status) {
    const auto& w = line.words;
    if (line.verb == "wait") {
        if (w[0] == "log") {
            // Real time, so it also ends while an ad holds the game's clock.
            waitForLog_ = After(line.rest, 1);
            waitUntil_ = Time::unscaledTime + logWaitLimit;
            return false;
        }
        double s = 0;
        // The result can be ignored, as Check has already parsed the same word.
        ParseSeconds(w.back(), s);
        // Real time goes on while the game's clock is held (an ad on screen).
        waitReal_ = w.size() == 2;
        waitUntil_ = (waitReal_ ? Time::unscaledTime : Time::time) + s;
        return false;
    }
    if (line.verb == "press") {
        // Searches for the whole rest of the line, so a button's name may contain spaces.
        Button* button = UiRobot::Find(line.rest);
        if (!button) {
            std::string names;
            // The failure lists the buttons that could have been pressed, which shows a misspelt
            // name at once.
            for (Button* b : UiRobot::ActiveButtons()) names += (names.empty() ? "" : ", ") + b->gameObject->name;
            status = Fail(line, Str("an active, interactable button \"", line.rest, "\""),
                          names.empty() ? std::string("no buttons") : "buttons " + names);
            return true;
        }
        UiRobot::Press(*button);
        releasePending_ = true;
        return false;
    }
    if (line.verb == "buttons") {
        out << "buttons:";
        for (Button* b : UiRobot::ActiveButtons()) out << ' ' << b->gameObject->name;
        out << '\n';
        return true;
    }
    if (line.verb == "key") {
        KeyCode key = KeyCodeFromName(w[0]);
        Input::QueueKey(key, true);
        keyPending_ = static_cast<int>(key);
        return false;
    }
    if (line.verb == "load") {
        // A development page reached from the running game, the session controller still there.
        if (SceneManager::BuildIndexOf(w[0]) < 0) {
            status = Fail(line, Str("a scene named \"", w[0], "\""), "none");
            return true;
        }
        // Ending the frame here keeps the following line from running in the same call as the
        // request.
        SceneManager::LoadScene(w[0]);
        return false;
    }
    if (line.verb == "hold") {
        KeyCode key = KeyCodeFromName(w[0]);
        double s = 0;
        ParseSeconds(w[1], s);
        Input::QueueKey(key, true);
        keyPending_ = static_cast<int>(key);
        // An earlier `wait real` may have left this true, and the release of the key is measured
        // on game time.
        waitReal_ = false;
        waitUntil_ = Time::time + s;
        return false;
    }
    if (line.verb == "focus" || line.verb == "submit") {
        // Through the gamepad, as a controller player moves and presses.
        if (!EventSystem::Instance().Focus().Focused()) {
            status = Fail(line, "a focused button on the showing page", "none");
            return true;
        }
        // Check let through only directions FocusButton knows, so the optional holds a value.
        GamepadButton button = line.verb == "submit" ? GamepadButton::A : *FocusButton(w[0]);
        Input::QueueGamepadButton(button, true);
        padPending_ = static_cast<int>(button);
        return false;
    }
    if (line.verb == "screenshot") {
        // Taken from the next frame drawn; a headless run has no pixels to give.
        if (!WindowedLoop::RequestScreenshot(w[0])) {
            status = Fail(line, "the game window for a screenshot (run the script with --window)", "a headless run");
            return true;
        }
        // The next line waits a frame, since the picture is yet to be drawn.
        return false;
    }
    if (line.verb == "autopilot") {
        // The truck's own autopilot takes the wheel from the player, or hands it back.
        GameObject* truck = GameObject::Find("PlayerCar");
        auto* pilot = truck ? truck->GetComponent<vehicle::Autopilot>() : nullptr;
        // An autopilot without a road counts as a failure, even for `autopilot off`.
        if (!pilot || pilot->Path().Empty()) {
            status = Fail(line, "a truck \"PlayerCar\" with an autopilot and a road to follow",
                          !truck ? "no truck" : !pilot ? "a truck without one" : "an autopilot without a road");
            return true;
        }
        pilot->SetEnabled(w[0] == "on");
        return true;
    }
    if (line.verb == "quit") {
        // Ends the script as passed, whatever lines follow.
        status = Status::Passed;
        return true;
    }
    // expect
    if (w[0] == "log") {
        std::string text = After(line.rest, 1);
        if (!Log::Contains(text)) status = Fail(line, Str("a log line containing \"", text, "\""), "none");
    } else if (w[0] == "pref") {
        // Skips "pref" and the key, so the rest is compared with its inner spaces intact.
        std::string value = After(line.rest, 2);
        std::string seen = StoredValue(w[1]);
        if (seen != value) status = Fail(line, Str("pref ", w[1], " = ", value), seen);
    } else if (w[0] == "focus") {
        if (FocusedName() != w[1]) status = Fail(line, Str("focus on ", w[1]), FocusedName());
    } else {
        // Check leaves `scene` as the last possibility here.
        Scene* scene = SceneManager::GetActiveScene();
        std::string seen = scene ? scene->name() : "(no scene)";
        if (seen != w[1]) status = Fail(line, Str("scene ", w[1]), seen);
    }
    return true;
}

}  // namespace app
