// Guidance in a level: the progress strip along the top of the driving screen (the truck between
// start and finish, the checkpoints marked, the metres left to the finish) and an arrow on the
// screen just over the truck that points towards the next checkpoint, or the finish, while that
// is out of view. It finds the level's road and checkpoints once the level has spawned them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/aids/RoadProgress.h"
#include "game/level/PlayerCarLookup.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Texture;
class Text;
}  // namespace engine

namespace game {

class LevelGuide : public engine::Component {
public:
    // The strip (scene values): its track, the truck's marker on it, the distance text, and a
    // template mark that is copied for every checkpoint.
    engine::Ref<engine::RectTransform> track;
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::GameObject> checkpointMark;
    /// The arrow over the truck (an image on a canvas) and its pictures, pointing up and then
    /// turned clockwise in equal steps.
    engine::Ref<engine::Image> arrow;
    std::vector<std::shared_ptr<engine::Texture>> arrowPictures;
    float arrowHeight = 4;  ///< m over the truck's root where the arrow shows
    /// m beyond which a target counts as out of view even on screen: too small to find, or in the fog.
    float viewRange = 120;

    void Update() override;

    bool Ready() const { return !road_.Empty(); }
    float TruckDistance() const { return truckAt_; }  ///< m along the road
    float DistanceToFinish() const { return road_.ToFinish(truckAt_); }
    /// m along the road of each checkpoint, in driving order.
    const std::vector<float>& Checkpoints() const { return checkpoints_; }
    /// m along the road of what the arrow points at: the next checkpoint ahead, else the finish.
    float NextTarget() const;
    /// Which of `pictures` points along a screen direction (x right, y up).
    static size_t PictureFor(engine::Vec2 direction, size_t pictures);
    /// "1250 m" (whole metres).
    static std::string FormatDistance(float metres);

private:
    bool FindLevel();
    void PlaceStrip();
    void PointArrow(engine::GameObject& truck);

    PlayerCarLookup truck_;
    RoadProgress road_;
    std::vector<float> checkpoints_;
    std::vector<engine::Ref<engine::GameObject>> marks_;
    float truckAt_ = 0;
    bool tracked_ = false;
};

}  // namespace game
