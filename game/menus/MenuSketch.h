// The menus' painting kit: shapes as signed distance functions (negative inside), so edges can be
// smoothed over one pixel and outlines are the same shape grown a little, and a painter that
// blends them over a picture.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace game::sketch {

using engine::Bitmap;
using engine::Vec2;
using engine::Vec4;

using Shape = std::function<float(Vec2)>;
constexpr float pi = 3.14159265f;

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
inline float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
    Vec2 q = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
inline float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
inline Vec2 Rotate(Vec2 p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}
inline std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        float a = pi / 2 + i * pi / 5;
        float r = i % 2 ? inner : outer;
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return points;
}
inline Vec4 Mix(Vec4 a, Vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline Vec4 Shade(Vec4 c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

/// Where a pixel centre lands in a sketch's shape units.
struct Frame {
    /// 0 for pixels (x right, y down), else the side of a square icon mapped to -1..1, y up.
    float iconSize = 0;

    Vec2 At(float x, float y) const {
        if (iconSize == 0) return {x, y};
        return {x / iconSize * 2 - 1, 1 - y / iconSize * 2};
    }
};

/// Paints over a picture, in a coordinate frame chosen by the caller.
class Sketch {
public:
    /// `unitsPerPixel` turns a distance in the shape's units into pixels for the soft edge.
    Sketch(Bitmap& image, Frame frame, float unitsPerPixel) : image_(image), frame_(frame), unitsPerPixel_(unitsPerPixel) {}

    /// Every pixel the shape covers, blended over what is there. A template, so the shape and the
    /// colour are called directly in the loop over every pixel of the picture.
    template <class ShapeFn, class ColourFn>
    void Fill(const ShapeFn& shape, const ColourFn& colour, float grow = 0) {
        for (int y = 0; y < image_.Height(); ++y)
            for (int x = 0; x < image_.Width(); ++x) {
                Vec2 p = frame_.At(x + 0.5f, y + 0.5f);
                float d = shape(p) - grow;
                float cover = std::clamp(0.5f - d / unitsPerPixel_, 0.0f, 1.0f);
                if (cover > 0) Over(x, y, colour(p), cover);
            }
    }
    template <class ShapeFn>
    void Fill(const ShapeFn& shape, Vec4 colour, float grow = 0) {
        Fill(shape, [colour](Vec2) { return colour; }, grow);
    }

private:
    /// Byte b as the colour value Bitmap::At reads, b / 255.
    static float Level(std::uint8_t b) {
        static const std::array<float, 256> levels = [] {
            std::array<float, 256> l{};
            for (int i = 0; i < 256; ++i) l[i] = static_cast<float>(i) / 255.0f;
            return l;
        }();
        return levels[b];
    }
    void Over(int x, int y, Vec4 c, float cover) {
        std::uint8_t* pixel = &image_.Pixels()[(static_cast<size_t>(y) * image_.Width() + x) * 4];
        float a = c.a * cover;
        // Opaque over anything is the colour itself (the blend below gives exactly that too).
        if (a == 1.0f) {
            Write(pixel, {c.r, c.g, c.b, 1.0f});
            return;
        }
        Vec4 d{Level(pixel[0]), Level(pixel[1]), Level(pixel[2]), Level(pixel[3])};
        float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        Vec4 rgb = (c * a + d * d.a * (1 - a)) / outA;
        Write(pixel, {rgb.r, rgb.g, rgb.b, outA});
    }
    static void Write(std::uint8_t* pixel, Vec4 c) {
        for (int k = 0; k < 4; ++k) pixel[k] = Bitmap::ToByte(c[k]);
    }
    Bitmap& image_;
    Frame frame_;
    float unitsPerPixel_;
};

// Pixel frame: x right, y down from the top-left corner, in pixels.
inline Sketch PixelSketch(Bitmap& b) {
    return Sketch(b, Frame{}, 1.0f);
}

// Icon frame: -1..1 on both axes, y up.
inline Sketch IconSketch(Bitmap& b) {
    float size = static_cast<float>(b.Width());
    return Sketch(b, Frame{size}, 2.0f / size);
}

}  // namespace game::sketch
