// The OpenGL device. Sections: set-up, frame, world views (shadow map, sky, batches), particles, interface,
// read-back.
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
        fogColour, shadowMap, shadowMatrix0, shadowMatrix1, shadowEnds, shadowOffset, shadowTile1, shadowTexel;
};
struct SkyUniforms {
    GLint inverseViewProjection, cube, top, horizon, bottom, faces, weather, sunDirection, sunColour, cloudColour;
};

/// m: an opaque mesh wider than this is drawn after the others.
constexpr float broadMeshSize = 150.0f;

/// The texture unit the shadow map stays bound to; unit 0 takes the materials' textures.
constexpr GLint shadowUnit = 1;

/// A view's shadow cascades, ready for the mesh shader.
struct ShadowFit {
    int cascades = 0;  ///< 0: no shadows this view
    glm::mat4 lightViewProjection[2]{};  ///< world to the cascade's clip space
    glm::mat4 lookup[2]{};  ///< world to atlas uv and depth 0..1
    float ends[2]{};  ///< m from the camera
    float texelWorld[2]{};  ///< m a texel covers
};
struct ParticleUniforms {
    GLint viewProjection, cameraPosition, cameraRight, cameraUp, area, velocity, time, size, snow, colour;
};
struct UiUniforms {
    GLint screen, texture;
};

/// Binds a mesh's vertex array with its instance matrices starting at `firstInstance`. GL ES 3.0 has no base
/// instance, so each batch points the matrix columns at its own run.
void BindMesh(const GlMesh& gpu, GLuint instanceBuffer, std::uint32_t firstInstance) {
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t first = static_cast<std::size_t>(firstInstance) * sizeof(glm::mat4);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(GlResources::modelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              Offset(first + column * sizeof(glm::vec4)));
    }
}

