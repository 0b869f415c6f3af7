// Uploading meshes, textures and sky cubes, and freeing the ones nothing draws any more.
#include "engine/render/GlResources.h"

#include <cstddef>
#include <vector>

namespace engine {

namespace {

/// Frames a GPU copy may go unused before it is freed (about ten seconds at 60 frames a second).
constexpr long long keepFrames = 600;

// With a buffer bound to GL_ARRAY_BUFFER, glVertexAttribPointer takes its last argument as a byte
// offset into that buffer, although its type is a pointer; this cast supplies that form.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GlResources::~GlResources() {
    ReleaseAll();
}

// A first request creates the GL objects, a changed version refills the same ones, and anything
// else returns at once. The early return ignores `instanceBuffer`: the pointers keep the buffer
// named at the last upload, so callers should pass the same one each time. The returned reference
// survives later insertions into the map, but not the sweep in NextFrame or ReleaseAll.
const GlMesh& GlResources::Mesh(const engine::Mesh& mesh, GLuint instanceBuffer) {
    GlMesh& gpu = meshes[mesh.Id()];
    // Stamped before the early return, so a cached hit counts as use and keeps the copy from being
    // freed.
    gpu.lastUsed = frame;
    if (gpu.vertexArray != 0 && gpu.version == mesh.Version()) {
        return gpu;
    }
    if (gpu.vertexArray == 0) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // The attribute pointers, their enable flags and the index buffer binding set below are
    // recorded in this vertex array, so it must stay bound until all of them are done.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)), mesh.Vertices().data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));

    // Checked on each upload, since a new version may gain or lose its colours. A colour buffer
    // made earlier is kept when they go, ready for their return.
    gpu.hasColours = mesh.HasColours();
    if (gpu.hasColours) {
        if (gpu.colourBuffer == 0) {
            glGenBuffers(1, &gpu.colourBuffer);
        }
        glBindBuffer(GL_ARRAY_BUFFER, gpu.colourBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Colours().size() * sizeof(glm::vec4)),
                     mesh.Colours().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), Offset(0));
    } else {
        // Without the array the shader reads the constant value the device sets: white.
        glDisableVertexAttribArray(3);
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    gpu.instanceOffset = 0;
    // A mat4 attribute takes four locations, here 4 to 7, one per column. Columns start at bytes
    // 0, 16, 32 and 48 of a 64-byte matrix, and the divisor of 1 moves on one matrix per instance
    // instead of per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(modelAttribute + column);
        glVertexAttribPointer(modelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              Offset(column * sizeof(glm::vec4)));
        glVertexAttribDivisor(modelAttribute + column, 1);
    }

    // The tiles describe the index order that TileMesh returns, so `tiling.indices` is uploaded
    // and not the mesh's own list.
    MeshTiling tiling = TileMesh(mesh);
    gpu.tiles = std::move(tiling.tiles);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tiling.indices.size() * sizeof(std::uint32_t)),
                 tiling.indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere can't replace the one recorded here.
    glBindVertexArray(0);
    gpu.version = mesh.Version();
    return gpu;
}

// Replaces the whole level of whatever texture is bound to `target`, so the caller binds first.
// The unpack alignment of 1 reads rows without padding; it is context state and stays set
// afterwards.
void GlResources::Upload(GLenum target, const Bitmap& image, GLint level) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, level, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.Pixels().data());
}

void GlResources::UploadMipmaps(const Bitmap& image) {
    // Made here rather than by glGenerateMipmap: a software GL compiles a blit shader for that at
    // run time, which costs more than halving the picture a few times.
    if (image.Width() <= 1 && image.Height() <= 1) {
        return;
    }
    Bitmap level = image.HalfSize();
    // A mipmap filter needs the full chain, so the loop ends only when both sides are down to 1.
    // With halves rounded down, 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1 as levels 1 to 3.
    for (GLint index = 1;; ++index) {
        Upload(GL_TEXTURE_2D, level, index);
        if (level.Width() <= 1 && level.Height() <= 1) {
            break;
        }
        level = level.HalfSize();
    }
}

