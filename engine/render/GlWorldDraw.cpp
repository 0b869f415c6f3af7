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

void GlRenderDevice::State::DrawSky(const RenderView& view, const Environment& environment) {
    const Sky& sky = environment.sky;
    // Directions only: the sky is infinitely far, so the camera's position plays no part.
    glm::mat4 rotation = view.view;
    rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat4 inverse = glm::inverse(view.projection * rotation);

    const GLuint faces = sky.kind == SkyKind::Cube ? resources.Cube(sky) : 0;
    skyProgram.Use();
    glUniformMatrix4fv(skyUniforms.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform1f(skyUniforms.cube, faces != 0 ? 1.0f : 0.0f);
    glUniform3fv(skyUniforms.top, 1, glm::value_ptr(sky.top));
    glUniform3fv(skyUniforms.horizon, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(skyUniforms.bottom, 1, glm::value_ptr(sky.bottom));
    glUniform1i(skyUniforms.faces, 0);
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
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    ++stats.triangles;
}

void GlRenderDevice::State::DrawBatches(const RenderView& view, const Environment& environment, bool transparent) {
    const std::vector<glm::mat4>& models = queue.Models();
    if (!transparent) {
        Stream(GL_ARRAY_BUFFER, instanceBuffer, models.data(), models.size() * sizeof(glm::mat4));
    }

    // The variant that samples no more than the view's shadows need.
    const int variant = shadow.cascades == 0 ? 0 : environment.shadows.wideFilter ? 2 : 1;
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
    glUniform4f(meshUniforms.shadowEnds, shadow.ends[0], cascades == 2 ? shadow.ends[1] : shadow.ends[0],
                static_cast<float>(cascades), environment.shadows.wideFilter ? 1.0f : 0.0f);
    if (cascades > 0) {
        glUniformMatrix4fv(meshUniforms.shadowMatrix0, 1, GL_FALSE, glm::value_ptr(shadow.lookup[0]));
        glUniformMatrix4fv(meshUniforms.shadowMatrix1, 1, GL_FALSE, glm::value_ptr(shadow.lookup[cascades - 1]));
        glUniform2f(meshUniforms.shadowOffset, shadow.texelWorld[0] * 1.5f, shadow.texelWorld[cascades - 1] * 1.5f);
        glUniform4f(meshUniforms.shadowTile1, 0.5f, 0.0f, 1.0f, 1.0f);
        glUniform2f(meshUniforms.shadowTexel, 1.0f / static_cast<float>(std::max(shadowWidth, 1)),
                    1.0f / static_cast<float>(std::max(shadowHeight, 1)));
    }

    const Frustum frustum = Frustum::FromMatrix(viewProjection);
    bool blending = false;
    bool culling = true;
    const Material* current = nullptr;
    // What meshes without vertex colours read in their place: white.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Opaque meshes that span the level (the ground) go last: the depth test then spares their pixels under
    // everything standing on them, which matters on software renderers.
    auto broad = [](const RenderBatch& batch) {
        const glm::vec3 size = batch.mesh->Bounds().Size();
        return std::max(size.x, size.z) > broadMeshSize;
    };
    for (int round = 0; round < (transparent ? 1 : 2); ++round)
    for (const RenderBatch& batch : queue.Batches()) {
        if (batch.transparent != transparent || (!transparent && broad(batch) != (round == 1))) {
            continue;
        }
        const Material& material = *batch.material;
        const GlMesh& gpu = resources.Mesh(*batch.mesh, instanceBuffer);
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
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        if (material.doubleSided == culling) {
            culling = !material.doubleSided;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        const SubMesh& sub = batch.mesh->SubMeshes()[batch.subMesh];
        DrawSubMesh(gpu, batch, queue, frustum, view.cameraPosition);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sub.indexCount / 3 * batch.instanceCount);
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderDevice::State::DrawSubMesh(const GlMesh& gpu, const RenderBatch& batch, const RenderQueue& from,
                                        const Frustum& frustum, const glm::vec3& eye) {
    const SubMesh& sub = batch.mesh->SubMeshes()[batch.subMesh];
    if (batch.subMesh >= gpu.tiles.size() || gpu.tiles[batch.subMesh].empty() || batch.instanceCount != 1) {
        if (baseInstance < 0) {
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
    tileOrder.clear();
    for (const MeshTile& tile : gpu.tiles[batch.subMesh]) {
        const Aabb world = tile.bounds.Transformed(model);
        if (frustum.Intersects(world)) {
            tileOrder.emplace_back(glm::distance(world.Centre(), eye), &tile);
        }
    }
    std::sort(tileOrder.begin(), tileOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    tileCounts.clear();
    tileOffsets.clear();
    for (const auto& [distance, tile] : tileOrder) {
        tileCounts.push_back(static_cast<GLsizei>(tile->indexCount));
        tileOffsets.push_back(Offset(static_cast<std::size_t>(tile->firstIndex) * sizeof(std::uint32_t)));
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
