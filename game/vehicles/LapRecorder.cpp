/*
 * Each physics step moves the tracker, adds to the lap's time and top speed and marks lost pieces.
 * When the distance travelled reaches the next whole number of path lengths, Finish stores and
 * reports the lap; Finish or the time limit may then call End, which asks the engine to quit.
 * LateUpdate only shows the state on screen. Nothing is recorded without a truck and a path, or
 * after the end.
 */
#include "game/vehicles/LapRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "vehicle/CargoBay.h"
#include "vehicle/TruckController.h"

namespace game {

void LapRecorder::SetPath(vehicle::DrivePath path) {
    // The tracker works on the member by pointer, so the path has to be stored there first; the
    // argument is gone after the call.
    path_ = std::move(path);
    tracker_.SetPath(&path_);
}

std::string LapRecorder::Line(const LapResult& r) {
    char text[128];
    std::snprintf(text, sizeof text, "lap %d  time %.2f s  top speed %.1f km/h  cargo aboard: %s", r.lap, r.time,
                  r.topSpeed * 3.6, r.cargoAboard ? "yes" : "no");
    return text;
}

// With no flags, as before the first step or without cargo, the answer is yes.
bool LapRecorder::CargoAboard() const {
    return std::none_of(lost_.begin(), lost_.end(), [](bool lost) { return lost; });
}

void LapRecorder::FixedUpdate() {
    engine::GameObject* t = truck.Get();
    if (!t || ended_ || path_.Empty()) return;
    tracker_.Update(t->transform->Position());
    lapTime_ += engine::Time::fixedDeltaTime;
    if (!body_) body_ = t->GetComponent<engine::Rigidbody>();
    if (const auto* body = body_.Get()) lapTop_ = std::max(lapTop_, glm::length(body->velocity()));

    // New entries start as not lost, and old flags stay. They are not cleared between laps either,
    // so a piece lost on lap 1 makes the later laps read "no" as well.
    lost_.resize(cargo.size(), false);
    const vehicle::CargoBay* b = bay.Get();
    for (size_t i = 0; i < cargo.size(); ++i) {
        const engine::GameObject* piece = cargo[i].Get();
        // A piece that no longer exists, or a missing bay, counts as lost too.
        if (!piece || !b || !b->Holds(piece->transform->Position())) lost_[i] = true;
    }

    const int done = static_cast<int>(results_.size());
    // Laps are told by total distance: on a 500 m loop with two laps done, the third ends at 1500
    // m.
    if (tracker_.Travelled() >= static_cast<float>(done + 1) * path_.Length()) {
        Finish({done + 1, lapTime_, lapTop_, CargoAboard()});
        lapTime_ = 0;
        lapTop_ = 0;
    } else if (lapTime_ > lapTimeLimit) {
        End(1, engine::Str("lap ", done + 1, "  not finished after ", lapTimeLimit, " s"));
    }
}

void LapRecorder::Finish(const LapResult& result) {
    results_.push_back(result);
    const std::string line = Line(result);
    if (out) *out << line << std::endl;
    else engine::Log::Info(line);
    if (laps > 0 && static_cast<int>(results_.size()) >= laps) {
        const bool allAboard = std::all_of(results_.begin(), results_.end(), [](const LapResult& r) { return r.cargoAboard; });
        End(allAboard ? 0 : 1, "");
    }
}

void LapRecorder::End(int status, const std::string& line) {
    // Quitting is only requested below, so this flag keeps further steps from adding laps.
    ended_ = true;
    if (!line.empty()) {
        if (out) *out << line << std::endl;
        else engine::Log::Warning(line);
    }
    engine::Engine::RequestQuit(status);
}

void LapRecorder::LateUpdate() {
    engine::Text* text = readout.Get();
    engine::GameObject* t = truck.Get();
    if (!text || !t) return;
    if (!controller_) controller_ = t->GetComponent<vehicle::TruckController>();
    const vehicle::TruckController* controller = controller_.Get();
    const float speed = controller ? controller->Speed() : 0.0f;
    const int gear = controller ? controller->Gear() : 1;
    char line[96];
    std::snprintf(line, sizeof line, "%3.0f km/h   gear %s   lap %d   %.1f s%s", std::abs(speed) * 3.6, gear < 0 ? "R" : std::to_string(gear).c_str(),
                  static_cast<int>(results_.size()) + 1, lapTime_, CargoAboard() ? "" : "   cargo lost");
    text->text = line;
}

}  // namespace game
