#include "app/ScriptPlayer.h"

#include <chrono>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/UiRobot.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "vehicle/Autopilot.h"

using namespace engine;

namespace app {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

/// Drops a comment: '#' at the start of the line or after a space.
std::string StripComment(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    return s;
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}

/// What a line needs, or empty when it is well formed.
std::string Check(const std::string& verb, const std::vector<std::string>& words) {
    if (verb == "wait") {
        double s = 0;
        if (words.size() != 1 || !ParseSeconds(words[0], s)) return "wait SECONDS";
    } else if (verb == "press") {
        if (words.empty()) return "press NAME";
    } else if (verb == "buttons" || verb == "quit") {
        if (!words.empty()) return verb + " without arguments";
    } else if (verb == "key") {
        if (words.size() != 1 || KeyCodeFromName(words[0]) == KeyCode::None) return "key NAME (Escape, Space, W, ...)";
    } else if (verb == "autopilot") {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) return "autopilot on or autopilot off";
    } else if (verb == "screenshot") {
        if (words.size() != 1) return "screenshot FILE";
    } else if (verb == "await") {
        if (words.size() < 2 || words[0] != "log") return "await log TEXT";
    } else if (verb == "expect") {
        if (words.empty()) return "expect log TEXT, expect pref KEY VALUE or expect scene NAME";
        const std::string& what = words[0];
        if (what == "log" && words.size() >= 2) return "";
        if (what == "pref" && words.size() >= 3) return "";
        if (what == "scene" && words.size() == 2) return "";
        return "expect log TEXT, expect pref KEY VALUE or expect scene NAME";
    } else {
        return "a line that starts with wait, press, buttons, key, autopilot, screenshot, expect, await or quit";
    }
    return "";
}

/// The text after the first `skip` words of `s`, as written (inner spaces kept).
std::string After(const std::string& s, int skip) {
    size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = s.find_first_not_of(" \t", pos);
        pos = s.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    return Trim(s.substr(pos));
}

std::string StoredValue(const std::string& key) {
    for (const Prefs::Entry& e : Prefs::All())
        if (e.key == key) return e.isInt ? std::to_string(e.intValue) : e.textValue;
    return "(no such key)";
}

}  // namespace

std::optional<ScriptPlayer> ScriptPlayer::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the script";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return FromText(path, text.str(), error);
}

std::optional<ScriptPlayer> ScriptPlayer::FromText(const std::string& name, const std::string& text,
                                                   std::string& error) {
    ScriptPlayer player;
    player.name_ = name;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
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
        player.lines_.push_back({number, verb, words, After(content, 1)});
    }
    return player;
}

ScriptPlayer::Status ScriptPlayer::Fail(const Line& line, const std::string& expected, const std::string& seen) {
    failure_ = Str(name_, ":", line.number, ": expected ", expected, ", seen ", seen);
    return Status::Failed;
}

ScriptPlayer::Status ScriptPlayer::BeforeFrame(std::ostream& out) {
    if (!failure_.empty()) return Status::Failed;
    if (releasePending_) {
        UiRobot::Release();
        releasePending_ = false;
        return Status::Running;
    }
    if (keyPending_ >= 0) {
        Input::QueueKey(static_cast<KeyCode>(keyPending_), false);
        keyPending_ = -1;
        return Status::Running;
    }
    if (awaiting_) {
        // Frames go on until the line is logged: outside work (downloads, services) takes real time.
        const Line& line = lines_[next_ - 1];
        if (!Log::Contains(After(line.rest, 1))) {
            if (std::chrono::steady_clock::now() < awaitDeadline_) return Status::Running;
            return Fail(line, Str("log ", After(line.rest, 1), " within ", awaitSeconds, " s"), "no such line");
        }
        awaiting_ = false;
    }
    if (waitUntil_ >= 0) {
        // Half a frame of slack: game time advances in whole frames.
        if (Time::time + 1.0 / 120 < waitUntil_) return Status::Running;
        waitUntil_ = -1;
    }
    while (next_ < lines_.size()) {
        Status status = Status::Running;
        bool done = Run(lines_[next_++], out, status);
        if (status != Status::Running) return status;
        if (!done) return Status::Running;
    }
    return Status::Passed;
}

bool ScriptPlayer::Run(const Line& line, std::ostream& out, Status& status) {
    const auto& w = line.words;
    if (line.verb == "wait") {
        double s = 0;
        ParseSeconds(w[0], s);
        waitUntil_ = Time::time + s;
        return false;
    }
    if (line.verb == "press") {
        Button* button = UiRobot::Find(line.rest);
        if (!button) {
            std::string names;
            for (Button* b : UiRobot::ActiveButtons()) names += (names.empty() ? "" : ", ") + b->gameObject->name;
            status = Fail(line, Str("an active, interactable button \"", line.rest, "\""),
                          names.empty() ? std::string("no buttons") : "buttons " + names);
            return true;
        }
        UiRobot::Press(*button);
        releasePending_ = true;
        return false;
    }
    if (line.verb == "await") {
        if (Log::Contains(After(line.rest, 1))) return true;
        awaiting_ = true;
        awaitDeadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(awaitSeconds);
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
    if (line.verb == "screenshot") {
        // Taken from the next frame drawn; a headless run has no pixels to give.
        if (!WindowedLoop::RequestScreenshot(w[0])) {
            status = Fail(line, "the game window for a screenshot (run the script with --window)", "a headless run");
            return true;
        }
        return false;
    }
    if (line.verb == "autopilot") {
        // The truck's own autopilot takes the wheel from the player, or hands it back.
        GameObject* truck = GameObject::Find("PlayerCar");
        auto* pilot = truck ? truck->GetComponent<vehicle::Autopilot>() : nullptr;
        if (!pilot || pilot->Path().Empty()) {
            status = Fail(line, "a truck \"PlayerCar\" with an autopilot and a road to follow",
                          !truck ? "no truck" : !pilot ? "a truck without one" : "an autopilot without a road");
            return true;
        }
        pilot->SetEnabled(w[0] == "on");
        return true;
    }
    if (line.verb == "quit") {
        status = Status::Passed;
        return true;
    }
    // expect
    if (w[0] == "log") {
        std::string text = After(line.rest, 1);
        if (!Log::Contains(text)) status = Fail(line, Str("a log line containing \"", text, "\""), "none");
    } else if (w[0] == "pref") {
        std::string value = After(line.rest, 2);
        std::string seen = StoredValue(w[1]);
        if (seen != value) status = Fail(line, Str("pref ", w[1], " = ", value), seen);
    } else {
        Scene* scene = SceneManager::GetActiveScene();
        std::string seen = scene ? scene->name() : "(no scene)";
        if (seen != w[1]) status = Fail(line, Str("scene ", w[1]), seen);
    }
    return true;
}

}  // namespace app
