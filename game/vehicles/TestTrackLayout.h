// The test track's road: a closed loop drawn by a few straights and arcs, its centre line sampled
// every metre, with the heights of a slope and a bump laid over it. Landmarks are distances along
// the centre line from the start line.
//
//   start -> long straight (480 m) -> hairpin (right, 14 m radius) -> short straight -> S-bend
//   -> back straight with the slope (up 5 m, along, down) and the bump (30 cm at the left edge) -> wide turn home.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game {

class TestTrackLayout {
public:
    static constexpr float width = 9;           ///< m, road surface
    static constexpr float hairpinRadius = 14;  ///< m, of the centre line
    static constexpr float slopeHeight = 5;     ///< m
    static constexpr float bumpHeight = 0.3f;   ///< m
    static constexpr float bumpLength = 6;      ///< m
    static constexpr float runOff = 8;          ///< m of open ground beyond the hairpin, up to the barrier

    /// The one test track.
    static const TestTrackLayout& Get();

    const std::vector<engine::Vec3>& CentreLine() const { return centre_; }
    float Length() const { return length_; }  ///< m round the loop

    // Landmarks, m along the centre line.
    float straightStart = 0, straightEnd = 0;
    float hairpinStart = 0, hairpinEnd = 0;
    float slopeStart = 0, slopeEnd = 0;  ///< foot of the climb, foot of the descent
    float bumpAt = 0;                    ///< top of the bump
    float start = 0;                     ///< where a truck starts, on the long straight

    engine::Vec3 PointAt(float distance) const;
    /// Facing along the road at that distance.
    engine::Quat RotationAt(float distance) const;
    /// The road: surface (submesh 0) and kerb walls along the raised stretch (submesh 1).
    engine::Mesh RoadMesh() const;
    /// Height of the centre line along the road (slope and bump), m.
    float HeightAt(float distance) const;
    /// Height of the bump at the road's left edge; it falls away to nothing at the right edge. m.
    float BumpAt(float distance) const;
    /// The raised stretch has walls, so nothing drives off its edge.
    bool WalledAt(float distance) const;

private:
    TestTrackLayout();
    void Straight(float length);
    /// Turns by `degrees` (positive to the right) on a circle of that radius.
    void Arc(float radius, float degrees);

    std::vector<engine::Vec3> centre_;
    engine::Vec3 at_{0};
    float heading_ = 0;  ///< rad from +z towards +x
    float length_ = 0;
};

}  // namespace game
