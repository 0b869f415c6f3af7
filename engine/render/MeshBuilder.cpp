// Procedural mesh construction.
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Generates box, cylinder, sphere, cone, plane, heightfield and ribbon meshes from a few
// dimensions. Each shape adds vertices to a Builder, which hands back their numbers, and then
// joins those numbers into triangles wound counter-clockwise as seen from the side the normal
// faces. Finish turns the result into a Mesh with one submesh; Ribbon skips it and adds two
// submeshes itself. Vertices are repeated wherever normal or uv must differ at one position, as at
// box edges and where a texture wraps round. Counts that are too small are raised to the least
// that forms a shape.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        vertices.push_back(Vertex{position, normal, uv});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }

    /// A flat quad p0..p3 around its edge; it is wound to face `normal` whichever way the corners go round.
    void Quad(std::vector<std::uint32_t>& out, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], const glm::vec3& normal) {
        // The four corners are always new vertices, so neighbouring quads keep hard edges. The
        // indices go to the caller's list, which lets Ribbon gather its walls apart from its
        // surface.
        const std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(Vertex{p[i], normal, uv[i]});
        }
        // The cross product of the first two edges shows which way the corners turn; if it points
        // against the normal, each triangle has two corners swapped. Only p0 to p2 are tested, so
        // the quad is expected to be flat.
        if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), normal) >= 0.0f) {
            out.insert(out.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            out.insert(out.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }

    Mesh Finish() {
        Mesh mesh;
        // The vectors are moved out, so a builder serves for one mesh. SetVertices works out the
        // bounds, and SetIndices the largest index and the single submesh.
        mesh.SetVertices(std::move(vertices));
        mesh.SetIndices(std::move(indices));
        return mesh;
    }
};

constexpr float twoPi = glm::two_pi<float>();

}  // namespace

// Centred on the origin, with four vertices of its own per face (24 in all) so that each face
// shades flat.
Mesh MeshBuilder::Box(const glm::vec3& size) {
    const glm::vec3 half = size * 0.5f;
    struct Face {
        glm::vec3 normal, u, v;
    };
    // u x v = normal for each face, so corners taken (-u-v, +u-v, +u+v, -u+v) go counter-clockwise from outside.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    Builder b;
    for (const Face& f : faces) {
        // Multiplying by component picks the half extent along each axis. For size (2, 4, 6) the
        // +x face has centre (1, 0, 0), u (0, 0, -3) and v (0, 2, 0), so its first corner is (1,
        // -2, 3).
        const glm::vec3 centre = f.normal * half;
        const glm::vec3 u = f.u * half;
        const glm::vec3 v = f.v * half;
        // The lower corners take v = 1 because v runs down from the top of the image.
        const std::uint32_t i0 = b.Add(centre - u - v, f.normal, {0, 1});
        const std::uint32_t i1 = b.Add(centre + u - v, f.normal, {1, 1});
        const std::uint32_t i2 = b.Add(centre + u + v, f.normal, {1, 0});
        const std::uint32_t i3 = b.Add(centre - u + v, f.normal, {0, 0});
        b.Triangle(i0, i1, i2);
        b.Triangle(i0, i2, i3);
    }
    return b.Finish();
}

// Centred on the origin with its axis along y. The side has 2 * (segments + 1) vertices and each
// cap segments + 2, so 3 segments give 8 + 5 + 5 = 18.
Mesh MeshBuilder::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float halfHeight = height * 0.5f;
    Builder b;
    // The run includes i == segments, which repeats the first column at u = 1; otherwise the last
    // segment would squeeze the whole texture backwards from its last u to 0.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = u * twoPi;
        const glm::vec3 normal(std::cos(angle), 0.0f, std::sin(angle));
        b.Add(normal * radius + glm::vec3(0, -halfHeight, 0), normal, {u, 1});
        b.Add(normal * radius + glm::vec3(0, halfHeight, 0), normal, {u, 0});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices alternate bottom and top, so column i starts at 2 * i and the next column is
        // two further on.
        const auto bottom = static_cast<std::uint32_t>(i * 2);
        const std::uint32_t top = bottom + 1;
        const std::uint32_t nextBottom = bottom + 2;
        const std::uint32_t nextTop = bottom + 3;
        b.Triangle(bottom, top, nextTop);
        b.Triangle(bottom, nextTop, nextBottom);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -halfHeight : halfHeight;
        const glm::vec3 normal(0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f);
        // The caps get their own vertices because their normals point along y while those of the
        // side point outwards.
        const std::uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
        const std::uint32_t first = centre + 1;
        for (int i = 0; i <= segments; ++i) {
            const float angle = static_cast<float>(i) / static_cast<float>(segments) * twoPi;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            b.Add({c * radius, y, s * radius}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(i);
            // Rim points run from +x towards +z, which is counter-clockwise seen from below, so
            // the top cap swaps its last two corners.
            if (cap == 0) {
                b.Triangle(centre, a, a + 1);
            } else {
                b.Triangle(centre, a + 1, a);
            }
        }
    }
    return b.Finish();
}

