/*
 * Paints the menu's buttons, panels, icons and backdrop in code. Each public method builds a key
 * from its parameters and passes it to Kept with a drawing function, which runs only when the
 * picture is needed. Shapes are functions of a point that are negative inside: min joins shapes,
 * max keeps their overlap, and max with a negated shape cuts a hole. Icons are drawn around the
 * origin in a frame of about -1 to 1 with y up, while buttons and panels use pixels with y down.
 * Later fills cover earlier ones, so the order of the calls is part of each picture.
 */
#include "game/menus/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "game/menus/MenuSketch.h"

using engine::Bitmap;
using engine::Texture;
using engine::Vec2;
using engine::Vec4;

namespace game {

namespace {

using namespace sketch;

// Being local to the function, the map is built on first use, whatever the order in which other
// statics start. It shares ownership of each texture until ClearCache.
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

/// Names a picture by everything it is painted from, each value exactly (as a hexadecimal float),
/// so two different pictures never share a name, here or in the picture cache on disk.
std::string Key(const std::string& kind, std::initializer_list<float> values) {
    std::string key = "menu-art:" + kind;
    // A float widened to double needs at most about 24 characters in this format, with sign,
    // exponent and colon, so 32 are enough.
    char text[32];
    for (float v : values) {
        std::snprintf(text, sizeof text, ":%a", static_cast<double>(v));
        key += text;
    }
    return key;
}

/// Painted when first drawn, so pages that never open cost nothing.
std::shared_ptr<Texture> Kept(const std::string& key, int width, int height, std::function<Bitmap()> draw) {
    auto& cache = Cache();
    // A hit ignores the size and drawing function passed in, so the key must contain everything
    // that affects the picture.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto texture = Texture::Painted(width, height, std::move(draw), key);
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->SetFilter(engine::TextureFilter::Linear);
    cache[key] = texture;
    return texture;
}

/// The white shape of a tintable icon; empty for the ones that carry their own colours.
Shape IconShape(MenuArt::Icon icon) {
    using I = MenuArt::Icon;
    switch (icon) {
        case I::Gear:
            return [](Vec2 p) {
                float d = std::max(Circle(p, {0, 0}, 0.6f), -Circle(p, {0, 0}, 0.24f));
                for (int i = 0; i < 8; ++i) {
                    // Turning the point instead of the tooth lets one box at the top serve all
                    // eight places, 45 degrees apart. The tooth starts at 0.48, inside the disc of
                    // radius 0.6, so no gap opens between them.
                    Vec2 q = Rotate(p, i * pi / 4);
                    d = std::min(d, Box(q, {0, 0.68f}, {0.15f, 0.2f}, 0.04f));
                }
                return std::max(d, -Circle(p, {0, 0}, 0.24f));
            };
        case I::SoundOn:
        case I::SoundOff: {
            bool muted = icon == I::SoundOff;
            return [muted](Vec2 p) {
                float d = std::min(Box(p, {-0.58f, 0}, {0.16f, 0.24f}, 0.03f),
                                   Polygon(p, {{-0.45f, 0.24f}, {-0.02f, 0.62f}, {-0.02f, -0.62f}, {-0.45f, -0.24f}}));
                // The muted speaker gets a cross in place of the waves and returns before they are
                // computed.
                if (muted)
                    return std::min({d, Segment(p, {0.22f, -0.3f}, {0.78f, 0.3f}, 0.09f),
                                     Segment(p, {0.22f, 0.3f}, {0.78f, -0.3f}, 0.09f)});
                // Negative where |y| is less than x times tan(0.85), a wedge opening to the right
                // by about 49 degrees each way. At (0.36, 0) it gives -0.27 and keeps the wave; at
                // (-0.36, 0) it gives 0.27 and removes it, so only arcs in front of the speaker
                // remain.
                float wedge = std::abs(p.y) * std::cos(0.85f) - p.x * std::sin(0.85f);
                float waves = std::min(Ring(p, {0, 0}, 0.36f, 0.075f), Ring(p, {0, 0}, 0.66f, 0.075f));
                return std::min(d, std::max(waves, wedge));
            };
        }
        case I::Home:
            return [](Vec2 p) {
                float roof = Polygon(p, {{-0.85f, 0.02f}, {0, 0.8f}, {0.85f, 0.02f}});
                float body = Box(p, {0, -0.38f}, {0.56f, 0.42f});
                // The door reaches down to -0.81 and the body to -0.80, so the cut runs through
                // the lower edge and leaves no sill.
                return std::max(std::min(roof, body), -Box(p, {0, -0.55f}, {0.16f, 0.26f}));
            };
        case I::Left:
            return [](Vec2 p) {
                return std::min(Segment(p, {0.28f, 0.6f}, {-0.3f, 0}, 0.16f), Segment(p, {-0.3f, 0}, {0.28f, -0.6f}, 0.16f));
            };
        case I::Right:
            return [](Vec2 p) {
                return std::min(Segment(p, {-0.28f, 0.6f}, {0.3f, 0}, 0.16f), Segment(p, {0.3f, 0}, {-0.28f, -0.6f}, 0.16f));
            };
        case I::Star: {
            // The points are worked out once and captured by value, as the returned function
            // outlives this scope and is called for many points.
            auto points = StarPoints({0, -0.04f}, 0.86f, 0.38f);
            return [points](Vec2 p) { return Polygon(p, points) - 0.03f; };
        }
        case I::Cart:
            return [](Vec2 p) {
                float basket = Polygon(p, {{-0.62f, 0.42f}, {0.82f, 0.42f}, {0.6f, -0.22f}, {-0.46f, -0.22f}});
                float handle = Segment(p, {-0.9f, 0.62f}, {-0.62f, 0.42f}, 0.08f);
                float wheels = std::min(Circle(p, {-0.36f, -0.56f}, 0.15f), Circle(p, {0.46f, -0.56f}, 0.15f));
                return std::min({basket, handle, wheels});
            };
        case I::Gift:
            return [](Vec2 p) {
                float box = std::min(Box(p, {0, -0.34f}, {0.62f, 0.44f}, 0.04f), Box(p, {0, 0.2f}, {0.74f, 0.14f}, 0.04f));
                box = std::max(box, -Box(p, {0, -0.2f}, {0.05f, 0.7f}));  // the ribbon, as a gap
                float bow = std::min(Ring(p, {-0.24f, 0.52f}, 0.17f, 0.06f), Ring(p, {0.24f, 0.52f}, 0.17f, 0.06f));
                // The second term is negative only above y = 0.36, which keeps the loops clear of
                // the lid, whose top is at 0.34.
                return std::min(box, std::max(bow, 0.36f - p.y));
            };
        case I::Play:
            return [](Vec2 p) { return Polygon(p, {{-0.42f, 0.62f}, {0.68f, 0}, {-0.42f, -0.62f}}) - 0.06f; };
        case I::Check:
            return [](Vec2 p) {
                return std::min(Segment(p, {-0.62f, 0.02f}, {-0.16f, -0.46f}, 0.15f),
                                Segment(p, {-0.16f, -0.46f}, {0.66f, 0.52f}, 0.15f));
            };
        case I::Share:
            return [](Vec2 p) {
                float dots = std::min({Circle(p, {0.48f, 0.56f}, 0.22f), Circle(p, {-0.48f, 0}, 0.22f),
                                       Circle(p, {0.48f, -0.56f}, 0.22f)});
                float links = std::min(Segment(p, {-0.48f, 0}, {0.48f, 0.56f}, 0.07f),
                                       Segment(p, {-0.48f, 0}, {0.48f, -0.56f}, 0.07f));
                return std::min(dots, links);
            };
        case I::Trophy:
            return [](Vec2 p) {
                // The circle would reach up to 0.9; the second term slices it flat at 0.78 to form
                // the cup's rim.
                float bowl = std::max(Circle(p, {0, 0.4f}, 0.5f), p.y - 0.78f);
                // Only the parts of the rings farther than 0.3 from the middle line stay, so they
                // read as handles at the sides and do not run through the cup.
                float handles = std::max(std::min(Ring(p, {-0.46f, 0.5f}, 0.2f, 0.06f), Ring(p, {0.46f, 0.5f}, 0.2f, 0.06f)),
                                         0.3f - std::abs(p.x));
                float stem = Box(p, {0, -0.28f}, {0.09f, 0.24f});
                float base = Box(p, {0, -0.64f}, {0.4f, 0.13f}, 0.05f);
                return std::min({bowl, handles, stem, base});
            };
        case I::Podium: {
            auto star = StarPoints({0, 0.7f}, 0.26f, 0.11f);
            return [star](Vec2 p) {
                // All three blocks stand on y = -0.77 and differ in height: their tops are at
                // 0.03, 0.43 and -0.27. A block made taller needs its centre raised by the same
                // amount to stay on that line.
                return std::min({Box(p, {-0.56f, -0.37f}, {0.22f, 0.4f}, 0.03f), Box(p, {0, -0.17f}, {0.22f, 0.6f}, 0.03f),
                                 Box(p, {0.56f, -0.52f}, {0.22f, 0.25f}, 0.03f), Polygon(p, star)});
            };
        }
        case I::Games:
            return [](Vec2 p) {
                // A huge start value means far outside, so the first square replaces it.
                float d = 1e9f;
                for (float x : {-0.4f, 0.4f})
                    for (float y : {-0.4f, 0.4f}) d = std::min(d, Box(p, {x, y}, {0.3f, 0.3f}, 0.1f));
                return d;
            };
        case I::Video:
            return [](Vec2 p) {
                return std::min(Box(p, {-0.18f, 0}, {0.52f, 0.4f}, 0.1f),
                                Polygon(p, {{0.4f, 0}, {0.86f, 0.38f}, {0.86f, -0.38f}}));
            };
        case I::Pause:
            return [](Vec2 p) { return std::min(Box(p, {-0.28f, 0}, {0.15f, 0.6f}, 0.05f), Box(p, {0.28f, 0}, {0.15f, 0.6f}, 0.05f)); };
        case I::Camera:
            return [](Vec2 p) {
                float body = Box(p, {0, -0.1f}, {0.78f, 0.48f}, 0.12f);
                float hump = Box(p, {-0.2f, 0.44f}, {0.26f, 0.14f}, 0.05f);
                float lens = std::min(Ring(p, {0.05f, -0.1f}, 0.3f, 0.07f), Circle(p, {0.05f, -0.1f}, 0.13f));
                // The opening is cut from the body before the lens is joined; cutting last would
                // remove the lens as well.
                return std::min(std::max(std::min(body, hump), -Circle(p, {0.05f, -0.1f}, 0.38f)), lens);
            };
        case I::Clock:
            return [](Vec2 p) {
                float face = Ring(p, {0, 0}, 0.72f, 0.11f);
                float hands = std::min(Segment(p, {0, 0}, {0, 0.46f}, 0.08f), Segment(p, {0, 0}, {0.32f, -0.12f}, 0.08f));
                return std::min(face, hands);
            };
        case I::Flag:
            return [](Vec2 p) {
                float pole = Box(p, {-0.52f, 0}, {0.07f, 0.82f}, 0.03f);
                float cloth = Polygon(p, {{-0.46f, 0.78f}, {0.72f, 0.46f}, {-0.46f, 0.1f}});
                return std::min(pole, cloth);
            };
        case I::Medal:
            return [](Vec2 p) {
                float ribbon = std::min(Polygon(p, {{-0.5f, 0.95f}, {-0.18f, 0.95f}, {0.1f, 0.2f}, {-0.2f, 0.2f}}),
                                        Polygon(p, {{0.5f, 0.95f}, {0.18f, 0.95f}, {-0.1f, 0.2f}, {0.2f, 0.2f}}));
                auto star = StarPoints({0, -0.28f}, 0.3f, 0.13f);
                // The star is cut out of the disc, so whatever lies behind the icon shows through
                // it.
                float disc = std::max(Circle(p, {0, -0.28f}, 0.56f), -Polygon(p, star));
                return std::min(ribbon, disc);
            };
        case I::Retry:
            return [](Vec2 p) {
                // A ring open at the top right, its upper end an arrowhead turning clockwise.
                float arc = std::max(Ring(p, {0, 0}, 0.56f, 0.13f), std::min(p.x, p.y));
                float head = Polygon(p, {{-0.02f, 0.9f}, {0.42f, 0.56f}, {-0.02f, 0.22f}});
                return std::min(arc, head);
            };
        // These four have colours of their own, and DrawIcon paints them before it asks for a
        // shape, so the empty function below never reaches its Fill calls.
        case I::Coin:
        case I::Lock:
        case I::Accelerator:
        case I::BrakePedal: break;
    }
    return {};
}

/// A foot pedal seen from the driver's seat: a steel plate with rubber ribs. The accelerator is
/// tall and narrow, the brake wide.
Bitmap DrawPedal(int size, bool accelerator) {
    Bitmap b(size, size);
    Sketch s = IconSketch(b);
    const Vec4 outline{0.06f, 0.06f, 0.08f, 0.9f}, steelLight{0.86f, 0.88f, 0.92f, 1}, steelDeep{0.46f, 0.49f, 0.55f, 1};
    const Vec4 rubber{0.13f, 0.14f, 0.17f, 1};
    const Vec2 half = accelerator ? Vec2(0.44f, 0.84f) : Vec2(0.8f, 0.5f);
    const Vec2 centre = accelerator ? Vec2(0, -0.06f) : Vec2(0, -0.1f);
    Shape plate = [=](Vec2 p) { return Box(p, centre, half, 0.16f); };
    // The same plate is filled twice, first dark and 0.07 larger, so that a rim stays visible
    // around the steel.
    s.Fill(plate, outline, 0.07f);
    // The mix runs from 0 at the plate's lower edge to 1 at its upper edge, so the steel brightens
    // upwards.
    s.Fill(plate, [&](Vec2 p) { return Mix(steelDeep, steelLight, (p.y - centre.y + half.y) / (2 * half.y)); });
    const int ribs = accelerator ? 6 : 4;
    for (int i = 0; i < ribs; ++i) {
        // Spaces the ribs evenly with equal margins at both ends. With 4 ribs the fractions run
        // from 0.75/4.5 = 0.17 to 3.75/4.5 = 0.83, which puts the brake's ribs between about -0.43
        // and 0.23, centred on -0.1 like the plate.
        float y = centre.y - half.y + (2 * half.y) * (i + 0.75f) / (ribs + 0.5f);
        s.Fill([=](Vec2 p) { return Box(p, {centre.x, y}, {half.x - 0.14f, 0.045f}, 0.04f); }, rubber);
    }
    // A glint along the plate's top edge.
    s.Fill([=](Vec2 p) { return Box(p, {centre.x, centre.y + half.y - 0.08f}, {half.x - 0.12f, 0.025f}, 0.02f); },
           {1, 1, 1, 0.55f});
    return b;
}

Bitmap DrawCoin(int size) {
    Bitmap b(size, size);
    Sketch s = IconSketch(b);
    const Vec4 rim{0.62f, 0.36f, 0.02f, 1}, light{1.0f, 0.9f, 0.36f, 1}, deep{0.96f, 0.62f, 0.08f, 1};
    // The dark disc comes first; the smaller gold one on top leaves a rim 0.12 wide.
    s.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.94f); }, rim);
    s.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.82f); }, [&](Vec2 p) { return Mix(deep, light, (p.y + 0.8f) / 1.6f); });
    s.Fill([](Vec2 p) { return Ring(p, {0, 0}, 0.64f, 0.05f); }, Shade(deep, 0.85f));
    auto star = StarPoints({0, -0.03f}, 0.46f, 0.2f);
    s.Fill([&](Vec2 p) { return Polygon(p, star); }, Shade(deep, 0.82f));
    // Scaling the point turns the circle into a flat ellipse: its centre lies near (-0.37, 0.51),
    // and it reaches 0.29 sideways but only 0.125 up and down, a glint at the upper left.
    s.Fill([](Vec2 p) { return Circle(Vec2(p.x * 0.7f, p.y * 1.6f), {-0.26f, 0.82f}, 0.2f); }, {1, 1, 1, 0.45f});
    return b;
}

