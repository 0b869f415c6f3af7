// The ghost of a level's best run: the truck's pose ten times a second, in a small binary file in
// the data folder ("ghosts/level<N>.ghost", about 20 bytes a pose: 24 KB for two minutes). It is
// written whole to a temporary file and renamed over the old one, so a crash leaves either the
// old ghost or the new. A file cut short, too long, of another version or damaged (its checksum)
// is refused with the reason.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct GhostPose {
    engine::Vec3 position{0};    ///< m, the truck's root
    engine::Quat rotation{1, 0, 0, 0};
};

struct GhostRun {
    int level = 0;
    int truck = 0;      ///< the truck that drove it
    float seconds = 0;  ///< the run's time on the level clock
    std::vector<GhostPose> poses;  ///< one every 1 / posesPerSecond s of the level clock

    /// The pose `t` s into the run, between the two recorded around it; the last one after the end.
    GhostPose At(float t) const;
};

class GhostFile {
public:
    static constexpr int posesPerSecond = 10;
    static constexpr size_t maxPoses = posesPerSecond * 3600;  ///< an hour: more is not a run of ours

    /// The ghost of `level` in the data folder `dataDir`.
    static std::string PathFor(const std::string& dataDir, int level);
    /// False (with the reason) when it could not be written; the old file is then left as it was.
    static bool Write(const std::string& path, const GhostRun& run, std::string& error);
    /// None (with the reason) when the file is absent or cannot be trusted.
    static std::optional<GhostRun> Read(const std::string& path, std::string& error);

    static std::string Encode(const GhostRun& run);
    static std::optional<GhostRun> Decode(const std::string& bytes, std::string& error);
};

}  // namespace game
