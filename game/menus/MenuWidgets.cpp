/*
 * Builds the shared pieces of the menu pages as small object trees. Each builder creates an object
 * under the given parent, gives it a RectTransform and then its graphics, and returns the part a
 * caller goes on to use. Pieces of fixed size start from Rect, while Page and Backdrop stretch
 * over their parent. Buttons and the coin badge nest further pieces, placed relative to the new
 * object and not to the page. No click handler is attached here, so that is left to whoever
 * receives the Button.
 */
#include "game/menus/MenuWidgets.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ButtonAnimation.h"

using namespace engine;

namespace game {

namespace {

GameObject* Rect(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>()->Place(anchor, position, size);
    return object;
}

// Rounds to the nearest whole pixel, one per canvas unit, and never below 1, so a zero or negative
// size still asks for a drawable picture: 63.5 gives 64, 0.2 gives 1.
int Px(float units) { return std::max(1, static_cast<int>(units + 0.5f)); }

}  // namespace

GameObject* MenuWidgets::Page(Transform* parent, const std::string& name) {
    GameObject* page = GameObject::Create(name, parent);
    page->AddComponent<RectTransform>()->Stretch();
    return page;
}

Image* MenuWidgets::Backdrop(Transform* parent, const std::string& name, float dim) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    auto* picture = object->AddComponent<Image>();
    // The size is fixed whatever the screen, so all pages share one kept picture, and the
    // stretched rectangle scales it.
    picture->sprite = MenuArt::Landscape(960, 540);
    if (dim > 0) {
        GameObject* veil = GameObject::Create("Veil", object->transform);
        veil->AddComponent<RectTransform>()->Stretch();
        auto* shade = veil->AddComponent<Image>();
        // `dim` is the veil's opacity: 0.4 lets 60% of the landscape through.
        shade->color = {0.03f, 0.05f, 0.1f, dim};
        shade->raycastTarget = false;
    }
    return picture;
}

Image* MenuWidgets::Picture(Transform* parent, const std::string& name, std::shared_ptr<Texture> picture, Vec2 anchor,
                            Vec2 position, Vec2 size, Vec4 tint) {
    auto* image = Rect(parent, name, anchor, position, size)->AddComponent<Image>();
    image->sprite = std::move(picture);
    image->color = tint;
    image->raycastTarget = false;
    return image;
}

Image* MenuWidgets::Card(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* image = Rect(parent, name, anchor, position, size)->AddComponent<Image>();
    // The picture is drawn at the card's own size, so the corner radius of 22 is not distorted by
    // scaling.
    image->sprite = MenuArt::Panel(Px(size.x), Px(size.y), 22, Palette::panelTop, Palette::panelBottom, Palette::panelBorder);
    return image;
}