// Rows run from the top pole (v = 0) to the bottom pole (v = 1), each with segments + 1 vertices.
// The pole rows hold one position many times, each with its own u. The triangle count is 2 *
// segments * (rings - 1): 2 rings and 3 segments give 6.
Mesh MeshBuilder::Sphere(float radius, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float theta = v * glm::pi<float>();
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * twoPi;
            const glm::vec3 normal(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.Add(normal * radius, normal, {u, v});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const std::uint32_t below = a + stride;
            // The pole rows would give zero-area triangles; leave them out.
            if (r != rings - 1) {
                b.Triangle(a, below + 1, below);
            }
            // In the first row a and a + 1 are both the top pole; in the last row below and below
            // + 1 are both the bottom pole. Each of those rows therefore keeps just one triangle
            // per segment.
            if (r != 0) {
                b.Triangle(a, a + 1, below + 1);
            }
        }
    }
    return b.Finish();
}

Mesh MeshBuilder::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float halfHeight = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    Builder b;
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = u * twoPi;
        const float midAngle = (static_cast<float>(i) + 0.5f) / static_cast<float>(segments) * twoPi;
        // The normal is at right angles to the slope: the rim-to-tip direction (-radius, height)
        // and (height, radius) have dot product 0. Radius 3 and height 4 give slant 5 and the
        // normal (0.8, 0.6, 0) at angle 0.
        const glm::vec3 normal = glm::vec3(std::cos(angle) * height, radius, std::sin(angle) * height) / slant;
        const glm::vec3 tipNormal = glm::vec3(std::cos(midAngle) * height, radius, std::sin(midAngle) * height) / slant;
        b.Add({std::cos(angle) * radius, -halfHeight, std::sin(angle) * radius}, normal, {u, 1});
        // The tip is repeated for each segment, with the normal and u of that segment's middle,
        // since one shared vertex could hold only one direction.
        b.Add({0, halfHeight, 0}, tipNormal, {u + 0.5f / static_cast<float>(segments), 0});
    }
    for (int i = 0; i < segments; ++i) {
        const auto base = static_cast<std::uint32_t>(i * 2);
        // Rim and tip vertices alternate, so this joins rim i, its tip and rim i + 1.
        b.Triangle(base, base + 1, base + 2);
    }
    const glm::vec3 down(0, -1, 0);
    const std::uint32_t centre = b.Add({0, -halfHeight, 0}, down, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(segments) * twoPi;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        b.Add({c * radius, -halfHeight, s * radius}, down, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        b.Triangle(centre, a, a + 1);
    }
    return b.Finish();
}

// Lies flat at y = 0, centred on the origin and facing up, with u growing along x and v along z.
Mesh MeshBuilder::Plane(float width, float depth, int subdivisionsX, int subdivisionsZ) {
    subdivisionsX = std::max(subdivisionsX, 1);
    subdivisionsZ = std::max(subdivisionsZ, 1);
    Builder b;
    const glm::vec3 up(0, 1, 0);
    for (int j = 0; j <= subdivisionsZ; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(subdivisionsZ);
        for (int i = 0; i <= subdivisionsX; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(subdivisionsX);
            b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, up, {u, v});
        }
    }
    const auto stride = static_cast<std::uint32_t>(subdivisionsX + 1);
    for (int j = 0; j < subdivisionsZ; ++j) {
        for (int i = 0; i < subdivisionsX; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            // The diagonal and corner order must match what SetGrid describes, or the grid
            // declared below would not fit the indices.
            b.Triangle(a, a + stride, a + stride + 1);
            b.Triangle(a, a + stride + 1, a + 1);
        }
    }
    Mesh mesh = b.Finish();
    // SetGrid counts points, not cells, hence one more than the subdivisions in each direction.
    mesh.SetGrid(subdivisionsZ + 1, subdivisionsX + 1);
    return mesh;
}

