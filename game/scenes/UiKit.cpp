/*
 * Builds interface objects in code. The helpers for rectangles, text and buttons create a child
 * under the given parent, give it a RectTransform, then add the widget and return it, so the
 * caller can go on to adjust it. MakeButton is put together from the others: a panel forms its
 * background and a text its caption. No state is kept between calls.
 */
#include "game/scenes/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace game::ui {

namespace {
// Adds the RectTransform at once because the callers fetch it with GetComponent and use the result
// without a null check.
GameObject* MakeRect(Transform* parent, const std::string& name) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>();
    return object;
}
}  // namespace

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* object = scene.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return object;
}

Image* MakeFullScreen(Transform* parent, const std::string& name, Vec4 color) {
    GameObject* object = MakeRect(parent, name);
    object->GetComponent<RectTransform>()->Stretch();
    auto* image = object->AddComponent<Image>();
    image->color = color;
    return image;
}

Image* MakePanel(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Vec4 color) {
    GameObject* object = MakeRect(parent, name);
    object->GetComponent<RectTransform>()->Place(anchor, position, size);
    auto* image = object->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* MakeText(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchor,
               Vec2 position, Vec2 size) {
    GameObject* object = MakeRect(parent, name);
    object->GetComponent<RectTransform>()->Place(anchor, position, size);
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = Colors::text;
    return label;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Vec4 color) {
    // The Button goes on the panel's own object, so the name passed in is the one its object
    // carries.
    Image* background = MakePanel(parent, name, anchor, position, size, color);
    auto* button = background->gameObject->AddComponent<Button>();
    Text* caption = MakeText(background->transform, "Text", label, 30, {0.5f, 0.5f}, {0, 0}, size);
    // The caption is as large as the button, so it is taken out of hit testing to let presses land
    // on the object that carries the Button.
    caption->raycastTarget = false;
    return button;
}

}  // namespace game::ui
