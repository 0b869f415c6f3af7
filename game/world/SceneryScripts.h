// Small scripts that dress the level world: spinners, a timed remover, and the sky chosen by
// level number.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

/// Turns a wind turbine's rotor: 2 degrees a frame about its own z axis. Nothing but the picture
/// depends on it, so while nobody sees the frames the turns are only counted, and made one by one
/// on the first frame that is seen: the rotor then stands exactly where it would have.
class windrotate : public engine::Component {
public:
    void Update() override;

private:
    long long owed_ = 0;  ///< frames not yet turned
};

/// Turns a showcase truck slowly: -0.1 degrees a frame about its own z axis.
class RotateTruck : public engine::Component {
public:
    void Update() override;
};

/// Removes its object once `destroyTime` seconds of game time have passed.
class destroyAfter : public engine::Component {
public:
    float destroyTime = 5;  ///< s
    float timer = 0;        ///< s counted so far
    void Update() override;
};

/// Sets the scene's sky to `skyboxes[level number]` (entry 0 is never used by a level).
class skibokschange : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> skyboxes;
    void Start() override;
};

}  // namespace game