Text* MenuWidgets::Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchor,
                         Vec2 position, Vec2 size, bool shadow, Vec4 colour) {
    if (shadow) {
        // The shadow falls right and down by 6% of the type size, at least 2 units: size 50 gives
        // 3, size 20 gives 2.
        float drop = std::max(2.0f, fontSize * 0.06f);
        auto* under = Rect(parent, name + "Shadow", anchor, position + Vec2(drop, -drop), size)->AddComponent<Text>();
        // The words are copied once. Changing the returned label's text later leaves the shadow
        // with the old ones, so changing texts need `shadow` off.
        under->text = text;
        under->fontSize = fontSize;
        under->bold = true;
        under->color = {0.05f, 0.06f, 0.1f, 0.6f};
    }
    auto* label = Rect(parent, name, anchor, position, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = true;
    label->color = colour;
    return label;
}

Button* MenuWidgets::BigButton(Transform* parent, const std::string& name, const std::string& label, Vec2 anchor,
                               Vec2 position, Vec2 size, Vec4 colour, std::optional<MenuArt::Icon> icon) {
    GameObject* object = Rect(parent, name, anchor, position, size);
    auto* face = object->AddComponent<Image>();
    face->sprite = MenuArt::ButtonFace(Px(size.x), Px(size.y), colour);
    auto* button = object->AddComponent<Button>();
    object->AddComponent<ButtonAnimation>();
    float textShift = 0;
    if (icon) {
        float side = size.y * 0.6f;
        textShift = side * 0.55f;
        // On a 400x100 button the icon is 60 wide with its centre at -200 + 30 + 28 = -142, which
        // leaves 28 units between it and the left edge.
        float iconX = -size.x / 2 + side * 0.5f + size.y * 0.28f;
        Picture(object->transform, "Icon", MenuArt::IconPicture(*icon, 96), {0.5f, 0.5f}, {iconX, 2}, {side, side});
    }
    // One line: a long label gets a smaller type (bold capitals run about 0.72 of their size wide).
    float room = size.x - 2 * textShift - 24;
    // Traced for 400x100 with an icon: room is 400 - 66 - 24 = 310, so 12 letters fit at 35.9 and
    // get size 35, while 4 letters would fit at 107 and are held to 42 by the height. An empty
    // label takes 44 to avoid dividing by zero.
    float fit = label.empty() ? 44.0f : room / (0.72f * static_cast<float>(label.size()));
    int fontSize = static_cast<int>(std::min({size.y * 0.42f, 44.0f, fit}));
    // Shifting the centre by textShift and narrowing by twice that keeps the box's right edge on
    // the button's: 33 + 334 / 2 = 200.
    Label(object->transform, "Label", label, fontSize, {0.5f, 0.5f}, {textShift, 2}, {size.x - 2 * textShift, size.y});
    // Large text grows the label (and its shadow) only as far as the room beside the picture allows.
    for (Text* text : object->GetComponentsInChildren<Text>(true)) text->fitSize = static_cast<int>(fit);
    return button;
}

Button* MenuWidgets::RoundButton(Transform* parent, const std::string& name, MenuArt::Icon icon, Vec2 anchor,
                                 Vec2 position, float diameter, Vec4 colour, const std::string& caption) {
    GameObject* object = Rect(parent, name, anchor, position, {diameter, diameter});
    auto* face = object->AddComponent<Image>();
    face->sprite = MenuArt::ButtonFace(Px(diameter), Px(diameter), colour);
    auto* button = object->AddComponent<Button>();
    object->AddComponent<ButtonAnimation>();
    float side = diameter * 0.58f;
    Picture(object->transform, "Icon", MenuArt::IconPicture(icon, 96), {0.5f, 0.5f}, {0, 2}, {side, side});
    // The caption hangs from the bottom edge, outside the face, covering 4 to 32 units below it,
    // so the layout must leave that space free.
    if (!caption.empty())
        Label(object->transform, "Caption", caption, 20, {0.5f, 0}, {0, -18}, {diameter + 70, 28});
    return button;
}

Text* MenuWidgets::CoinBadge(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, float width) {
    constexpr float height = 64;
    GameObject* object = Rect(parent, name, anchor, position, {width, height});
    auto* pill = object->AddComponent<Image>();
    // A radius of 32 is half the height, which makes the ends full half circles; change both
    // together.
    pill->sprite = MenuArt::Panel(Px(width), Px(height), 32, {0.07f, 0.08f, 0.12f, 0.82f}, {0.04f, 0.05f, 0.08f, 0.82f},
                                  Palette::panelBorder);
    pill->raycastTarget = false;
    // The coin is larger than the pill: it stands out 6 units at the left and 4 above and below.
    Picture(object->transform, "CoinIcon", MenuArt::IconPicture(MenuArt::Icon::Coin, 96), {0, 0.5f}, {30, 0}, {72, 72});
    // The box starts 69 units from the left edge at any width, just past the coin's end at 66, and
    // stops 21 before the right edge. `width` must exceed 90 to leave room for it. The text stays
    // empty until the caller sets it.
    auto* amount = Rect(object->transform, "Amount", {0.5f, 0.5f}, {24, 0}, {width - 90, height})->AddComponent<Text>();
    amount->fontSize = 34;
    amount->bold = true;
    amount->color = Palette::gold;
    amount->alignment = TextAnchor::MiddleCenter;
    return amount;
}

}  // namespace game
