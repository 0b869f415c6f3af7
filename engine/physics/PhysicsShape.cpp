// Turns shape descriptions into Bullet shapes, checking them first so bad data fails loudly, not in Bullet.
#include "engine/physics/PhysicsShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
// Bullet rounds a hull outwards by its margin; 1 cm keeps crates visually where their points say.
constexpr float hullMargin = 0.01f;
}  // namespace

PhysicsShape::PhysicsShape(const ShapeDesc& desc) {
    root = Build(desc, frame);
    if (!root) {
        frame.setIdentity();
    }
    // A mesh inside a compound is left to Bullet's tree.
    if (!root || root->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) grid.reset();
    if (!root || root->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) tops.reset();
}

PhysicsShape::~PhysicsShape() = default;

btVector3 PhysicsShape::Inertia(float mass) const {
    btVector3 inertia(0, 0, 0);
    if (root && !concave && mass > 0.0f) {
        root->calculateLocalInertia(mass, inertia);
    }
    return inertia;
}

btCollisionShape* PhysicsShape::Keep(std::unique_ptr<btCollisionShape> shape) {
    shapes.push_back(std::move(shape));
    return shapes.back().get();
}

btCollisionShape* PhysicsShape::Fail(const std::string& why) {
    if (error.empty()) {
        error = why;
    }
    return nullptr;
}

btCollisionShape* PhysicsShape::Build(const ShapeDesc& desc, btTransform& where) {
    where.setIdentity();
    switch (desc.type) {
    case ShapeType::Box:
        if (desc.halfExtents.x <= 0.0f || desc.halfExtents.y <= 0.0f || desc.halfExtents.z <= 0.0f) {
            return Fail("box half extents must be positive");
        }
        return Keep(std::make_unique<btBoxShape>(ToBullet(desc.halfExtents)));
    case ShapeType::Sphere:
        if (desc.radius <= 0.0f) {
            return Fail("sphere radius must be positive");
        }
        return Keep(std::make_unique<btSphereShape>(desc.radius));
    case ShapeType::Capsule:
        if (desc.radius <= 0.0f || desc.height < 2.0f * desc.radius) {
            return Fail("capsule needs a positive radius and a height of at least two radii");
        }
        // Bullet's height is the straight part between the cap centres.
        return Keep(std::make_unique<btCapsuleShape>(desc.radius, desc.height - 2.0f * desc.radius));
    case ShapeType::ConvexHull: {
        if (desc.points.size() < 4) {
            return Fail("convex hull needs at least four points");
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& p : desc.points) {
            hull->addPoint(ToBullet(p), false);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(hullMargin);
        return Keep(std::move(hull));
    }
    case ShapeType::TriangleMesh:
        return BuildMesh(desc);
    case ShapeType::Heightfield:
        return BuildHeightfield(desc, where);
    case ShapeType::Compound:
        return BuildCompound(desc);
    }
    return Fail("unknown shape type");
}

namespace {

/// Bullet's tree of a large mesh, asked first whether anything under a body's bounds reaches up
/// into them: a crate riding in the truck above the road costs no walk of the road's tree. Bullet
/// drops every triangle wholly below the bounds itself, so what is found is exactly as before.
class GriddedMesh : public btBvhTriangleMeshShape {
public:
    GriddedMesh(btStridingMeshInterface* mesh, const TriangleGrid& grid, int marker)
        : btBvhTriangleMeshShape(mesh, true), grid_(grid) {
        setUserIndex(marker);
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
        if (ClearOf(aabbMin, aabbMax)) return;
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    }
    bool ClearOf(const btVector3& low, const btVector3& high) const { return grid_.AllBelow(low, high); }

private:
    const TriangleGrid& grid_;
};

}  // namespace

btCollisionShape* PhysicsShape::BuildMesh(const ShapeDesc& desc) {
    if (desc.points.empty() || desc.indices.empty() || desc.indices.size() % 3 != 0) {
        return Fail("triangle mesh needs vertices and three indices per triangle");
    }
    const std::size_t vertexCount = desc.points.size();
    if (std::any_of(desc.indices.begin(), desc.indices.end(), [&](std::uint32_t i) { return i >= vertexCount; })) {
        return Fail("triangle mesh index out of range");
    }
    std::vector<float>& vertices = floatData.emplace_back();
    vertices.reserve(vertexCount * 3);
    for (const glm::vec3& p : desc.points) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    std::vector<int>& indices = indexData.emplace_back(desc.indices.begin(), desc.indices.end());

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto& mesh = meshes.emplace_back(std::make_unique<btTriangleIndexVertexArray>());
    mesh->addIndexedMesh(part, PHY_INTEGER);
    concave = true;
    if (static_cast<std::size_t>(part.m_numTriangles) < TriangleGrid::minTriangles)
        return Keep(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true));
    grid = std::make_unique<TriangleGrid>(vertices, indices);
    return Keep(std::make_unique<GriddedMesh>(mesh.get(), *grid, griddedGround));
}

