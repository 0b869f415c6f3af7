// The OpenGL device's shadow map: the cascades fitted to a view and the casters drawn into the atlas.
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

// ---- shadow map

void GlRenderDevice::State::SizeShadowAtlas(int width, int height) {
    if (width == shadowWidth && height == shadowHeight) {
        return;
    }
    shadowWidth = width;
    shadowHeight = height;
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a compared depth texture blends four comparisons: the hardware's share of the soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("the shadow map's framebuffer is incomplete; shadows are left out");
        shadowWidth = shadowHeight = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderDevice::State::RenderShadows(const RenderView& view, const Environment& environment,
                                          std::span<const DrawItem> items) {
    const Shadows& wanted = environment.shadows;
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int cascades = std::clamp(wanted.cascades, 1, 2);
    const int size = std::clamp(wanted.mapSize, 64, maxSize / cascades);
    SizeShadowAtlas(size * cascades, size);
    if (shadowWidth == 0) {
        return false;
    }

    // The view's frustum corners; a slice between two distances from the camera lies on the lines joining them.
    const glm::mat4 toWorld = glm::inverse(view.projection * view.view);
    glm::vec3 nearCorners[4], farCorners[4];
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        const glm::vec4 n = toWorld * glm::vec4(x, y, -1.0f, 1.0f), f = toWorld * glm::vec4(x, y, 1.0f, 1.0f);
        nearCorners[i] = glm::vec3(n) / n.w;
        farCorners[i] = glm::vec3(f) / f.w;
    }
    const glm::vec3 nearCentre = (nearCorners[0] + nearCorners[3]) * 0.5f;
    const glm::vec3 farCentre = (farCorners[0] + farCorners[3]) * 0.5f;
    const glm::vec3 forward = glm::normalize(farCentre - nearCentre);
    const float nearDistance = glm::dot(nearCentre - view.cameraPosition, forward);
    const float farDistance = glm::dot(farCentre - view.cameraPosition, forward);
    if (!(farDistance > nearDistance)) {
        return false;
    }
    const glm::vec3 light = glm::normalize(environment.light.direction);
    const glm::vec3 up = std::abs(light.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters up to this far towards the sun from a slice still throw their shadow into it (hills, turbines).
    constexpr float casterReach = 120.0f;

    shadow = ShadowFit{};
    float from = nearDistance;
    const float ends[2] = {cascades == 2 ? std::min(wanted.split, wanted.distance) : wanted.distance, wanted.distance};
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowWidth, shadowHeight);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces cast: the road and the ground are single sheets. The offset keeps lit faces off their own depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadowProgram.Use();
    bool anything = false;
    for (int c = 0; c < cascades; ++c) {
        const float to = std::clamp(ends[c], from + 0.1f, farDistance);
        const float a = (from - nearDistance) / (farDistance - nearDistance);
        const float b = (to - nearDistance) / (farDistance - nearDistance);
        glm::vec3 corners[8];
        glm::vec3 centre(0.0f);
        for (int i = 0; i < 4; ++i) {
            corners[i] = glm::mix(nearCorners[i], farCorners[i], a);
            corners[i + 4] = glm::mix(nearCorners[i], farCorners[i], b);
            centre += corners[i] + corners[i + 4];
        }
        centre /= 8.0f;
        float radius = 0.0f;
        for (const glm::vec3& corner : corners) radius = std::max(radius, glm::distance(corner, centre));
        // A whole number of metres keeps the texel size, and so the edges, still while the camera turns.
        radius = std::ceil(radius);
        const glm::mat4 lightView = glm::lookAt(centre - light * (radius + casterReach), centre, up);
        glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + casterReach);
        // Snap to whole texels, so the map does not shimmer as the camera moves.
        const glm::vec4 origin = projection * lightView * glm::vec4(0, 0, 0, 1);
        const glm::vec2 texels = glm::vec2(origin) * (static_cast<float>(size) * 0.5f);
        const glm::vec2 snap = (glm::round(texels) - texels) / (static_cast<float>(size) * 0.5f);
        projection[3][0] += snap.x;
        projection[3][1] += snap.y;
        const glm::mat4 viewProjection = projection * lightView;

        RenderView sun;
        sun.view = lightView;
        sun.projection = projection;
        sun.cameraPosition = centre;
        sun.layerMask = view.layerMask;
        shadowQueue.Build(sun, items);
        const Frustum sunFrustum = Frustum::FromMatrix(viewProjection);
        const std::vector<glm::mat4>& models = shadowQueue.Models();
        if (!models.empty()) {
            Stream(GL_ARRAY_BUFFER, instanceBuffer, models.data(), models.size() * sizeof(glm::mat4));
        }
        glViewport(c * size, 0, size, size);
        glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        for (const RenderBatch& batch : shadowQueue.Batches()) {
            if (batch.transparent || !batch.material->castsShadows) {
                continue;  // glass and the like let the sun through; the ground only receives
            }
            if (batch.merged) {
                DrawMerged(batch, shadowQueue);
            } else {
                DrawSubMesh(resources.Mesh(*batch.mesh, instanceBuffer), batch, shadowQueue, sunFrustum,
                            sun.cameraPosition - light * (radius + casterReach), 0.0f);
            }
            ++stats.shadowDrawCalls;
            anything = true;
        }
        // Clip space to atlas uv and depth: x into this cascade's tile, y and depth from -1..1 to 0..1.
        const float tile = 1.0f / static_cast<float>(cascades);
        glm::mat4 toAtlas(1.0f);
        toAtlas[0][0] = 0.5f * tile;
        toAtlas[1][1] = 0.5f;
        toAtlas[2][2] = 0.5f;
        toAtlas[3] = glm::vec4(0.5f * tile + static_cast<float>(c) * tile, 0.5f, 0.5f, 1.0f);
        shadow.lightViewProjection[c] = viewProjection;
        shadow.lookup[c] = toAtlas * viewProjection;
        shadow.ends[c] = to;
        shadow.texelWorld[c] = 2.0f * radius / static_cast<float>(size);
        from = to;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, WorldTarget());
    shadow.cascades = anything ? cascades : 0;
    return anything;
}

}  // namespace engine
