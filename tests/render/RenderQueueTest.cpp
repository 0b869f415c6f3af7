// Batching and culling of draw items for one view: what reaches the GPU, in how many draws, in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Spline.h"

namespace {

using engine::DrawItem;
using engine::RenderQueue;

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A camera at the origin looking along +z (the GL view mirrors z), 60 degrees, 0.3 to 1000 m.
        view.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
        // The angle is the vertical one: at 10 m the view reaches about 5.8 m up and down and, at
        // 4:3, 7.7 m to each side. The tests place their items by these figures.
        view.projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.3f, 1000.0f);
    }
    // The item holds raw pointers, so the mesh and material passed in must live until the queue
    // has been read. The position ends up in the fourth column of the model matrix, which the
    // tests read back as `[3]` to recognise an item.
    DrawItem At(const glm::vec3& position, const engine::Material* material = nullptr, const engine::Mesh* mesh = nullptr) const {
        DrawItem item;
        item.mesh = mesh ? mesh : box.get();
        item.material = material ? material : red.get();
        item.model = glm::translate(glm::mat4(1.0f), position);
        return item;
    }

    engine::RenderView view;
    RenderQueue queue;
    std::shared_ptr<engine::Mesh> box = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}));
    std::shared_ptr<engine::Mesh> ball = std::make_shared<engine::Mesh>(engine::MeshBuilder::Sphere(0.5f, 6, 8));
    std::shared_ptr<engine::Material> red = engine::Material::Coloured({1, 0, 0, 1});
    std::shared_ptr<engine::Material> green = engine::Material::Coloured({0, 1, 0, 1});
    // The one paint here with alpha below 1, which is what the tests rely on to get transparent
    // batches.
    std::shared_ptr<engine::Material> glass = engine::Material::Coloured({1, 1, 1, 0.4f});
};

TEST_F(RenderQueueTest, SameMeshAndMaterialShareOneInstancedBatch) {
    std::vector<DrawItem> items;
    // Spreads the boxes over x from -2 to 2 and z from 10 to 29, all well within view, so a
    // missing instance cannot be put down to culling.
    for (int i = 0; i < 20; ++i) {
        items.push_back(At({static_cast<float>(i % 5) - 2.0f, 0, 10.0f + static_cast<float>(i)}));
    }
    queue.Build(view, items);
    ASSERT_EQ(queue.Batches().size(), 1u);
    EXPECT_EQ(queue.Batches()[0].instanceCount, 20u);
    EXPECT_EQ(queue.Models().size(), 20u);
    // A box has 12 triangles, two to a side, so 20 of them give 240.
    EXPECT_EQ(queue.Triangles(), 20 * 12);
}

TEST_F(RenderQueueTest, DifferentMaterialsOrMeshesMakeSeparateBatches) {
    const std::vector<DrawItem> items = {At({0, 0, 10}), At({1, 0, 10}, green.get()), At({2, 0, 10}, red.get(), ball.get()),
                                         At({-1, 0, 12}), At({-2, 0, 12}, green.get())};
    queue.Build(view, items);
    // Two red boxes, two green boxes and one red ball. The ball is the only single mesh in red, so
    // it has nothing to merge with.
    ASSERT_EQ(queue.Batches().size(), 3u);
    int instances = 0;
    for (const engine::RenderBatch& batch : queue.Batches()) {
        instances += static_cast<int>(batch.instanceCount);
        // Each batch's run of matrices holds only its own items.
        for (std::uint32_t k = 0; k < batch.instanceCount; ++k) {
            // `firstInstance` is an offset into the matrices of the whole queue, so a batch's own
            // run starts there and not at zero.
            const glm::vec3 position(queue.Models()[batch.firstInstance + k][3]);
            bool found = false;
            for (const DrawItem& item : items) {
                // No two items share a position, so a match on mesh, material and place can only
                // be the item that was handed over.
                found |= item.mesh == batch.mesh && item.material == batch.material && glm::vec3(item.model[3]) == position;
            }
            EXPECT_TRUE(found);
        }
    }
    EXPECT_EQ(instances, 5);
}

