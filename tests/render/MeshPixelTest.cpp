// Meshes as they show on screen: a box lit from one side, textured planes with tiling and offset, vertex
// colours, and many copies of one box drawn in a single instanced batch.
#include <gtest/gtest.h>

#include "PixelFixture.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vec3;
using rendertest::Brightness;
using rendertest::Describe;
using rendertest::GlTestContext;
using rendertest::Near;

class MeshPixelTest : public rendertest::PixelFixture {
protected:
    engine::MeshRenderer* AddMesh(const std::string& name, engine::Mesh mesh, std::shared_ptr<engine::Material> material,
                                  const Vec3& position = Vec3(0)) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform->SetPosition(position);
        return object->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), std::move(material));
    }

    engine::Light* AddSun(const Vec3& travelling, float intensity = 1.0f) {
        engine::GameObject* object = engine::GameObject::Create("Sun");
        object->transform->LookAt(travelling);
        engine::Light* light = object->AddComponent<engine::Light>();
        light->color = {1, 1, 1, 1};
        light->intensity = intensity;
        return light;
    }

    /// A green heightfield ground of side x side points 6 m apart, lit by a sun, drawn by
    /// a renderer; heights(r, c) gives each point's height. AddGroundCopy adds another renderer of it.
    void AddGround(int side, float (*heights)(int r, int c)) {
        std::vector<float> values(side * side);
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) values[r * side + c] = heights(r, c);
        ground = std::make_shared<engine::Mesh>(engine::MeshBuilder::Heightfield(side, side, 6.0f, values));
        groundMaterial = engine::Material::Coloured({0.3f, 0.7f, 0.2f, 1});
        AddSun({0.3f, -1.0f, 0.4f});
        AddGroundCopy("Ground");
    }
    void AddGroundCopy(const std::string& name) {
        engine::GameObject::Create(name)->AddComponent<engine::MeshRenderer>(ground, groundMaterial);
    }
    std::shared_ptr<engine::Mesh> ground;
    std::shared_ptr<engine::Material> groundMaterial;
};

TEST_F(MeshPixelTest, BoxLitFromTheWestIsBrightOnItsWestFaceAndDimOnTheOthers) {
    // The sun shines straight along +x, so only the -x face faces it; the camera sees -x, -z and the top.
    AddSun({1, 0, 0});
    engine::RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    AddMesh("Box", engine::MeshBuilder::Box({2, 2, 2}), engine::Material::Coloured({1, 1, 1, 1}));
    engine::Camera* camera = AddCamera({-4, 3, -5}, {0, 0, 0});

    const engine::Bitmap frame = Frame();

    const glm::ivec2 west = PixelOf(*camera, {-1, 0, 0});
    const glm::ivec2 south = PixelOf(*camera, {0, 0, -1});
    const glm::ivec2 top = PixelOf(*camera, {0, 1, 0});
    // Full light plus ambient saturates to white; the faces edge-on to the sun get the ambient alone.
    EXPECT_TRUE(Near(frame, west.x, west.y, {1, 1, 1})) << Describe(frame, west.x, west.y);
    EXPECT_TRUE(Near(frame, south.x, south.y, {0.2f, 0.2f, 0.2f})) << Describe(frame, south.x, south.y);
    EXPECT_TRUE(Near(frame, top.x, top.y, {0.2f, 0.2f, 0.2f})) << Describe(frame, top.x, top.y);
}

TEST_F(MeshPixelTest, LightColourAndIntensityScaleTheLitFace) {
    engine::Light* sun = AddSun({0, -1, 0.001f});
    engine::RenderSettings::ambientLight = {0, 0, 0, 1};
    AddMesh("Box", engine::MeshBuilder::Box({2, 2, 2}), engine::Material::Coloured({1, 1, 1, 1}));
    engine::Camera* camera = AddCamera({0, 6, -0.5f}, {0, 0, 0});
    const glm::ivec2 top = PixelOf(*camera, {0, 1, 0});

    struct Case {
        glm::vec4 colour;
        float intensity;
        glm::vec3 expected;
    };
    for (const Case& c : {Case{{1, 1, 1, 1}, 0.5f, {0.5f, 0.5f, 0.5f}}, Case{{1, 0.5f, 0, 1}, 1.0f, {1, 0.5f, 0}},
                          Case{{1, 1, 1, 1}, 0.0f, {0, 0, 0}}}) {
        sun->color = c.colour;
        sun->intensity = c.intensity;
        const engine::Bitmap frame = Frame();
        EXPECT_TRUE(Near(frame, top.x, top.y, c.expected, 4.0f / 255.0f)) << Describe(frame, top.x, top.y);
    }
}