Bitmap DrawLock(int size) {
    Bitmap b(size, size);
    Sketch s = IconSketch(b);
    const Vec4 outline{0.12f, 0.1f, 0.08f, 0.9f}, steel{0.82f, 0.85f, 0.9f, 1};
    const Vec4 gold{1.0f, 0.78f, 0.2f, 1}, goldDeep{0.86f, 0.52f, 0.06f, 1};
    Shape shackle = [](Vec2 p) {
        // The second term keeps only the half of the ring above y = 0.2. The legs carry on from
        // 0.23 down to -0.13, overlapping the arc and ending behind the body, whose top is at 0.1.
        float arc = std::max(Ring(p, {0, 0.2f}, 0.42f, 0.1f), 0.2f - p.y);
        float legs = std::min(Box(p, {-0.42f, 0.05f}, {0.1f, 0.18f}), Box(p, {0.42f, 0.05f}, {0.1f, 0.18f}));
        return std::min(arc, legs);
    };
    Shape body = [](Vec2 p) { return Box(p, {0, -0.4f}, {0.7f, 0.5f}, 0.14f); };
    // Both outlines go down before any metal. If the body's outline came after the steel, it would
    // darken the shackle's legs; the body is filled last so that it hides their ends.
    s.Fill(shackle, outline, 0.07f);
    s.Fill(body, outline, 0.07f);
    s.Fill(shackle, steel);
    // Runs from 0 at the body's bottom, y = -0.9, to 1 at its top, y = 0.1.
    s.Fill(body, [&](Vec2 p) { return Mix(goldDeep, gold, (p.y + 0.9f) / 1.0f); });
    s.Fill([](Vec2 p) { return std::min(Circle(p, {0, -0.28f}, 0.13f), Box(p, {0, -0.5f}, {0.055f, 0.18f})); },
           {0.35f, 0.2f, 0.04f, 1});
    return b;
}