TEST_F(RenderQueueTest, OpaqueInstancesOfABatchRunNearestFirst) {
    // Five crates handed over in a jumble, with a ball of the same paint among them: each kind is one draw and
    // the crates go out nearest first, so the depth test throws away the most behind them.
    const std::vector<DrawItem> items = {At({0, 0, 30}), At({0, 0, 10}), At({1, 0, 50}, red.get(), ball.get()),
                                         At({0, 0, 40}), At({0, 0, 20}), At({0, 0, 15})};
    queue.Build(view, items);
    ASSERT_EQ(queue.Batches().size(), 2u);
    for (const engine::RenderBatch& batch : queue.Batches()) {
        // The ball has a batch of its own. The order of the two batches is left open, so the
        // crates are found by their mesh.
        if (batch.mesh != box.get()) continue;
        ASSERT_EQ(batch.instanceCount, 5u);
        const std::vector<float> expected = {10, 15, 20, 30, 40};
        for (std::uint32_t k = 0; k < batch.instanceCount; ++k) {
            EXPECT_FLOAT_EQ(queue.Models()[batch.firstInstance + k][3].z, expected[k]);
        }
    }
}

TEST_F(RenderQueueTest, TransparentItemsComeAfterOpaqueOnesFarthestFirst) {
    const std::vector<DrawItem> items = {At({0, 0, 5}, glass.get()), At({0, 0, 50}, glass.get()), At({0, 0, 20}),
                                         At({0, 0, 30}, glass.get())};
    queue.Build(view, items);
    ASSERT_GE(queue.Batches().size(), 2u);
    EXPECT_FALSE(queue.Batches()[0].transparent);
    // Starts beyond any distance used and is carried from batch to batch, so the order 50, 30, 5
    // must hold across the whole queue, however the glass boxes are split into batches.
    float previous = 1e9f;
    for (std::size_t b = 1; b < queue.Batches().size(); ++b) {
        const engine::RenderBatch& batch = queue.Batches()[b];
        EXPECT_TRUE(batch.transparent);
        for (std::uint32_t k = 0; k < batch.instanceCount; ++k) {
            const float z = queue.Models()[batch.firstInstance + k][3].z;
            EXPECT_LT(z, previous);
            previous = z;
        }
    }
}

TEST_F(RenderQueueTest, ItemsOutsideTheViewAreCulledAndBrokenOnesRejected) {
    engine::Mesh broken;
    broken.SetVertices({engine::Vertex{}, engine::Vertex{}});
    // Index 7 points past the two vertices, so drawing this mesh would read outside its data.
    broken.SetIndices({0, 1, 7});
    std::vector<DrawItem> items = {
        At({0, 0, 10}),        // in view
        At({0, 0, -10}),       // behind the camera
        At({500, 0, 10}),      // far off to the side
        At({0, 0, 2000}),      // past the far plane
        At({0, 0, 10}, nullptr, &broken),
    };
    DrawItem noMaterial = At({0, 0, 10});
    noMaterial.material = nullptr;
    items.push_back(noMaterial);
    DrawItem badSlot = At({0, 0, 10});
    // The box has no submesh 3, so this item names a range of indices that does not exist.
    badSlot.subMesh = 3;
    items.push_back(badSlot);

    queue.Build(view, items);

    EXPECT_EQ(queue.Drawn(), 1);
    // Culled counts sound items that are out of view: behind, to the side and past the far plane.
    // The broken mesh, the missing material and the bad slot are counted as rejected instead,
    // though all three stand in plain view.
    EXPECT_EQ(queue.Culled(), 3);
    EXPECT_EQ(queue.Rejected(), 3);
}

