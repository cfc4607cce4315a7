#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLShaders.h"
#include "engine/render/MipChain.h"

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

// Per vertex of a skinned mesh, beside the common attributes.
struct SkinVertex {
    std::uint16_t joints[4];
    float weights[4];
};

// Blend-shape offsets are laid out in rows of this many texels.
constexpr int kShapeTextureWidth = 1024;

// GL objects are freed only while their renderer (and so the context) lives;
// after that the handles are dropped with the context.
struct GLMesh : Mesh::GpuData {
    std::shared_ptr<bool> alive;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei count = 0;
    bool indexed = false;
    // Skinned meshes: bone attributes and the blend-shape offset texture.
    GLuint skinVbo = 0;
    GLuint shapeTexture = 0;
    std::uint64_t skinVersion = ~0ull;
    int shapeCount = 0;  // shapes the texture holds
    int vertexCount = 0;

    ~GLMesh() override {
        if (!*alive) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        if (skinVbo) glDeleteBuffers(1, &skinVbo);
        if (shapeTexture) glDeleteTextures(1, &shapeTexture);
    }
};

// Colours are painted in sRGB and lit in linear light.
glm::vec3 ToLinear(const glm::vec3& srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

void SetMatrix(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint location, const glm::vec3& v) {
    glUniform3fv(location, 1, glm::value_ptr(v));
}

// Returns the bytes the texture now holds. With `storage`, every level is
// allocated at once: a driver handed the levels one by one keeps each as an
// image of its own and, when the texture is first drawn, copies them all into
// one, holding the whole chain twice for a moment (11 MB more for the
// interface atlas at start).
long long UploadPixels(bool storage, int width, int height, const std::uint8_t* rgba,
                       TextureSampling sampling) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width <= 0 || height <= 0) {
        // An empty image (a blank label) stays a valid, invisible texture.
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return 4;
    }
    // Art drawn smaller than its own size keeps its edges smooth through its
    // mip chain; what is drawn near its own size gets one level.
    const std::vector<MipLevel> chain =
        sampling == TextureSampling::Exact
            ? std::vector<MipLevel>{}
            : BuildMipChain(width, height, rgba,
                            sampling == TextureSampling::Atlas ? kAtlasMipLevels : 64);
    auto level = [storage](int i, int w, int h, const std::uint8_t* pixels) {
        if (storage)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    };
    if (storage)
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(chain.size() + 1), GL_RGBA8, width,
                       height);
    level(0, width, height, rgba);
    long long bytes = 4LL * width * height;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        level(static_cast<int>(i + 1), chain[i].width, chain[i].height, chain[i].rgba.data());
        bytes += static_cast<long long>(chain[i].rgba.size());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain.size()));
    return bytes;
}

GLuint MakeSampler(GLint wrap, GLint minFilter = GL_LINEAR_MIPMAP_LINEAR) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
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

// What a float property reads when the material does not set it.
float PropertyDefault(const std::string& property) {
    return property == Material::kDissolveValue ? 1.0f : 0.0f;
}

unsigned Features(const DrawItem& draw, const Material& material) {
    unsigned features = 0;
    if (draw.skin && draw.skin->mesh) features |= gl::kSkinned;
    if (material.shader == MaterialShader::LitDissolve) features |= gl::kDissolve;
    if (material.shader == MaterialShader::Unlit) features |= gl::kUnlit;
    return features;
}

// Depth compared against, filtered: four lookups make a soft edge.
void ShadowSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// The light's view is orthographic, so its depth is spread evenly over the
// box it covers: 16 bits resolve a fraction of a millimetre across a room,
// and a map takes half the memory of 24.
void ShadowMapStorage(GLuint texture, int size) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace

// A depth texture the light's view is drawn into, and the picture it holds:
// for which view and light, and how many frames ago it was drawn (the low
// quality reuses it).
struct GLRenderer::ShadowMap {
    GLuint texture = 0, framebuffer = 0;
    int size = 0;  // texels a side
    bool valid = false;
    int age = 0;
    glm::mat4 camera{1.0f};
    glm::vec3 lightDirection{0.0f};
    glm::mat4 lightViewProjection{1.0f};
    float texelWorldSize = 0.0f;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the box it covers, seen from the light
};

namespace {

// Makes the map's texture and framebuffer at that size; false when the
// driver cannot draw into them.
bool MakeShadowMap(GLRenderer::ShadowMap& map, int size) {
    glGenTextures(1, &map.texture);
    ShadowMapStorage(map.texture, size);
    ShadowSampling();
    map.size = size;
    glGenFramebuffers(1, &map.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

long long ShadowMapBytes(const GLRenderer::ShadowMap& map) {
    return 2LL * map.size * map.size;
}

// The smallest the moving casters' map over a kept picture gets.
constexpr int kMinMovingShadowSize = 64;

// A crop of a whole-view map (first texel x, y; texels a side) as the scale
// (x, y) and offset (z, w) from the whole map's texture coordinates to its
// own.
glm::vec4 MovingCropUv(const glm::ivec3& crop) {
    const float scale = static_cast<float>(GLRenderer::kShadowMapSize) / static_cast<float>(crop.z);
    return {scale, scale, -static_cast<float>(crop.x) / static_cast<float>(crop.z),
            -static_cast<float>(crop.y) / static_cast<float>(crop.z)};
}

// A uniform location, or -1 when the program has no such uniform.
GLint Uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

// One compiled variant of the lit or depth shader and where its inputs are.
struct GLRenderer::Program {
    GLuint id = 0;
    bool tried = false;
    std::uint64_t viewStamp = 0;  // the view whose uniforms it holds
    GLint model = -1, normalMatrix = -1, viewProjection = -1, lightViewProjection = -1;
    GLint shadowMatrix = -1, shadowNormalOffset = -1, shadowStrength = -1;
    GLint baseColor = -1, baseLinear = -1, smoothness = -1, specularPower = -1;
    GLint cameraPosition = -1;
    GLint lightDirection = -1, lightColor = -1, skyColor = -1, groundColor = -1;
    GLint bones = -1, boneCount = -1, shapeCount = -1, shapeIndex = -1, shapeWeight = -1;
    GLint shapeVertexCount = -1;
    GLint movingCrop = -1;
    // Material properties: float uniforms "_Name", and vec2 uniforms
    // "_Tex_Offset" under their texture's name "_Tex".
    std::vector<std::pair<std::string, GLint>> floatProperties;
    std::vector<std::pair<std::string, GLint>> offsetProperties;
};

// The light's view for a camera's view: an orthographic box over the part
// of the view that gets shadows, seen from the light.
struct GLRenderer::Shade {
    GLuint program = 0;
    bool tried = false;
    GLint screenToShadow = -1, viewport = -1, shadedOrigin = -1;
};

struct GLRenderer::ShadowFit {
    glm::mat4 lightView{1.0f};
    glm::mat4 lightViewProjection{1.0f};
    float texelWorldSize = 0.0f;
    // The box in light space (x, y across; z from the far end up to the
    // casters nearest the light).
    glm::vec3 lo{0.0f}, hi{0.0f};
};

struct Box {
    glm::vec3 lo, hi;
};

struct GLRenderer::State {
    std::uint64_t serial = 0;
    bool textureStorage = false;  // glTexStorage2D is there
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Bytes of every texture alive; textures outlive the renderer, so they
    // share it.
    std::shared_ptr<long long> textureBytes = std::make_shared<long long>(0);
    bool gles = false;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The 3D pass's own target, when multisampled or scaled, and the
    // single-sampled copy a multisampled one is resolved into.
    TargetBuffers scene, resolve;
    bool sceneDrawn = false;  // this frame

    // The first screen view's shadow map: of all its casters when it is
    // drawn plainly, of its still ones under a kept picture (which redraws
    // it). The moving casters' map over a kept picture covers only their
    // box, at the density of the kept one: a figure takes a small part of
    // the room. Other views (into textures, or further screen views) share
    // one of their own, made on first use.
    ShadowMap wholeShadow, movingShadow, otherShadow;
    // The moving casters' map in the kept one's texture coordinates: the
    // first texel (x, y) and the texels a side it covers.
    glm::ivec3 movingCrop{0, 0, 0};
    GLint defaultFramebuffer = 0;
    glm::ivec2 frameSize{0};
    // The framebuffer this frame draws into now, and whether the window
    // still waits for its clear.
    GLuint target = 0;
    bool windowClearPending = false;
    bool sceneClearPending = false;  // the 3D pass's own target, likewise

    // The picture of the first screen view's still draws, kept while
    // nothing in it changes (see StaticLayer): as lit and their depth, and,
    // over the part of it where the moving casters' shadows fall, as if all
    // in shadow.
    StaticLayer staticLayer;
    // A view whose lens zoomed a hair from the kept picture's, as drawn
    // through the picture's lens.
    CameraView keptLensView;
    struct Kept {
        GLuint framebuffer = 0, shadedFramebuffer = 0;
        GLuint color = 0, shadedColor = 0, depth = 0, shadedDepth = 0;
        glm::ivec2 size{0};
        // The part of the picture (x, y, width, height) the picture in
        // shadow holds, none wide until it is drawn for this picture; and
        // the size its buffers have.
        glm::ivec4 shaded{0};
        glm::ivec2 shadedSize{0};
        bool complete = false;
        bool shadowed = false;  // drawn with shadows, in this fit
        ShadowFit fit;
        // The still draws that shadows darken: their boxes in the world and
        // seen from the light of the fit.
        std::vector<Box> receivers, receiversFromLight;
        // This frame: the moving casters' box seen from the light, and the
        // boxes of its figures, when their shadows are laid over the picture.
        bool layOver = false;
        glm::vec3 castLo{0.0f}, castHi{0.0f};
        std::vector<Box> casters;
        // This frame: where their shadows can reach (corners lo x, y, hi x, y).
        std::vector<glm::ivec4> shadeRects;
    } kept;
    // The triangle that puts the kept picture's colour over a viewport (the
    // interface's vertices), and the viewport and picture size it was made for.
    GLuint keptVao = 0, keptVbo = 0;
    glm::ivec4 keptViewport{0};
    glm::ivec2 keptSize{0};
    // Shadow maps of one texel that shadow everything, and nothing.
    GLuint darkShadowTexture = 0, litShadowTexture = 0;
    // Lays the moving casters' shadows onto the kept picture: with soft
    // edges and hard ones, each built on first use.
    Shade shade[2];
    GLuint shadeVao = 0;

    GLuint uiProgram = 0;
    GLint uiScreenSize = -1;
    GLuint uiVao = 0;
    GLuint uiVbo = 0;
    std::vector<UIVertex> uiStaging;

    Program lit[gl::kShaderVariants];
    Program depth[gl::kShaderVariants];
    GLint maxTextureSize = 0;

    // The uniforms every program of the view being drawn shares.
    struct View {
        std::uint64_t stamp = 0;
        glm::mat4 viewProjection{1.0f};
        glm::mat4 shadowMatrix{1.0f};
        glm::mat4 lightViewProjection{1.0f};
        glm::vec3 cameraPosition{0.0f};
        glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
        glm::vec3 lightColor{0.0f};
        glm::vec3 skyColor{1.0f};
        glm::vec3 groundColor{1.0f};
        float shadowStrength = 0.0f;
        float shadowNormalOffset = 0.0f;
        // The moving casters' map over a kept picture: its coordinates from
        // the kept one's, scale (x, y) and offset (z, w).
        glm::vec4 movingCrop{1.0f, 1.0f, 0.0f, 0.0f};
    } view;
    std::vector<float> bonePalette;  // staging: rows of the bone matrices

    GLuint white = 0;
    GLuint uiSampler = 0;       // art with a mip chain
    GLuint uiExactSampler = 0;  // one level, drawn near its own size
    GLuint meshSampler = 0;
};

std::unique_ptr<GLRenderer> GLRenderer::Create(GLSurface surface) {
    const bool gles = !gl::IsDesktop();
    const int version = gl::ContextVersion();
    if (version < (gles ? 30 : 33)) {
        Log::Error(std::string("OpenGL ") + (gles ? "ES 3.0" : "3.3") +
                   " is needed; the driver has " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10));
        return nullptr;
    }
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(std::move(surface)));
    State& s = *renderer->state_;
    s.gles = gles;
    s.textureStorage = gles || version >= 42 || gl::HasExtension("GL_ARB_texture_storage");
    s.uiProgram = gl::BuildProgram(gl::kUIShader, gles, "ui");
    // A lit variant and the plain depth one are built at once so a driver
    // that rejects the shaders is found at start; the others on first use.
    // The lit one is the textured one, which a kept picture's still set
    // draws with, with the shadows this device starts on: a program costs
    // the driver about a megabyte, and a software renderer never draws the
    // soft ones unasked.
    const unsigned litAtStart =
        gl::kTextured | (DefaultQualityFor(renderer->DeviceName()).shadows == ShadowQuality::Low
                             ? unsigned{gl::kHardShadows}
                             : 0u);
    if (!s.uiProgram || !renderer->ProgramFor(false, litAtStart) || !renderer->ProgramFor(true, 0))
        return nullptr;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.defaultFramebuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s.maxTextureSize);