Bitmap DrawIcon(MenuArt::Icon icon, int size) {
    // The icons with their own colours leave here; the rest share one recipe, a half-transparent
    // dark shape under a white one, which keeps them readable on light pages and lets a tint
    // colour them.
    if (icon == MenuArt::Icon::Coin) return DrawCoin(size);
    if (icon == MenuArt::Icon::Lock) return DrawLock(size);
    if (icon == MenuArt::Icon::Accelerator || icon == MenuArt::Icon::BrakePedal)
        return DrawPedal(size, icon == MenuArt::Icon::Accelerator);
    Bitmap b(size, size);
    Sketch s = IconSketch(b);
    Shape shape = IconShape(icon);
    s.Fill(shape, {0.08f, 0.08f, 0.12f, 0.55f}, 0.08f);
    s.Fill(shape, {1, 1, 1, 1});
    return b;
}

Bitmap DrawButton(int w, int h, Vec4 colour) {
    Bitmap b(w, h);
    Sketch s = PixelSketch(b);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Corners follow the height up to a limit: a button 60 pixels high gets a radius of 18, and
    // one 100 high gets 26 rather than 30.
    float radius = std::min(fh * 0.3f, 26.0f);
    const float border = 3, lip = std::max(5.0f, fh * 0.09f);
    Vec2 centre{fw / 2, fh / 2};
    Vec4 dark = Shade(colour, 0.38f), light = Shade(colour, 1.22f) + Vec4(0.06f, 0.06f, 0.06f, 0);
    // The sums above also touch alpha, so the highlight is set back to opaque.
    light.a = 1;
    s.Fill([&](Vec2 p) { return Box(p, centre, {fw / 2 - 0.5f, fh / 2 - 0.5f}, radius); }, dark);
    s.Fill([&](Vec2 p) { return Box(p, centre, {fw / 2 - border, fh / 2 - border}, radius - border); },
           [&](Vec2 p) {
               // The lowest rows form a darker lip that makes the button look raised. At a height
               // of 100 the lip is 9 pixels and starts below row 88; the gradient above it spans
               // the 85 rows from 3 to 88.
               if (p.y > fh - border - lip) return Shade(colour, 0.72f);
               return Mix(light, colour, (p.y - border) / (fh - 2 * border - lip));
           });
    // The gloss on the upper half.
    float glossBottom = fh * 0.5f;
    // At a height of 100 this box spans rows 7 to 50, and its white fades from an alpha of about
    // 0.20 at the top to 0.01 at the bottom, so no hard edge crosses the middle.
    s.Fill([&](Vec2 p) { return Box(p, {fw / 2, (border + 4 + glossBottom) / 2}, {fw / 2 - border - 6, (glossBottom - border - 4) / 2},
                                    std::max(2.0f, radius - 8)); },
           [&](Vec2 p) { return Vec4(1, 1, 1, 0.22f * (1 - (p.y - border) / glossBottom)); });
    return b;
}