TEST_F(RenderQueueTest, EmptySubmeshIsSkippedWithoutCountingAsAFault) {
    const engine::Spline line({{0, 0, 5}, {0, 0, 40}});
    // The callback answers false all along the line, so the road gets no walls, yet the mesh still
    // has a slot for them and naming it is valid.
    const engine::Mesh road = engine::MeshBuilder::Ribbon(line, 6, 8, 1, 0.5f, [](float) { return false; });
    DrawItem walls = At({0, 0, 0}, green.get(), &road);
    walls.subMesh = engine::MeshBuilder::roadWalls;
    DrawItem surface = walls;
    surface.subMesh = engine::MeshBuilder::roadSurface;
    const std::vector<DrawItem> items = {surface, walls};
    queue.Build(view, items);
    // Only the surface gives a batch; the walls leave neither a batch of zero triangles nor a
    // rejection.
    EXPECT_EQ(queue.Batches().size(), 1u);
    EXPECT_EQ(queue.Rejected(), 0);
}

TEST_F(RenderQueueTest, SingleSmallMeshesOfOneMaterialMergeIntoOneBatchOfParts) {
    // One box, one ball and a second box mesh, each once, in red: one merged batch of three parts. A pair of
    // the first box stays one instanced batch; green, glass, a large mesh and a two-slot one stay apart.
    const auto otherBox = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({2, 1, 1}));
    const auto large = std::make_shared<engine::Mesh>(engine::MeshBuilder::Sphere(0.5f, 24, 32));
    // Guards the setup: if this ball fell within the limit it could join the merged batch, and the
    // case of a large mesh would not be tested.
    ASSERT_GT(large->Vertices().size(), engine::mergedVertexLimit);
    const engine::Spline line({{0, 0, 5}, {0, 0, 6}});
    // The callback answers true here, so both slots of the road have triangles and the mesh really
    // is a two-slot one.
    const engine::Mesh road = engine::MeshBuilder::Ribbon(line, 6, 2, 1, 0.5f, [](float) { return true; });
    const std::vector<DrawItem> items = {At({0, 0, 10}),
                                         At({1, 0, 10}, red.get(), ball.get()),
                                         At({2, 0, 10}, red.get(), otherBox.get()),
                                         At({0, 0, 20}, green.get()),
                                         At({0, 0, 21}, green.get()),
                                         At({1, 0, 20}, green.get(), ball.get()),
                                         At({3, 0, 20}, glass.get(), ball.get()),
                                         At({4, 0, 20}, glass.get(), otherBox.get()),
                                         At({5, 0, 20}, red.get(), large.get()),
                                         At({6, 0, 20}, red.get(), &road)};
    queue.Build(view, items);

    int merged = 0;
    long long triangles = 0;
    for (const engine::RenderBatch& batch : queue.Batches()) {
        triangles += queue.Triangles(batch);
        for (std::uint32_t k = batch.firstInstance; k < batch.firstInstance + batch.instanceCount; ++k) {
            // The list of meshes runs parallel to the matrices, one entry per instance. In an
            // ordinary batch each entry repeats the batch's mesh; in a merged one it tells which
            // part that instance is.
            EXPECT_TRUE(batch.merged || queue.Meshes()[k] == batch.mesh);
        }
        if (!batch.merged) continue;
        ++merged;
        EXPECT_EQ(batch.material, red.get());
        EXPECT_FALSE(batch.transparent);
        ASSERT_EQ(batch.instanceCount, 3u);
        std::vector<const engine::Mesh*> parts(queue.Meshes().begin() + batch.firstInstance,
                                               queue.Meshes().begin() + batch.firstInstance + batch.instanceCount);
        // Both lists are sorted because the test fixes which meshes are merged, not the order of
        // the parts.
        std::sort(parts.begin(), parts.end());
        std::vector<const engine::Mesh*> expected = {box.get(), ball.get(), otherBox.get()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(parts, expected);
        // The second box differs from the first only in size, so it has the same number of
        // triangles and the box count is simply doubled.
        EXPECT_EQ(queue.Triangles(batch), static_cast<long long>(2 * box->TriangleCount() + ball->TriangleCount()));
    }
    // Green has only one single mesh, its ball, so no merge is possible there. The two glass ones
    // are single and small as well, but transparent items stay apart.
    EXPECT_EQ(merged, 1);
    // Red parts, red large ball, red road surface, green boxes, green ball, two glass ones.
    EXPECT_EQ(queue.Batches().size(), 7u);
    // The sum over the batches has to match the queue's own total, so merging neither loses nor
    // doubles a triangle.
    EXPECT_EQ(triangles, queue.Triangles());
}