    glUseProgram(s.uiProgram);
    s.uiScreenSize = glGetUniformLocation(s.uiProgram, "uScreenSize");
    glUniform1i(glGetUniformLocation(s.uiProgram, "uTexture"), 0);
    glUseProgram(0);

    for (const auto& [vao, vbo] :
         {std::pair{&s.uiVao, &s.uiVbo}, std::pair{&s.keptVao, &s.keptVbo}}) {
        glGenVertexArrays(1, vao);
        glGenBuffers(1, vbo);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<void*>(offsetof(UIVertex, color)));
    }
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    *s.textureBytes += UploadPixels(s.textureStorage, 1, 1, white, TextureSampling::Exact);
    s.uiSampler = MakeSampler(GL_CLAMP_TO_EDGE);
    // Plain bilinear: on a software rasteriser a trilinear lookup costs
    // every interface pixel the level of detail and a second level's taps.
    s.uiExactSampler = MakeSampler(GL_CLAMP_TO_EDGE, GL_LINEAR);
    s.meshSampler = MakeSampler(GL_REPEAT);  // scrolled texture offsets wrap around

    // The moving casters' map starts small and grows to what they need.
    const bool shadowReady = MakeShadowMap(s.wholeShadow, kShadowMapSize) &&
                             MakeShadowMap(s.movingShadow, kMinMovingShadowSize);
    // One texel nearer than anything: every lookup falls in shadow; and one
    // as far as can be: none does.
    for (const auto& [texture, depth] : {std::pair{&s.darkShadowTexture, GLushort{0}},
                                         std::pair{&s.litShadowTexture, GLushort{0xFFFF}}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 1, 1, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, &depth);
        ShadowSampling();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!shadowReady) {
        Log::Error("the shadow map framebuffer is not supported by this driver");
        return nullptr;
    }
    glGenVertexArrays(1, &s.shadeVao);
    return renderer;
}

GLRenderer::GLRenderer(GLSurface surface)
    : surface_(std::move(surface)), state_(std::make_unique<State>()) {
    state_->serial = nextRendererSerial++;
}

GLRenderer::~GLRenderer() {
    State& s = *state_;
    glDeleteProgram(s.uiProgram);
    for (unsigned v = 0; v < gl::kShaderVariants; ++v) {
        if (s.lit[v].id) glDeleteProgram(s.lit[v].id);
        if (s.depth[v].id) glDeleteProgram(s.depth[v].id);
    }
    glDeleteVertexArrays(1, &s.uiVao);
    glDeleteBuffers(1, &s.uiVbo);
    glDeleteVertexArrays(1, &s.keptVao);
    glDeleteBuffers(1, &s.keptVbo);
    glDeleteTextures(1, &s.white);
    for (const ShadowMap* map : {&s.wholeShadow, &s.movingShadow, &s.otherShadow}) {
        glDeleteTextures(1, &map->texture);
        glDeleteFramebuffers(1, &map->framebuffer);
    }
    glDeleteTextures(1, &s.darkShadowTexture);
    glDeleteTextures(1, &s.litShadowTexture);
    for (const Shade& shade : s.shade) glDeleteProgram(shade.program);
    glDeleteVertexArrays(1, &s.shadeVao);
    const State::Kept& k = s.kept;
    glDeleteFramebuffers(1, &k.framebuffer);
    glDeleteFramebuffers(1, &k.shadedFramebuffer);
    glDeleteTextures(1, &k.color);
    glDeleteTextures(1, &k.shadedColor);
    glDeleteTextures(1, &k.depth);
    glDeleteRenderbuffers(1, &k.shadedDepth);
    glDeleteSamplers(1, &s.uiSampler);
    glDeleteSamplers(1, &s.uiExactSampler);
    glDeleteSamplers(1, &s.meshSampler);
    for (TargetBuffers* target : {&s.scene, &s.resolve}) {
        glDeleteFramebuffers(1, &target->framebuffer);
        glDeleteRenderbuffers(1, &target->color);
        glDeleteRenderbuffers(1, &target->depth);
    }
    *s.alive = false;
}

glm::ivec2 GLRenderer::DrawableSize() const {
    return surface_.drawableSize();
}

std::string GLRenderer::DeviceName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

// ---- textures --------------------------------------------------------------

TextureRef GLRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                     const std::string& name, TextureSampling sampling) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const long long bytes = UploadPixels(state_->textureStorage, width, height, rgba, sampling);
    glBindTexture(GL_TEXTURE_2D, 0);
    *state_->textureBytes += bytes;

    std::shared_ptr<bool> alive = state_->alive;
    std::shared_ptr<long long> total = state_->textureBytes;
    TextureRef texture(new Texture, [alive, total](Texture* t) {
        if (*alive && t->id) glDeleteTextures(1, &t->id);
        *total -= t->gpuBytes;
        delete t;
    });
    texture->gpuBytes = bytes;
    texture->id = id;
    texture->width = width;
    texture->height = height;
    texture->name = name;
    texture->sampling = sampling;
    texture->owner = state_->serial;
    return texture;
}

void GLRenderer::UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) {
    if (texture.owner != state_->serial || !texture.id) {
        Log::Error("texture " + texture.name + " belongs to a closed window; it is not updated");
        return;
    }
    if (texture.framebuffer) {
        Log::Error("texture " + texture.name + " is drawn by a camera; it is not updated");
        return;
    }
    if (state_->textureStorage) {
        // Storage made with all its levels at once keeps its size: the new
        // picture gets a texture object of its own.
        glDeleteTextures(1, &texture.id);
        glGenTextures(1, &texture.id);
    }
    glBindTexture(GL_TEXTURE_2D, texture.id);
    const long long bytes =
        UploadPixels(state_->textureStorage, width, height, rgba, texture.sampling);
    *state_->textureBytes += bytes - texture.gpuBytes;
    texture.gpuBytes = bytes;
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.width = width;
    texture.height = height;
}

