// The OpenGL device's world passes: the sky and the opaque or transparent mesh batches.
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

    bool blending = false;
    bool culling = true;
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
        BindMesh(gpu, instanceBuffer, batch.firstInstance);
        if (!gpu.hasColours) {
            glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        glBindTexture(GL_TEXTURE_2D, material.mainTexture ? resources.Texture(*material.mainTexture) : resources.White());
        glUniform4fv(meshUniforms.colour, 1, glm::value_ptr(material.colour));
        glUniform2fv(meshUniforms.tiling, 1, glm::value_ptr(material.tiling));
        glUniform2fv(meshUniforms.offset, 1, glm::value_ptr(material.offset));
        glUniform1f(meshUniforms.lit, material.unlit ? 0.0f : 1.0f);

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
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                Offset(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sub.indexCount / 3 * batch.instanceCount);
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace engine
