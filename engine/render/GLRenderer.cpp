#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GLShaders.h"

namespace engine {
namespace {

std::uint64_t nextRendererSerial = 1;

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

static_assert(sizeof(UIVertex) == 8 * sizeof(float), "UIVertex is uploaded as it is");

// GL objects are freed only while their renderer (and so the context) lives;
// after that the handles are dropped with the context.
struct GLMesh : Mesh::GpuData {
    std::shared_ptr<bool> alive;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei count = 0;
    bool indexed = false;

    ~GLMesh() override {
        if (!*alive) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
};

void SetMatrix(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint location, const glm::vec3& v) {
    glUniform3fv(location, 1, glm::value_ptr(v));
}

void UploadPixels(int width, int height, const std::uint8_t* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width <= 0 || height <= 0) {
        // An empty image (a blank label) stays a valid, invisible texture.
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // Interface art is drawn at half its size in the default window; mipmaps
    // keep its edges smooth there.
    glGenerateMipmap(GL_TEXTURE_2D);
}

GLuint MakeSampler(GLint wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

// The eight corners of a mesh's bounds through a matrix, folded into a box.
void ExpandByBounds(const Bounds& bounds, const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? bounds.max.x : bounds.min.x,
                               (k & 2) ? bounds.max.y : bounds.min.y,
                               (k & 4) ? bounds.max.z : bounds.min.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

const Material& DefaultMaterial() {
    static const Material material;
    return material;
}

}  // namespace

struct GLRenderer::State {
    std::uint64_t serial = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool gles = false;
    GLint defaultFramebuffer = 0;
    glm::ivec2 frameSize{0};

    GLuint uiProgram = 0;
    GLint uiScreenSize = -1;
    GLuint uiVao = 0;
    GLuint uiVbo = 0;
    std::vector<UIVertex> uiStaging;

    GLuint litProgram = 0;
    struct {
        GLint model, normalMatrix, viewProjection, shadowMatrix, shadowNormalOffset, mainTexOffset;
        GLint baseColor, lightDirection, lightColor, skyColor, groundColor, cameraPosition;
        GLint smoothness, shadowStrength;
    } lit{};

    GLuint depthProgram = 0;
    GLint depthModel = -1;
    GLint depthLightViewProjection = -1;

    GLuint white = 0;
    GLuint uiSampler = 0;
    GLuint meshSampler = 0;
    GLuint shadowFramebuffer = 0;
    GLuint shadowTexture = 0;
};

std::unique_ptr<GLRenderer> GLRenderer::Create(GLSurface surface) {
    const bool gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if (version < (gles ? 30 : 33)) {
        Log::Error(std::string("OpenGL ") + (gles ? "ES 3.0" : "3.3") +
                   " is needed; the driver has " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10));
        return nullptr;
    }
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(std::move(surface)));
    State& s = *renderer->state_;
    s.gles = gles;
    s.uiProgram = gl::BuildProgram(gl::kUIShader, gles, "ui");
    s.litProgram = gl::BuildProgram(gl::kLitShader, gles, "lit");
    s.depthProgram = gl::BuildProgram(gl::kDepthShader, gles, "depth");
    if (!s.uiProgram || !s.litProgram || !s.depthProgram) return nullptr;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.defaultFramebuffer);

    glUseProgram(s.uiProgram);
    s.uiScreenSize = glGetUniformLocation(s.uiProgram, "uScreenSize");
    glUniform1i(glGetUniformLocation(s.uiProgram, "uTexture"), 0);

    const GLuint lit = s.litProgram;
    glUseProgram(lit);
    s.lit = {glGetUniformLocation(lit, "uModel"),
             glGetUniformLocation(lit, "uNormalMatrix"),
             glGetUniformLocation(lit, "uViewProjection"),
             glGetUniformLocation(lit, "uShadowMatrix"),
             glGetUniformLocation(lit, "uShadowNormalOffset"),
             glGetUniformLocation(lit, "uMainTexOffset"),
             glGetUniformLocation(lit, "uBaseColor"),
             glGetUniformLocation(lit, "uLightDirection"),
             glGetUniformLocation(lit, "uLightColor"),
             glGetUniformLocation(lit, "uSkyColor"),
             glGetUniformLocation(lit, "uGroundColor"),
             glGetUniformLocation(lit, "uCameraPosition"),
             glGetUniformLocation(lit, "uSmoothness"),
             glGetUniformLocation(lit, "uShadowStrength")};
    glUniform1i(glGetUniformLocation(lit, "uTexture"), 0);
    glUniform1i(glGetUniformLocation(lit, "uShadowMap"), 1);