// Starts at the origin and extends along +x (columns) and +z (rows), unlike the centred Plane.
// Heights are read row by row; extra values are ignored and missing ones count as 0.
Mesh MeshBuilder::Heightfield(int rows, int cols, float cellSize, const std::vector<float>& heights) {
    rows = std::max(rows, 2);
    cols = std::max(cols, 2);
    const auto count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    if (heights.size() < count) {
        Log::Warning(Str("Heightfield: ", heights.size(), " heights for ", rows, "x", cols, " points; the rest are 0"));
    }
    auto heightAt = [&](int r, int c) {
        // Clamping lets the slope code below ask for neighbours beyond the border and get the
        // border point itself.
        r = std::clamp(r, 0, rows - 1);
        c = std::clamp(c, 0, cols - 1);
        const auto i = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c);
        return i < heights.size() ? heights[i] : 0.0f;
    };
    Builder b;
    b.vertices.reserve(count);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Central differences give smooth normals without a welding pass.
            const float dx = (heightAt(r, c + 1) - heightAt(r, c - 1)) / (static_cast<float>(std::min(c + 1, cols - 1) - std::max(c - 1, 0)) * cellSize);
            // The divisor is the distance really spanned: two cells inside the field, one at a
            // border where one neighbour was clamped. With 3 rows, row 1 divides by 2 cells and
            // row 0 by 1.
            const float dz = (heightAt(r + 1, c) - heightAt(r - 1, c)) / (static_cast<float>(std::min(r + 1, rows - 1) - std::max(r - 1, 0)) * cellSize);
            // The normal leans away from the rise: a slope of 1 along x gives about (-0.71, 0.71,
            // 0).
            const glm::vec3 normal = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
            b.Add({static_cast<float>(c) * cellSize, heightAt(r, c), static_cast<float>(r) * cellSize}, normal,
                  {static_cast<float>(c) / static_cast<float>(cols - 1), static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(cols);
    b.indices.reserve(static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(cols - 1) * 6);
    for (int r = 0; r < rows - 1; ++r) {
        for (int c = 0; c < cols - 1; ++c) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            b.Triangle(a, a + stride, a + stride + 1);
            b.Triangle(a, a + stride + 1, a + 1);
        }
    }
    Mesh mesh = b.Finish();
    mesh.SetGrid(rows, cols);
    return mesh;
}

