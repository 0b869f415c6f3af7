// The OpenGL device. Sections: set-up, frame, world views (sky, batches), particles, interface, read-back.
//
// The world is left-handed (+z forward, as cameras and level data see it), GL is right-handed: the camera's
// view matrix mirrors z, which turns the meshes' outward faces clockwise on screen, hence glFrontFace(GL_CW).
#include "engine/render/GlRenderDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiGeometry.h"

namespace engine {

namespace {

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

struct MeshUniforms {
    GLint viewProjection, tiling, offset, texture, colour, lit, lightDirection, lightColour, ambient, cameraPosition, fog,
        fogColour;
};
struct SkyUniforms {
    GLint inverseViewProjection, cube, top, horizon, bottom, faces;
};
struct ParticleUniforms {
    GLint viewProjection, cameraPosition, cameraRight, cameraUp, area, velocity, time, size, snow, colour;
};
struct UiUniforms {
    GLint screen, texture;
};

/// Grows a streaming buffer to hold `bytes` and fills it; a fresh store each time lets the driver keep drawing
/// from the old one.
void Stream(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace

struct GlRenderDevice::State {
    bool es = false;
    GlProgram meshProgram;
    GlProgram skyProgram;
    GlProgram particleProgram;
    GlProgram uiProgram;
    MeshUniforms meshUniforms{};
    SkyUniforms skyUniforms{};
    ParticleUniforms particleUniforms{};
    UiUniforms uiUniforms{};
    GlResources resources;
    RenderQueue queue;
    UiGeometry uiGeometry;
    GLuint instanceBuffer = 0;
    GLuint skyArray = 0;
    GLuint particleArray = 0;
    GLuint particleVertices = 0;
    GLuint particleIndices = 0;
    GLuint uiArray = 0;
    GLuint uiVertices = 0;
    GLuint uiIndices = 0;
    RenderStats stats;
    int width = 0;
    int height = 0;
    bool reportedError = false;

    void SetViewport(const RenderView& view) const;
    void DrawSky(const RenderView& view, const Sky& sky);
    void DrawBatches(const RenderView& view, const Environment& environment);
};

// ---- set-up

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
    auto state = std::make_unique<State>();
    state->es = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((!state->es && version < 33) || (state->es && version < 30)) {
        error = Str("OpenGL ", state->es ? "ES 3.0" : "3.3", " or newer is needed; the context offers ", version / 10, ".",
                    version % 10);
        return nullptr;
    }
    struct Build {
        GlProgram& program;
        GlShaderSource source;
        const char* name;
    };
    for (const Build& build : {Build{state->meshProgram, GlShaders::Mesh(), "mesh"}, Build{state->skyProgram, GlShaders::Sky(), "sky"},
                               Build{state->particleProgram, GlShaders::Particles(), "particle"},
                               Build{state->uiProgram, GlShaders::Ui(), "interface"}}) {
        std::string why;
        if (!build.program.Build(build.source, state->es, why)) {
            error = Str("the ", build.name, " shader does not build: ", why);
            return nullptr;
        }
    }

    const GlProgram& m = state->meshProgram;
    state->meshUniforms = {m.Uniform("uViewProjection"), m.Uniform("uTiling"), m.Uniform("uOffset"),
                           m.Uniform("uTexture"), m.Uniform("uColour"), m.Uniform("uLit"),
                           m.Uniform("uLightDirection"), m.Uniform("uLightColour"), m.Uniform("uAmbient"),
                           m.Uniform("uCameraPosition"), m.Uniform("uFog"), m.Uniform("uFogColour")};
    const GlProgram& s = state->skyProgram;
    state->skyUniforms = {s.Uniform("uInverseViewProjection"), s.Uniform("uCube"), s.Uniform("uTop"),
                          s.Uniform("uHorizon"), s.Uniform("uBottom"), s.Uniform("uFaces")};
    const GlProgram& p = state->particleProgram;
    state->particleUniforms = {p.Uniform("uViewProjection"), p.Uniform("uCameraPosition"), p.Uniform("uCameraRight"),
                               p.Uniform("uCameraUp"), p.Uniform("uArea"), p.Uniform("uVelocity"),
                               p.Uniform("uTime"), p.Uniform("uSize"), p.Uniform("uSnow"), p.Uniform("uColour")};
    const GlProgram& u = state->uiProgram;
    state->uiUniforms = {u.Uniform("uScreen"), u.Uniform("uTexture")};

    glGenBuffers(1, &state->instanceBuffer);
    // Core profiles draw nothing without a vertex array bound, even when the shader reads no attributes.
    glGenVertexArrays(1, &state->skyArray);

    // One quad, instanced once per particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &state->particleArray);
    glGenBuffers(1, &state->particleVertices);
    glGenBuffers(1, &state->particleIndices);
    glBindVertexArray(state->particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->particleVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->particleIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);

    static_assert(sizeof(UiVertex) == 20, "interface vertex layout: position, uv, colour bytes");
    glGenVertexArrays(1, &state->uiArray);
    glGenBuffers(1, &state->uiVertices);
    glGenBuffers(1, &state->uiIndices);
    glBindVertexArray(state->uiArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->uiVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->uiIndices);
    glBindVertexArray(0);

    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return nullptr;
    }
    return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(std::move(state)));
}

