/*
 * Builds the driving aids of a level: a progress strip, a direction arrow, a drag wheel and the
 * objects that time a run and replay its ghost. One LevelGuide owns the references to strip and
 * arrow, and one RunRecorder serves both as the ghost's clock and as the writer of the time rows.
 * The entry point makes the guide first, because the arrow's pictures are stored in it. The wheel
 * needs the driving controls, and the time rows need the complete page; each is left out when its
 * owner is missing.
 */
#include "game/scenes/LevelAidsBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/aids/DefaultView.h"
#include "game/aids/GhostReplay.h"
#include "game/aids/LevelGuide.h"
#include "game/aids/RunRecorder.h"
#include "game/menus/MenuArt.h"
#include "game/level/GameManager.h"
#include "game/scenes/UiKit.h"
#include "vehicle/TouchDriveControls.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;

const Vec4 gold{0.98f, 0.72f, 0.16f, 1};
const Vec4 sky{0.2f, 0.62f, 1, 1};
const Vec4 glass{0.05f, 0.06f, 0.1f, 0.7f};

// Turns touches off for the picture, so decoration laid over the driving screen does not swallow a
// press. A picture that must be dragged, such as the wheel's face, has to turn them on again. The
// texture may be null when it is chosen later, as for the arrow.
Image* Picture(Transform* parent, const std::string& name, std::shared_ptr<Texture> picture, Vec2 anchor, Vec2 position,
               Vec2 size, Vec4 tint = {1, 1, 1, 1}) {
    Image* image = ui::MakePanel(parent, name, anchor, position, size, tint);
    image->sprite = std::move(picture);
    image->raycastTarget = false;
    return image;
}

/// Under the level timer: start, the checkpoints, the finish flag; the truck's marker rides on it.
LevelGuide* BuildStrip(Scene& scene) {
    GameObject* canvas = ui::MakeCanvas(scene, "GuideCanvas", 1);
    auto* guide = canvas->AddComponent<LevelGuide>();
    constexpr float width = 520;
    // The strip is 600 units wide around a track of 520, which leaves 40 at each end for the
    // finish flag and the marker to overhang.
    Image* back = Picture(canvas->transform, "ProgressStrip", MenuArt::Panel(600, 44, 22, glass, glass, {1, 1, 1, 0.25f}), top,
                          {-40, -118}, {width + 80, 40});
    Image* track = Picture(back->transform, "Track", MenuArt::Panel(520, 10, 5, {1, 1, 1, 0.55f}, {1, 1, 1, 0.4f}, {0, 0, 0, 0}),
                           centre, {0, 0}, {width, 10});
    guide->track = track->GetComponent<RectTransform>();
    Picture(track->transform, "Start", MenuArt::Panel(8, 24, 3, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 0}), left, {0, 0},
            {6, 22});
    Picture(track->transform, "FinishFlag", MenuArt::IconPicture(MenuArt::Icon::Check, 64), right, {0, 0}, {30, 30});
    Image* mark = Picture(track->transform, "CheckpointMark", MenuArt::Panel(12, 26, 4, sky, sky, {1, 1, 1, 1}), left, {0, 0},
                          {12, 24});
    guide->checkpointMark = mark->gameObject;
    // Anchored to the track's left end, so a horizontal offset of 0 is the start and 520 the
    // finish flag. The checkpoint mark uses the same anchor, and one scale fits both.
    Image* marker = Picture(track->transform, "TruckMarker", MenuArt::Panel(32, 32, 16, gold, {0.9f, 0.55f, 0.1f, 1}, {1, 1, 1, 1}),
                            left, {0, 0}, {26, 26});
    guide->marker = marker->GetComponent<RectTransform>();
    // The box is 140 wide and centred 70 past the strip's right end, so it begins exactly where
    // the strip stops; left alignment keeps the number beside the strip whatever its length.
    Text* distance = ui::MakeText(back->transform, "DistanceText", "", 26, right, {70, 0}, {140, 40});
    distance->bold = true;
    distance->alignment = TextAnchor::MiddleLeft;
    guide->distanceText = distance;
    return guide;
}