class TexturedPlaneTest : public MeshPixelTest {
protected:
    /// An unlit 10 m plane filling most of the view of a camera straight above it (screen right is +x, up is +z).
    engine::Material& AddPlane(std::shared_ptr<engine::Texture> texture) {
        auto material = engine::Material::Textured(std::move(texture));
        material->unlit = true;
        AddMesh("Plane", engine::MeshBuilder::Plane(10, 10, 1, 1), material);
        camera = AddCamera({0, 10, 0}, {0, 0, 0.0001f});
        return *material;
    }
    /// The colour at a point of the plane, in metres from its centre.
    glm::vec4 At(const engine::Bitmap& frame, float x, float z) const {
        const glm::ivec2 p = PixelOf(*camera, {x, 0, z});
        return frame.At(p.x, p.y);
    }
    engine::Camera* camera = nullptr;
};

TEST_F(TexturedPlaneTest, TexelsLandWhereTheirTextureCoordinatesPutThem) {
    // 2 x 2 checker: red in the image's top-left cell. Plane uv (0, 0) is its -x, -z corner.
    const glm::vec4 red(1, 0, 0, 1);
    const glm::vec4 blue(0, 0, 1, 1);
    AddPlane(engine::Texture::Checker(8, 2, red, blue));
    const engine::Bitmap frame = Frame();
    EXPECT_EQ(At(frame, -2.5f, -2.5f), red);
    EXPECT_EQ(At(frame, 2.5f, -2.5f), blue);
    EXPECT_EQ(At(frame, -2.5f, 2.5f), blue);
    EXPECT_EQ(At(frame, 2.5f, 2.5f), red);
}

TEST_F(TexturedPlaneTest, TilingRepeatsAndOffsetShiftsTheTexture) {
    const glm::vec4 red(1, 0, 0, 1);
    const glm::vec4 blue(0, 0, 1, 1);
    engine::Material& material = AddPlane(engine::Texture::Checker(8, 2, red, blue));
    struct Case {
        glm::vec2 tiling;
        glm::vec2 offset;
        float x, z;  ///< m, probe point
        glm::vec4 expected;
    };
    // With tiling 2 the cells shrink from 5 m to 2.5 m, so the probe at (-1.25, -3.75) moves from red to blue.
    const Case cases[] = {
        {{1, 1}, {0, 0}, -1.25f, -3.75f, red},
        {{2, 2}, {0, 0}, -1.25f, -3.75f, blue},
        {{2, 2}, {0, 0}, -3.75f, -3.75f, red},
        {{1, 1}, {0.5f, 0}, -2.5f, -2.5f, blue},
        {{1, 1}, {0.5f, 0.5f}, -2.5f, -2.5f, red},
    };
    for (const Case& c : cases) {
        material.tiling = c.tiling;
        material.offset = c.offset;
        const engine::Bitmap frame = Frame();
        EXPECT_EQ(At(frame, c.x, c.z), c.expected) << "tiling " << c.tiling.x << " offset " << c.offset.x << ", " << c.offset.y;
    }
}

TEST_F(TexturedPlaneTest, AFineTrilinearTextureSeenFromFarBlendsToItsAverage) {
    // One-texel red and blue cells, repeated 32 times across the plane: hundreds of texels to a pixel,
    // so only the smaller mipmap levels are read, and every one of them is the even purple mix.
    auto checker = engine::Texture::Checker(64, 64, {1, 0, 0, 1}, {0, 0, 1, 1});
    checker->SetFilter(engine::TextureFilter::Trilinear);
    engine::Material& material = AddPlane(checker);
    material.tiling = {32, 32};
    const engine::Bitmap frame = Frame();
    for (const glm::vec2 probe : {glm::vec2(0, 0), glm::vec2(-3.1f, 2.2f), glm::vec2(2.7f, -3.3f)}) {
        const glm::ivec2 p = PixelOf(*camera, {probe.x, 0, probe.y});
        EXPECT_TRUE(Near(frame, p.x, p.y, {0.5f, 0, 0.5f}, 3.0f / 255.0f)) << Describe(frame, p.x, p.y);
    }
}