struct LayerCase {
    int layer;
    float distance;  ///< m ahead of the camera
    float limit;  ///< m, the layer's cull distance (0: the far plane)
    bool drawn;
};

// Takes the camera and item helpers from the fixture above. Each case gets a fresh fixture, so a
// cull distance set for one does not carry over to the next.
class LayerCullTest : public RenderQueueTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerCullTest, LayerCullDistanceDecidesWithTheFarPlaneAsFallback) {
    const LayerCase& c = GetParam();
    // Has to be set before Build, which sorts the items by the view it is given.
    view.cullDistances[static_cast<std::size_t>(c.layer)] = c.limit;
    DrawItem item = At({0, 0, c.distance});
    item.layer = c.layer;
    const std::vector<DrawItem> items = {item};
    queue.Build(view, items);
    EXPECT_EQ(queue.Drawn(), c.drawn ? 1 : 0);
    // With a single item, drawn and culled must add up to one: an item dropped for its distance is
    // counted, not silently lost.
    EXPECT_EQ(queue.Culled(), c.drawn ? 0 : 1);
}

// The pairs close to the limit, 49.9 and 51 against 50, pin down where it bites. Layer 0 has no
// limit, so the far plane at 1000 m decides: 900 is drawn and 1200 is not. Layer 31 is the highest
// that a 32-bit mask can hold.
INSTANTIATE_TEST_SUITE_P(RenderQueue, LayerCullTest,
                         ::testing::Values(LayerCase{13, 40, 50, true}, LayerCase{13, 60, 50, false}, LayerCase{19, 49.9f, 50, true},
                                           LayerCase{28, 51, 50, false}, LayerCase{0, 900, 0, true},
                                           LayerCase{0, 1200, 0, false}, LayerCase{31, 5, 4, false}));

// Tree and rock share mesh, material and place, so they differ only in their layer and would
// otherwise form one batch of two instances.
TEST_F(RenderQueueTest, CullDistanceOfOneLayerLeavesTheOthersAlone) {
    view.cullDistances[13] = 50;
    DrawItem tree = At({0, 0, 60});
    tree.layer = 13;
    DrawItem rock = At({0, 0, 60});
    rock.layer = 12;
    const std::vector<DrawItem> items = {tree, rock};
    queue.Build(view, items);
    EXPECT_EQ(queue.Drawn(), 1);
    ASSERT_EQ(queue.Batches().size(), 1u);
}

TEST_F(RenderQueueTest, LayersOutsideTheMaskAreLeftOutWithoutCountingAsCulled) {
    // Every bit is set but the fifth, counting from zero, so layer 5 alone is hidden.
    view.layerMask = ~(1u << 5);
    DrawItem hidden = At({0, 0, 10});
    hidden.layer = 5;
    // Both boxes stand at the same visible spot, so only the mask can tell them apart. A hidden
    // layer was never asked for, which is why it does not add to the culled count.
    const std::vector<DrawItem> items = {hidden, At({0, 0, 10})};
    queue.Build(view, items);
    EXPECT_EQ(queue.Drawn(), 1);
    EXPECT_EQ(queue.Culled(), 0);
}

}  // namespace