    s.depthModel = glGetUniformLocation(s.depthProgram, "uModel");
    s.depthLightViewProjection = glGetUniformLocation(s.depthProgram, "uLightViewProjection");
    glUseProgram(0);

    glGenVertexArrays(1, &s.uiVao);
    glGenBuffers(1, &s.uiVbo);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    UploadPixels(1, 1, white);
    s.uiSampler = MakeSampler(GL_CLAMP_TO_EDGE);
    s.meshSampler = MakeSampler(GL_REPEAT);  // scrolled texture offsets wrap around

    glGenTextures(1, &s.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowReady = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!shadowReady) {
        Log::Error("the shadow map framebuffer is not supported by this driver");
        return nullptr;
    }
    return renderer;
}

GLRenderer::GLRenderer(GLSurface surface)
    : surface_(std::move(surface)), state_(std::make_unique<State>()) {
    state_->serial = nextRendererSerial++;
}

GLRenderer::~GLRenderer() {
    State& s = *state_;
    glDeleteProgram(s.uiProgram);
    glDeleteProgram(s.litProgram);
    glDeleteProgram(s.depthProgram);
    glDeleteVertexArrays(1, &s.uiVao);
    glDeleteBuffers(1, &s.uiVbo);
    glDeleteTextures(1, &s.white);
    glDeleteTextures(1, &s.shadowTexture);
    glDeleteFramebuffers(1, &s.shadowFramebuffer);
    glDeleteSamplers(1, &s.uiSampler);
    glDeleteSamplers(1, &s.meshSampler);
    *s.alive = false;
}

glm::ivec2 GLRenderer::DrawableSize() const {
    return surface_.drawableSize();
}

// ---- textures --------------------------------------------------------------

TextureRef GLRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                     const std::string& name) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    UploadPixels(width, height, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);

    std::shared_ptr<bool> alive = state_->alive;
    TextureRef texture(new Texture, [alive](Texture* t) {
        if (*alive && t->id) glDeleteTextures(1, &t->id);
        delete t;
    });
    texture->id = id;
    texture->width = width;
    texture->height = height;
    texture->name = name;
    texture->owner = state_->serial;
    return texture;
}

void GLRenderer::UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) {
    if (texture.owner != state_->serial || !texture.id) {
        Log::Error("texture " + texture.name + " belongs to a closed window; it is not updated");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture.id);
    if (width == texture.width && height == texture.height && width > 0 && height > 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        UploadPixels(width, height, rgba);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.width = width;
    texture.height = height;
}

unsigned GLRenderer::TextureId(const TextureRef& texture) const {
    if (!texture || !texture->id || texture->owner != state_->serial) return state_->white;
    return texture->id;
}

// ---- frame -----------------------------------------------------------------

void GLRenderer::BeginFrame(const glm::vec4& clearColor) {
    State& s = *state_;
    s.frameSize = DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glViewport(0, 0, s.frameSize.x, s.frameSize.y);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::EndFrame() {
    surface_.present();
}

bool GLRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    State& s = *state_;
    width = s.frameSize.x;
    height = s.frameSize.y;
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// ---- 3D --------------------------------------------------------------------

void GLRenderer::BindMesh(const Mesh& mesh, unsigned& indexCount, bool& indexed) {
    State& s = *state_;
    auto* gpu = static_cast<GLMesh*>(mesh.gpu.get());
    if (!mesh.gpu || mesh.gpu->owner != s.serial) {
        auto fresh = std::make_unique<GLMesh>();
        fresh->alive = s.alive;
        fresh->owner = s.serial;
        fresh->version = mesh.version() - 1;  // uploads below
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ebo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        gpu = fresh.get();
        mesh.gpu = std::move(fresh);
    } else {
        glBindVertexArray(gpu->vao);
    }

    if (gpu->version != mesh.version()) {
        gpu->version = mesh.version();
        const std::size_t n = mesh.positions.size();
        const bool inRange = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                         [n](std::uint32_t i) { return i < n; });
        if (!inRange) {
            // On a real GPU an index past the end reads foreign memory.
            Log::Error("mesh " + mesh.name + " has an index past its last vertex; it is not drawn");
            gpu->count = 0;
        } else {
            std::vector<MeshVertex> vertices(n);
            for (std::size_t i = 0; i < n; ++i) {
                vertices[i] = {mesh.positions[i],
                               i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0),
                               i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f),
                               i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f)};
            }
            glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(MeshVertex)),
                         vertices.data(), GL_STATIC_DRAW);
            gpu->indexed = !mesh.indices.empty();
            if (gpu->indexed) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                             mesh.indices.data(), GL_STATIC_DRAW);
            }
            gpu->count = static_cast<GLsizei>(gpu->indexed ? mesh.indices.size() : n - n % 3);
        }
    }
    indexCount = static_cast<unsigned>(gpu->count);
    indexed = gpu->indexed;
}