TEST_F(TexturedPlaneTest, PngDecodedFromMemoryShowsItsOwnPixels) {
    engine::Bitmap picture(4, 4, glm::vec4(0, 1, 0, 1));
    picture.Set(0, 0, {1, 1, 0, 1});  // top-left texel yellow
    const std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(picture);
    engine::TextureLoadResult loaded = engine::Texture::FromMemory(png);
    ASSERT_TRUE(loaded) << loaded.error;
    loaded.texture->SetFilter(engine::TextureFilter::Nearest);
    AddPlane(loaded.texture);
    const engine::Bitmap frame = Frame();
    // The top-left texel covers the plane's -x, -z quarter-by-quarter corner.
    EXPECT_EQ(At(frame, -4.4f, -4.4f), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(At(frame, 0.5f, 0.5f), glm::vec4(0, 1, 0, 1));
}

TEST_F(MeshPixelTest, MaterialColourTintsVertexColours) {
    engine::Mesh quad = engine::MeshBuilder::Plane(10, 10, 1, 1);
    quad.SetColours(std::vector<glm::vec4>(quad.Vertices().size(), glm::vec4(1, 1, 0, 1)));
    auto material = engine::Material::Coloured({0.5f, 1, 1, 1});
    material->unlit = true;
    AddMesh("Plane", std::move(quad), material);
    engine::Camera* camera = AddCamera({0, 10, 0}, {0, 0, 0.0001f});
    const engine::Bitmap frame = Frame();
    const glm::ivec2 centre = PixelOf(*camera, {0, 0, 0});
    EXPECT_TRUE(Near(frame, centre.x, centre.y, {0.5f, 1, 0}, 2.0f / 255.0f)) << Describe(frame, centre.x, centre.y);
}

TEST_F(MeshPixelTest, RowOfBoxesSharingMeshAndMaterialDrawsInOneCall) {
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}));
    auto material = engine::Material::Coloured({1, 0, 0, 1});
    material->unlit = true;
    for (int i = 0; i < 9; ++i) {
        engine::GameObject* box = engine::GameObject::Create("Box");
        box->transform->SetPosition({static_cast<float>(i - 4) * 2.0f, 0, 0});
        box->AddComponent<engine::MeshRenderer>(mesh, material);
    }
    engine::Camera* camera = AddCamera({0, 0, -20}, {0, 0, 0});
    camera->clearFlags = engine::ClearMode::Colour;
    camera->backgroundColor = {0, 0, 0, 1};

    const engine::Bitmap frame = Frame();

    EXPECT_EQ(device->Stats().drawCalls, 1);
    EXPECT_EQ(device->Stats().triangles, 9 * 12);
    for (int i = 0; i < 9; ++i) {
        const glm::ivec2 p = PixelOf(*camera, {static_cast<float>(i - 4) * 2.0f, 0, -0.5f});
        EXPECT_TRUE(Near(frame, p.x, p.y, {1, 0, 0})) << "box " << i << ": " << Describe(frame, p.x, p.y);
        const glm::ivec2 gap = PixelOf(*camera, {static_cast<float>(i - 4) * 2.0f + 1.0f, 0, -0.5f});
        EXPECT_TRUE(Near(frame, gap.x, gap.y, {0, 0, 0})) << "gap after box " << i << ": " << Describe(frame, gap.x, gap.y);
    }
}

TEST_F(MeshPixelTest, RoadDrawsItsSurfaceAndWallsWithTheirOwnSlots) {
    const engine::Spline line({{0, 0, 0}, {0, 0, 50}});
    auto road = AddMesh("Road", engine::MeshBuilder::Ribbon(line, 6, 10, 1, 0.5f, [](float) { return true; }),
                        engine::Material::Coloured({0.3f, 0.3f, 0.3f, 1}));
    auto walls = engine::Material::Coloured({1, 1, 0, 1});
    road->materials.push_back(walls);
    for (const auto& m : road->materials) {
        m->unlit = true;
    }
    engine::Camera* camera = AddCamera({0, 8, -4}, {0, 0, 12});
    const engine::Bitmap frame = Frame();
    EXPECT_EQ(device->Stats().drawCalls, 3);  // sky, surface, walls
    const glm::ivec2 surface = PixelOf(*camera, {0, 0, 10});
    const glm::ivec2 wallTop = PixelOf(*camera, {3.25f, 1, 10});
    EXPECT_TRUE(Near(frame, surface.x, surface.y, {0.3f, 0.3f, 0.3f})) << Describe(frame, surface.x, surface.y);
    EXPECT_TRUE(Near(frame, wallTop.x, wallTop.y, {1, 1, 0})) << Describe(frame, wallTop.x, wallTop.y);
}

}  // namespace

template <typename Test>
int CountPixels(const engine::Bitmap& image, Test test) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) count += test(image.At(x, y)) ? 1 : 0;
    return count;
}

/// Pixels whose colours differ by more than `tolerance` between two pictures of one size.
int DifferingPixels(const engine::Bitmap& a, const engine::Bitmap& b, float tolerance) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) count += glm::length(glm::vec3(a.At(x, y) - b.At(x, y))) > tolerance ? 1 : 0;
    return count;
}