void GLRenderer::UpdateTextureRegion(Texture& texture, int level, int x, int y, int width,
                                     int height, const std::uint8_t* rgba) {
    if (texture.owner != state_->serial || !texture.id || texture.framebuffer) return;
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

// Storage of a render texture's colour and depth at a size.
void RenderTargetStorage(GLuint color, GLuint depth, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Clears the bound render texture's framebuffer to see-through, so nothing
// drawn yet shows as leftover memory; false when the driver cannot draw
// into it.
bool ClearRenderTarget() {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

}  // namespace

TextureRef GLRenderer::CreateRenderTexture(int width, int height, const std::string& name) {
    State& s = *state_;
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLuint color = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // One level, which the interface reads with plain bilinear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    // The renderbuffer exists once bound (inside): only then can the
    // framebuffer take it.
    RenderTargetStorage(color, depth, width, height);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = ClearRenderTarget();
    if (!complete) Log::Error("render texture " + name + " cannot be drawn into on this driver");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));

    std::shared_ptr<bool> alive = s.alive;
    std::shared_ptr<long long> total = s.textureBytes;
    TextureRef texture(new Texture, [alive, total, color, depth, framebuffer](Texture* t) {
        if (*alive) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &depth);
            glDeleteTextures(1, &color);
        }
        *total -= t->gpuBytes;
        delete t;
    });
    texture->gpuBytes = 8LL * width * height;  // colour and depth
    *total += texture->gpuBytes;
    texture->id = color;
    texture->width = width;
    texture->height = height;
    texture->name = name;
    texture->sampling = TextureSampling::Exact;
    texture->owner = s.serial;
    texture->framebuffer = complete ? framebuffer : 0;
    return texture;
}

void GLRenderer::ResizeRenderTexture(Texture& texture, int width, int height) {
    State& s = *state_;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (texture.owner != s.serial || !texture.framebuffer) return;
    if (texture.width == width && texture.height == height) return;
    glBindFramebuffer(GL_FRAMEBUFFER, texture.framebuffer);
    GLint depth = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
    RenderTargetStorage(texture.id, static_cast<GLuint>(depth), width, height);
    if (!ClearRenderTarget()) {
        Log::Error("render texture " + texture.name + " cannot be drawn into at its new size");
        texture.framebuffer = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    const long long bytes = 8LL * width * height;  // colour and depth
    *s.textureBytes += bytes - texture.gpuBytes;
    texture.gpuBytes = bytes;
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
    stats_ = FrameStats{};
    s.frameSize = DrawableSize();
    s.clearColor = clearColor;
    s.sceneDrawn = false;
    // Nothing is bound yet: shadow maps and camera textures come first.
    s.target = ~0u;
    s.windowClearPending = true;
}

void GLRenderer::OpenTarget(unsigned framebuffer, bool covered) {
    State& s = *state_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (framebuffer != s.target) {
        ++stats_.renderPasses;
        s.target = framebuffer;
    }
    const bool window = framebuffer == static_cast<GLuint>(s.defaultFramebuffer);
    bool* pending = window                               ? &s.windowClearPending
                    : framebuffer == s.scene.framebuffer ? &s.sceneClearPending
                                                         : nullptr;
    if (!pending || !*pending) return;
    *pending = false;
    const glm::ivec2 size = window ? s.frameSize : s.scene.size;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, 1.0f);
    glClear(covered ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::EndFrame() {
    // A frame that drew nothing still shows its clear colour.
    if (state_->windowClearPending) OpenTarget(static_cast<GLuint>(state_->defaultFramebuffer));
    const State& s = *state_;
    stats_.textureBytes = *s.textureBytes + ShadowMapBytes(s.wholeShadow) +
                          ShadowMapBytes(s.movingShadow) + ShadowMapBytes(s.otherShadow);
    surface_.present();
}

bool GLRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    State& s = *state_;
    width = s.frameSize.x;
    height = s.frameSize.y;
    if (width <= 0 || height <= 0) return false;
    if (s.windowClearPending) OpenTarget(static_cast<GLuint>(s.defaultFramebuffer));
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

GLRenderer::Program* GLRenderer::ProgramFor(bool depthPass, unsigned features) {
    State& s = *state_;
    Program& p = depthPass ? s.depth[features] : s.lit[features];
    if (p.id || p.tried) return p.id ? &p : nullptr;
    p.tried = true;
    std::string name = depthPass ? "depth" : "lit";
    if (features & gl::kSkinned) name += " skinned";
    if (features & gl::kDissolve) name += " dissolve";
    if (features & gl::kUnlit) name += " unlit";
    if (features & gl::kHardShadows) name += " hard shadows";
    if (features & gl::kKeptDepth) name += " over kept";
    if (features & gl::kTextured) name += " textured";
    p.id = gl::BuildProgram(depthPass ? gl::kDepthShader : gl::kLitShader, s.gles, name, features);
    if (!p.id) return nullptr;

    const GLuint id = p.id;
    glUseProgram(id);
    p.model = Uniform(id, "uModel");
    p.normalMatrix = Uniform(id, "uNormalMatrix");
    p.viewProjection = Uniform(id, "uViewProjection");
    p.lightViewProjection = Uniform(id, "uLightViewProjection");
    p.shadowMatrix = Uniform(id, "uShadowMatrix");
    p.shadowNormalOffset = Uniform(id, "uShadowNormalOffset");
    p.shadowStrength = Uniform(id, "uShadowStrength");
    p.baseColor = Uniform(id, "uBaseColor");
    p.baseLinear = Uniform(id, "uBaseLinear");
    p.smoothness = Uniform(id, "uSmoothness");
    p.specularPower = Uniform(id, "uSpecularPower");
    p.cameraPosition = Uniform(id, "uCameraPosition");
    p.lightDirection = Uniform(id, "uLightDirection");
    p.lightColor = Uniform(id, "uLightColor");
    p.skyColor = Uniform(id, "uSkyColor");
    p.groundColor = Uniform(id, "uGroundColor");
    p.bones = Uniform(id, "uBones");
    p.boneCount = Uniform(id, "uBoneCount");
    p.shapeCount = Uniform(id, "uShapeCount");
    p.shapeIndex = Uniform(id, "uShapeIndex");
    p.shapeWeight = Uniform(id, "uShapeWeight");
    p.shapeVertexCount = Uniform(id, "uShapeVertexCount");
    p.movingCrop = Uniform(id, "uMovingCrop");
    glUniform1i(Uniform(id, "uTexture"), 0);
    glUniform1i(Uniform(id, "uShadowMap"), 1);
    glUniform1i(Uniform(id, "uShapeDeltas"), 2);
    glUniform1i(Uniform(id, "uStillShadowMap"), 3);
    glUniform1i(Uniform(id, "uKeptDepth"), 4);

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type,
                           buffer);
        const std::string uniform(buffer, static_cast<std::size_t>(length));
        if (uniform.empty() || uniform[0] != '_') continue;
        const GLint location = Uniform(id, uniform.c_str());
        constexpr std::string_view kOffset = "_Offset";
        if (type == GL_FLOAT) {
            p.floatProperties.emplace_back(uniform, location);
        } else if (type == GL_FLOAT_VEC2 && uniform.size() > kOffset.size() &&
                   uniform.ends_with(kOffset)) {
            p.offsetProperties.emplace_back(uniform.substr(0, uniform.size() - kOffset.size()),
                                            location);
        }
    }
    glUseProgram(0);
    return &p;
}

void GLRenderer::UseViewUniforms(Program& p) {
    const State::View& v = state_->view;
    if (p.viewStamp == v.stamp) return;
    p.viewStamp = v.stamp;
    SetMatrix(p.viewProjection, v.viewProjection);
    SetMatrix(p.lightViewProjection, v.lightViewProjection);
    SetMatrix(p.shadowMatrix, v.shadowMatrix);
    glUniform1f(p.shadowStrength, v.shadowStrength);
    glUniform1f(p.shadowNormalOffset, v.shadowNormalOffset);
    SetVec3(p.cameraPosition, v.cameraPosition);
    SetVec3(p.lightDirection, v.lightDirection);
    SetVec3(p.lightColor, v.lightColor);
    SetVec3(p.skyColor, v.skyColor);
    SetVec3(p.groundColor, v.groundColor);
    glUniform4fv(p.movingCrop, 1, glm::value_ptr(v.movingCrop));
}

void GLRenderer::UseMaterialUniforms(const Program& p, const Material& material) {
    glUniform4fv(p.baseColor, 1, glm::value_ptr(material.baseColor));
    SetVec3(p.baseLinear, ToLinear(glm::vec3(material.baseColor)));
    glUniform1f(p.smoothness, material.smoothness);
    glUniform1f(p.specularPower, std::exp2(10.0f * material.smoothness + 1.0f));
    for (const auto& [property, location] : p.floatProperties)
        glUniform1f(location, material.GetFloat(property, PropertyDefault(property)));
    for (const auto& [property, location] : p.offsetProperties) {
        const glm::vec2 offset = material.GetTextureOffset(property);
        glUniform2f(location, offset.x, offset.y);
    }
}

void GLRenderer::UseDeformation(const Program& p, const SkinPose& pose, const void* gpuMesh) {
    State& s = *state_;
    const auto& gpu = *static_cast<const GLMesh*>(gpuMesh);
    const std::size_t bones =
        std::min(pose.skinMatrices.size(), static_cast<std::size_t>(gl::kBonePaletteSize));
    s.bonePalette.resize(bones * 12);
    for (std::size_t b = 0; b < bones; ++b) {
        // The shader takes each bone as three rows (a mat3x4 whose columns
        // are the rows of the affine matrix).
        const glm::mat4& m = pose.skinMatrices[b];
        float* out = &s.bonePalette[b * 12];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) out[row * 4 + column] = m[column][row];
    }
    if (bones) {
        glUniformMatrix3x4fv(p.bones, static_cast<GLsizei>(bones), GL_FALSE, s.bonePalette.data());
    }
    glUniform1i(p.boneCount, static_cast<GLint>(bones));

    glm::ivec4 index[gl::kMaxActiveBlendShapes / 4]{};
    glm::vec4 weight[gl::kMaxActiveBlendShapes / 4]{};
    int active = 0;
    const std::size_t shapes =
        std::min(pose.blendWeights.size(), static_cast<std::size_t>(gpu.shapeCount));
    for (std::size_t shape = 0; shape < shapes && active < gl::kMaxActiveBlendShapes; ++shape) {
        if (pose.blendWeights[shape] == 0.0f) continue;
        index[active / 4][active % 4] = static_cast<int>(shape);
        weight[active / 4][active % 4] = pose.blendWeights[shape];
        ++active;
    }
    glUniform1i(p.shapeCount, active);
    if (active) {
        glUniform4iv(p.shapeIndex, gl::kMaxActiveBlendShapes / 4, glm::value_ptr(index[0]));
        glUniform4fv(p.shapeWeight, gl::kMaxActiveBlendShapes / 4, glm::value_ptr(weight[0]));
        glUniform1i(p.shapeVertexCount, gpu.vertexCount);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, gpu.shapeTexture);
        glActiveTexture(GL_TEXTURE0);
    }
}