namespace {

/// Bullet's heightfield walks every grid cell under a body's bounds, however high above the ground
/// the body is. This one first checks the highest point of the cells the bounds overlap (only
/// their triangles can meet the bounds): a truck on a road above the terrain costs nothing, and
/// what is found near the ground is exactly as before.
class CappedHeightfield : public btHeightfieldTerrainShape {
public:
    CappedHeightfield(int width, int length, const float* heights, float minHeight, float maxHeight, int marker)
        : btHeightfieldTerrainShape(width, length, heights, minHeight, maxHeight, 1, false) {
        setUserIndex(marker);
        cellTop.resize(static_cast<std::size_t>(width - 1) * static_cast<std::size_t>(length - 1));
        for (int j = 0; j + 1 < length; ++j)
            for (int x = 0; x + 1 < width; ++x)
                cellTop[Cell(x, j)] = std::max({getRawHeightFieldValue(x, j), getRawHeightFieldValue(x + 1, j),
                                                getRawHeightFieldValue(x, j + 1), getRawHeightFieldValue(x + 1, j + 1)});
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
        if (ClearOf(aabbMin, aabbMax)) return;
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

    bool ClearOf(const btVector3& aabbMin, const btVector3& aabbMax) const {
        // The bounds in grid units, as the base class works them out, and the cells they overlap.
        const btVector3 low = aabbMin / m_localScaling + m_localOrigin;
        const btVector3 high = aabbMax / m_localScaling + m_localOrigin;
        constexpr float edge = 1e-3f;  // a triangle just touching the bounds still counts
        const int x0 = std::max(0, static_cast<int>(std::floor(low.x() - edge)));
        const int x1 = std::min(m_heightStickWidth - 2, static_cast<int>(std::floor(high.x() + edge)));
        const int j0 = std::max(0, static_cast<int>(std::floor(low.z() - edge)));
        const int j1 = std::min(m_heightStickLength - 2, static_cast<int>(std::floor(high.z() + edge)));
        float top = -std::numeric_limits<float>::infinity();
        for (int j = j0; j <= j1; ++j)
            for (int x = x0; x <= x1; ++x) top = std::max(top, cellTop[Cell(x, j)]);
        return x0 <= x1 && j0 <= j1 && low.y() > top + edge;
    }

private:
    std::size_t Cell(int x, int j) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(m_heightStickWidth - 1) + static_cast<std::size_t>(x);
    }
    std::vector<float> cellTop;  ///< highest sample of each grid cell
};

}  // namespace

btCollisionShape* PhysicsShape::BuildHeightfield(const ShapeDesc& desc, btTransform& where) {
    if (desc.rows < 2 || desc.cols < 2 || desc.cellSize <= 0.0f) {
        return Fail("heightfield needs at least 2 x 2 samples and a positive cell size");
    }
    if (desc.heights.size() != static_cast<std::size_t>(desc.rows) * static_cast<std::size_t>(desc.cols)) {
        return Fail("heightfield needs rows * cols heights");
    }
    std::vector<float>& heights = floatData.emplace_back(desc.heights);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const float minHeight = *low;
    const float maxHeight = *high;
    auto terrain = std::make_unique<CappedHeightfield>(desc.cols, desc.rows, heights.data(), minHeight, maxHeight, cappedGround);
    terrain->setLocalScaling(btVector3(desc.cellSize, 1.0f, desc.cellSize));
    terrain->buildAccelerator();
    tops = std::make_unique<HeightTops>(desc.rows, desc.cols, desc.cellSize, heights);
    // Bullet centres the grid on its bounds; shift it so sample (0, 0) sits at the body origin.
    where.setOrigin(btVector3(0.5f * static_cast<float>(desc.cols - 1) * desc.cellSize,
                              0.5f * (minHeight + maxHeight),
                              0.5f * static_cast<float>(desc.rows - 1) * desc.cellSize));
    concave = true;
    return Keep(std::move(terrain));
}

bool PhysicsShape::GroundClearOf(const btCollisionShape& ground, const btVector3& low, const btVector3& high) {
    if (ground.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && ground.getUserIndex() == griddedGround)
        return static_cast<const GriddedMesh&>(ground).ClearOf(low, high);
    if (ground.getShapeType() == TERRAIN_SHAPE_PROXYTYPE && ground.getUserIndex() == cappedGround)
        return static_cast<const CappedHeightfield&>(ground).ClearOf(low, high);
    return false;
}

bool PhysicsShape::PartsMeet(const btCollisionShape* a, const btCollisionShape* b) {
    return !((a->getUserIndex() == groundlessPart && b->isConcave()) || (b->getUserIndex() == groundlessPart && a->isConcave()));
}

btCollisionShape* PhysicsShape::BuildCompound(const ShapeDesc& desc) {
    if (desc.children.empty()) {
        return Fail("compound needs at least one child");
    }
    auto compound = std::make_unique<btCompoundShape>(desc.children.size() > 4);
    for (const ShapeDesc::Child& child : desc.children) {
        btTransform childFrame;
        btCollisionShape* shape = Build(child.shape, childFrame);
        if (!shape) {
            return nullptr;
        }
        if (!child.meetsGround) shape->setUserIndex(groundlessPart);
        compound->addChildShape(ToBullet(child.offset, child.rotation) * childFrame, shape);
    }
    return Keep(std::move(compound));
}

}  // namespace engine