bool GLRenderer::RenderShadowMap(const CameraView& view, glm::mat4& lightViewProjection,
                                 float& texelWorldSize) {
    State& s = *state_;
    const LightData& light = *view.light;
    const float sliceFar = std::min(view.farClip, light.shadowDistance);
    if (sliceFar <= view.nearClip) return false;

    const glm::vec3 up =
        std::abs(light.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), light.direction, up);

    constexpr float kInf = std::numeric_limits<float>::max();
    glm::vec3 sceneLo(kInf), sceneHi(-kInf), casterLo(kInf), casterHi(-kInf);
    for (const DrawItem& draw : view.draws) {
        const glm::mat4 m = lightView * draw.localToWorld;
        ExpandByBounds(draw.mesh->bounds(), m, sceneLo, sceneHi);
        if (draw.castShadows) ExpandByBounds(draw.mesh->bounds(), m, casterLo, casterHi);
    }
    if (casterLo.x > casterHi.x) return false;

    // The part of the camera's view that gets shadows, seen from the light.
    const glm::mat4 toWorld = glm::inverse(view.projection * view.view);
    const float t = (sliceFar - view.nearClip) / (view.farClip - view.nearClip);
    glm::vec3 sliceLo(kInf), sliceHi(-kInf);
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 ndc((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f);
        glm::vec4 nearCorner = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farCorner = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 n = glm::vec3(nearCorner) / nearCorner.w;
        const glm::vec3 f = glm::vec3(farCorner) / farCorner.w;
        for (const glm::vec3& corner : {n, n + (f - n) * t}) {
            const glm::vec3 p = glm::vec3(lightView * glm::vec4(corner, 1.0f));
            sliceLo = glm::min(sliceLo, p);
            sliceHi = glm::max(sliceHi, p);
        }
    }
    const glm::vec2 lo = glm::max(glm::vec2(sliceLo), glm::vec2(sceneLo));
    const glm::vec2 hi = glm::min(glm::vec2(sliceHi), glm::vec2(sceneHi));
    if (lo.x >= hi.x || lo.y >= hi.y) return false;

    // Light space looks down -Z: the casters nearest the light have the
    // largest z.
    constexpr float kMargin = 0.5f;
    const glm::mat4 projection =
        glm::ortho(lo.x, hi.x, lo.y, hi.y, -casterHi.z - kMargin, -sceneLo.z + kMargin);
    lightViewProjection = projection * lightView;
    texelWorldSize = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kShadowMapSize);

    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin props and open meshes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(s.depthProgram);
    SetMatrix(s.depthLightViewProjection, lightViewProjection);
    for (const DrawItem& draw : view.draws) {
        if (!draw.castShadows) continue;
        unsigned count = 0;
        bool indexed = false;
        BindMesh(*draw.mesh, count, indexed);
        if (!count) continue;
        SetMatrix(s.depthModel, draw.localToWorld);
        if (indexed) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    return true;
}