GlRenderDevice::GlRenderDevice(std::unique_ptr<State> s) : state(std::move(s)) {}

GlRenderDevice::~GlRenderDevice() {
    state->resources.ReleaseAll();
    const GLuint buffers[] = {state->instanceBuffer, state->particleVertices, state->particleIndices, state->uiVertices,
                              state->uiIndices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {state->skyArray, state->particleArray, state->uiArray};
    glDeleteVertexArrays(3, arrays);
}

std::string GlRenderDevice::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return Str("OpenGL ", version ? version : "?", " on ", renderer ? renderer : "?");
}

const RenderStats& GlRenderDevice::Stats() const {
    return state->stats;
}

// ---- frame

void GlRenderDevice::BeginFrame(int width, int height) {
    State& s = *state;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.stats = RenderStats{};
    s.resources.NextFrame();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Parts of the screen no camera covers stay black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    if (!s.es) {
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // always on in GL ES 3
    }
}

void GlRenderDevice::EndFrame() {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && !state->reportedError) {
        state->reportedError = true;
        Log::Error(Str("OpenGL error 0x", std::hex, error, " during a frame; the picture may be wrong"));
    }
}

// ---- world views

void GlRenderDevice::State::SetViewport(const RenderView& view) const {
    const auto x = static_cast<GLint>(view.viewport.x * static_cast<float>(width) + 0.5f);
    const auto y = static_cast<GLint>(view.viewport.y * static_cast<float>(height) + 0.5f);
    const auto w = static_cast<GLsizei>(view.viewport.z * static_cast<float>(width) + 0.5f);
    const auto h = static_cast<GLsizei>(view.viewport.w * static_cast<float>(height) + 0.5f);
    glViewport(x, y, std::max(w, 1), std::max(h, 1));
    // Clears honour the scissor only, so a camera covering part of the screen clears just that part.
    glScissor(x, y, std::max(w, 1), std::max(h, 1));
    glEnable(GL_SCISSOR_TEST);
}

