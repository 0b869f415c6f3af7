// A roaming dinosaur: it waits until the object tagged "Dino" comes within range, then turns by
// its two switches, walks or runs along its own axis and cross-fades its clips; touching an object
// tagged "Dinos" kills it once. Its steps are per frame, so its speed of turning follows the frame rate.
#pragma once
#include "engine/core/Component.h"

namespace game {

class RoamAnim1 : public engine::Component {
public:
    engine::Ref<engine::GameObject> Animal1;  ///< the model with the clips; the object that moves
    float Animal1Speed = 0;                   ///< units per second; 5 while hunting in range
    engine::Ref<engine::GameObject> Dinos;    ///< the object tagged "Dino", found at start
    int DistanceToFind = 0;
    bool TowardsDino = false;
    bool Is_ToFixAngle = false;  ///< set: moves forward; clear: backward
    bool Is_Hunt = false;
    bool Is_Died = false;
    float DistanceBt = 0;
    float SpeedToLook = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