/// Grows a streaming buffer to hold `bytes` and fills it; a fresh store each time lets the driver keep drawing
/// from the old one.
void Stream(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace

struct GlRenderDevice::State {
    bool es = false;
    /// The mesh shader without shadows, with one shadow tap and with four.
    GlProgram meshPrograms[3];
    GlProgram skyProgram;
    GlProgram particleProgram;
    GlProgram uiProgram;
    GlProgram shadowProgram;
    GLint shadowViewProjection = -1;
    MeshUniforms meshUniformSets[3]{};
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
    // The shadow atlas: the cascades side by side in one depth texture, compared on lookup.
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;
    int shadowWidth = 0;
    int shadowHeight = 0;
    RenderQueue shadowQueue;
    ShadowFit shadow;
    // The world at a reduced resolution: drawn here, then stretched onto the window before the interface.
    GLuint sceneFramebuffer = 0;
    GLuint sceneColour = 0;
    GLuint sceneDepth = 0;
    int sceneWidth = 0;
    int sceneHeight = 0;
    bool sceneOpen = false;  ///< this frame's world is in the scene target and not yet on the window
    RenderStats stats;
    int width = 0;
    int height = 0;
    bool reportedError = false;

    void SetViewport(const RenderView& view) const;
    /// Makes the scene target `scale` of the window's size, binds it and clears it (the frame's first world view).
    void OpenScene(float scale);
    /// Stretches the scene target onto the window, if this frame drew into it.
    void ShowScene();
    /// The framebuffer the world views draw into this frame.
    GLuint WorldTarget() const { return sceneOpen ? sceneFramebuffer : 0; }
    void DrawSky(const RenderView& view, const Environment& environment);
    /// The opaque batches or the transparent ones.
    void DrawBatches(const RenderView& view, const Environment& environment, bool transparent);
    /// Fits the cascades to the view and renders the casters into the atlas; false when nothing casts.
    bool RenderShadows(const RenderView& view, const Environment& environment, std::span<const DrawItem> items);
    /// Makes the atlas the given size, keeping it when it already is.
    void SizeShadowAtlas(int width, int height);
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
    for (const Build& build : {Build{state->meshPrograms[0], GlShaders::Mesh(0), "mesh"},
                               Build{state->meshPrograms[1], GlShaders::Mesh(1), "shadowed mesh"},
                               Build{state->meshPrograms[2], GlShaders::Mesh(4), "softly shadowed mesh"},
                               Build{state->skyProgram, GlShaders::Sky(), "sky"},
                               Build{state->particleProgram, GlShaders::Particles(), "particle"},
                               Build{state->uiProgram, GlShaders::Ui(), "interface"},
                               Build{state->shadowProgram, GlShaders::ShadowDepth(), "shadow"}}) {
        std::string why;
        if (!build.program.Build(build.source, state->es, why)) {
            error = Str("the ", build.name, " shader does not build: ", why);
            return nullptr;
        }
    }

    for (int v = 0; v < 3; ++v) {
        const GlProgram& m = state->meshPrograms[v];
        state->meshUniformSets[v] = {m.Uniform("uViewProjection"), m.Uniform("uTiling"), m.Uniform("uOffset"),
                                     m.Uniform("uTexture"), m.Uniform("uColour"), m.Uniform("uLit"),
                                     m.Uniform("uLightDirection"), m.Uniform("uLightColour"), m.Uniform("uAmbient"),
                                     m.Uniform("uCameraPosition"), m.Uniform("uFog"), m.Uniform("uFogColour"),
                                     m.Uniform("uShadowMap"), m.Uniform("uShadowMatrix0"), m.Uniform("uShadowMatrix1"),
                                     m.Uniform("uShadowEnds"), m.Uniform("uShadowOffset"), m.Uniform("uShadowTile1"),
                                     m.Uniform("uShadowTexel")};
    }
    const GlProgram& s = state->skyProgram;
    state->skyUniforms = {s.Uniform("uInverseViewProjection"), s.Uniform("uCube"), s.Uniform("uTop"),
                          s.Uniform("uHorizon"), s.Uniform("uBottom"), s.Uniform("uFaces"),
                          s.Uniform("uWeather"), s.Uniform("uSunDirection"), s.Uniform("uSunColour"),
                          s.Uniform("uCloudColour")};
    state->shadowViewProjection = state->shadowProgram.Uniform("uViewProjection");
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

    // A small atlas from the start, so the shadow sampler always reads a depth texture, shadows on or off.
    glGenTextures(1, &state->shadowTexture);
    glGenFramebuffers(1, &state->shadowFramebuffer);
    state->SizeShadowAtlas(16, 16);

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
    glDeleteFramebuffers(1, &state->shadowFramebuffer);
    glDeleteFramebuffers(1, &state->sceneFramebuffer);
    const GLuint renderbuffers[] = {state->sceneColour, state->sceneDepth};
    glDeleteRenderbuffers(2, renderbuffers);
    glDeleteTextures(1, &state->shadowTexture);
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
    s.shadow.cascades = 0;
    s.sceneOpen = false;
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
    state->ShowScene();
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
    const float targetWidth = static_cast<float>(sceneOpen ? sceneWidth : width);
    const float targetHeight = static_cast<float>(sceneOpen ? sceneHeight : height);
    const auto x = static_cast<GLint>(view.viewport.x * targetWidth + 0.5f);
    const auto y = static_cast<GLint>(view.viewport.y * targetHeight + 0.5f);
    const auto w = static_cast<GLsizei>(view.viewport.z * targetWidth + 0.5f);
    const auto h = static_cast<GLsizei>(view.viewport.w * targetHeight + 0.5f);
    glViewport(x, y, std::max(w, 1), std::max(h, 1));
    // Clears honour the scissor only, so a camera covering part of the screen clears just that part.
    glScissor(x, y, std::max(w, 1), std::max(h, 1));
    glEnable(GL_SCISSOR_TEST);
}

void GlRenderDevice::DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) {
    State& s = *state;
    ++s.stats.views;
    // The world's own views get the sun's shadows; overlays drawn over them (a cockpit) use the same map.
    const bool worldView = view.clearMode == ClearMode::Colour || view.clearMode == ClearMode::Sky;
    if (!s.sceneOpen && environment.resolutionScale < 0.99f) {
        s.OpenScene(environment.resolutionScale);
    }
    if (worldView) {
        s.shadow.cascades = 0;
        if (environment.shadows.enabled && environment.light.intensity > 0.0f && !items.empty()) {
            s.RenderShadows(view, environment, items);
        }
    }
    s.SetViewport(view);
    glDepthMask(GL_TRUE);
    switch (view.clearMode) {
    case ClearMode::Colour:
        glClearColor(view.clearColour.r, view.clearColour.g, view.clearColour.b, view.clearColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Sky:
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
        s.DrawBatches(view, environment, false);
    }
    if (view.clearMode == ClearMode::Sky) {
        s.DrawSky(view, environment);
    }
    if (!s.queue.Batches().empty()) {
        s.DrawBatches(view, environment, true);
    }
}

// ---- reduced-resolution world

void GlRenderDevice::State::OpenScene(float scale) {
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    if (sceneFramebuffer == 0) {
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenRenderbuffers(1, &sceneColour);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    if (w != sceneWidth || h != sceneHeight) {
        sceneWidth = w;
        sceneHeight = h;
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("the reduced-resolution target is incomplete; the world is drawn at full size");
            sceneWidth = sceneHeight = 0;
        }
    }
    if (sceneWidth == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    sceneOpen = true;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderDevice::State::ShowScene() {
    if (!sceneOpen) {
        return;
    }
    sceneOpen = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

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
            BindMesh(resources.Mesh(*batch.mesh, instanceBuffer), instanceBuffer, batch.firstInstance);
            const SubMesh& sub = batch.mesh->SubMeshes()[batch.subMesh];
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                    Offset(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(batch.instanceCount));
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
    s.ShowScene();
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
