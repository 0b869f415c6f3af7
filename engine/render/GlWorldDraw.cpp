// The OpenGL device's world passes: the sky and the opaque or transparent mesh batches, and the draw of one
// batch that the shadow map shares.
#include "engine/render/GlDeviceState.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"

namespace engine {

using namespace gldevice;

// Draws the sky and the queue's mesh batches into the current target, and turns one batch into
// draw calls for this view or a shadow cascade. The opaque DrawBatches call streams the model
// matrices into instanceBuffer and the transparent call reads them again, so opaque comes first.
// RenderShadows fills the same buffer from its own queue and sets the cascades read here, so it
// has to run before both. Each batch goes to DrawMerged, which bakes its meshes into one buffer on
// the CPU, or to DrawSubMesh, which draws instances or visible tiles.
void GlRenderDevice::State::DrawSky(const RenderView& view, const Environment& environment) {
    const Sky& sky = environment.sky;
    // Directions only: the sky is infinitely far, so the camera's position plays no part.
    glm::mat4 rotation = view.view;
    rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat4 inverse = glm::inverse(view.projection * rotation);

    // A cube sky for which Cube returns 0 is drawn as a gradient, because the flag below follows
    // the texture and not sky.kind.
    const GLuint faces = sky.kind == SkyKind::Cube ? resources.Cube(sky) : 0;
    skyProgram.Use();
    glUniformMatrix4fv(skyUniforms.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform1f(skyUniforms.cube, faces != 0 ? 1.0f : 0.0f);
    glUniform3fv(skyUniforms.top, 1, glm::value_ptr(sky.top));
    glUniform3fv(skyUniforms.horizon, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(skyUniforms.bottom, 1, glm::value_ptr(sky.bottom));
    glUniform1i(skyUniforms.faces, 0);
    // The light's direction points away from the sun, so it is negated: (0, -2, 0) becomes (0, 1,
    // 0). A zero direction would divide by zero and puts the sun overhead instead.
    const float towards = glm::length(environment.light.direction);
    const glm::vec3 sun = towards > 0.0f ? -environment.light.direction / towards : glm::vec3(0, 1, 0);
    glUniform3f(skyUniforms.weather, sky.sunDisc ? 1.0f : 0.0f, std::clamp(sky.clouds, 0.0f, 1.0f), environment.time);
    glUniform3fv(skyUniforms.sunDirection, 1, glm::value_ptr(sun));
    glUniform3fv(skyUniforms.sunColour, 1, glm::value_ptr(sky.sunColour));
    glUniform3fv(skyUniforms.cloudColour, 1, glm::value_ptr(sky.cloudColour));
    glBindTexture(GL_TEXTURE_CUBE_MAP, faces);

    // Behind everything: only where no mesh has written depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // DrawBatches sets blending, culling and depth writes for itself but not the depth function,
    // so GL_LESS has to be put back here.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    ++stats.triangles;
}

void GlRenderDevice::State::DrawBatches(const RenderView& view, const Environment& environment, bool transparent) {
    const std::vector<glm::mat4>& models = queue.Models();
    // The transparent pass relies on the matrices of the opaque one, so the queue and
    // instanceBuffer must stay unchanged between the two calls.
    if (!transparent) {
        Stream(GL_ARRAY_BUFFER, instanceBuffer, models.data(), models.size() * sizeof(glm::mat4));
    }

    // The variant that samples no more than the view's shadows need.
    const int variant = shadow.cascades == 0 ? 0 : environment.shadows.wideFilter ? 2 : 1;
    // Uniform values and locations belong to one program, so the set must match the program in use
    // and is filled again on each call.
    const MeshUniforms& meshUniforms = meshUniformSets[variant];
    meshPrograms[variant].Use();
    const glm::mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(meshUniforms.texture, 0);
    const float directionLength = glm::length(environment.light.direction);
    const glm::vec3 direction =
        directionLength > 0.0f ? environment.light.direction / directionLength : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 lightColour = environment.light.colour * environment.light.intensity;
    glUniform3fv(meshUniforms.lightDirection, 1, glm::value_ptr(direction));
    glUniform3fv(meshUniforms.lightColour, 1, glm::value_ptr(lightColour));
    glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(environment.ambient));
    glUniform3fv(meshUniforms.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform3f(meshUniforms.fog, environment.fog.enabled ? 1.0f : 0.0f, environment.fog.start, environment.fog.end);
    glUniform3fv(meshUniforms.fogColour, 1, glm::value_ptr(environment.fog.colour));
    glUniform1i(meshUniforms.shadowMap, shadowUnit);
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    const int cascades = shadow.cascades;
    // With one cascade the second end repeats the first, and cascades - 1 below picks cascade 0
    // twice, so no stale second entry is read.
    glUniform4f(meshUniforms.shadowEnds, shadow.ends[0], cascades == 2 ? shadow.ends[1] : shadow.ends[0],
                static_cast<float>(cascades), environment.shadows.wideFilter ? 1.0f : 0.0f);
    if (cascades > 0) {
        glUniformMatrix4fv(meshUniforms.shadowMatrix0, 1, GL_FALSE, glm::value_ptr(shadow.lookup[0]));
        glUniformMatrix4fv(meshUniforms.shadowMatrix1, 1, GL_FALSE, glm::value_ptr(shadow.lookup[cascades - 1]));
        // One and a half texels in world units: a cascade of radius 32 in a 2048 map has texels of
        // 64 / 2048 = 0.03125, so the offset is about 0.047.
        glUniform2f(meshUniforms.shadowOffset, shadow.texelWorld[0] * 1.5f, shadow.texelWorld[cascades - 1] * 1.5f);
        // The second cascade's tile as min and max uv: the right half of the atlas, matching the
        // toAtlas matrix that RenderShadows builds for two cascades.
        glUniform4f(meshUniforms.shadowTile1, 0.5f, 0.0f, 1.0f, 1.0f);
        glUniform2f(meshUniforms.shadowTexel, 1.0f / static_cast<float>(std::max(shadowWidth, 1)),
                    1.0f / static_cast<float>(std::max(shadowHeight, 1)));
    }

    const Frustum frustum = Frustum::FromMatrix(viewProjection);
    // Pixels an angle of one radian spans at the view's centre; 0 keeps every tile fine (an orthographic view).
    const float viewportPixels = view.viewport.w * static_cast<float>(sceneOpen ? sceneHeight : height);
    // Element [2][3] is nonzero in a perspective matrix and 0 in an orthographic one. With a 90
    // degree vertical field of view [1][1] is 1, so 1080 pixels give 540 per radian.
    const float pixelsPerRadian = view.projection[2][3] != 0.0f ? 0.5f * view.projection[1][1] * viewportPixels : 0.0f;
    // These mirror the GL state set just below, and the lambda switches state when a batch differs
    // from them. Change the starting values and the GL calls together.
    bool blending = false;
    bool culling = true;
    const Material* current = nullptr;
    // What meshes without vertex colours read in their place: white.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    auto draw = [&](const RenderBatch& batch) {
        const Material& material = *batch.material;
        // Batches come sorted by material: each state change costs a driver its validation, so none is repeated.
        if (&material != current) {
            current = &material;
            glBindTexture(GL_TEXTURE_2D, material.mainTexture ? resources.Texture(*material.mainTexture) : resources.White());
            glUniform4fv(meshUniforms.colour, 1, glm::value_ptr(material.colour));
            glUniform2fv(meshUniforms.tiling, 1, glm::value_ptr(material.tiling));
            glUniform2fv(meshUniforms.offset, 1, glm::value_ptr(material.offset));
            glUniform1f(meshUniforms.lit, material.unlit ? 0.0f : 1.0f);
        }

        if (batch.transparent != blending) {
            blending = batch.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so the target keeps its coverage: 0.5 drawn over 1
                // gives 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        // Equal means mismatched: a double-sided material while culling is on, or a single-sided
        // one while it is off.
        if (material.doubleSided == culling) {
            culling = !material.doubleSided;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (batch.merged) {
            DrawMerged(batch, queue);
        } else {
            DrawSubMesh(resources.Mesh(*batch.mesh, instanceBuffer), batch, queue, frustum, view.cameraPosition,
                        pixelsPerRadian);
        }
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(queue.Triangles(batch));
    };
    // Opaque meshes that span the level go last, the narrowest (a road) before the widest (the ground under
    // it): the depth test then spares each one's pixels under everything standing on it, which matters on
    // software renderers.
    auto broad = [](const RenderBatch& batch) {
        // Measured in the mesh's own space, so a scale in the model matrix does not count, and
        // neither does height.
        const glm::vec3 size = batch.mesh->Bounds().Size();
        return std::max(size.x, size.z) > broadMeshSize;
    };
    broadBatches.clear();
    for (const RenderBatch& batch : queue.Batches()) {
        if (batch.transparent != transparent) {
            continue;
        }
        // Transparent batches are not set aside, since the result of blending depends on the order
        // the queue gives them.
        if (!transparent && broad(batch)) {
            broadBatches.push_back(&batch);
        } else {
            draw(batch);
        }
    }
    auto footprint = [](const RenderBatch* batch) {
        const glm::vec3 size = batch->mesh->Bounds().Size();
        return size.x * size.z;
    };
    // A road of 10 by 500 (5000) goes before a ground of 500 by 500 (250000). Equal footprints
    // fall back to the address, because std::sort does not keep the order of equals.
    std::sort(broadBatches.begin(), broadBatches.end(), [&](const RenderBatch* a, const RenderBatch* b) {
        return footprint(a) != footprint(b) ? footprint(a) < footprint(b) : a < b;
    });
    for (const RenderBatch* batch : broadBatches) {
        draw(*batch);
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Each instance of a merged batch may be a different mesh, paired by index with its matrix.
// Vertices are moved to world space here, so one plain indexed draw covers them all, at the cost
// of rebuilding and uploading the arrays on every call.
void GlRenderDevice::State::DrawMerged(const RenderBatch& batch, const RenderQueue& from) {
    mergedVertices.clear();
    mergedColours.clear();
    mergedIndices.clear();
    for (std::uint32_t k = batch.firstInstance; k < batch.firstInstance + batch.instanceCount; ++k) {
        const Mesh& mesh = *from.Meshes()[k];
        const glm::mat4& model = from.Models()[k];
        // The normals as the shader would turn them; it then meets an identity model and leaves them be.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
        // Taken before this mesh's vertices are added: after a first mesh of 24 vertices, index 5
        // of the second becomes 29.
        const auto base = static_cast<std::uint32_t>(mergedVertices.size());
        for (const Vertex& v : mesh.Vertices()) {
            mergedVertices.push_back(Vertex{glm::vec3(model * glm::vec4(v.position, 1.0f)), normals * v.normal, v.uv});
        }
        if (mesh.HasColours()) {
            mergedColours.insert(mergedColours.end(), mesh.Colours().begin(), mesh.Colours().end());
        } else {
            // Colours must stay level with vertices. Earlier meshes have filled theirs, so the
            // resize adds white for this mesh alone: 24 colours grow to 32 after an uncoloured
            // mesh of 8.
            mergedColours.resize(mergedVertices.size(), glm::vec4(1.0f));
        }
        const SubMesh& sub = mesh.SubMeshes()[0];
        for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
            mergedIndices.push_back(base + mesh.Indices()[i]);
        }
    }
    // The vertex array records buffer names and layout once; later calls refill the same buffers,
    // so the pointers hold.
    if (mergedArray == 0) {
        glGenVertexArrays(1, &mergedArray);
        glGenBuffers(3, mergedBuffers);
        glBindVertexArray(mergedArray);
        glBindBuffer(GL_ARRAY_BUFFER, mergedBuffers[0]);
        GlResources::PointAtVertices();
        glBindBuffer(GL_ARRAY_BUFFER, mergedBuffers[1]);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), Offset(0));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedBuffers[2]);
        // The model matrix attributes stay off: they read the identity set below.
    }
    glBindVertexArray(mergedArray);
    // Constant attribute values belong to the context and not to the vertex array, so the identity
    // columns are set again before each draw.
    for (GLuint column = 0; column < 4; ++column) {
        glm::vec4 unit(0.0f);
        unit[static_cast<int>(column)] = 1.0f;
        glVertexAttrib4fv(GlResources::modelAttribute + column, glm::value_ptr(unit));
    }
    Stream(GL_ARRAY_BUFFER, mergedBuffers[0], mergedVertices.data(), mergedVertices.size() * sizeof(Vertex));
    Stream(GL_ARRAY_BUFFER, mergedBuffers[1], mergedColours.data(), mergedColours.size() * sizeof(glm::vec4));
    // The index buffer binding is part of the bound vertex array, so mergedArray must still be
    // bound here.
    Stream(GL_ELEMENT_ARRAY_BUFFER, mergedBuffers[2], mergedIndices.data(), mergedIndices.size() * sizeof(std::uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mergedIndices.size()), GL_UNSIGNED_INT, Offset(0));
}

// The pixelsPerRadian argument controls detail: the shadow pass sends 0 and so gets fine tiles
// throughout. The eye serves both the choice of detail and the near-to-far order.
void GlRenderDevice::State::DrawSubMesh(const GlMesh& gpu, const RenderBatch& batch, const RenderQueue& from,
                                        const Frustum& frustum, const glm::vec3& eye, float pixelsPerRadian) {
    const SubMesh& sub = batch.mesh->SubMeshes()[batch.subMesh];
    // Culling and detail are worked out from a single model matrix, so several instances, like a
    // submesh without tiles, are drawn whole.
    if (batch.subMesh >= gpu.tiles.size() || gpu.tiles[batch.subMesh].empty() || batch.instanceCount != 1) {
        if (baseInstance < 0) {
            // A negative value means the driver has not been asked yet; the answer is then kept as
            // 1 or 0.
            baseInstance = !es && (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")) ? 1 : 0;
        }
        const auto count = static_cast<GLsizei>(sub.indexCount);
        const void* first = Offset(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t));
        const auto instances = static_cast<GLsizei>(batch.instanceCount);
        if (baseInstance == 1) {
            BindMesh(gpu, instanceBuffer, 0);
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, instances, batch.firstInstance);
        } else {
            BindMesh(gpu, instanceBuffer, batch.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, instances);
        }
        return;
    }
    // The tiles go in one multi-draw, which has no first instance: the matrix columns point at this one.
    BindMesh(gpu, instanceBuffer, batch.firstInstance);
    const glm::mat4& model = from.Models()[batch.firstInstance];
    // The model's largest stretch turns a coarse tile's error into metres of the world.
    const glm::mat3 linear(model);
    // The columns' lengths are the scales along the model's axes: a scale of (1, 2, 3) gives 3.
    const float stretch = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    tileOrder.clear();
    for (const MeshTile& tile : gpu.tiles[batch.subMesh]) {
        const Aabb world = tile.bounds.Transformed(model);
        if (!frustum.Intersects(world)) {
            continue;
        }
        // Coarse when its farthest dropped point moves by under half a pixel, seen from the tile's nearest point.
        const float nearest = glm::distance(glm::clamp(eye, world.min, world.max), eye);
        // With an error of 0.1, no stretch and 540 pixels per radian, 54 < 0.5 * nearest holds
        // beyond 108 metres. An eye inside the box gives a nearest of 0, which keeps the tile
        // fine.
        const bool coarse = tile.coarseIndexCount > 0 && pixelsPerRadian > 0.0f &&
                            tile.coarseError * stretch * pixelsPerRadian < 0.5f * nearest;
        tileOrder.push_back({glm::distance(world.Centre(), eye), &tile, coarse});
    }
    // Near tiles first, so the depth test can reject hidden pixels of the farther ones.
    std::sort(tileOrder.begin(), tileOrder.end(), [](const TileDraw& a, const TileDraw& b) { return a.distance < b.distance; });
    tileCounts.clear();
    tileOffsets.clear();
    for (const TileDraw& draw : tileOrder) {
        const MeshTile& tile = *draw.tile;
        tileCounts.push_back(static_cast<GLsizei>(draw.coarse ? tile.coarseIndexCount : tile.indexCount));
        tileOffsets.push_back(Offset(static_cast<std::size_t>(draw.coarse ? tile.coarseFirstIndex : tile.firstIndex) *
                                     sizeof(std::uint32_t)));
        stats.coarseTiles += draw.coarse ? 1 : 0;
    }
    if (tileCounts.empty()) {
        return;
    }
    if (es) {
        // GL ES 3.0 has no multi-draw: one call a tile.
        for (std::size_t i = 0; i < tileCounts.size(); ++i) {
            glDrawElements(GL_TRIANGLES, tileCounts[i], GL_UNSIGNED_INT, tileOffsets[i]);
        }
    } else {
        glMultiDrawElements(GL_TRIANGLES, tileCounts.data(), GL_UNSIGNED_INT, tileOffsets.data(),
                            static_cast<GLsizei>(tileCounts.size()));
    }
}

}  // namespace engine
