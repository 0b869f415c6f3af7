// The touch camera: a finger that comes down on the TouchRegion turns the rig; its movement in
// pixels becomes a yaw step and a pitch step that shrink by a fixed factor each frame, so the rig
// coasts after the finger stops. Pitch stays within [yMinLimit, yMaxLimit], roll is always 0, and the
// rig glides back to its parent's origin. Its steps are per frame: the coasting follows the frame rate.
//
// Frame order: the event system delivers the region's press in BeginFrame, before Update, and the
// rig works in Update, so a touch that begins on the region is claimed in its first frame.
#pragma once
#include "engine/core/Component.h"

namespace game {

class CameraTouchMovementControl : public engine::Component {
public:
    float response = 0.1f;   ///< degrees of turn per pixel of finger movement
    float yMinLimit = 10;    ///< degrees
    float yMaxLimit = 80;    ///< degrees
    bool LevelFailRoateCam = false;  ///< while set, the rig turns by itself every frame

    float xDiff = 0, yDiff = 0;      ///< px the claimed finger moved since the last frame
    float xOffset = 0, yOffset = 0;  ///< degrees per application
    engine::Vec3 eulerAngle{0};
    engine::Vec3 rotationRef{0};     ///< last screen position of the claimed finger, depth 0
    int rotationFingerId = -1;
    bool StoreFingerID = true;       ///< no finger claimed
    engine::Vec3 targetPos{0};       ///< resting local position
    float f_PosLerpSpeed = 2;        ///< fraction per second of the glide back

    static inline engine::Ref<CameraTouchMovementControl> Instance;

    /// Layers drawn only up to cullDistance by the main camera.
    static constexpr int culledLayers[] = {13, 19, 28};
    static constexpr float cullDistance = 50;  ///< m

    void Awake() override;
    void Update() override;

    /// The self-turn step; the first thing of every frame.
    void LevelFailCam();

private:
    void ApplyRotation();
    void UpdateOffsets();
};

}  // namespace game