void GLRenderer::Draw3D(const Frame3D& frame) {
    const glm::ivec2 size = state_->frameSize;
    if (size.x <= 0 || size.y <= 0) return;
    for (const CameraView& view : frame.views) DrawView(view, size);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GLRenderer::DrawView(const CameraView& view, glm::ivec2 size) {
    State& s = *state_;
    const glm::ivec4 viewport(static_cast<int>(view.rect.x * static_cast<float>(size.x) + 0.5f),
                              static_cast<int>(view.rect.y * static_cast<float>(size.y) + 0.5f),
                              static_cast<int>(view.rect.z * static_cast<float>(size.x) + 0.5f),
                              static_cast<int>(view.rect.w * static_cast<float>(size.y) + 0.5f));
    if (viewport.z <= 0 || viewport.w <= 0) return;
    if (view.clear != CameraClear::Nothing) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
        glDepthMask(GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (view.clear == CameraClear::SolidColor) {
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    if (view.draws.empty()) return;

    glm::mat4 lightViewProjection(1.0f);
    float texelWorldSize = 0.0f;
    const bool shadowed = view.light && view.light->shadows &&
                          RenderShadowMap(view, lightViewProjection, texelWorldSize);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // outward faces turn clockwise through the flipped camera
    glCullFace(GL_BACK);

    glUseProgram(s.litProgram);
    SetMatrix(s.lit.viewProjection, view.projection * view.view);
    SetVec3(s.lit.cameraPosition, view.position);
    if (view.light) {
        SetVec3(s.lit.lightDirection, view.light->direction);
        SetVec3(s.lit.lightColor, view.light->color);
        SetVec3(s.lit.skyColor, view.light->skyColor);
        SetVec3(s.lit.groundColor, view.light->groundColor);
    } else {
        SetVec3(s.lit.lightDirection, glm::vec3(0, -1, 0));
        SetVec3(s.lit.lightColor, glm::vec3(0.0f));
        SetVec3(s.lit.skyColor, glm::vec3(1.0f));
        SetVec3(s.lit.groundColor, glm::vec3(1.0f));
    }
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    SetMatrix(s.lit.shadowMatrix, toTexture * lightViewProjection);
    glUniform1f(s.lit.shadowStrength, shadowed ? view.light->shadowStrength : 0.0f);
    glUniform1f(s.lit.shadowNormalOffset, texelWorldSize * 1.5f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, s.meshSampler);

    int culling = -1;  // unknown
    bool frontFaceMirrored = false;
    for (const DrawItem& draw : view.draws) {
        const Material& material = draw.material ? *draw.material : DefaultMaterial();
        unsigned count = 0;
        bool indexed = false;
        BindMesh(*draw.mesh, count, indexed);
        if (!count) continue;
        const int cull = material.doubleSided ? 0 : 1;
        if (cull != culling) {
            if (cull) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            culling = cull;
        }
        // A mirrored object (a negative scale) turns its faces the other way.
        const glm::mat3 linear(draw.localToWorld);
        const bool mirrored = glm::determinant(linear) < 0.0f;
        if (mirrored != frontFaceMirrored) {
            glFrontFace(mirrored ? GL_CCW : GL_CW);
            frontFaceMirrored = mirrored;
        }
        SetMatrix(s.lit.model, draw.localToWorld);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix3fv(s.lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(s.lit.baseColor, 1, glm::value_ptr(material.baseColor));
        glUniform1f(s.lit.smoothness, material.smoothness);
        const glm::vec2 offset = material.GetTextureOffset(Material::kMainTex);
        glUniform2f(s.lit.mainTexOffset, offset.x, offset.y);
        glBindTexture(GL_TEXTURE_2D, TextureId(material.texture));
        if (indexed) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
        }
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindSampler(0, 0);
}

// ---- 2D --------------------------------------------------------------------

void GLRenderer::DrawUI(const std::vector<UIBatch>& batches) {
    State& s = *state_;
    const glm::ivec2 size = s.frameSize;
    if (size.x <= 0 || size.y <= 0) return;
    s.uiStaging.clear();
    for (const UIBatch& batch : batches)
        s.uiStaging.insert(s.uiStaging.end(), batch.vertices.begin(), batch.vertices.end());
    if (s.uiStaging.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha; the destination's alpha gathers coverage the same way.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.uiProgram);
    glUniform2f(s.uiScreenSize, static_cast<float>(size.x), static_cast<float>(size.y));
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.uiStaging.size() * sizeof(UIVertex)),
                 s.uiStaging.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, s.uiSampler);

    // Neighbouring batches with the same image go out as one draw.
    GLint first = 0;
    std::size_t i = 0;
    while (i < batches.size()) {
        const unsigned texture = TextureId(batches[i].texture);
        GLsizei count = 0;
        while (i < batches.size() && TextureId(batches[i].texture) == texture) {
            count += static_cast<GLsizei>(batches[i].vertices.size());
            ++i;
        }
        if (count > 0) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawArrays(GL_TRIANGLES, first, count);
        }
        first += count;
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