std::optional<GLRenderer::BoundDraw> GLRenderer::BeginDraw(const DrawItem& draw, unsigned features,
                                                           bool depthPass,
                                                           const Program*& current) {
    BoundDraw bound;
    bound.program = ProgramFor(depthPass, features);
    if (!bound.program) return std::nullopt;
    const Mesh& mesh = depthPass && draw.shadowMesh ? *draw.shadowMesh : *draw.mesh;
    bound.gpu =
        BindMesh(mesh, (features & gl::kSkinned) ? static_cast<const SkinnedMesh*>(&mesh) : nullptr,
                 bound.count, bound.indexed);
    if (!bound.count) return std::nullopt;
    if (bound.program != current) {
        glUseProgram(bound.program->id);
        current = bound.program;
    }
    UseViewUniforms(*bound.program);
    return bound;
}

const void* GLRenderer::BindMesh(const Mesh& mesh, const SkinnedMesh* skinned, unsigned& indexCount,
                                 bool& indexed) {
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
    if (skinned && gpu->skinVersion != mesh.version()) UploadSkin(*skinned, gpu);
    indexCount = static_cast<unsigned>(gpu->count);
    indexed = gpu->indexed;
    return gpu;
}

void GLRenderer::UploadSkin(const SkinnedMesh& mesh, void* gpuMesh) {
    State& s = *state_;
    auto& gpu = *static_cast<GLMesh*>(gpuMesh);
    gpu.skinVersion = mesh.version();
    const std::size_t n = mesh.positions.size();
    std::vector<SkinVertex> vertices(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::u16vec4 joints = i < mesh.boneIndices.size()
                                        ? mesh.boneIndices[i]
                                        : glm::u16vec4(SkinnedMesh::kRootIndex);
        const glm::vec4 weights =
            i < mesh.boneWeights.size() ? mesh.boneWeights[i] : glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; ++k) {
            vertices[i].joints[k] = joints[k];
            vertices[i].weights[k] = weights[k];
        }
    }
    if (!gpu.skinVbo) glGenBuffers(1, &gpu.skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(SkinVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(SkinVertex));
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride,
                           reinterpret_cast<void*>(offsetof(SkinVertex, joints)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SkinVertex, weights)));

    gpu.vertexCount = static_cast<int>(n);
    gpu.shapeCount = 0;
    const std::size_t shapes = mesh.blendShapes.size();
    const std::size_t texels = 2 * n * shapes;
    if (texels == 0) return;
    const std::size_t width = std::min<std::size_t>(texels, kShapeTextureWidth);
    const std::size_t height = (texels + width - 1) / width;
    if (height > static_cast<std::size_t>(s.maxTextureSize) ||
        texels > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error(
            "mesh " + mesh.name +
            " has more blend-shape offsets than one texture holds; its shapes are not drawn");
        return;
    }
    // Half floats: an offset of a few centimetres keeps its shape to a
    // hundredth of a millimetre, in half the memory of full floats.
    std::vector<glm::u16vec4> deltas(width * height, glm::u16vec4(0));
    const auto half = [](const glm::vec3& v) {
        return glm::u16vec4(glm::packHalf1x16(v.x), glm::packHalf1x16(v.y), glm::packHalf1x16(v.z),
                            0);
    };
    for (std::size_t shape = 0; shape < shapes; ++shape) {
        const BlendShape& b = mesh.blendShapes[shape];
        for (std::size_t k = 0; k < b.vertices.size() && b.vertices[k] < n; ++k) {
            const std::size_t texel = (shape * n + b.vertices[k]) * 2;
            if (k < b.deltaPositions.size()) deltas[texel] = half(b.deltaPositions[k]);
            if (k < b.deltaNormals.size()) deltas[texel + 1] = half(b.deltaNormals[k]);
        }
    }
    if (!gpu.shapeTexture) glGenTextures(1, &gpu.shapeTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, gpu.shapeTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_HALF_FLOAT, deltas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glActiveTexture(GL_TEXTURE0);
    gpu.shapeCount = static_cast<int>(shapes);
}

namespace {

// Draws the item's run of the bound mesh; returns its triangles.
unsigned DrawRange(const DrawItem& draw, unsigned count, bool indexed) {
    if (draw.firstIndex >= count) return 0;
    unsigned n = draw.indexCount ? std::min(draw.indexCount, count - draw.firstIndex)
                                 : count - draw.firstIndex;
    n -= n % 3;
    if (!n) return 0;
    if (indexed) {
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(std::uintptr_t{draw.firstIndex} * sizeof(std::uint32_t)));
    } else {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw.firstIndex), static_cast<GLsizei>(n));
    }
    return n / 3;
}

const Bounds& DrawBounds(const DrawItem& draw) {
    return draw.skin ? draw.skin->bounds : draw.mesh->bounds();
}