void GlRenderDevice::DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) {
    State& s = *state;
    ++s.stats.views;
    s.SetViewport(view);
    glDepthMask(GL_TRUE);
    switch (view.clearMode) {
    case ClearMode::Colour:
        glClearColor(view.clearColour.r, view.clearColour.g, view.clearColour.b, view.clearColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        s.DrawSky(view, environment.sky);
        break;
    case ClearMode::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Nothing:
        break;
    }

    s.queue.Build(view, items);
    s.stats.itemsDrawn += s.queue.Drawn();
    s.stats.itemsCulled += s.queue.Culled();
    s.stats.itemsRejected += s.queue.Rejected();
    if (!s.queue.Batches().empty()) {
        s.DrawBatches(view, environment);
    }
}

void GlRenderDevice::State::DrawSky(const RenderView& view, const Sky& sky) {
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
    glBindTexture(GL_TEXTURE_CUBE_MAP, faces);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    ++stats.triangles;
}

void GlRenderDevice::State::DrawBatches(const RenderView& view, const Environment& environment) {
    const std::vector<glm::mat4>& models = queue.Models();
    Stream(GL_ARRAY_BUFFER, instanceBuffer, models.data(), models.size() * sizeof(glm::mat4));

    meshProgram.Use();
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

    bool blending = false;
    bool culling = true;
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    for (const RenderBatch& batch : queue.Batches()) {
        const Material& material = *batch.material;
        const GlMesh& gpu = resources.Mesh(*batch.mesh, instanceBuffer);
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // GL ES 3.0 has no base instance, so each batch points the matrix columns at its own run.
        const std::size_t first = static_cast<std::size_t>(batch.firstInstance) * sizeof(glm::mat4);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(GlResources::modelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  Offset(first + column * sizeof(glm::vec4)));
        }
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

// ---- particles

void GlRenderDevice::DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) {
    State& s = *state;
    const int count = std::min(effect.count, maxParticles);
    if (count <= 0) {
        return;
    }
    const bool snow = effect.kind == ParticleKind::Snow;
    const float fall = effect.fallSpeed > 0.0f ? effect.fallSpeed : (snow ? 1.2f : 9.0f);
    glm::vec3 velocity = glm::vec3(0.0f, -fall, 0.0f) + effect.wind;
    if (glm::length(velocity) < 1e-4f) {
        velocity = glm::vec3(0.0f, -1e-4f, 0.0f);
    }
    const glm::vec4 colour = effect.colour.a > 0.0f ? effect.colour
                                                    : (snow ? glm::vec4(1.0f, 1.0f, 1.0f, 0.9f) : glm::vec4(0.72f, 0.76f, 0.85f, 0.5f));
    // Drops are thin streaks stretched along their fall; flakes are round dots.
    const glm::vec2 size = snow ? glm::vec2(0.08f, 0.08f) : glm::vec2(0.025f, 0.7f);
    const glm::vec3 area = glm::max(effect.areaSize, glm::vec3(1.0f));
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    const glm::mat4 viewProjection = view.projection * view.view;

    s.SetViewport(view);
    s.particleProgram.Use();
    glUniformMatrix4fv(s.particleUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(s.particleUniforms.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(s.particleUniforms.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(s.particleUniforms.cameraUp, 1, glm::value_ptr(up));
    glUniform3fv(s.particleUniforms.area, 1, glm::value_ptr(area));
    glUniform3fv(s.particleUniforms.velocity, 1, glm::value_ptr(velocity));
    glUniform1f(s.particleUniforms.time, time);
    glUniform2fv(s.particleUniforms.size, 1, glm::value_ptr(size));
    glUniform1f(s.particleUniforms.snow, snow ? 1.0f : 0.0f);
    glUniform4fv(s.particleUniforms.colour, 1, glm::value_ptr(colour));

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(s.particleArray);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, Offset(0), count);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++s.stats.drawCalls;
    s.stats.triangles += count * 2;
}

// ---- interface

void GlRenderDevice::DrawUi(const UiDrawList& list) {
    State& s = *state;
    s.uiGeometry.Build(list);
    if (s.uiGeometry.Batches().empty()) {
        return;
    }
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(s.uiArray);
    Stream(GL_ARRAY_BUFFER, s.uiVertices, s.uiGeometry.Vertices().data(), s.uiGeometry.Vertices().size() * sizeof(UiVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, s.uiIndices, s.uiGeometry.Indices().data(),
           s.uiGeometry.Indices().size() * sizeof(std::uint32_t));
    s.uiProgram.Use();
    glUniform2f(s.uiUniforms.screen, static_cast<float>(s.width), static_cast<float>(s.height));
    glUniform1i(s.uiUniforms.texture, 0);
    for (const UiBatch& batch : s.uiGeometry.Batches()) {
        glBindTexture(GL_TEXTURE_2D, batch.texture ? s.resources.Texture(*batch.texture) : s.resources.White());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        ++s.stats.drawCalls;
        ++s.stats.uiDrawCalls;
    }
    s.stats.triangles += static_cast<int>(s.uiGeometry.TriangleCount());
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// ---- read-back

Bitmap GlRenderDevice::ReadPixels() {
    const State& s = *state;
    Bitmap image(s.width, s.height);
    std::vector<std::uint8_t> rows(image.Pixels().size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top; pictures run top to bottom.
    const std::size_t stride = static_cast<std::size_t>(s.width) * 4;
    for (int y = 0; y < s.height; ++y) {
        std::memcpy(image.Pixels().data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(s.height - 1 - y) * stride, stride);
    }
    return image;
}

}  // namespace engine
