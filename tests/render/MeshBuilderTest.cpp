// Procedural meshes: every primitive is closed over its own bounds with unit normals that agree with the way
// its triangles face; a road follows its curve with walls where asked; a heightfield holds its heights.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Spline.h"

namespace {

using engine::Mesh;
using engine::MeshBuilder;

/// The face normal of triangle i, from its winding.
glm::vec3 FaceNormal(const Mesh& mesh, std::size_t i) {
    // Here i is the position of the triangle's first index, so callers step by 3. The result is
    // not normalised: its length is twice the triangle's area, which lets callers spot degenerate
    // triangles by a length near zero.
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    const glm::vec3 a = v[idx[i]].position;
    const glm::vec3 b = v[idx[i + 1]].position;
    const glm::vec3 c = v[idx[i + 2]].position;
    return glm::cross(b - a, c - a);
}

void ExpectBoundsNear(const Mesh& mesh, const glm::vec3& min, const glm::vec3& max) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.Bounds().min[axis], min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(mesh.Bounds().max[axis], max[axis], 1e-4f) << "axis " << axis;
    }
}

// One row of the table below. The mesh is held as a function so that it is built inside the
// running test, not while the tests are being registered.
struct Primitive {
    std::string name;
    std::function<Mesh()> build;
    glm::vec3 min, max;
    /// Solids: every face points away from the centre.
    bool closed;
};

class PrimitiveTest : public ::testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveTest, FacesPointTheWayTheirNormalsSayWithinTheExpectedBounds) {
    const Primitive& p = GetParam();
    const Mesh mesh = p.build();
    // These are assertions because the loops below look up vertices through the indices, three at
    // a time, and must not run on a bad list.
    ASSERT_TRUE(mesh.IndicesValid());
    ASSERT_GT(mesh.TriangleCount(), 0u);
    ASSERT_EQ(mesh.Indices().size() % 3, 0u);
    ExpectBoundsNear(mesh, p.min, p.max);

    // The solids in the table are convex, so the centre of their expected bounds lies inside them
    // and serves as the reference for which way is outward.
    const glm::vec3 centre = (p.min + p.max) * 0.5f;
    for (const engine::Vertex& v : mesh.Vertices()) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (std::size_t i = 0; i < mesh.Indices().size(); i += 3) {
        const glm::vec3 face = FaceNormal(mesh, i);
        // A triangle without area has no direction to compare, so it is reported once and the
        // remaining checks are skipped.
        if (glm::length(face) < 1e-8f) {
            ADD_FAILURE() << p.name << ": degenerate triangle " << i / 3;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const engine::Vertex& v = mesh.Vertices()[mesh.Indices()[i + static_cast<std::size_t>(k)]];
            // Only the same side is required, not equality, because smooth normals on a sphere or
            // cone differ from the flat face normal.
            EXPECT_GT(glm::dot(face, v.normal), 0.0f) << p.name << ": triangle " << i / 3 << " winds against its normals";
        }
        if (p.closed) {
            const auto& idx = mesh.Indices();
            // For a convex solid the line from the centre to a triangle's middle leaves through
            // that face, so an outward normal has a positive dot product with it. The plane skips
            // this: its centre lies in its own surface and the product would be zero.
            const glm::vec3 middle =
                (mesh.Vertices()[idx[i]].position + mesh.Vertices()[idx[i + 1]].position + mesh.Vertices()[idx[i + 2]].position) / 3.0f;
            EXPECT_GT(glm::dot(face, middle - centre), 0.0f) << p.name << ": triangle " << i / 3 << " faces inward";
        }
    }
}

