// GPU copies of meshes and textures, keyed by their ids and refreshed when their version moves on. Copies not
// used for a while are freed, since a CPU mesh or texture may be gone without telling anyone.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshTiles.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"

namespace engine {

struct GlMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint colourBuffer = 0;
    GLuint indexBuffer = 0;
    std::uint32_t version = 0;
    bool hasColours = false;
    long long lastUsed = 0;  ///< frame number
    /// Bytes into the instance buffer where the model matrix columns point; moved by the device per draw.
    mutable std::size_t instanceOffset = 0;
    /// Per submesh: the tiles of a large one (its indices uploaded tile by tile), or none.
    std::vector<std::vector<MeshTile>> tiles;
};

class GlResources {
public:
    /// Attribute locations of the mesh shader's per-instance model matrix (four columns from here).
    static constexpr GLuint modelAttribute = 4;

    GlResources() = default;
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;
    ~GlResources();

    /// The mesh's vertex array, uploaded now if new or changed. The instance attributes read from
    /// `instanceBuffer`; their offsets are set per draw.
    const GlMesh& Mesh(const engine::Mesh& mesh, GLuint instanceBuffer);
    /// The texture's GL name, uploaded now if new or changed.
    GLuint Texture(const engine::Texture& texture);
    /// A cube map of the sky's six faces; 0 when they are missing or not all the same square size.
    GLuint Cube(const Sky& sky);
    /// A 1 x 1 white texture for materials without one.
    GLuint White();

    /// Starts a frame; every few hundred frames copies unused for as long are freed.
    void NextFrame();
    void ReleaseAll();

private:
    struct GlTexture {
        GLuint name = 0;
        std::uint32_t version = 0;
        long long lastUsed = 0;
    };
    struct GlCube {
        GLuint name = 0;
        std::array<std::uint64_t, 6> ids{};
        std::array<std::uint32_t, 6> versions{};
    };

    static void Upload(GLenum target, const Bitmap& image, GLint level = 0);
    /// Levels 1 and down of a picture already uploaded as level 0, to 1 x 1.
    static void UploadMipmaps(const Bitmap& image);
    static void ApplySampling(GLenum target, const engine::Texture& texture);

    std::unordered_map<std::uint64_t, GlMesh> meshes;
    std::unordered_map<std::uint64_t, GlTexture> textures;
    GlCube cube;
    GLuint white = 0;
    long long frame = 0;
};

}  // namespace engine
