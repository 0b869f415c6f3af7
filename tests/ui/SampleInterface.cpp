/*
 * Builds a small page of five widgets under one canvas and lets a test swap the picture on one of
 * them. Widgets are created in drawing order, and tests pick out the resulting items by position,
 * so adding or reordering children shifts what they read. The returned canvas is the handle that
 * the swap later searches by child name.
 */
#include "tests/ui/SampleInterface.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace uitest {

using namespace engine;

namespace {
GameObject* At(GameObject* parent, const char* name, Vec2 topLeftCentre, Vec2 size) {
    // Parented at creation, so the placement below is measured in the canvas: (300, 200) from the
    // top-left becomes (300, 520) from the bottom-left.
    GameObject* o = GameObject::Create(name, parent->transform);
    // The reference canvas is 1280x720 with y up; the sample is described from the top-left.
    o->AddComponent<RectTransform>()->Place({0, 0}, {topLeftCentre.x, 720 - topLeftCentre.y}, size);
    return o;
}
}  // namespace

GameObject* BuildSampleInterface(std::shared_ptr<Texture> sprite) {
    GameObject* canvas = GameObject::Create("SampleCanvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();

    GameObject* backdrop = GameObject::Create("Backdrop", canvas->transform);
    backdrop->AddComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};

    At(canvas, "Panel", {300, 200}, {200, 100})->AddComponent<Image>()->color = {1, 0, 0, 1};
    At(canvas, "Sprite", {640, 360}, {100, 100})->AddComponent<Image>()->sprite = std::move(sprite);

    auto* dial = At(canvas, "Dial", {1000, 500}, {120, 120})->AddComponent<Image>();
    dial->color = {1, 1, 0, 1};
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    // Origin 2 is the top.
    dial->fillOrigin = 2;
    dial->SetFillAmount(1.0f / 3);

    auto* text = At(canvas, "Title", {320, 360}, {640, 200})->AddComponent<Text>();
    text->text = "DINO";
    text->fontSize = 48;
    text->bold = true;
    text->color = {1, 1, 1, 1};
    return canvas;
}

void SetSampleSprite(GameObject* canvas, std::shared_ptr<Texture> sprite, bool preserveAspect) {
    // Looks at direct children only, and the name must match the one given in
    // BuildSampleInterface; without a match nothing changes.
    for (Transform* child : canvas->transform->Children())
        if (child->gameObject->name == "Sprite") {
            auto* image = child->gameObject->GetComponent<Image>();
            image->sprite = std::move(sprite);
            image->preserveAspect = preserveAspect;
        }
}

}  // namespace uitest