Bitmap DrawPanel(int w, int h, int radius, Vec4 fill, Vec4 bottom, Vec4 border) {
    Bitmap b(w, h);
    Sketch s = PixelSketch(b);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), r = static_cast<float>(radius);
    Vec2 centre{fw / 2, fh / 2};
    s.Fill([&](Vec2 p) { return Box(p, centre, {fw / 2 - 0.5f, fh / 2 - 0.5f}, r); }, border);
    // The inner box is inset by 4 pixels and its radius shrinks by 4 too, so the border keeps an
    // even width around the corners; the minimum of 1 covers panels with a small radius.
    s.Fill([&](Vec2 p) { return Box(p, centre, {fw / 2 - 4, fh / 2 - 4}, std::max(1.0f, r - 4)); },
           [&](Vec2 p) { return Mix(fill, bottom, p.y / fh); });
    return b;
}

// The backdrop, drawn on a 0..1 frame (y down) and stretched over the screen.
Bitmap DrawLandscape(int w, int h) {
    Bitmap b(w, h);
    const Vec4 skyTop{0.22f, 0.5f, 0.9f, 1}, skyLow{0.78f, 0.9f, 1.0f, 1};
    const Vec4 mountain{0.47f, 0.6f, 0.76f, 1}, snow{0.95f, 0.97f, 1.0f, 1};
    const Vec4 hillFar{0.42f, 0.7f, 0.32f, 1}, hillNear{0.3f, 0.58f, 0.2f, 1}, ground{0.25f, 0.5f, 0.17f, 1};
    const Vec4 road{0.34f, 0.33f, 0.36f, 1}, kerb{0.92f, 0.9f, 0.84f, 1}, dash{1.0f, 0.84f, 0.2f, 1};
    const Vec4 pine{0.13f, 0.36f, 0.18f, 1}, dino{0.23f, 0.42f, 0.36f, 1};
    // Horizontal distances are multiplied by this where a shape must keep its proportions, so the
    // sun stays round on a wide picture.
    float aspect = static_cast<float>(w) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples the pixel's centre. The layers below then run from far to near, each
            // overwriting the colour so far, so moving a block changes what hides what.
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            Vec4 c = Mix(skyTop, skyLow, v / 0.56f);
            // The sun and its glow.
            float sun = glm::length(Vec2((u - 0.8f) * aspect, v - 0.18f));
            // The glow is half strength up to 0.06 from the centre and gone at 0.18; at 0.12 it is
            // 0.25.
            c = Mix(c, {1, 0.97f, 0.8f, 1}, std::clamp(1 - (sun - 0.06f) / 0.12f, 0.0f, 1.0f) * 0.5f);
            if (sun < 0.065f) c = {1, 0.96f, 0.75f, 1};
            // Two soft clouds.
            for (Vec2 cloud : {Vec2(0.22f, 0.16f), Vec2(0.55f, 0.1f)}) {
                // Each cloud is two overlapping ellipses. Dividing the limit of 0.05 by the
                // factors gives this one a half-width of 0.11, in units of the picture's height,
                // and a half-height of 0.03.
                float d = glm::length(Vec2((u - cloud.x) * aspect * 0.45f, (v - cloud.y) * 1.6f));
                float d2 = glm::length(Vec2((u - cloud.x - 0.04f) * aspect * 0.6f, (v - cloud.y + 0.03f) * 1.4f));
                if (std::min(d, d2) < 0.05f) c = Mix(c, {1, 1, 1, 1}, 0.85f);
            }
            // Two waves of different length lift the crest to between 0.44 and 0.27; the absolute
            // values turn their zero crossings into sharp valleys.
            float peaks = 0.44f - 0.12f * std::abs(std::sin(u * 7.0f + 0.6f)) - 0.05f * std::abs(std::sin(u * 17.0f));
            // Snow needs two things, to lie within 0.035 of the crest and above v = 0.38, so the
            // low ridges stay bare.
            if (v > peaks) c = v < peaks + 0.035f && v < 0.38f ? snow : Mix(mountain, skyLow, 0.25f);
            float far = 0.58f + 0.035f * std::sin(u * 9.0f + 1.3f) + 0.015f * std::sin(u * 23.0f);
            // A long-necked dinosaur on the far hills, standing on the hill's height at its feet.
            {
                // Repeats the formula of far at u = 0.2, so the two must change together or the
                // animal floats or sinks. The extra 0.01 puts the feet just below the crest, where
                // the hill painted next covers their ends.
                const float ground = 0.58f + 0.035f * std::sin(0.2f * 9.0f + 1.3f) + 0.015f * std::sin(0.2f * 23.0f) + 0.01f;
                Vec2 q{(u - 0.2f) * aspect, v - ground};
                // An ellipse scaled to roughly the size of a distance; only its sign counts in the
                // test below.
                float body = (glm::length(Vec2(q.x / 0.08f, (q.y + 0.06f) / 0.032f)) - 1) * 0.03f;
                float neck = Segment(q, {0.055f, -0.07f}, {0.115f, -0.165f}, 0.011f);
                float head = Circle(q, {0.124f, -0.17f}, 0.014f);
                float tail = Segment(q, {-0.07f, -0.06f}, {-0.17f, -0.025f}, 0.009f);
                float legs = 1;
                for (float x : {-0.05f, -0.025f, 0.03f, 0.055f}) legs = std::min(legs, Box(q, {x, -0.02f}, {0.009f, 0.024f}));
                if (std::min({body, neck, head, tail, legs}) < 0) c = dino;
            }
            if (v > far) c = Mix(hillFar, hillNear, (v - far) / 0.15f);
            // Pines along the far hills.
            float cell = std::floor(u * 26.0f), inCell = u * 26.0f - cell;
            // Gives each cell a scattered but repeatable number, so every painting has the same
            // trees. fmod keeps the sign, hence the absolute values in the lines that use it.
            float seed = std::fmod(std::sin(cell * 12.9898f) * 43758.5453f, 1.0f);
            // Cells 5 and 6 cover u from 0.19 to 0.27 and stay empty, as a pine there would be
            // painted over the dinosaur.
            if (std::abs(seed) > 0.45f && cell != 5 && cell != 6) {
                float baseY = 0.58f + 0.035f * std::sin((cell + 0.5f) / 26.0f * 9.0f + 1.3f) + 0.02f;
                float height = 0.06f + 0.04f * std::abs(seed);
                // Goes from 0 at the foot to 1 at the tip. The test below narrows the half-width
                // from 0.28 of a cell to nothing, which makes a triangle.
                float t = (baseY - v) / height;
                if (t >= 0 && t <= 1 && std::abs(inCell - 0.5f) < 0.28f * (1 - t)) c = pine;
            }
            float near = 0.72f + 0.03f * std::sin(u * 5.0f + 2.0f);
            if (v > near) c = Mix(hillNear, ground, (v - near) / 0.2f);
            // The road winds out of the hills towards the viewer.
            if (v > 0.6f) {
                float depth = (v - 0.6f) / 0.4f;
                float centre = 0.5f + 0.22f * std::sin(depth * 3.2f + 0.4f) * (1 - depth * 0.3f);
                // The squared term gives the perspective: the half-width is 0.005 at the horizon,
                // 0.065 halfway down and 0.225 at the lower edge.
                float half = 0.005f + depth * depth * 0.2f + depth * 0.02f;
                float dx = std::abs(u - centre) * aspect / 1.78f;
                if (dx < half) {
                    // The outer tenth on each side becomes the kerb.
                    c = dx > half * 0.9f ? kerb : road;
                    // The square root stretches the dashes towards the viewer: the first ends at a
                    // depth of 0.001, while the last full one runs from 0.86 to 0.93.
                    float stripes = std::fmod(std::pow(depth, 0.5f) * 14.0f, 1.0f);
                    if (dx < half * 0.035f + 0.001f && stripes < 0.5f) c = dash;
                }
            }
            b.Set(x, y, c);
        }
    return b;
}

}  // namespace