// Solids are centred on the origin: a cylinder of radius 1.5 and height 3 spans -1.5 to 1.5 on
// each axis. The segment counts are multiples of four, so a ring can have points on both the x and
// z axes and reach its full radius; other counts could fall short of these bounds. The last lambda
// supplies the test name suffix, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    MeshBuilder, PrimitiveTest,
    ::testing::Values(Primitive{"Box", [] { return MeshBuilder::Box({2, 4, 6}); }, {-1, -2, -3}, {1, 2, 3}, true},
                      Primitive{"Cylinder", [] { return MeshBuilder::Cylinder(1.5f, 3, 16); }, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, true},
                      Primitive{"Sphere", [] { return MeshBuilder::Sphere(2, 8, 12); }, {-2, -2, -2}, {2, 2, 2}, true},
                      Primitive{"Cone", [] { return MeshBuilder::Cone(1, 2, 12); }, {-1, -1, -1}, {1, 1, 1}, true},
                      Primitive{"Plane", [] { return MeshBuilder::Plane(4, 6, 3, 2); }, {-2, 0, -3}, {2, 0, 3}, false}),
    [](const ::testing::TestParamInfo<Primitive>& info) { return info.param.name; });

// Corners are not shared between faces, since each face needs its own normal: 6 faces of 4 corners
// give 24 vertices, and 12 triangles of 3 give 36 indices.
TEST(MeshBuilderTest, BoxHasFourCornersPerFaceAndTwelveTriangles) {
    const Mesh box = MeshBuilder::Box({1, 1, 1});
    EXPECT_EQ(box.Vertices().size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    ASSERT_EQ(box.SubMeshCount(), 1u);
    EXPECT_EQ(box.SubMeshes()[0].indexCount, 36u);
}

/// Distance from a point to the nearest of many samples along the spline, measured flat (ignoring height).
float FlatDistanceToCurve(const engine::Spline& spline, const glm::vec3& p) {
    // The test curve is about 78.5 m long, so 4000 steps put samples roughly 0.02 m apart, fine
    // enough for the 0.05 m tolerance of the callers.
    float best = 1e9f;
    for (int i = 0; i <= 4000; ++i) {
        const glm::vec3 q = spline.Point(static_cast<float>(i) / 4000.0f);
        best = std::min(best, glm::length(glm::vec2(p.x - q.x, p.z - q.z)));
    }
    return best;
}

// The middle control point sits at 45 degrees on the circle about (50, 0, 0): 50 - 50 cos 45° is
// about 14.6 and 50 sin 45° about 35.4. The points are symmetric about it, so t = 0.5 is also half
// the length.
class RoadTest : public ::testing::Test {
protected:
    // A quarter circle of radius 50 m, flat, bending from +z towards +x.
    engine::Spline curve{{{0, 0, 0}, {14.6f, 0, 35.4f}, {50, 0, 50}}};
    static constexpr float width = 8.0f;  ///< m
    static constexpr float wallHeight = 1.2f;  ///< m
    static constexpr float wallThickness = 0.5f;  ///< m
};

TEST_F(RoadTest, SurfaceEdgesRunHalfTheWidthEitherSideOfTheCurveFacingUp) {
    const Mesh road = MeshBuilder::Ribbon(curve, width, 40, wallHeight, wallThickness, [](float) { return true; });
    ASSERT_EQ(road.SubMeshCount(), 2u);
    const engine::SubMesh surface = road.SubMeshes()[MeshBuilder::roadSurface];
    ASSERT_GT(surface.indexCount, 0u);
    float lastV = -1.0f;
    for (std::uint32_t i = surface.firstIndex; i < surface.firstIndex + surface.indexCount; ++i) {
        const engine::Vertex& v = road.Vertices()[road.Indices()[i]];
        // Both edges are 4 m from the curve, and the check covers every vertex the surface uses,
        // so a row of vertices along the middle would fail it.
        EXPECT_NEAR(FlatDistanceToCurve(curve, v.position), width / 2, 0.05f);
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(v.position.y, 0.0f, 1e-4f);
    }
    // Vertex normals alone do not prove the winding, so the triangles are checked separately.
    for (std::size_t i = surface.firstIndex; i < surface.firstIndex + surface.indexCount; i += 3) {
        EXPECT_GT(FaceNormal(road, i).y, 0.0f) << "surface triangle " << i / 3 << " faces down";
    }
    // Texture v runs along the road in metres over the width, so a square texture stays square.
    for (std::size_t k = 0; k < road.Vertices().size() && k < 80; k += 2) {
        // Relies on the vertex layout: the 40 cross-sections come first, as pairs of edge
        // vertices, so even k below 80 visits one edge from start to end. Starting lastV at -1
        // lets the first v be 0.
        EXPECT_GT(road.Vertices()[k].uv.y, lastV);
        lastV = road.Vertices()[k].uv.y;
    }
    // After the loop lastV belongs to the last cross-section: about 78.5 m over 8 m, or 9.8
    // repeats.
    EXPECT_NEAR(lastV, curve.Length() / width, 0.01f);
}

TEST_F(RoadTest, WallsStandOnBothEdgesUpToTheirHeight) {
    const Mesh road = MeshBuilder::Ribbon(curve, width, 40, wallHeight, wallThickness, [](float) { return true; });
    const engine::SubMesh walls = road.SubMeshes()[MeshBuilder::roadWalls];
    ASSERT_GT(walls.indexCount, 0u);
    // The distance checks have no sign and would pass with a wall on one side only, so corners are
    // also counted per side. Shared vertices count once for each index that uses them.
    int inner = 0;
    int outer = 0;
    for (std::uint32_t i = walls.firstIndex; i < walls.firstIndex + walls.indexCount; ++i) {
        const glm::vec3 p = road.Vertices()[road.Indices()[i]].position;
        const float distance = FlatDistanceToCurve(curve, p);
        EXPECT_GE(distance, width / 2 - 0.05f);
        EXPECT_LE(distance, width / 2 + wallThickness + 0.05f);
        EXPECT_GE(p.y, -1e-4f);
        EXPECT_LE(p.y, wallHeight + 1e-4f);
        // The curve is an arc about (50, 0, 0): the inner wall lies within 50 m of that centre, the outer beyond.
        (glm::length(glm::vec2(p.x - 50, p.z)) < 50 ? inner : outer) += 1;
    }
    EXPECT_GT(inner, 0);
    EXPECT_GT(outer, 0);
}

TEST_F(RoadTest, WallsOnlyWhereAskedAndNoneWhenNeverAsked) {
    const Mesh none = MeshBuilder::Ribbon(curve, width, 40, wallHeight, wallThickness, [](float) { return false; });
    // The wall submesh stays in place even when empty, so the submesh numbering is the same with
    // or without walls.
    ASSERT_EQ(none.SubMeshCount(), 2u);
    EXPECT_EQ(none.SubMeshes()[MeshBuilder::roadWalls].indexCount, 0u);

    const Mesh firstHalf = MeshBuilder::Ribbon(curve, width, 40, wallHeight, wallThickness, [](float t) { return t < 0.5f; });
    const engine::SubMesh walls = firstHalf.SubMeshes()[MeshBuilder::roadWalls];
    ASSERT_GT(walls.indexCount, 0u);
    const float halfway = curve.Length() / 2;
    for (std::uint32_t i = walls.firstIndex; i < walls.firstIndex + walls.indexCount; ++i) {
        const glm::vec3 p = firstHalf.Vertices()[firstHalf.Indices()[i]].position;
        // Along-the-road distance of the wall point, through the nearest curve sample.
        float bestT = 0;
        float best = 1e9f;
        for (int k = 0; k <= 1000; ++k) {
            const float t = static_cast<float>(k) / 1000.0f;
            // The curve lies at height 0, so the wall point's height is dropped to keep it from
            // affecting the distance.
            const float d = glm::distance(curve.Point(t), glm::vec3(p.x, 0, p.z));
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        // 40 cross-sections leave 39 pieces, each about 2 m long. The allowance of one piece
        // covers a wall piece that starts before halfway and ends beyond it.
        EXPECT_LE(curve.DistanceAtT(bestT), halfway + curve.Length() / 39.0f);
    }
}

TEST(MeshBuilderTest, HeightfieldPutsEachHeightAtItsCellWithSlopeNormals) {
    // A ramp rising 0.5 m per metre along x.
    const int rows = 4;
    // Differing row and column counts make a swap of the two show up in the positions and bounds.
    const int cols = 5;
    const float cell = 2.0f;
    std::vector<float> heights;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Heights are stored row by row, and with 2 m cells column c is c metres high: 0 to 4.
            heights.push_back(0.5f * static_cast<float>(c) * cell);
        }
    }
    const Mesh field = MeshBuilder::Heightfield(rows, cols, cell, heights);
    ASSERT_EQ(field.Vertices().size(), static_cast<std::size_t>(rows * cols));
    EXPECT_EQ(field.TriangleCount(), static_cast<std::size_t>((rows - 1) * (cols - 1) * 2));
    // For the surface y = 0.5x the upward normal is (-0.5, 1, 0) before normalising. It must hold
    // at the rim too, where a vertex has neighbours on one side only.
    const glm::vec3 slope = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.0f));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const engine::Vertex& v = field.Vertices()[static_cast<std::size_t>(r * cols + c)];
            EXPECT_FLOAT_EQ(v.position.x, static_cast<float>(c) * cell);
            EXPECT_FLOAT_EQ(v.position.z, static_cast<float>(r) * cell);
            EXPECT_FLOAT_EQ(v.position.y, heights[static_cast<std::size_t>(r * cols + c)]);
            EXPECT_NEAR(glm::dot(v.normal, slope), 1.0f, 1e-4f);
        }
    }
    for (std::size_t i = 0; i < field.Indices().size(); i += 3) {
        EXPECT_GT(glm::dot(FaceNormal(field, i), slope), 0.0f);
    }
    // Points, not cells, are counted: 5 columns span 4 cells of 2 m, or 8 m, and 4 rows span 6 m.
    ExpectBoundsNear(field, {0, 0, 0}, {8, 4, 6});
}