// Sweeps a flat strip along the spline, with optional walls standing on both edges. It first
// samples cross-sections, then joins neighbouring ones. An invalid spline gives an empty mesh
// without submeshes.
Mesh MeshBuilder::Ribbon(const Spline& spline, float width, int samples, float wallHeight, float wallThickness,
                         const std::function<bool(float t)>& wallAt) {
    Mesh mesh;
    if (!spline.Valid()) {
        Log::Warning("Ribbon: the spline needs at least two points");
        return mesh;
    }
    // At least two samples are needed to form one stretch, and samples - 1 is a divisor below.
    samples = std::max(samples, 2);
    const float halfWidth = width * 0.5f;
    const float length = spline.Length();

    struct Section {
        float t;
        float distance;  ///< m along the spline
        glm::vec3 centre, right, up, forward;
    };
    std::vector<Section> sections;
    sections.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // Samples are spaced evenly by distance, not by t: 5 samples over 100 m fall at 0, 25, 50,
        // 75 and 100. The last takes t = 1 directly, so rounding cannot leave the strip short of
        // the end.
        const float distance = length * static_cast<float>(i) / static_cast<float>(samples - 1);
        const float t = (i == samples - 1) ? 1.0f : spline.TAtDistance(distance);
        const glm::vec3 forward = spline.Tangent(t);
        glm::vec3 right = glm::cross(forward, glm::vec3(0, 1, 0));
        // Where the spline runs straight up or down the cross product vanishes, and the x axis
        // stands in for it.
        right = glm::length(right) > 1e-5f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        const glm::vec3 up = glm::normalize(glm::cross(right, forward));
        sections.push_back(Section{t, distance, spline.Point(t), right, up, forward});
    }

    Builder b;
    std::vector<std::uint32_t> surface;
    for (const Section& s : sections) {
        // Dividing by the width keeps the texture square: 25 m along a 10 m wide strip is v = 2.5.
        const float v = width > 0.0f ? s.distance / width : 0.0f;
        b.Add(s.centre - s.right * halfWidth, s.up, {0.0f, v});
        b.Add(s.centre + s.right * halfWidth, s.up, {1.0f, v});
    }
    for (int i = 0; i + 1 < samples; ++i) {
        const auto left = static_cast<std::uint32_t>(i * 2);
        const std::uint32_t right = left + 1;
        const std::uint32_t nextLeft = left + 2;
        const std::uint32_t nextRight = left + 3;
        // Both triangles are wound to face the section's up direction.
        surface.insert(surface.end(), {left, nextRight, nextLeft, left, right, nextRight});
    }

    std::vector<std::uint32_t> walls;
    // An empty wallAt means no walls; calling it unset would throw.
    if (wallHeight > 0.0f && wallThickness > 0.0f && wallAt) {
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the left edge and side 1 the right; the sign turns the section's right
            // vector outwards.
            const float outSign = side == 0 ? -1.0f : 1.0f;
            auto profile = [&](const Section& s, glm::vec3& innerBottom, glm::vec3& innerTop, glm::vec3& outerTop,
                               glm::vec3& outerBottom) {
                const glm::vec3 out = s.right * outSign;
                innerBottom = s.centre + out * halfWidth;
                innerTop = innerBottom + s.up * wallHeight;
                outerBottom = innerBottom + out * wallThickness;
                outerTop = outerBottom + s.up * wallHeight;
            };
            bool previousHadWall = false;
            for (int i = 0; i + 1 < samples; ++i) {
                const Section& s0 = sections[static_cast<std::size_t>(i)];
                const Section& s1 = sections[static_cast<std::size_t>(i + 1)];
                // One query at the middle t decides a whole stretch between two samples, so walls
                // begin and end only at samples.
                const bool hasWall = wallAt(0.5f * (s0.t + s1.t));
                glm::vec3 ib0, it0, ot0, ob0, ib1, it1, ot1, ob1;
                profile(s0, ib0, it0, ot0, ob0);
                profile(s1, ib1, it1, ot1, ob1);
                const glm::vec3 out0 = s0.right * outSign;
                if (hasWall) {
                    const float u0 = s0.distance / wallHeight;
                    const float u1 = s1.distance / wallHeight;
                    // The three quads are the inner face, the top and the outer face; there is
                    // none underneath. Both sides pass corners in the same order although their
                    // normals mirror each other, and Quad corrects the winding.
                    b.Quad(walls, {ib0, ib1, it1, it0}, {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}}, -out0);
                    b.Quad(walls, {it0, it1, ot1, ot0}, {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}}, s0.up);
                    b.Quad(walls, {ob0, ob1, ot1, ot0}, {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}}, out0);
                }
                // Close each run of wall at both ends so it reads as solid from any side.
                if (hasWall != previousHadWall) {
                    // The cap sits at s0, where the state changes, and faces back along the spline
                    // at a start and ahead at an end. With walls on stretches 1 and 2 only, caps
                    // land at section 1 facing back and section 3 facing ahead.
                    const glm::vec3 capNormal = hasWall ? -s0.forward : s0.forward;
                    b.Quad(walls, {ib0, ob0, ot0, it0}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, capNormal);
                }
                previousHadWall = hasWall;
            }
            // A wall still running at the last sample has no later stretch to close it, so its end
            // cap is added here.
            if (previousHadWall) {
                const Section& last = sections.back();
                glm::vec3 ib, it, ot, ob;
                profile(last, ib, it, ot, ob);
                b.Quad(walls, {ib, ob, ot, it}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, last.forward);
            }
        }
    }

    mesh.SetVertices(std::move(b.vertices));
    // The surface is submesh 0 and the walls submesh 1. The wall submesh is added even when empty,
    // so the material slots stay the same with or without walls.
    mesh.AddSubMesh(surface);
    mesh.AddSubMesh(walls);
    return mesh;
}

}  // namespace engine