std::shared_ptr<Texture> MenuArt::ButtonFace(int width, int height, Vec4 colour) {
    // The drawing function copies the size and colour, since it may run long after this call has
    // returned; each copied value is in the key too.
    return Kept(Key("button", {float(width), float(height), colour.r, colour.g, colour.b, colour.a}),
                width, height, [=] { return DrawButton(width, height, colour); });
}

std::shared_ptr<Texture> MenuArt::Panel(int width, int height, int radius, Vec4 fill, Vec4 bottom, Vec4 border) {
    // A new parameter must be added to both the key and the drawing call, or two different panels
    // would share one picture.
    return Kept(Key("panel", {float(width), float(height), float(radius), fill.r, fill.g, fill.b, fill.a, bottom.r, bottom.g,
                              bottom.b, bottom.a, border.r, border.g, border.b, border.a}),
                width, height, [=] { return DrawPanel(width, height, radius, fill, bottom, border); });
}

std::shared_ptr<Texture> MenuArt::IconPicture(Icon icon, int size) {
    // The icon enters the key as its number, so renumbering the enum gives an icon a key that used
    // to name another.
    return Kept(Key("icon", {float(static_cast<int>(icon)), float(size)}), size, size, [=] { return DrawIcon(icon, size); });
}

std::shared_ptr<Texture> MenuArt::Landscape(int width, int height) {
    return Kept(Key("landscape", {float(width), float(height)}), width, height, [=] { return DrawLandscape(width, height); });
}

// Drops only the map's share of each texture: one still held elsewhere lives on, and the next
// request for its key creates a new one.
void MenuArt::ClearCache() { Cache().clear(); }

}  // namespace game