void GlResources::ApplySampling(GLenum target, const engine::Texture& texture) {
    GLint wrap = GL_REPEAT;
    if (texture.Wrap() == TextureWrap::Clamp) {
        wrap = GL_CLAMP_TO_EDGE;
    } else if (texture.Wrap() == TextureWrap::Mirror) {
        wrap = GL_MIRRORED_REPEAT;
    }
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    switch (texture.Filter()) {
    case TextureFilter::Nearest:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        break;
    case TextureFilter::Linear:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        break;
    case TextureFilter::Trilinear:
        // Only the shrinking filter can use mip levels; GL accepts just nearest or linear for
        // magnification.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        break;
    }
}

// A miss leaves the texture bound on the active unit, while a hit binds nothing, so callers must
// bind the returned name themselves.
GLuint GlResources::Texture(const engine::Texture& texture) {
    GlTexture& gpu = textures[texture.Id()];
    gpu.lastUsed = frame;
    if (gpu.name != 0 && gpu.version == texture.Version()) {
        return gpu.name;
    }
    if (gpu.name == 0) {
        glGenTextures(1, &gpu.name);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    // An empty picture becomes one white texel, which leaves the material's colour unchanged when
    // multiplied. UploadMipmaps then returns early for it, as a 1 x 1 texture needs no further
    // levels.
    if (texture.GetImage().Empty()) {
        Upload(GL_TEXTURE_2D, Bitmap(1, 1, glm::vec4(1.0f)));
    } else {
        Upload(GL_TEXTURE_2D, texture.GetImage());
    }
    if (texture.Filter() == TextureFilter::Trilinear) {
        UploadMipmaps(texture.GetImage());
    }
    ApplySampling(GL_TEXTURE_2D, texture);
    gpu.version = texture.Version();
    return gpu.name;
}

GLuint GlResources::Cube(const Sky& sky) {
    std::array<std::uint64_t, 6> ids{};
    std::array<std::uint32_t, 6> versions{};
    int size = -1;
    // All six faces are checked before any GL call, so a bad set returns 0 and leaves the existing
    // cube as it was. Faces of 512, 512 and 256 fail at the third, because the first one fixes
    // `size`.
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& face = sky.faces[i];
        if (!face || face->Width() != face->Height() || face->Width() <= 0 || (size >= 0 && face->Width() != size)) {
            return 0;
        }
        size = face->Width();
        ids[i] = face->Id();
        versions[i] = face->Version();
    }
    if (cube.name != 0 && cube.ids == ids && cube.versions == versions) {
        return cube.name;
    }
    if (cube.name == 0) {
        glGenTextures(1, &cube.name);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.name);
    for (GLenum i = 0; i < 6; ++i) {
        // The cube targets are consecutive constants, so the faces must be ordered +X, -X, +Y, -Y,
        // +Z, -Z.
        Upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, sky.faces[i]->GetImage());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    cube.ids = ids;
    cube.versions = versions;
    return cube.name;
}

GLuint GlResources::White() {
    if (white == 0) {
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        Upload(GL_TEXTURE_2D, Bitmap(1, 1, glm::vec4(1.0f)));
        // The default shrinking filter expects mip levels, and without them this one-level texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white;
}

void GlResources::NextFrame() {
    ++frame;
    // The sweep runs on each 600th frame only. A copy last used in frame 599 is 601 frames old at
    // frame 1200 and goes; one used in frame 600 is exactly 600 old there and stays until 1800.
    // The sky cube and the white texture are not swept.
    if (frame % keepFrames != 0) {
        return;
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > keepFrames) {
            GlMesh& gpu = it->second;
            glDeleteVertexArrays(1, &gpu.vertexArray);
            glDeleteBuffers(1, &gpu.vertexBuffer);
            glDeleteBuffers(1, &gpu.indexBuffer);
            if (gpu.colourBuffer != 0) {
                glDeleteBuffers(1, &gpu.colourBuffer);
            }
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > keepFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Names are zeroed and maps emptied as well as deleted, so a second call does nothing and a later
// request uploads afresh.
void GlResources::ReleaseAll() {
    for (auto& [id, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vertexArray);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
        if (gpu.colourBuffer != 0) {
            glDeleteBuffers(1, &gpu.colourBuffer);
        }
    }
    meshes.clear();
    for (auto& [id, gpu] : textures) {
        glDeleteTextures(1, &gpu.name);
    }
    textures.clear();
    if (cube.name != 0) {
        glDeleteTextures(1, &cube.name);
        cube = GlCube{};
    }
    if (white != 0) {
        glDeleteTextures(1, &white);
        white = 0;
    }
}

}  // namespace engine
