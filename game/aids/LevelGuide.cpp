/*
 * Measures the truck's place along the road and shows it as a strip with checkpoint marks, a
 * distance text and an arrow to the next target. Update first retries FindLevel until a road is
 * found, then refreshes truckAt_, from which both the strip and the arrow are worked out. While no
 * truck is found, the strip keeps the last distance and the arrow is hidden.
 */
#include "game/aids/LevelGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/content/RoadPath.h"

using engine::GameObject;
using engine::Vec3;

namespace game {

namespace {
/// m past a checkpoint before the arrow turns to the next one: the gate is crossed, not reached.
constexpr float passedMargin = 3;
}

std::string LevelGuide::FormatDistance(float metres) {
    return std::to_string(static_cast<long>(std::lround(std::max(0.0f, metres)))) + " m";
}

// Relies on checkpoints_ being sorted: the first one far enough ahead is then also the nearest.
float LevelGuide::NextTarget() const {
    for (float c : checkpoints_)
        if (c > truckAt_ + passedMargin) return c;
    return road_.Finish();
}

// Looks for the road on the parent of the object tagged "StartPos". Returns false while that
// object, its parent or a path of at least two points is absent; Update then asks again next
// frame.
bool LevelGuide::FindLevel() {
    GameObject* start = GameObject::FindWithTag("StartPos");
    engine::Transform* root = start ? start->transform->Parent() : nullptr;
    auto* path = root ? root->gameObject->GetComponent<RoadPath>() : nullptr;
    if (!path || path->points.size() < 2) return false;
    road_ = RoadProgress(*path);
    checkpoints_.clear();
    for (GameObject* gate : GameObject::FindGameObjectsWithTag("Checkpoint"))
        checkpoints_.push_back(road_.Locate(gate->transform->Position()));
    // Sorted before the marks are made, so marks_[i] belongs to checkpoints_[i]; PlaceStrip
    // depends on that pairing.
    std::sort(checkpoints_.begin(), checkpoints_.end());

    // One mark on the strip per checkpoint, copied from the template mark.
    if (checkpointMark && track) {
        for (float c : checkpoints_) {
            GameObject* mark = engine::GameObject::Create("CheckpointMark", track->transform);
            auto* rt = mark->AddComponent<engine::RectTransform>();
            auto* templateRect = checkpointMark->GetComponent<engine::RectTransform>();
            rt->sizeDelta = templateRect ? templateRect->sizeDelta : engine::Vec2(14, 26);
            float f = road_.Fraction(c);
            // Both anchors sit at the checkpoint's fraction of the track, so no width in pixels is
            // needed here.
            rt->anchorMin = rt->anchorMax = {f, 0.5f};
            auto* image = mark->AddComponent<engine::Image>();
            if (auto* look = checkpointMark->GetComponent<engine::Image>()) {
                image->sprite = look->sprite;
                image->color = look->color;
            }
            image->raycastTarget = false;
            marks_.push_back(mark);
        }
        checkpointMark->SetActive(false);
    }
    return true;
}

void LevelGuide::Update() {
    if (road_.Empty() && !FindLevel()) return;
    GameObject* truck = truck_.Get();
    if (truck) {
        Vec3 p = truck->transform->Position();
        // Tracked near its last place, except on the first sight and after a long jump (a continue
        // puts the truck back at a checkpoint).
        float near = road_.Track(p, truckAt_);
        if (!tracked_ || glm::length(road_.PointAt(near) - p) > 25) near = road_.Locate(p);
        truckAt_ = near;
        tracked_ = true;
    }
    PlaceStrip();
    if (engine::Image* a = arrow.Get()) {
        if (truck) PointArrow(*truck);
        else if (a->gameObject->activeSelf()) a->gameObject->SetActive(false);
    }
}

void LevelGuide::PlaceStrip() {
    if (auto* m = marker.Get()) {
        float f = road_.Fraction(truckAt_);
        m->anchorMin = m->anchorMax = {f, 0.5f};
    }
    for (size_t i = 0; i < marks_.size() && i < checkpoints_.size(); ++i)
        if (GameObject* mark = marks_[i].Get())
            if (auto* image = mark->GetComponent<engine::Image>())
                image->color.a = checkpoints_[i] <= truckAt_ + passedMargin ? 0.45f : 1.0f;  // passed ones fade
    if (distanceText) distanceText->text = FormatDistance(DistanceToFinish());
}

// Turns the direction into a share of a full circle and rounds to the nearest picture. With 8
// pictures, (1, 0) is a quarter turn and gives picture 2; 350 degrees rounds to 8, which the
// remainder brings back to 0.
size_t LevelGuide::PictureFor(engine::Vec2 d, size_t pictures) {
    if (pictures == 0) return 0;
    // Clockwise from straight up, as the pictures are turned.
    float turn = std::atan2(d.x, d.y);
    // atan2 gives negative angles for the left half; a full turn added makes them run on
    // clockwise.
    if (turn < 0) turn += 2 * engine::Math::Pi;
    return static_cast<size_t>(std::lround(turn / (2 * engine::Math::Pi) * static_cast<float>(pictures))) % pictures;
}

// Decides first whether the arrow shows, then turns and places it. Update calls this only when
// `arrow` is set, so it is not checked again.
void LevelGuide::PointArrow(GameObject& truck) {
    engine::Image* a = arrow.Get();
    engine::Camera* camera = engine::Camera::Main();
    Vec3 target = road_.PointAt(NextTarget()) + Vec3(0, 2, 0);
    // Without a camera the zero depth counts as out of view, but `show` below also needs a camera,
    // so the code after its return can use the pointer.
    Vec3 s = camera ? camera->WorldToScreenPoint(target) : Vec3(0);
    bool inView = s.z > 0 && s.z < viewRange && s.x >= 0 && s.y >= 0 && s.x <= engine::Screen::width &&
                  s.y <= engine::Screen::height;
    // Hidden for the last half metre too, where the finish gives no useful direction.
    bool show = camera && !inView && road_.ToFinish(truckAt_) > 0.5f;
    if (a->gameObject->activeSelf() != show) a->gameObject->SetActive(show);
    if (!show) return;
    Vec3 over = camera->WorldToScreenPoint(truck.transform->Position() + Vec3(0, arrowHeight, 0));
    // With the truck's point behind the camera there is no place on screen, so the arrow keeps its
    // last one.
    if (over.z <= 0) return;
    // Towards the target as seen on the screen; one behind the camera shows mirrored, so its way
    // is turned back round.
    engine::Vec2 way = engine::Vec2(s) - engine::Vec2(over);
    if (s.z <= 0) way = -way;
    // Less than a pixel apart, the two points give no steady direction.
    if (glm::length(way) < 1) return;
    if (!arrowPictures.empty()) a->sprite = arrowPictures[PictureFor(way, arrowPictures.size())];
    if (auto* rt = a->GetComponent<engine::RectTransform>()) {
        engine::Canvas* canvas = rt->GetCanvas();
        // Screen pixels become canvas units: 960 pixels at a scale of 2 are 480 units from the
        // canvas corner the anchors name.
        float k = canvas ? canvas->ScaleFactor() : 1;
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->SetAnchoredPosition(engine::Vec2(over) / k);
    }
}

}  // namespace game