TEST(MeshBuilderTest, RecalculatedFlatNormalsFollowTheFaces) {
    Mesh sphere = MeshBuilder::Sphere(1, 6, 8);
    sphere.RecalculateNormals(true);
    // Indices and vertices are read after the recalculation. A vertex holds one normal, so flat
    // shading cannot share it between faces that point different ways. Only the first corner of
    // each triangle is compared.
    for (std::size_t i = 0; i < sphere.Indices().size(); i += 3) {
        const glm::vec3 face = glm::normalize(FaceNormal(sphere, i));
        EXPECT_NEAR(glm::dot(sphere.Vertices()[sphere.Indices()[i]].normal, face), 1.0f, 1e-4f);
    }
}

TEST(SplineTest, PassesThroughItsPointsAndMeasuresDistanceAlongItself) {
    const engine::Spline line({{0, 0, 0}, {0, 0, 10}, {0, 0, 30}});
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    // The parameter runs evenly over the control points, not over distance: t = 0.5 is the middle
    // point at 10 m, not the 15 m halfway mark.
    EXPECT_NEAR(glm::distance(line.Point(0.5f), glm::vec3(0, 0, 10)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(line.Point(1.0f), glm::vec3(0, 0, 30)), 0.0f, 1e-4f);
    for (float d : {0.0f, 3.0f, 10.0f, 22.5f, 30.0f}) {
        // Converting a distance to t and back must return it, at both ends, at the joint at 10 m
        // and inside each of the unequal pieces.
        EXPECT_NEAR(line.DistanceAtT(line.TAtDistance(d)), d, 0.01f);
    }
    EXPECT_NEAR(glm::dot(line.Tangent(0.3f), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

}  // namespace