/// A gold arrow pointing up, turned clockwise by `turn` radians, with a dark rim.
std::shared_ptr<Texture> ArrowPicture(float turn) {
    constexpr int size = 96;
    Bitmap image(size, size);
    float c = std::cos(turn), s = std::sin(turn);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Into the arrow's own frame: v along it (tip at v = 1), u across; y grows downwards.
            float x = (px + 0.5f) / size * 2 - 1, y = 1 - (py + 0.5f) / size * 2;
            // Rotates the pixel into the arrow's frame. For a quarter turn c is 0 and s is 1, so v
            // equals x and the tip points to the right.
            float u = x * c - y * s, v = x * s + y * c;
            // Both shapes are measured as distance inside, positive within. The head runs from v =
            // -0.05 to its point at 0.9; the shaft runs from -0.75 to 0.1, so the two overlap and
            // the larger value joins them without a seam.
            float head = std::min(v + 0.05f, (0.9f - v) * 0.9f - std::abs(u));
            float shaft = std::min({v + 0.75f, 0.1f - v, 0.2f - std::abs(u)});
            float inside = std::max(head, shaft);
            // The factor 40 makes an edge about one pixel soft. The rim is the same shape grown by
            // 0.08: at inside = -0.05 the fill is 0 and the rim 1, which gives the dark border.
            float fill = Math::Clamp01(inside * 40 + 0.5f), rim = Math::Clamp01((inside + 0.08f) * 40 + 0.5f);
            Vec4 colour = glm::mix(Vec4(0.1f, 0.07f, 0.02f, rim), Vec4(1, 0.78f, 0.15f, 1), fill);
            image.Set(px, py, colour);
        }
    auto texture = std::make_shared<Texture>(std::move(image));
    // Without clamping, linear filtering at the border would blend in pixels from the opposite
    // side.
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

Image* BuildArrow(Scene& scene, LevelGuide* guide) {
    GameObject* canvas = ui::MakeCanvas(scene, "GuideArrowCanvas", 2);
    Image* arrow = Picture(canvas->transform, "GuideArrow", nullptr, bottomLeft, {0, 0}, {84, 84});
    constexpr int turns = 16;
    // Sixteen pictures lie 22.5 degrees apart, so index 0 points up, 4 right, 8 down and 12 left.
    // Code that picks one by direction depends on this order and on the vector's length.
    for (int i = 0; i < turns; ++i) guide->arrowPictures.push_back(ArrowPicture(2 * Math::Pi * i / turns));
    arrow->sprite = guide->arrowPictures.front();
    arrow->gameObject->SetActive(false);
    return arrow;
}

/// The drag wheel, where the steering buttons are; the driving controls show it for its scheme.
void BuildWheel(vehicle::TouchDriveControls& drive) {
    GameObject* panel = drive.panel.Get();
    // The wheel is a child of the controls' panel, so the driving screen must have set that panel
    // first; without it there is no wheel.
    if (!panel) return;
    Image* face = Picture(panel->transform, "SteeringWheel", MenuArt::Panel(300, 150, 75, glass, glass, {1, 1, 1, 0.5f}), bottomLeft,
                          {200, 110}, {300, 150});
    face->raycastTarget = true;
    auto* wheel = face->gameObject->AddComponent<vehicle::SteeringWheel>();
    Image* knob = Picture(face->transform, "Knob", MenuArt::Panel(110, 110, 55, gold, {0.9f, 0.55f, 0.1f, 1}, {1, 1, 1, 1}), centre,
                          {0, 0}, {110, 110});
    wheel->knob = knob->GetComponent<RectTransform>();
    ui::MakeText(face->transform, "Hint", "< drag >", 22, bottom, {0, 16}, {280, 30});
    drive.wheel = wheel;
    // The face covers x 50 to 350, nearly the same ground as the two steering buttons, so it
    // starts hidden and must not be shown together with them.
    face->gameObject->SetActive(false);
}

}  // namespace

void BuildLevelAids(Scene& scene, GameManager* level, Transform* completePanel) {
    LevelGuide* guide = BuildStrip(scene);
    guide->arrow = BuildArrow(scene, guide);

    GameObject* records = scene.CreateObject("RunRecords");
    auto* recorder = records->AddComponent<RunRecorder>();
    // The ghost takes its time from the recorder, so both follow one run clock.
    records->AddComponent<GhostReplay>()->clock = recorder;
    records->AddComponent<DefaultView>();
    if (level && level->DriveControls) BuildWheel(*level->DriveControls);

    // Everything below only fills the complete page. Without a panel the recorder still exists,
    // but it is given no texts and no badge.
    if (!completePanel) return;
    // The top left corner, across the stars from the medal: the run's time, the best, the news.
    recorder->TimeText = ui::MakeText(completePanel, "RunTimeText", "", 28, topLeft, {125, -104}, {210, 36});
    recorder->TimeText->bold = true;
    recorder->BestText = ui::MakeText(completePanel, "BestTimeText", "", 24, topLeft, {125, -138}, {210, 32});
    recorder->BestText->color = gold;
    Image* badge = ui::MakePanel(completePanel, "NewBestBadge", topLeft, {125, -176}, {170, 42}, {1, 1, 1, 1});
    badge->sprite = MenuArt::Panel(170, 46, 14, {0.95f, 0.3f, 0.22f, 1}, {0.75f, 0.16f, 0.12f, 1}, {1, 1, 1, 0.9f});
    badge->raycastTarget = false;
    ui::MakeText(badge->transform, "NewBestText", "New best!", 26, centre, {0, 0}, {166, 44})->bold = true;
    recorder->NewBestBadge = badge->gameObject;
    // Hidden after its text is attached; the recorder holds the reference through which it can be
    // shown.
    badge->gameObject->SetActive(false);
}

}  // namespace game