// Adds a box seen from the light, taken together with the ones it overlaps
// when that covers no more across the light than they did apart: the parts
// of one figure make one box, figures apart stay apart.
void AddMerged(std::vector<Box>& boxes, Box box) {
    const auto across = [](const Box& b) { return (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y); };
    for (std::size_t i = 0; i < boxes.size();) {
        const Box& other = boxes[i];
        const Box both{glm::min(other.lo, box.lo), glm::max(other.hi, box.hi)};
        const bool overlap = other.lo.x <= box.hi.x && box.lo.x <= other.hi.x &&
                             other.lo.y <= box.hi.y && box.lo.y <= other.hi.y;
        if (overlap && across(both) <= across(other) + across(box)) {
            box = both;
            boxes[i] = boxes.back();
            boxes.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(box);
}

// False when the draw's bounds lie wholly beyond one side of the volume a
// view-projection matrix shows, so none of it can reach a pixel (a
// character parked far off for the popups costs the rasteriser nothing).
bool MayShow(const DrawItem& draw, const glm::mat4& viewProjection) {
    const Bounds& b = DrawBounds(draw);
    if (b.min.x > b.max.x) return true;  // no bounds to go by
    const glm::mat4 m = viewProjection * draw.localToWorld;
    unsigned outsideAll = 0x3Fu;
    for (int k = 0; k < 8 && outsideAll; ++k) {
        const glm::vec4 p = m * glm::vec4((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                                          (k & 4) ? b.max.z : b.min.z, 1.0f);
        unsigned outside = 0;
        if (p.x < -p.w) outside |= 1u;
        if (p.x > p.w) outside |= 2u;
        if (p.y < -p.w) outside |= 4u;
        if (p.y > p.w) outside |= 8u;
        if (p.z < -p.w) outside |= 16u;
        if (p.z > p.w) outside |= 32u;
        outsideAll &= outside;
    }
    return outsideAll == 0;
}

}  // namespace

bool GLRenderer::FitShadow(const CameraView& view, float slack, ShadowFit& fit) const {
    const LightData& light = *view.light;
    const float sliceFar = std::min(view.farClip, light.shadowDistance);
    if (sliceFar <= view.nearClip) return false;

    const glm::vec3 up =
        std::abs(light.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    fit.lightView = glm::lookAt(glm::vec3(0.0f), light.direction, up);

    constexpr float kInf = std::numeric_limits<float>::max();
    glm::vec3 sceneLo(kInf), sceneHi(-kInf), casterLo(kInf), casterHi(-kInf);
    for (const DrawItem& draw : view.draws) {
        const glm::mat4 m = fit.lightView * draw.localToWorld;
        ExpandByBounds(DrawBounds(draw), m, sceneLo, sceneHi);
        if (draw.castShadows) ExpandByBounds(DrawBounds(draw), m, casterLo, casterHi);
    }
    if (casterLo.x > casterHi.x) return false;
    sceneLo -= slack;
    sceneHi += slack;
    casterHi += slack;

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
            const glm::vec3 p = glm::vec3(fit.lightView * glm::vec4(corner, 1.0f));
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
    fit.lightViewProjection = projection * fit.lightView;
    fit.texelWorldSize = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kShadowMapSize);
    fit.lo = glm::vec3(lo, sceneLo.z);
    fit.hi = glm::vec3(hi, casterHi.z);
    return true;
}

void GLRenderer::DrawCasters(const CameraView& view, const std::vector<std::uint32_t>* subset,
                             const ShadowMap& map, const glm::mat4& lightViewProjection) {
    State& s = *state_;
    OpenTarget(map.framebuffer);
    glViewport(0, 0, map.size, map.size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin props and open meshes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    s.view.lightViewProjection = lightViewProjection;
    ++s.view.stamp;
    const Program* current = nullptr;
    const std::size_t count = subset ? subset->size() : view.draws.size();
    for (std::size_t k = 0; k < count; ++k) {
        const DrawItem& draw = view.draws[subset ? (*subset)[k] : k];
        if (!draw.castShadows || !MayShow(draw, lightViewProjection)) continue;
        const Material& material = draw.material ? *draw.material : DefaultMaterial();
        if (material.blend != BlendMode::Opaque) continue;
        const unsigned features = Features(draw, material);
        const auto bound = BeginDraw(draw, features, true, current);
        if (!bound) continue;
        SetMatrix(bound->program->model, draw.localToWorld);
        if (features & gl::kDissolve) UseMaterialUniforms(*bound->program, material);
        if (features & gl::kSkinned) UseDeformation(*bound->program, *draw.skin, bound->gpu);
        static const DrawItem kWholeMesh;
        CountDraw(DrawRange(draw.shadowMesh ? kWholeMesh : draw, bound->count, bound->indexed));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {

// (Re)makes a target's buffers for the size and samples; false when the
// driver cannot draw into them.
bool FitTarget(GLRenderer::TargetBuffers& t, glm::ivec2 size, int samples, long long& bytes) {
    if (t.framebuffer && t.size == size && t.samples == samples) return true;
    bytes -= 8LL * std::max(t.samples, 1) * t.size.x * t.size.y;
    if (!t.framebuffer) {
        glGenFramebuffers(1, &t.framebuffer);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.size = size;
    t.samples = samples;
    bytes += 8LL * std::max(samples, 1) * size.x * size.y;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void TextureStorage(GLuint texture, GLenum internalFormat, glm::ivec2 size, GLenum format,
                    GLenum type) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), size.x, size.y, 0, format,
                 type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// Bytes of the kept picture in shadow at a size, for a picture of that
// size: colour, and over a part a depth of its own.
long long ShadedBytes(glm::ivec2 shaded, glm::ivec2 picture) {
    return (shaded == picture ? 4LL : 8LL) * shaded.x * shaded.y;
}

}  // namespace

bool GLRenderer::FitKeptPicture(glm::ivec2 size) {
    State& s = *state_;
    State::Kept& k = s.kept;
    if (k.framebuffer && k.size == size) return k.complete;
    *s.textureBytes -= 8LL * k.size.x * k.size.y + ShadedBytes(k.shadedSize, k.size);
    k.shadedSize = glm::ivec2(0);  // remade at its next use
    if (!k.framebuffer) {
        glGenFramebuffers(1, &k.framebuffer);
        glGenTextures(1, &k.color);
        glGenTextures(1, &k.depth);
    }
    TextureStorage(k.color, GL_RGBA8, size, GL_RGBA, GL_UNSIGNED_BYTE);
    // 24 bits: with 16, surfaces resting on one another (a crate on the
    // floor) fight along the line where they meet.
    TextureStorage(k.depth, GL_DEPTH_COMPONENT24, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, k.depth, 0);
    k.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    k.size = size;
    *s.textureBytes += 8LL * size.x * size.y;
    return k.complete;
}

bool GLRenderer::DrawShaded(const CameraView& view, const glm::ivec4& viewport,
                            const glm::ivec4& region) {
    State& s = *state_;
    State::Kept& k = s.kept;
    const glm::ivec2 size(region.z, region.w);
    // Over the whole picture the lit picture's depth serves; a part has a
    // depth of its own, of the same format, so that the same surfaces win.
    const bool whole = size == k.size;
    if (size != k.shadedSize) {
        if (!k.shadedFramebuffer) {
            glGenFramebuffers(1, &k.shadedFramebuffer);
            glGenTextures(1, &k.shadedColor);
            glGenRenderbuffers(1, &k.shadedDepth);
        }
        *s.textureBytes -= ShadedBytes(k.shadedSize, k.size);
        k.shadedSize = size;
        *s.textureBytes += ShadedBytes(size, k.size);
        TextureStorage(k.shadedColor, GL_RGBA8, size, GL_RGBA, GL_UNSIGNED_BYTE);
        glBindTexture(GL_TEXTURE_2D, 0);
        const glm::ivec2 depthSize = whole ? glm::ivec2(0) : size;
        glBindRenderbuffer(GL_RENDERBUFFER, k.shadedDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, depthSize.x, depthSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, k.shadedFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.shadedColor,
                               0);
        if (whole)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, k.depth, 0);
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      k.shadedDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            k.shaded = glm::ivec4(0);
            // A driver that cannot draw a part takes the whole, as the lit
            // picture is drawn; one that cannot draw that either keeps no
            // picture, rather than drawing one every frame in vain.
            if (!whole) return DrawShaded(view, viewport, {0, 0, k.size});
            k.complete = false;
            return false;
        }
    }
    k.shaded = region;
    // The view's viewport, moved so that the region's corner lands on the
    // buffers' first pixel: every surface falls on the same pixels as in
    // the lit picture.
    OpenTarget(k.shadedFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (!whole) glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(viewport.x - region.x, viewport.y - region.y, viewport.z, viewport.w);
    UseView(view, false, k.fit.lightViewProjection, k.fit.texelWorldSize, true, s.darkShadowTexture,
            0);
    DrawItems(view, &s.staticLayer.still(), false, Part::Still, whole);
    return true;
}

unsigned GLRenderer::SceneTarget(glm::ivec2 windowSize, glm::ivec2& size, bool ownTarget) {
    State& s = *state_;
    const RenderQuality& q = quality_;
    size = windowSize;
    // Once the frame has drawn into its own target, every later view does.
    if (q.msaaSamples == 0 && q.resolutionScale >= 1.0f && !ownTarget && !s.sceneDrawn) return 0;
    size = ScaledSize(windowSize);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(q.msaaSamples, static_cast<int>(maxSamples));
    bool ready = FitTarget(s.scene, size, samples, *s.textureBytes);
    if (ready && samples > 0) ready = FitTarget(s.resolve, size, 0, *s.textureBytes);
    if (!ready) {
        // Drawn straight into the window rather than not at all.
        size = windowSize;
        return 0;
    }
    if (!s.sceneDrawn) {
        s.sceneClearPending = true;
        s.sceneDrawn = true;
    }
    return s.scene.framebuffer;
}

glm::ivec2 GLRenderer::ScaledSize(glm::ivec2 windowSize) const {
    if (quality_.resolutionScale >= 1.0f) return windowSize;
    return glm::max(glm::ivec2(glm::round(glm::vec2(windowSize) * quality_.resolutionScale)),
                    glm::ivec2(1));
}

void GLRenderer::ResolveSceneTarget(glm::ivec2 windowSize) {
    State& s = *state_;
    if (!s.sceneDrawn) return;
    if (s.sceneClearPending) OpenTarget(s.scene.framebuffer);  // nothing drew into it
    const glm::ivec2 size = s.scene.size;
    GLuint source = s.scene.framebuffer;
    if (s.scene.samples > 0) {
        // A multisampled picture is resolved at its own size first; only a
        // single-sampled one may be stretched.
        OpenTarget(s.resolve.framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = s.resolve.framebuffer;
    }
    // The copy covers the whole window's colour.
    OpenTarget(static_cast<GLuint>(s.defaultFramebuffer), true);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                      size == windowSize ? GL_NEAREST : GL_LINEAR);
}

bool GLRenderer::ShadowMapFor(const CameraView& view, ShadowMap& cache,
                              glm::mat4& lightViewProjection, float& texelWorldSize) {
    const glm::mat4 camera = view.projection * view.view;
    // The low quality reuses the map for a few frames while the light stays
    // put and the camera sees no more than the map covers (it stands still,
    // or its lens narrows, as the match camera's does between throws): the
    // casters' shadows trail by at most that much.
    ShadowFit fit;
    std::optional<bool> fitted;
    if (quality_.shadows == ShadowQuality::Low && cache.valid && cache.age + 1 < kLowShadowFrames &&
        cache.lightDirection == view.light->direction) {
        bool holds = cache.camera == camera;
        if (!holds) {
            fitted = FitShadow(view, 0.0f, fit);
            holds = *fitted && glm::all(glm::greaterThanEqual(fit.lo, cache.lo)) &&
                    glm::all(glm::lessThanEqual(fit.hi, cache.hi));
        }
        if (holds) {
            ++cache.age;
            lightViewProjection = cache.lightViewProjection;
            texelWorldSize = cache.texelWorldSize;
            return true;
        }
    }
    cache.valid = fitted ? *fitted : FitShadow(view, 0.0f, fit);
    if (cache.valid) DrawCasters(view, nullptr, cache, fit.lightViewProjection);
    cache.age = 0;
    cache.camera = camera;
    cache.lightDirection = view.light->direction;
    cache.lightViewProjection = lightViewProjection = fit.lightViewProjection;
    cache.texelWorldSize = texelWorldSize = fit.texelWorldSize;
    cache.lo = fit.lo;
    cache.hi = fit.hi;
    return cache.valid;
}

void GLRenderer::Draw3D(const Frame3D& frame) {
    State& s = *state_;
    const glm::ivec2 size = s.frameSize;
    bool firstScreenView = true;
    for (const CameraView& view : frame.views) {
        if (view.target) {
            const Texture& target = *view.target;
            // A texture from a closed window has no target in this one.
            if (target.owner != s.serial || !target.framebuffer) continue;
            DrawView(view, {target.width, target.height}, target.framebuffer, true, s.otherShadow);
        } else if (size.x > 0 && size.y > 0) {
            // The first view on the screen clears what it covers, so a
            // picture of its still part can stand for it; a multisampled
            // picture cannot be copied back as it was drawn.
            const bool keepable = firstScreenView && view.clear == CameraClear::SolidColor &&
                                  quality_.msaaSamples == 0;
            ShadowMap& shadowMap = firstScreenView ? s.wholeShadow : s.otherShadow;
            firstScreenView = false;
            const glm::ivec2 scaled = ScaledSize(size);
            const StaticLayer::Use use =
                keepable ? s.staticLayer.Update(view, scaled, quality_) : StaticLayer::Use::Plain;
            // Under a cover, a frame is drawn only to build what the scene
            // takes before the cover goes. While its still set settles, a
            // plain frame would build programs that the kept frames to come
            // never use, about a megabyte each; the frame that builds the
            // picture builds theirs.
            if (keepable && frame.screenHidden && use == StaticLayer::Use::Plain &&
                s.staticLayer.Settling())
                continue;
            const CameraView& drawn = use == StaticLayer::Use::Reuse ? ThroughKeptLens(view) : view;
            // The picture goes straight into the window when it can, else
            // through the pass's own target.
            const bool kept = use != StaticLayer::Use::Plain && PrepareKept(drawn, scaled, use);
            const bool intoWindow = kept && quality_.resolutionScale >= 1.0f && !s.sceneDrawn;
            glm::ivec2 sceneSize = size;
            const unsigned scene = intoWindow ? 0 : SceneTarget(size, sceneSize, kept);
            if (kept && (intoWindow || (scene && sceneSize == scaled))) {
                // The rows wholly under the interface's opaque bands: rows
                // of the window, not of the pass's own target.
                const int hidden = scene ? 0 : static_cast<int>(frame.hiddenBelow);
                DrawOverKept(drawn, scene ? scene : static_cast<unsigned>(s.defaultFramebuffer),
                             hidden);
            } else {
                s.staticLayer.Forget();
                DrawView(view, sceneSize,
                         scene ? scene : static_cast<unsigned>(s.defaultFramebuffer), false,
                         shadowMap);
            }
        }
    }
    // Nothing kept was shown, and no cover keeps it for later: an ad closing
    // must not cost the player a frame that draws the whole still set anew.
    if (firstScreenView && !frame.screenHidden) s.staticLayer.Forget();
    ResolveSceneTarget(size);
    OpenTarget(static_cast<GLuint>(s.defaultFramebuffer));
    glViewport(0, 0, size.x, size.y);
    glBindVertexArray(0);
    glUseProgram(0);
}

namespace {

glm::ivec4 ViewportOf(const CameraView& view, glm::ivec2 size) {
    return {static_cast<int>(view.rect.x * static_cast<float>(size.x) + 0.5f),
            static_cast<int>(view.rect.y * static_cast<float>(size.y) + 0.5f),
            static_cast<int>(view.rect.z * static_cast<float>(size.x) + 0.5f),
            static_cast<int>(view.rect.w * static_cast<float>(size.y) + 0.5f)};
}

void ClearViewport(const CameraView& view, const glm::ivec4& viewport, bool intoTexture) {
    if (view.clear == CameraClear::Nothing) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (view.clear == CameraClear::SolidColor) {
        // A texture keeps the clear colour's alpha, so the interface can
        // show what was drawn into it without a backdrop.
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b,
                     intoTexture ? view.clearColor.a : 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

void GLRenderer::DrawView(const CameraView& view, glm::ivec2 size, unsigned framebuffer,
                          bool intoTexture, ShadowMap& shadowMap) {
    const glm::ivec4 viewport = ViewportOf(view, size);
    if (viewport.z <= 0 || viewport.w <= 0) return;
    // The shadow map before the target: drawn in between, it would cut the
    // target's pass in two.
    glm::mat4 lightViewProjection(1.0f);
    float texelWorldSize = 0.0f;
    const bool shadowed = !view.draws.empty() && view.light && view.light->shadows &&
                          quality_.shadows != ShadowQuality::Off &&
                          (shadowMap.texture || MakeShadowMap(shadowMap, kShadowMapSize)) &&
                          ShadowMapFor(view, shadowMap, lightViewProjection, texelWorldSize);
    const bool covered =
        view.clear == CameraClear::SolidColor && viewport == glm::ivec4(0, 0, size);
    OpenTarget(framebuffer, covered);
    ClearViewport(view, viewport, intoTexture);
    if (view.draws.empty()) return;
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    UseView(view, intoTexture, lightViewProjection, texelWorldSize, shadowed, shadowMap.texture, 0);
    DrawItems(view, nullptr, intoTexture);
}

bool GLRenderer::PrepareKept(const CameraView& view, glm::ivec2 size, StaticLayer::Use use) {
    State& s = *state_;
    State::Kept& k = s.kept;
    const glm::ivec4 viewport = ViewportOf(view, size);
    if (viewport.z <= 0 || viewport.w <= 0) return false;
    const StaticLayer& layer = s.staticLayer;
    const bool shadowed =
        view.light && view.light->shadows && quality_.shadows != ShadowQuality::Off;
    if (shadowed && !ShadeProgram()) return false;

    // Where the moving casters are, seen from the light: the kept fit must
    // hold them, or the picture's shadows are drawn for another fit.
    constexpr float kInf = std::numeric_limits<float>::max();
    glm::vec3 movingLo(kInf), movingHi(-kInf);
    k.castLo = glm::vec3(kInf);
    k.castHi = glm::vec3(-kInf);
    k.casters.clear();
    const auto gatherMoving = [&](const glm::mat4& lightView) {
        for (std::uint32_t i : layer.moving())
            ExpandByBounds(DrawBounds(view.draws[i]), lightView * view.draws[i].localToWorld,
                           movingLo, movingHi);
        for (std::uint32_t i : layer.movingCasters()) {
            const DrawItem& draw = view.draws[i];
            if (!draw.castShadows) continue;
            Box box{glm::vec3(kInf), glm::vec3(-kInf)};
            ExpandByBounds(DrawBounds(draw), lightView * draw.localToWorld, box.lo, box.hi);
            k.castLo = glm::min(k.castLo, box.lo);
            k.castHi = glm::max(k.castHi, box.hi);
            AddMerged(k.casters, box);
        }
    };

    if (use == StaticLayer::Use::Rebuild) {
        // Every program this frame draws with is built before the picture's
        // buffers are made: a build holds the shader compiler's tables for a
        // moment, and memory freed after it serves the buffers instead of
        // adding to the peak.
        const glm::mat4 camera = view.projection * view.view;
        const auto materialOf = [](const DrawItem& draw) -> const Material& {
            return draw.material ? *draw.material : DefaultMaterial();
        };
        for (std::uint32_t i : layer.moving()) {
            const DrawItem& draw = view.draws[i];
            if (MayShow(draw, camera))
                ProgramFor(false, LitFeatures(draw, materialOf(draw), Part::OverKept));
        }
        for (std::uint32_t i : layer.still()) {
            const DrawItem& draw = view.draws[i];
            ProgramFor(false, LitFeatures(draw, materialOf(draw), Part::Still));
        }
        for (const DrawItem& draw : view.draws)
            if (shadowed && draw.castShadows && materialOf(draw).blend == BlendMode::Opaque)
                ProgramFor(true, Features(draw, materialOf(draw)));
        if (!FitKeptPicture(size)) return false;
        // Room for the moving draws to move without leaving the fit.
        constexpr float kSlack = 1.0f;
        k.shadowed = shadowed && FitShadow(view, kSlack, k.fit);
        k.receivers.clear();
        k.receiversFromLight.clear();
        for (std::uint32_t i : layer.still()) {
            const DrawItem& draw = view.draws[i];
            if (!k.shadowed || (draw.material && draw.material->shader == MaterialShader::Unlit))
                continue;
            Box world{glm::vec3(kInf), glm::vec3(-kInf)}, fromLight = world;
            ExpandByBounds(DrawBounds(draw), draw.localToWorld, world.lo, world.hi);
            ExpandByBounds(DrawBounds(draw), k.fit.lightView * draw.localToWorld, fromLight.lo,
                           fromLight.hi);
            k.receivers.push_back(world);
            k.receiversFromLight.push_back(fromLight);
        }
        if (k.shadowed)
            DrawCasters(view, &layer.stillCasters(), s.wholeShadow, k.fit.lightViewProjection);
        // The still set as lit; as if all of it were in shadow (where a
        // moving caster's shadow falls, the frame blends from one to the
        // other) once it is known where the shadows fall.
        OpenTarget(k.framebuffer);
        ClearViewport(view, viewport, false);
        glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
        UseView(view, false, k.fit.lightViewProjection, k.fit.texelWorldSize, k.shadowed,
                s.wholeShadow.texture, 0);
        DrawItems(view, &layer.still(), false, Part::Still);
        k.shaded = glm::ivec4(0);
        s.staticLayer.Built();
        s.wholeShadow.valid = false;  // holds the still casters alone now
        if (k.shadowed) gatherMoving(k.fit.lightView);
    } else if (k.shadowed) {
        gatherMoving(k.fit.lightView);
        const bool inside =
            glm::all(glm::greaterThanEqual(movingLo, k.fit.lo)) &&
            glm::all(glm::lessThanEqual(glm::vec2(movingHi), glm::vec2(k.fit.hi))) &&
            k.castHi.z <= k.fit.hi.z;
        if (!inside) return false;
    }
    k.layOver = k.shadowed && !layer.moving().empty() && k.castLo.x <= k.castHi.x;
    k.shadeRects.clear();
    if (!k.layOver) return true;
    MovingShadows(view);
    FindShadeRects(view, viewport);
    if (k.shadeRects.empty()) return true;
    glm::ivec2 lo(k.shadeRects[0].x, k.shadeRects[0].y), hi(k.shadeRects[0].z, k.shadeRects[0].w);
    for (const glm::ivec4& rect : k.shadeRects) {
        lo = glm::min(lo, glm::ivec2(rect.x, rect.y));
        hi = glm::max(hi, glm::ivec2(rect.z, rect.w));
    }
    const glm::ivec4& held = k.shaded;
    if (held.z > 0 && lo.x >= held.x && lo.y >= held.y && hi.x <= held.x + held.z &&
        hi.y <= held.y + held.w)
        return true;
    // The picture in shadow is drawn over where the shadows fall now, with
    // room for a figure's motion around it, on buffers of a rounded size
    // that a small shift does not remake.
    constexpr int kRoom = 32;
    constexpr int kRound = 64;
    const glm::ivec2 wanted = hi - lo + 2 * kRoom;
    glm::ivec2 region = glm::min((wanted + kRound - 1) / kRound * kRound, k.size);
    // A part over half the picture costs more than the whole, which shares
    // the lit picture's depth.
    if (2LL * region.x * region.y >= 1LL * k.size.x * k.size.y) region = k.size;
    const glm::ivec2 corner = glm::clamp((lo + hi - region) / 2, glm::ivec2(0), k.size - region);
    return DrawShaded(view, viewport, {corner, region});
}

const CameraView& GLRenderer::ThroughKeptLens(const CameraView& view) {
    State& s = *state_;
    const glm::mat4& lens = s.staticLayer.keptProjection();
    if (view.projection == lens) return view;
    // The copy keeps its lists' room from frame to frame.
    s.keptLensView = view;
    s.keptLensView.projection = lens;
    return s.keptLensView;
}

void GLRenderer::DrawOverKept(const CameraView& view, unsigned framebuffer, int hiddenRows) {
    State& s = *state_;
    const State::Kept& k = s.kept;
    const glm::ivec4 viewport = ViewportOf(view, k.size);
    OpenTarget(framebuffer, viewport == glm::ivec4(0, 0, k.size));

    // The picture's colour over the viewport: one triangle, which stands for
    // the target's colour clear and, unlike a framebuffer copy, stays in the
    // pass that the rest of the frame draws in. The interface's program draws
    // it, unblended, a texel a pixel (a program of its own would cost the
    // driver about a megabyte), in coordinates where the viewport is 1 wide.
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(s.uiProgram);
    glUniform2f(s.uiScreenSize, 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE4);  // the depth that cuts the moving draws
    glBindTexture(GL_TEXTURE_2D, k.depth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, k.color);
    glBindSampler(0, 0);  // the picture's own: nearest, one level
    glBindVertexArray(s.keptVao);
    if (s.keptViewport != viewport || s.keptSize != k.size) {
        s.keptViewport = viewport;
        s.keptSize = k.size;
        const glm::vec2 origin(viewport.x, viewport.y), extent(viewport.z, viewport.w);
        const glm::vec2 picture(k.size);
        UIVertex corners[3];
        for (int i = 0; i < 3; ++i) {
            const glm::vec2 at(i == 1 ? 2.0f : 0.0f, i == 2 ? 2.0f : 0.0f);
            corners[i] = {at, (origin + at * extent) / picture, glm::vec4(1.0f)};
        }
        glBindBuffer(GL_ARRAY_BUFFER, s.keptVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    }
    // Copying what a banner hides would only be painted over.
    const int top = viewport.y + viewport.w;
    const int from = std::max(viewport.y, hiddenRows);
    if (from > viewport.y) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, from, viewport.z, std::max(top - from, 0));
    }
    if (from < top) glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);

    const StaticLayer& layer = s.staticLayer;
    if (layer.moving().empty()) return;
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // Without moving casters this frame the moving casters' map is an old
    // one: the still casters' map alone shadows the moving draws.
    UseView(view, false, k.fit.lightViewProjection, k.fit.texelWorldSize, k.shadowed,
            k.layOver ? s.movingShadow.texture : s.litShadowTexture, s.wholeShadow.texture,
            k.layOver ? MovingCropUv(s.movingCrop) : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    // The shadows go over the picture after the opaque moving draws, whose
    // depth then spares the lay-over the pixels they cover; the blended
    // ones go over both.
    DrawItems(view, &layer.moving(), false, Part::OverKept, false, Rounds::Opaque);
    if (k.layOver) ShadeMovingShadows(view, viewport);
    DrawItems(view, &layer.moving(), false, Part::OverKept, false, Rounds::Blended);
}

void GLRenderer::MovingShadows(const CameraView& view) {
    State& s = *state_;
    const State::Kept& k = s.kept;
    ShadowMap& map = s.movingShadow;
    // The casters' box across the light in texels of the kept map, with a
    // border that holds no caster: a lookup past the map's edge reads that
    // border, lit, as a lookup anywhere outside their box must be.
    constexpr int kBorder = 2;
    const glm::vec2 fitLo(k.fit.lo);
    const glm::vec2 texel = (glm::vec2(k.fit.hi) - fitLo) / static_cast<float>(kShadowMapSize);
    const glm::ivec2 lo = glm::ivec2(glm::floor((glm::vec2(k.castLo) - fitLo) / texel)) - kBorder;
    const glm::ivec2 hi = glm::ivec2(glm::ceil((glm::vec2(k.castHi) - fitLo) / texel)) + kBorder;
    const int needed = std::max(hi.x - lo.x, hi.y - lo.y);
    // The map grows at once to what the box needs and shrinks only when it
    // is four times too big, so a figure's motion does not remake it.
    if (needed > map.size || (needed <= map.size / 4 && map.size > kMinMovingShadowSize)) {
        int size = kMinMovingShadowSize;
        while (size < needed && size < kShadowMapSize) size *= 2;
        ShadowMapStorage(map.texture, size);
        map.size = size;
        map.valid = false;
    }
    // The map stays where it is while the box stays inside it.
    glm::ivec3& crop = s.movingCrop;
    const bool holds = crop.z == map.size && lo.x >= crop.x && lo.y >= crop.y &&
                       hi.x <= crop.x + crop.z && hi.y <= crop.y + crop.z;
    if (!holds) {
        crop.z = map.size;
        crop.x = map.size >= kShadowMapSize ? 0 : (lo.x + hi.x - map.size) / 2;
        crop.y = map.size >= kShadowMapSize ? 0 : (lo.y + hi.y - map.size) / 2;
    }
    // The kept fit's clip space narrowed to the crop, depth unchanged.
    const glm::vec4 uv = MovingCropUv(crop);
    const glm::vec2 scale(uv.x, uv.y), offset = scale + 2.0f * glm::vec2(uv.z, uv.w) - 1.0f;
    const glm::mat4 narrow = glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f)) *
                             glm::scale(glm::mat4(1.0f), glm::vec3(scale, 1.0f));
    const glm::mat4 lightViewProjection = narrow * k.fit.lightViewProjection;

    const glm::mat4 camera = view.projection * view.view;
    if (quality_.shadows == ShadowQuality::Low && map.valid && map.age + 1 < kLowShadowFrames &&
        map.camera == camera && map.lightViewProjection == lightViewProjection) {
        ++map.age;
        return;
    }
    DrawCasters(view, &s.staticLayer.movingCasters(), map, lightViewProjection);
    map.valid = true;
    map.age = 0;
    map.camera = camera;
    map.lightDirection = view.light->direction;
    map.lightViewProjection = lightViewProjection;
    map.texelWorldSize = k.fit.texelWorldSize;
}

namespace {

// The screen rectangle, in normalised device coordinates, of the part of a
// box (its eight corners, in the world) inside a box of the world's axes;
// false when they do not meet. Each side of the axis box cuts the other box
// on its own; the rectangles of the cuts overlap where both boxes are.
bool ScreenRectInBox(const std::array<glm::vec3, 8>& corner, const glm::vec3& boxLo,
                     const glm::vec3& boxHi, const glm::mat4& camera, glm::vec2& lo,
                     glm::vec2& hi) {
    lo = glm::vec2(-1.0f);
    hi = glm::vec2(1.0f);
    for (int side = 0; side < 6; ++side) {
        const int axis = side / 2;
        const bool upper = side % 2 == 1;
        const float plane = upper ? boxHi[axis] : boxLo[axis];
        const auto inside = [&](const glm::vec3& p) {
            return upper ? p[axis] <= plane : p[axis] >= plane;
        };
        constexpr float kInf = std::numeric_limits<float>::max();
        glm::vec2 cutLo(kInf), cutHi(-kInf);
        bool any = false, behind = false;
        const auto add = [&](const glm::vec3& p) {
            any = true;
            const glm::vec4 clip = camera * glm::vec4(p, 1.0f);
            if (clip.w <= 1e-4f) {
                behind = true;
                return;
            }
            cutLo = glm::min(cutLo, glm::vec2(clip) / clip.w);
            cutHi = glm::max(cutHi, glm::vec2(clip) / clip.w);
        };
        for (int c = 0; c < 8; ++c) {
            if (inside(corner[c])) add(corner[c]);
            for (int bit = 1; bit < 8; bit <<= 1) {
                if (c & bit) continue;
                const glm::vec3& from = corner[c];
                const glm::vec3& to = corner[c | bit];
                if (inside(from) != inside(to))
                    add(from + (to - from) * ((plane - from[axis]) / (to[axis] - from[axis])));
            }
        }
        if (!any) return false;
        if (behind) continue;  // this cut bounds nothing on screen
        lo = glm::max(lo, cutLo);
        hi = glm::min(hi, cutHi);
    }
    return lo.x <= hi.x && lo.y <= hi.y;
}

// Adds a pixel rectangle (corners lo, hi), taken together with the ones it
// overlaps when that covers no more pixels than they did apart.
void AddMergedRect(std::vector<glm::ivec4>& rects, glm::ivec4 rect) {
    const auto area = [](const glm::ivec4& r) {
        return static_cast<long long>(r.z - r.x) * (r.w - r.y);
    };
    for (std::size_t i = 0; i < rects.size();) {
        const glm::ivec4& other = rects[i];
        const glm::ivec4 both(glm::min(other.x, rect.x), glm::min(other.y, rect.y),
                              glm::max(other.z, rect.z), glm::max(other.w, rect.w));
        const bool overlap =
            other.x < rect.z && rect.x < other.z && other.y < rect.w && rect.y < other.w;
        if (overlap && area(both) <= area(other) + area(rect)) {
            rect = both;
            rects[i] = rects.back();
            rects.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(rect);
}

}  // namespace

const GLRenderer::Shade* GLRenderer::ShadeProgram() {
    const bool hard = quality_.shadows == ShadowQuality::Low;
    Shade& shade = state_->shade[hard ? 1 : 0];
    if (shade.program || shade.tried) return shade.program ? &shade : nullptr;
    shade.tried = true;
    shade.program = gl::BuildProgram(gl::kShadeShadowsShader, state_->gles,
                                     hard ? "shade hard shadows" : "shade shadows",
                                     hard ? gl::kHardShadows : 0u);
    if (!shade.program) return nullptr;
    glUseProgram(shade.program);
    shade.screenToShadow = Uniform(shade.program, "uScreenToShadow");
    shade.viewport = Uniform(shade.program, "uViewport");
    shade.shadedOrigin = Uniform(shade.program, "uShadedOrigin");
    glUniform1i(Uniform(shade.program, "uShadowMap"), 1);
    glUniform1i(Uniform(shade.program, "uKeptDepth"), 4);
    glUniform1i(Uniform(shade.program, "uShadedColor"), 5);
    glUniform1i(Uniform(shade.program, "uKeptColor"), 6);
    glUseProgram(0);
    return &shade;
}

void GLRenderer::FindShadeRects(const CameraView& view, const glm::ivec4& viewport) {
    State::Kept& k = state_->kept;
    // The screen rectangles the moving casters' shadows can reach: each
    // figure's box seen from the light, stretched away from it to the far
    // end of the fit, where it meets the boxes of the still draws that
    // receive them.
    const glm::mat4 camera = view.projection * view.view;
    const glm::mat4 fromLight = glm::inverse(k.fit.lightView);
    const glm::vec2 origin(viewport.x, viewport.y), extent(viewport.z, viewport.w);
    constexpr float kInf = std::numeric_limits<float>::max();
    std::vector<glm::ivec4>& rects = k.shadeRects;
    rects.clear();
    for (const Box& caster : k.casters) {
        std::array<glm::vec3, 8> corner;
        for (int c = 0; c < 8; ++c)
            corner[c] = glm::vec3(fromLight * glm::vec4((c & 1) ? caster.hi.x : caster.lo.x,
                                                        (c & 2) ? caster.hi.y : caster.lo.y,
                                                        (c & 4) ? caster.hi.z : k.fit.lo.z, 1.0f));
        glm::vec2 lo(kInf), hi(-kInf);
        for (std::size_t r = 0; r < k.receivers.size(); ++r) {
            // Seen from the light the receiver must lie across the caster's
            // box and not wholly nearer the light than it.
            const Box& seen = k.receiversFromLight[r];
            if (seen.lo.x > caster.hi.x || seen.hi.x < caster.lo.x || seen.lo.y > caster.hi.y ||
                seen.hi.y < caster.lo.y || seen.lo.z > caster.hi.z)
                continue;
            glm::vec2 cutLo, cutHi;
            if (!ScreenRectInBox(corner, k.receivers[r].lo, k.receivers[r].hi, camera, cutLo,
                                 cutHi))
                continue;
            lo = glm::min(lo, cutLo);
            hi = glm::max(hi, cutHi);
        }
        if (lo.x > hi.x) continue;  // its shadow falls where nothing still receives it
        lo = glm::clamp(lo, -1.0f, 1.0f);
        hi = glm::clamp(hi, -1.0f, 1.0f);
        const glm::ivec2 from = glm::ivec2(glm::floor(origin + (lo * 0.5f + 0.5f) * extent)) - 1;
        const glm::ivec2 to = glm::ivec2(glm::ceil(origin + (hi * 0.5f + 0.5f) * extent)) + 1;
        const glm::ivec2 a = glm::max(from, glm::ivec2(viewport));
        const glm::ivec2 b =
            glm::min(to, glm::ivec2(viewport) + glm::ivec2(viewport.z, viewport.w));
        if (a.x < b.x && a.y < b.y) AddMergedRect(rects, {a, b});
    }
}

void GLRenderer::ShadeMovingShadows(const CameraView& view, const glm::ivec4& viewport) {
    State& s = *state_;
    const State::Kept& k = s.kept;
    const std::vector<glm::ivec4>& rects = k.shadeRects;
    if (rects.empty()) return;
    const glm::mat4 camera = view.projection * view.view;
    const glm::vec2 origin(viewport.x, viewport.y), extent(viewport.z, viewport.w);
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const glm::mat4 screenToShadow =
        toTexture * s.movingShadow.lightViewProjection * glm::inverse(camera);
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // Drawn at the far plane: only where no moving draw has left a depth
    // nearer than the target's clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const Shade& shade = *ShadeProgram();
    glUseProgram(shade.program);
    SetMatrix(shade.screenToShadow, screenToShadow);
    glUniform4f(shade.viewport, origin.x, origin.y, extent.x, extent.y);
    glUniform2i(shade.shadedOrigin, k.shaded.x, k.shaded.y);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.movingShadow.texture);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, k.depth);
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, k.shadedColor);
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, k.color);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.shadeVao);
    // A pixel's value does not depend on what the target holds, so
    // rectangles that still overlap may both draw it.
    glEnable(GL_SCISSOR_TEST);
    for (const glm::ivec4& rect : rects) {
        glScissor(rect.x, rect.y, rect.z - rect.x, rect.w - rect.y);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void GLRenderer::UseView(const CameraView& view, bool intoTexture,
                         const glm::mat4& lightViewProjection, float texelWorldSize, bool shadowed,
                         unsigned shadowMap, unsigned stillShadowMap, const glm::vec4& movingCrop) {
    State& s = *state_;
    // GL's textures start at the bottom row; images start at the top, so a
    // texture's picture is drawn upside down, which turns faces around too.
    const glm::mat4 flip =
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, intoTexture ? -1.0f : 1.0f, 1.0f));
    State::View& v = s.view;
    ++v.stamp;
    v.viewProjection = flip * view.projection * view.view;
    v.cameraPosition = view.position;
    if (view.light) {
        v.lightDirection = view.light->direction;
        v.lightColor = view.light->color;
        v.skyColor = view.light->skyColor;
        v.groundColor = view.light->groundColor;
    } else {
        v.lightDirection = glm::vec3(0, -1, 0);
        v.lightColor = glm::vec3(0.0f);
        v.skyColor = glm::vec3(1.0f);
        v.groundColor = glm::vec3(1.0f);
    }
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    v.shadowMatrix = toTexture * lightViewProjection;
    v.shadowStrength = shadowed ? view.light->shadowStrength : 0.0f;
    v.shadowNormalOffset = texelWorldSize * 1.5f;
    v.movingCrop = movingCrop;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, stillShadowMap ? stillShadowMap : shadowMap);
    glActiveTexture(GL_TEXTURE0);
}

unsigned GLRenderer::LitFeatures(const DrawItem& draw, const Material& material, Part part) const {
    unsigned features = Features(draw, material);
    if (quality_.shadows == ShadowQuality::Low) features |= gl::kHardShadows;
    if (part == Part::OverKept) features |= gl::kKeptDepth;
    // The still set is drawn only when its picture is (re)made: an
    // untextured surface there takes the textured program with the white
    // texel, the same colour for a lookup a picture pays once, so kept
    // frames build one program fewer (about a megabyte to the driver).
    if (part == Part::Still || TextureId(material.texture) != state_->white)
        features |= gl::kTextured;
    return features;
}

void GLRenderer::DrawItems(const CameraView& view, const std::vector<std::uint32_t>* subset,
                           bool intoTexture, Part part, bool depthDrawn, Rounds rounds) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthDrawn ? GL_LEQUAL : GL_LESS);
    glDepthMask(depthDrawn ? GL_FALSE : GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glBindSampler(0, state_->meshSampler);

    int culling = -1;    // unknown
    int frontFace = -1;  // unknown
    const Program* current = nullptr;
    // Two rounds over the draws: the opaque ones, then the blended ones in
    // the order they were collected, tested against the opaque depth but not
    // writing it.
    const std::size_t drawCount = subset ? subset->size() : view.draws.size();
    const std::size_t end = rounds == Rounds::Opaque ? drawCount : 2 * drawCount;
    for (std::size_t k = rounds == Rounds::Blended ? drawCount : 0; k < end; ++k) {
        const bool blendedRound = k >= drawCount;
        if (k == drawCount) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        }
        const std::size_t index = k % drawCount;
        const DrawItem& draw = view.draws[subset ? (*subset)[index] : index];
        const Material& material = draw.material ? *draw.material : DefaultMaterial();
        if ((material.blend != BlendMode::Opaque) != blendedRound) continue;
        if (!MayShow(draw, state_->view.viewProjection)) continue;
        if (blendedRound)
            glBlendFuncSeparate(
                GL_SRC_ALPHA,
                material.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                GL_ONE_MINUS_SRC_ALPHA);
        const unsigned features = LitFeatures(draw, material, part);
        const unsigned texture = TextureId(material.texture);
        const auto bound = BeginDraw(draw, features, false, current);
        if (!bound) continue;
        Program* program = bound->program;
        const int cull = material.doubleSided ? 0 : 1;
        if (cull != culling) {
            if (cull) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            culling = cull;
        }
        // Outward faces turn clockwise through the flipped camera; a
        // mirrored object (a negative scale) and a flipped picture each turn
        // them the other way.
        const glm::mat3 linear(draw.localToWorld);
        const bool mirrored = glm::determinant(linear) < 0.0f;
        const int face = mirrored != intoTexture ? GL_CCW : GL_CW;
        if (face != frontFace) {
            glFrontFace(static_cast<GLenum>(face));
            frontFace = face;
        }
        SetMatrix(program->model, draw.localToWorld);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        UseMaterialUniforms(*program, material);
        if (features & gl::kSkinned) UseDeformation(*program, *draw.skin, bound->gpu);
        glBindTexture(GL_TEXTURE_2D, texture);
        CountDraw(DrawRange(draw, bound->count, bound->indexed));
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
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

    // Neighbouring batches with the same image go out as one draw.
    GLint first = 0;
    std::size_t i = 0;
    GLuint sampler = 0;
    while (i < batches.size()) {
        const TextureRef& image = batches[i].texture;
        const unsigned texture = TextureId(image);
        // Solid colour comes from the white texel, which has one level.
        const GLuint wanted = texture != s.white && image->sampling != TextureSampling::Exact
                                  ? s.uiSampler
                                  : s.uiExactSampler;
        if (wanted != sampler) glBindSampler(0, sampler = wanted);
        GLsizei count = 0;
        while (i < batches.size() && TextureId(batches[i].texture) == texture) {
            count += static_cast<GLsizei>(batches[i].vertices.size());
            ++i;
        }
        if (count > 0) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawArrays(GL_TRIANGLES, first, count);
            CountDraw(static_cast<unsigned>(count / 3));
        }
        first += count;
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