TEST_F(MeshPixelTest, LargeGroundDrawnByItsVisibleTilesLooksAsWhenDrawnWhole) {
    // One copy of a large ground draws only the tiles in view, nearest first; two copies at the same place go
    // as one instanced draw of the whole mesh. The pictures must agree.
    AddGround(120, [](int r, int c) { return 12.0f * std::sin(r * 0.17f) * std::cos(c * 0.11f); });
    engine::Camera* camera = AddCamera({360, 40, 60}, {300, 0, 400});
    camera->farClipPlane = 500;

    const engine::Bitmap tiled = Frame();
    EXPECT_EQ(device->Stats().drawCalls, 2);  // the ground and the sky

    AddGroundCopy("Ground copy");
    const engine::Bitmap whole = Frame();
    EXPECT_EQ(device->Stats().drawCalls, 2);

    const int groundPixels = CountPixels(tiled, [](const glm::vec4& c) { return c.g > c.b; });
    EXPECT_GT(groundPixels, tiled.Width() * tiled.Height() / 4) << "the ground should fill much of the view";
    EXPECT_EQ(DifferingPixels(tiled, whole, 2.0f / 255.0f), 0);
}

TEST_F(MeshPixelTest, FarGroundTilesDrawnCoarseLookAsWhenDrawnWhole) {
    // Long gentle hills seen from low down: the far tiles go coarse (every other point inside, all of them on
    // their rims). Against the same ground drawn whole, no gap shows the sky and hardly a pixel changes.
    AddGround(160, [](int r, int c) { return 30.0f * std::sin(r * 0.03f) * std::cos(c * 0.025f); });
    engine::Camera* camera = AddCamera({480, 45, 20}, {480, 10, 500});
    camera->farClipPlane = 1000;

    const engine::Bitmap tiled = Frame();
    EXPECT_GT(device->Stats().coarseTiles, 10);

    AddGroundCopy("Ground copy");
    const engine::Bitmap whole = Frame();
    EXPECT_EQ(device->Stats().coarseTiles, 0);

    const int groundPixels = CountPixels(tiled, [](const glm::vec4& c) { return c.g > c.b; });
    EXPECT_GT(groundPixels, tiled.Width() * tiled.Height() / 3) << "the ground should fill much of the view";
    EXPECT_EQ(CountPixels(tiled, [](const glm::vec4& c) { return c.g > c.b; }),
              CountPixels(whole, [](const glm::vec4& c) { return c.g > c.b; }));
    EXPECT_LE(DifferingPixels(tiled, whole, 2.0f / 255.0f), 4) << "a few edge pixels may round the other way";
}

TEST_F(MeshPixelTest, SmallMeshesMergedIntoOneDrawLookAsWhenDrawnOneByOne) {
    // Three different small meshes, turned and stretched, lit from the side: in one paint they go as one merged
    // draw, each in a paint of its own (the same colour) as three. The pictures must agree.
    AddSun({0.6f, -0.5f, 0.3f});
    auto shared = engine::Material::Coloured({0.8f, 0.5f, 0.3f, 1});
    std::vector<engine::MeshRenderer*> parts;
    parts.push_back(AddMesh("Box", engine::MeshBuilder::Box({1, 2, 1}), shared, {-2, 0, 0}));
    parts.push_back(AddMesh("Ball", engine::MeshBuilder::Sphere(0.7f, 8, 10), shared, {0, 0, 0}));
    parts.push_back(AddMesh("Slab", engine::MeshBuilder::Box({2, 0.5f, 1}), shared, {2, 0, 0}));
    parts[0]->transform->SetRotation(glm::angleAxis(0.6f, glm::normalize(Vec3(1, 1, 0))));
    parts[1]->transform->SetLocalScale({1.8f, 0.6f, 1});
    parts[2]->transform->SetLocalScale({1, 2.5f, 0.5f});
    parts[2]->transform->SetRotation(glm::angleAxis(-0.4f, Vec3(0, 0, 1)));
    AddCamera({0, 2, -8}, {0, 0, 0});

    const engine::Bitmap merged = Frame();
    EXPECT_EQ(device->Stats().drawCalls, 2);  // the parts and the sky
    for (engine::MeshRenderer* part : parts) part->SetMaterial(engine::Material::Coloured({0.8f, 0.5f, 0.3f, 1}));
    const engine::Bitmap apart = Frame();
    EXPECT_EQ(device->Stats().drawCalls, 4);

    EXPECT_GT(CountPixels(merged, [](const glm::vec4& c) { return c.r > c.b + 0.1f; }), 2000) << "the three parts should show";
    EXPECT_LE(DifferingPixels(merged, apart, 3.0f / 255.0f), 8) << "a few edge pixels may round the other way";
}
