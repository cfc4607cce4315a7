#include "engine/anim/GltfAsset.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"

namespace engine {

namespace fs = std::filesystem;

struct GltfAsset::Data {
    fs::path path;
    std::vector<Node> nodes;
    std::vector<int> roots;
    std::vector<Skin> skins;
    std::vector<MaterialRef> materials;
    std::vector<AnimationClipRef> clips;
    std::vector<std::shared_ptr<SkinnedMesh>> nodeMeshes;
    std::vector<std::vector<MaterialRef>> nodeMaterials;
};

namespace {

// ---- conversions -------------------------------------------------------------

// glTF is right-handed, the engine left-handed: both mirror on X.
glm::vec3 Mirror(const glm::vec3& v) {
    return {-v.x, v.y, v.z};
}
glm::quat Mirror(const glm::quat& q) {
    return glm::quat(q.w, q.x, -q.y, -q.z);
}
glm::mat4 Mirror(const glm::mat4& m) {
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return flip * m * flip;
}

float LinearToSrgb(float c) {
    return std::pow(std::clamp(c, 0.0f, 1.0f), 1.0f / 2.2f);
}
glm::vec4 LinearToSrgb(const glm::vec4& c) {
    return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a};
}

// Translation, rotation and scale of an affine matrix without shear.
void Decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    position = glm::vec3(m[3]);
    glm::mat3 basis(m);
    scale = {glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])};
    if (glm::determinant(basis) < 0.0f) scale.x = -scale.x;
    for (int c = 0; c < 3; ++c)
        if (scale[c] != 0.0f) basis[c] /= scale[c];
    rotation = glm::normalize(glm::quat_cast(basis));
}

std::string NameOr(const std::string& name, const char* kind, std::size_t index) {
    return name.empty() ? kind + std::to_string(index) : name;
}

// The loaded values of one accessor, each component widened to double
// (normalised integers already scaled to 0..1 or -1..1).
struct Values {
    int components = 0;
    std::size_t count = 0;
    std::vector<double> data;

    double At(std::size_t element, int component) const {
        return data[element * static_cast<std::size_t>(components) +
                    static_cast<std::size_t>(component)];
    }
    glm::vec3 Vec3(std::size_t i) const {
        return {static_cast<float>(At(i, 0)), static_cast<float>(At(i, 1)),
                static_cast<float>(At(i, 2))};
    }
};

double ReadComponent(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<std::int8_t>(*p);
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0.0;
    }
}

// ---- the importer ------------------------------------------------------------

class Importer {
public:
    Importer(const tinygltf::Model& model, const fs::path& file, GltfAsset::Data& out)
        : model_(model), source_(file.string()), out_(out) {}

    void Run() {
        ReadMaterials();
        ReadNodes();
        ReadSkins();
        ReadNodeMeshes();
        ReadAnimations();
    }

private:
    void Error(const std::string& reason) const { Log::Error("glTF " + source_ + ": " + reason); }

    // Reads `count` elements from a buffer view, checking every byte is
    // inside it.
    bool ReadView(int viewIndex, std::size_t byteOffset, int componentType, bool normalized,
                  int components, std::size_t count, double* out, const std::string& what) const {
        if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= model_.bufferViews.size()) {
            Error(what + " uses buffer view " + std::to_string(viewIndex) + ", which is missing");
            return false;
        }
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(viewIndex)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) {
            Error(what + " uses buffer " + std::to_string(view.buffer) + ", which is missing");
            return false;
        }
        const std::vector<unsigned char>& bytes =
            model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        const int size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(componentType));
        if (size <= 0) {
            Error(what + " has an unknown component type " + std::to_string(componentType));
            return false;
        }
        const std::size_t element =
            static_cast<std::size_t>(size) * static_cast<std::size_t>(components);
        const std::size_t stride = view.byteStride ? view.byteStride : element;
        const std::size_t viewEnd = std::min(view.byteOffset + view.byteLength, bytes.size());
        const std::size_t start = view.byteOffset + byteOffset;
        if (count > 0) {
            // The last element must end inside the view (and the buffer).
            const bool fits = start <= viewEnd && element <= viewEnd - start &&
                              count - 1 <= (viewEnd - start - element) / stride;
            if (!fits) {
                Error(what + " reaches past the end of its buffer");
                return false;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = bytes.data() + start + i * stride;
            for (int c = 0; c < components; ++c)
                out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                    ReadComponent(p + static_cast<std::size_t>(c * size), componentType,
                                  normalized);
        }
        return true;
    }

    bool Fetch(int index, const std::string& what, Values& out) const {
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
            Error(what + " uses accessor " + std::to_string(index) + ", which is missing");
            return false;
        }
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(index)];
        out.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (out.components <= 0) {
            Error(what + " has an unknown element type");
            return false;
        }
        // A count that could not fit in any buffer is a broken file, not a
        // reason to allocate gigabytes.
        constexpr std::size_t kMaxElements = std::size_t{1} << 26;
        if (a.count > kMaxElements) {
            Error(what + " claims " + std::to_string(a.count) + " elements");
            return false;
        }
        out.count = a.count;
        out.data.assign(out.count * static_cast<std::size_t>(out.components), 0.0);
        if (a.bufferView >= 0 &&
            !ReadView(a.bufferView, a.byteOffset, a.componentType, a.normalized, out.components,
                      out.count, out.data.data(), what))
            return false;
        if (a.sparse.isSparse) {
            const auto n = static_cast<std::size_t>(std::max(a.sparse.count, 0));
            std::vector<double> where(n);
            std::vector<double> values(n * static_cast<std::size_t>(out.components));
            if (!ReadView(a.sparse.indices.bufferView,
                          static_cast<std::size_t>(std::max(a.sparse.indices.byteOffset, 0)),
                          a.sparse.indices.componentType, false, 1, n, where.data(),
                          what + " (sparse indices)") ||
                !ReadView(a.sparse.values.bufferView,
                          static_cast<std::size_t>(std::max(a.sparse.values.byteOffset, 0)),
                          a.componentType, a.normalized, out.components, n, values.data(),
                          what + " (sparse values)"))
                return false;
            for (std::size_t i = 0; i < n; ++i) {
                const auto at = static_cast<std::size_t>(where[i]);
                if (at >= out.count) {
                    Error(what + " has a sparse index past its end");
                    return false;
                }
                std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(i * out.components),
                            out.components,
                            out.data.begin() + static_cast<std::ptrdiff_t>(at * out.components));
            }
        }
        return true;
    }

    // An optional attribute: present, the right shape and one per vertex.
    bool Attribute(const std::map<std::string, int>& attributes, const char* name,
                   std::initializer_list<int> components, std::size_t vertices,
                   const std::string& where, Values& out) const {
        const auto it = attributes.find(name);
        if (it == attributes.end()) return false;
        const std::string what = where + " " + name;
        if (!Fetch(it->second, what, out)) return false;
        if (std::find(components.begin(), components.end(), out.components) == components.end() ||
            out.count != vertices) {
            Error(what + " does not have one value of the right size per vertex; it is ignored");
            return false;
        }
        return true;
    }

    // ---- materials and textures ---------------------------------------------

    TextureRef ImageTexture(int textureIndex) {
        if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= model_.textures.size())
            return nullptr;
        const int source = model_.textures[static_cast<std::size_t>(textureIndex)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= model_.images.size()) return nullptr;
        if (auto it = textures_.find(source); it != textures_.end()) return it->second;

        const tinygltf::Image& image = model_.images[static_cast<std::size_t>(source)];
        const std::size_t pixels = static_cast<std::size_t>(std::max(image.width, 0)) *
                                   static_cast<std::size_t>(std::max(image.height, 0));
        const int channels = image.component;
        const std::size_t bytesPerChannel = image.bits == 16 ? 2 : 1;
        TextureRef texture;
        if (pixels == 0 || channels < 1 || channels > 4 ||
            image.image.size() < pixels * static_cast<std::size_t>(channels) * bytesPerChannel) {
            Error("image " + std::to_string(source) + " has no usable pixels; it is left out");
        } else {
            std::vector<std::uint8_t> rgba(pixels * 4);
            const auto stride = static_cast<std::size_t>(channels);
            for (std::size_t i = 0; i < pixels; ++i) {
                // 16-bit channels keep their high byte (stored little endian).
                auto channel = [&](std::size_t c) {
                    return image.image[(i * stride + c) * bytesPerChannel + bytesPerChannel - 1];
                };
                std::uint8_t* px = &rgba[i * 4];
                if (channels >= 3) {
                    px[0] = channel(0);
                    px[1] = channel(1);
                    px[2] = channel(2);
                    px[3] = channels == 4 ? channel(3) : 255;
                } else {  // grey, with alpha when there are two channels
                    px[0] = px[1] = px[2] = channel(0);
                    px[3] = channels == 2 ? channel(1) : 255;
                }
            }
            texture = Renderer::Current().CreateTexture(
                image.width, image.height, rgba.data(),
                NameOr(image.name.empty() ? image.uri : image.name, "image",
                       static_cast<std::size_t>(source)));
        }
        textures_[source] = texture;
        return texture;
    }

    void ReadMaterials() {
        for (std::size_t i = 0; i < model_.materials.size(); ++i) {
            const tinygltf::Material& m = model_.materials[i];
            auto material = std::make_shared<Material>();
            material->name = NameOr(m.name, "material", i);
            const auto& pbr = m.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4) {
                material->baseColor =
                    LinearToSrgb(glm::vec4(static_cast<float>(pbr.baseColorFactor[0]),
                                           static_cast<float>(pbr.baseColorFactor[1]),
                                           static_cast<float>(pbr.baseColorFactor[2]),
                                           static_cast<float>(pbr.baseColorFactor[3])));
            }
            if (pbr.baseColorTexture.index >= 0) {
                material->texture = ImageTexture(pbr.baseColorTexture.index);
                if (!material->texture)
                    Error("material " + material->name + " names a texture that is missing");
            }
            material->smoothness =
                std::clamp(1.0f - static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
            material->doubleSided = m.doubleSided;
            out_.materials.push_back(std::move(material));
        }
    }

    // ---- nodes and skins ----------------------------------------------------

    void ReadNodes() {
        const std::size_t n = model_.nodes.size();
        out_.nodes.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const tinygltf::Node& src = model_.nodes[i];
            GltfAsset::Node& node = out_.nodes[i];
            node.name = NameOr(src.name, "node", i);
            if (src.matrix.size() == 16) {
                glm::mat4 m;
                for (int k = 0; k < 16; ++k)
                    m[k / 4][k % 4] = static_cast<float>(src.matrix[static_cast<std::size_t>(k)]);
                Decompose(Mirror(m), node.position, node.rotation, node.scale);
            } else {
                if (src.translation.size() == 3)
                    node.position = Mirror(glm::vec3(static_cast<float>(src.translation[0]),
                                                     static_cast<float>(src.translation[1]),
                                                     static_cast<float>(src.translation[2])));
                if (src.rotation.size() == 4)
                    node.rotation = glm::normalize(Mirror(glm::quat(
                        static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                        static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]))));
                if (src.scale.size() == 3)
                    node.scale = glm::vec3(static_cast<float>(src.scale[0]),
                                           static_cast<float>(src.scale[1]),
                                           static_cast<float>(src.scale[2]));
            }
        }
        // Each node has at most one parent, so the trees below the roots
        // can hold no cycle.
        for (std::size_t i = 0; i < n; ++i) {
            for (int child : model_.nodes[i].children) {
                const bool valid = child >= 0 && static_cast<std::size_t>(child) < n &&
                                   static_cast<std::size_t>(child) != i &&
                                   out_.nodes[static_cast<std::size_t>(child)].parent < 0;
                if (!valid) {
                    Error("node " + out_.nodes[i].name + " lists child " + std::to_string(child) +
                          ", which is missing or already placed; it is left out");
                    continue;
                }
                out_.nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
                out_.nodes[i].children.push_back(child);
            }
        }
        const int scene = model_.defaultScene >= 0 ? model_.defaultScene : 0;
        if (static_cast<std::size_t>(scene) < model_.scenes.size()) {
            for (int root : model_.scenes[static_cast<std::size_t>(scene)].nodes) {
                if (root < 0 || static_cast<std::size_t>(root) >= n ||
                    out_.nodes[static_cast<std::size_t>(root)].parent >= 0 ||
                    std::find(out_.roots.begin(), out_.roots.end(), root) != out_.roots.end()) {
                    Error("scene lists node " + std::to_string(root) +
                          " as a root, which it cannot be; it is left out");
                    continue;
                }
                out_.roots.push_back(root);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (out_.nodes[i].parent < 0) out_.roots.push_back(static_cast<int>(i));
        }
    }

    void ReadSkins() {
        const auto nodeCount = static_cast<int>(out_.nodes.size());
        for (std::size_t s = 0; s < model_.skins.size(); ++s) {
            const tinygltf::Skin& src = model_.skins[s];
            GltfAsset::Skin skin;
            skin.name = NameOr(src.name, "skin", s);
            for (int joint : src.joints) {
                if (joint < 0 || joint >= nodeCount) {
                    Error("skin " + skin.name + " names joint node " + std::to_string(joint) +
                          ", which is missing; its vertices follow the root");
                    joint = -1;
                }
                skin.joints.push_back(joint);
            }
            std::vector<glm::mat4> inverseBinds(skin.joints.size(), glm::mat4(1.0f));
            Values ibm;
            if (src.inverseBindMatrices >= 0) {
                if (Fetch(src.inverseBindMatrices, "skin " + skin.name + " inverse bind matrices",
                          ibm) &&
                    ibm.components == 16 && ibm.count >= skin.joints.size()) {
                    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                        glm::mat4 m;
                        for (int k = 0; k < 16; ++k)
                            m[k / 4][k % 4] = static_cast<float>(ibm.At(j, k));
                        inverseBinds[j] = Mirror(m);
                    }
                } else {
                    Error("skin " + skin.name +
                          " has unusable inverse bind matrices; identity is used");
                }
            }
            skinBinds_.push_back(std::move(inverseBinds));

            if (src.skeleton >= 0 && src.skeleton < nodeCount) {
                skin.skeleton = src.skeleton;
            } else {
                // The first joint whose parent is not a joint: the top of
                // the skeleton.
                for (int joint : skin.joints) {
                    if (joint < 0) continue;
                    const int parent = out_.nodes[static_cast<std::size_t>(joint)].parent;
                    if (std::find(skin.joints.begin(), skin.joints.end(), parent) ==
                            skin.joints.end() ||
                        parent < 0) {
                        skin.skeleton = joint;
                        break;
                    }
                }
            }
            out_.skins.push_back(std::move(skin));
        }
    }

    // ---- meshes ---------------------------------------------------------------

    std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh) const {
        std::vector<std::string> names;
        auto take = [&](const tinygltf::Value& extras) {
            if (!extras.IsObject() || !extras.Has("targetNames")) return;
            const tinygltf::Value& list = extras.Get("targetNames");
            if (!list.IsArray()) return;
            for (std::size_t i = 0; i < list.ArrayLen(); ++i) {
                const tinygltf::Value& v = list.Get(static_cast<int>(i));
                names.push_back(v.IsString() ? v.Get<std::string>() : std::string());
            }
        };
        take(mesh.extras);
        if (names.empty() && !mesh.primitives.empty()) take(mesh.primitives.front().extras);
        return names;
    }

    // All primitives of one mesh as one SkinnedMesh with a submesh each.
    std::shared_ptr<SkinnedMesh> ImportMesh(int meshIndex, std::vector<int>& materials) const {
        const tinygltf::Mesh& src = model_.meshes[static_cast<std::size_t>(meshIndex)];
        auto mesh = std::make_shared<SkinnedMesh>();
        mesh->name = NameOr(src.name, "mesh", static_cast<std::size_t>(meshIndex));
        std::size_t targets = 0;
        for (const auto& p : src.primitives) targets = std::max(targets, p.targets.size());
        const std::vector<std::string> names = TargetNames(src);
        mesh->blendShapes.resize(targets);
        for (std::size_t t = 0; t < targets; ++t)
            mesh->blendShapes[t].name =
                t < names.size() && !names[t].empty() ? names[t] : "shape" + std::to_string(t);
        bool anyUVs = false, anyColors = false, anyJoints = false, anyShapeNormals = false;

        for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = src.primitives[pi];
            const std::string where = "mesh " + mesh->name + " primitive " + std::to_string(pi);
            const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
            if (mode != TINYGLTF_MODE_TRIANGLES) {
                Error(where + " is not made of triangles (mode " + std::to_string(mode) +
                      "); it is left out");
                continue;
            }
            const auto position = p.attributes.find("POSITION");
            Values positions;
            if (position == p.attributes.end() ||
                !Fetch(position->second, where + " POSITION", positions) ||
                positions.components != 3) {
                Error(where + " has no usable positions; it is left out");
                continue;
            }
            const std::size_t n = positions.count;
            std::vector<std::uint32_t> indices;
            if (p.indices >= 0) {
                Values raw;
                if (!Fetch(p.indices, where + " indices", raw) || raw.components != 1) {
                    Error(where + " has unusable indices; it is left out");
                    continue;
                }
                bool inRange = true;
                indices.resize(raw.count);
                for (std::size_t i = 0; i < raw.count; ++i) {
                    const double v = raw.data[i];
                    inRange = inRange && v >= 0.0 && v < static_cast<double>(n);
                    indices[i] = inRange ? static_cast<std::uint32_t>(v) : 0;
                }
                if (!inRange) {
                    Error(where + " has an index past its last vertex; it is left out");
                    continue;
                }
            } else {
                indices.resize(n);
                for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
            }
            indices.resize(indices.size() - indices.size() % 3);

            Values normals, uvs, colors, joints, weights;
            const bool hasNormals = Attribute(p.attributes, "NORMAL", {3}, n, where, normals);
            const bool hasUVs = Attribute(p.attributes, "TEXCOORD_0", {2}, n, where, uvs);
            const bool hasColors = Attribute(p.attributes, "COLOR_0", {3, 4}, n, where, colors);
            const bool hasJoints = Attribute(p.attributes, "JOINTS_0", {4}, n, where, joints) &&
                                   Attribute(p.attributes, "WEIGHTS_0", {4}, n, where, weights);
            anyUVs = anyUVs || hasUVs;
            anyColors = anyColors || hasColors;
            anyJoints = anyJoints || hasJoints;

            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            for (std::size_t i = 0; i < n; ++i) {
                mesh->positions.push_back(Mirror(positions.Vec3(i)));
                mesh->normals.push_back(hasNormals ? Mirror(normals.Vec3(i)) : glm::vec3(0.0f));
                mesh->uvs.push_back(hasUVs ? glm::vec2(static_cast<float>(uvs.At(i, 0)),
                                                       static_cast<float>(uvs.At(i, 1)))
                                           : glm::vec2(0.0f));
                glm::vec4 color(1.0f);
                if (hasColors) {
                    for (int c = 0; c < colors.components; ++c)
                        color[c] = static_cast<float>(colors.At(i, c));
                    color = LinearToSrgb(color);
                }
                mesh->colors.push_back(color);
                glm::u16vec4 j(SkinnedMesh::kRootIndex);
                glm::vec4 w(1.0f, 0.0f, 0.0f, 0.0f);
                if (hasJoints) {
                    for (int k = 0; k < 4; ++k) {
                        j[k] =
                            static_cast<std::uint16_t>(std::clamp(joints.At(i, k), 0.0, 65534.0));
                        w[k] = static_cast<float>(std::max(weights.At(i, k), 0.0));
                    }
                }
                mesh->boneIndices.push_back(j);
                mesh->boneWeights.push_back(w);
            }
            const auto first = static_cast<std::uint32_t>(mesh->indices.size());
            // The mirror turns faces around; swapping two corners turns
            // them back.
            for (std::size_t t = 0; t < indices.size(); t += 3) {
                mesh->indices.push_back(base + indices[t]);
                mesh->indices.push_back(base + indices[t + 2]);
                mesh->indices.push_back(base + indices[t + 1]);
            }
            if (!hasNormals) {
                // glTF asks for generated normals; smooth ones read better
                // on low-poly art than none at all.
                for (std::size_t t = first; t < mesh->indices.size(); t += 3) {
                    const std::uint32_t a = mesh->indices[t], b = mesh->indices[t + 1],
                                        c = mesh->indices[t + 2];
                    const glm::vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a],
                                                      mesh->positions[c] - mesh->positions[a]);
                    for (std::uint32_t v : {a, b, c}) mesh->normals[v] += face;
                }
                for (std::size_t i = base; i < mesh->normals.size(); ++i) {
                    const float len = glm::length(mesh->normals[i]);
                    mesh->normals[i] = len > 0.0f ? mesh->normals[i] / len : glm::vec3(0, 1, 0);
                }
            }
            for (std::size_t t = 0; t < targets; ++t) {
                BlendShape& shape = mesh->blendShapes[t];
                shape.deltaPositions.resize(base, glm::vec3(0.0f));
                shape.deltaNormals.resize(base, glm::vec3(0.0f));
                Values dp, dn;
                const bool hasP =
                    t < p.targets.size() && Attribute(p.targets[t], "POSITION", {3}, n,
                                                      where + " target " + std::to_string(t), dp);
                const bool hasN =
                    t < p.targets.size() && Attribute(p.targets[t], "NORMAL", {3}, n,
                                                      where + " target " + std::to_string(t), dn);
                anyShapeNormals = anyShapeNormals || hasN;
                for (std::size_t i = 0; i < n; ++i) {
                    shape.deltaPositions.push_back(hasP ? Mirror(dp.Vec3(i)) : glm::vec3(0.0f));
                    shape.deltaNormals.push_back(hasN ? Mirror(dn.Vec3(i)) : glm::vec3(0.0f));
                }
            }
            mesh->subMeshes.push_back(
                {first, static_cast<std::uint32_t>(mesh->indices.size()) - first});
            const bool knownMaterial =
                p.material >= 0 && static_cast<std::size_t>(p.material) < out_.materials.size();
            if (p.material >= 0 && !knownMaterial)
                Error(where + " uses material " + std::to_string(p.material) +
                      ", which is missing");
            materials.push_back(knownMaterial ? p.material : -1);
        }
        if (mesh->subMeshes.empty()) return nullptr;
        if (!anyUVs) mesh->uvs.clear();
        if (!anyColors) mesh->colors.clear();
        if (!anyJoints) {
            mesh->boneIndices.clear();
            mesh->boneWeights.clear();
        }
        if (!anyShapeNormals)
            for (BlendShape& shape : mesh->blendShapes) shape.deltaNormals.clear();
        return mesh;
    }

    // Gives a mesh its skin's bind poses and keeps every vertex's weights on
    // bones the skin has.
    void BindSkin(SkinnedMesh& mesh, int skinIndex) const {
        const GltfAsset::Skin& skin = out_.skins[static_cast<std::size_t>(skinIndex)];
        mesh.bindposes = skinBinds_[static_cast<std::size_t>(skinIndex)];
        if (mesh.bindposes.size() > static_cast<std::size_t>(SkinnedMesh::kMaxBones)) {
            Error("skin " + skin.name + " has " + std::to_string(mesh.bindposes.size()) +
                  " bones; vertices on bones past " + std::to_string(SkinnedMesh::kMaxBones) +
                  " follow the root");
        }
        bool reported = false;
        const std::size_t bones = mesh.bindposes.size();
        mesh.boneIndices.resize(mesh.positions.size(), glm::u16vec4(SkinnedMesh::kRootIndex));
        mesh.boneWeights.resize(mesh.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            glm::u16vec4& j = mesh.boneIndices[v];
            glm::vec4& w = mesh.boneWeights[v];
            for (int k = 0; k < 4; ++k) {
                if (j[k] == SkinnedMesh::kRootIndex || j[k] < bones) continue;
                if (w[k] > 0.0f && !reported) {
                    Error("mesh " + mesh.name + " weights a vertex to bone " +
                          std::to_string(j[k]) + " of skin " + skin.name + ", which has " +
                          std::to_string(bones) + "; such weights are dropped");
                    reported = true;
                }
                w[k] = 0.0f;
            }
            const float sum = w.x + w.y + w.z + w.w;
            if (sum > 0.0f) {
                w /= sum;
            } else {
                j = glm::u16vec4(SkinnedMesh::kRootIndex);
                w = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
            }
        }
    }

    void ReadNodeMeshes() {
        const std::size_t n = out_.nodes.size();
        out_.nodeMeshes.resize(n);
        out_.nodeMaterials.resize(n);
        std::map<std::pair<int, int>,
                 std::pair<std::shared_ptr<SkinnedMesh>, std::vector<MaterialRef>>>
            made;
        for (std::size_t i = 0; i < n; ++i) {
            const tinygltf::Node& src = model_.nodes[i];
            GltfAsset::Node& node = out_.nodes[i];
            if (src.mesh < 0) continue;
            if (static_cast<std::size_t>(src.mesh) >= model_.meshes.size()) {
                Error("node " + node.name + " uses mesh " + std::to_string(src.mesh) +
                      ", which is missing");
                continue;
            }
            int skin = src.skin;
            if (skin >= 0 && static_cast<std::size_t>(skin) >= out_.skins.size()) {
                Error("node " + node.name + " uses skin " + std::to_string(skin) +
                      ", which is missing");
                skin = -1;
            }
            node.skin = skin;
            auto [it, fresh] = made.try_emplace({src.mesh, skin});
            if (fresh) {
                std::vector<int> indices;
                it->second.first = ImportMesh(src.mesh, indices);
                if (it->second.first) {
                    if (skin >= 0) BindSkin(*it->second.first, skin);
                    it->second.first->MarkChanged();
                }
                for (int m : indices)
                    it->second.second.push_back(m >= 0 ? out_.materials[static_cast<std::size_t>(m)]
                                                       : nullptr);
            }
            out_.nodeMeshes[i] = it->second.first;
            out_.nodeMaterials[i] = it->second.second;
            if (!out_.nodeMeshes[i]) continue;
            const std::vector<double>& start =
                !src.weights.empty() ? src.weights
                                     : model_.meshes[static_cast<std::size_t>(src.mesh)].weights;
            for (double w : start) node.weights.push_back(static_cast<float>(w * 100.0));
        }
    }

    // ---- animations -------------------------------------------------------------

    void ReadAnimations() {
        for (std::size_t a = 0; a < model_.animations.size(); ++a) {
            const tinygltf::Animation& src = model_.animations[a];
            auto clip = std::make_shared<AnimationClip>();
            clip->name = NameOr(src.name, "animation", a);
            for (std::size_t c = 0; c < src.channels.size(); ++c) {
                AnimationChannel channel;
                if (ReadChannel(src, src.channels[c],
                                "animation " + clip->name + " channel " + std::to_string(c),
                                channel)) {
                    clip->length = std::max(clip->length, channel.times.back());
                    clip->channels.push_back(std::move(channel));
                }
            }
            out_.clips.push_back(std::move(clip));
        }
    }

    bool ReadChannel(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& src,
                     const std::string& where, AnimationChannel& out) const {
        const int node = src.target_node;
        if (node < 0 || static_cast<std::size_t>(node) >= out_.nodes.size()) {
            Error(where + " animates a missing node; it is left out");
            return false;
        }
        out.target = out_.nodes[static_cast<std::size_t>(node)].name;
        if (src.target_path == "translation") {
            out.path = AnimationPath::Translation;
        } else if (src.target_path == "rotation") {
            out.path = AnimationPath::Rotation;
        } else if (src.target_path == "scale") {
            out.path = AnimationPath::Scale;
        } else if (src.target_path == "weights") {
            out.path = AnimationPath::Weights;
        } else {
            Error(where + " animates \"" + src.target_path +
                  "\", which is not supported; it is left out");
            return false;
        }
        if (src.sampler < 0 || static_cast<std::size_t>(src.sampler) >= animation.samplers.size()) {
            Error(where + " uses a missing sampler; it is left out");
            return false;
        }
        const tinygltf::AnimationSampler& sampler =
            animation.samplers[static_cast<std::size_t>(src.sampler)];
        if (sampler.interpolation == "STEP") {
            out.interpolation = Interpolation::Step;
        } else if (sampler.interpolation == "CUBICSPLINE") {
            out.interpolation = Interpolation::CubicSpline;
        } else {
            out.interpolation = Interpolation::Linear;
        }
        Values input, output;
        if (!Fetch(sampler.input, where + " times", input) ||
            !Fetch(sampler.output, where + " values", output))
            return false;
        if (input.components != 1 || input.count == 0) {
            Error(where + " has no key times; it is left out");
            return false;
        }
        for (std::size_t k = 0; k < input.count; ++k) {
            out.times.push_back(static_cast<float>(input.data[k]));
            if (!std::isfinite(out.times.back()) || (k > 0 && out.times[k] < out.times[k - 1])) {
                Error(where + " has key times out of order; it is left out");
                return false;
            }
        }
        const std::size_t groups = out.interpolation == Interpolation::CubicSpline ? 3 : 1;
        const std::size_t slots = input.count * groups;
        const std::size_t floats = output.count * static_cast<std::size_t>(output.components);
        switch (out.path) {
            case AnimationPath::Translation:
            case AnimationPath::Scale:
                out.width = 3;
                break;
            case AnimationPath::Rotation:
                out.width = 4;
                break;
            case AnimationPath::Weights:
                out.width = output.components == 1 && floats % slots == 0
                                ? static_cast<int>(floats / slots)
                                : 0;
                break;
        }
        if (out.width == 0 ||
            output.components * static_cast<int>(output.count) !=
                out.width * static_cast<int>(slots) ||
            (out.path != AnimationPath::Weights && output.components != out.width)) {
            Error(where + " has values that do not match its key times; it is left out");
            return false;
        }
        out.values.resize(floats);
        for (std::size_t i = 0; i < floats; ++i) out.values[i] = static_cast<float>(output.data[i]);
        const auto width = static_cast<std::size_t>(out.width);
        for (std::size_t v = 0; v < floats; v += width) {
            float* value = &out.values[v];
            switch (out.path) {
                case AnimationPath::Translation:
                    value[0] = -value[0];
                    break;
                case AnimationPath::Rotation:
                    value[1] = -value[1];
                    value[2] = -value[2];
                    break;
                case AnimationPath::Scale:
                    break;
                case AnimationPath::Weights:
                    for (std::size_t k = 0; k < width; ++k) value[k] *= 100.0f;
                    break;
            }
        }
        return true;
    }

    const tinygltf::Model& model_;
    std::string source_;
    GltfAsset::Data& out_;
    std::vector<std::vector<glm::mat4>> skinBinds_;
    std::map<int, TextureRef> textures_;
};

// ---- instances -----------------------------------------------------------------

void BuildInstance(const GltfAsset::Data& data, GameObject& root) {
    const std::size_t n = data.nodes.size();
    std::vector<Transform*> made(n, nullptr);
    // Depth first, parents before children, children in file order.
    std::vector<std::pair<int, Transform*>> pending;
    for (auto it = data.roots.rbegin(); it != data.roots.rend(); ++it)
        pending.emplace_back(*it, root.transform());
    while (!pending.empty()) {
        const auto [index, parent] = pending.back();
        pending.pop_back();
        const GltfAsset::Node& node = data.nodes[static_cast<std::size_t>(index)];
        GameObject* object = GameObject::Create(node.name, parent);
        Transform* t = object->transform();
        t->localPosition = node.position;
        t->localRotation = node.rotation;
        t->localScale = node.scale;
        made[static_cast<std::size_t>(index)] = t;
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            pending.emplace_back(*child, t);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const std::shared_ptr<SkinnedMesh>& mesh = data.nodeMeshes[i];
        if (!mesh || !made[i]) continue;
        const std::vector<MaterialRef>& materials = data.nodeMaterials[i];
        const GltfAsset::Node& node = data.nodes[i];
        GameObject* object = made[i]->gameObject();
        if (!mesh->skinned() && mesh->blendShapes.empty() && mesh->subMeshes.size() <= 1) {
            object->AddComponent<MeshRenderer>(mesh,
                                               materials.empty() ? nullptr : materials.front());
            continue;
        }
        auto* renderer = object->AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = mesh;
        renderer->materials = materials;
        if (mesh->skinned() && node.skin >= 0) {
            const GltfAsset::Skin& skin = data.skins[static_cast<std::size_t>(node.skin)];
            for (int joint : skin.joints)
                renderer->bones.push_back(joint >= 0 ? made[static_cast<std::size_t>(joint)]
                                                     : nullptr);
            if (skin.skeleton >= 0)
                renderer->rootBone = made[static_cast<std::size_t>(skin.skeleton)];
        }
        const int shapes =
            std::min(renderer->blendShapeCount(), static_cast<int>(node.weights.size()));
        for (int s = 0; s < shapes; ++s)
            renderer->SetBlendShapeWeight(s, node.weights[static_cast<std::size_t>(s)]);
    }
}

struct AssetCache {
    std::map<std::string, std::shared_ptr<const GltfAsset>> assets;
    std::uint64_t rendererGeneration = 0;
};

AssetCache& Cache() {
    static AssetCache cache;
    return cache;
}

bool LooksBinary(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && std::memcmp(magic, "glTF", 4) == 0;
}

}  // namespace

std::shared_ptr<const GltfAsset> GltfAsset::Load(const fs::path& file) {
    AssetCache& cache = Cache();
    if (cache.rendererGeneration != Renderer::generation()) {
        cache.assets.clear();
        cache.rendererGeneration = Renderer::generation();
    }
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(file, ec);
    const std::string key = ec ? file.string() : canonical.string();
    if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second;

    const std::string name = file.string();
    if (!fs::is_regular_file(file, ec)) {
        Log::Error("glTF " + name + " cannot be read: no such file");
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error;
    std::string warning;
    const bool ok = LooksBinary(file) ? loader.LoadBinaryFromFile(&model, &error, &warning, name)
                                      : loader.LoadASCIIFromFile(&model, &error, &warning, name);
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        Log::Error("glTF " + name +
                   " cannot be read: " + (error.empty() ? "not a glTF file" : error));
        return nullptr;
    }
    if (!warning.empty()) Log::Debug("glTF " + name + ": " + warning);

    auto data = std::make_shared<Data>();
    data->path = file;
    Importer(model, file, *data).Run();

    auto asset = std::shared_ptr<GltfAsset>(new GltfAsset());
    asset->data_ = data;
    asset->template_ = std::make_shared<const ObjectTemplate>(ObjectTemplate{
        file.stem().string(), [data](GameObject& root) { BuildInstance(*data, root); }});
    cache.assets[key] = asset;
    return asset;
}

void GltfAsset::ClearCache() {
    Cache().assets.clear();
}

const fs::path& GltfAsset::path() const {
    return data_->path;
}
const std::vector<GltfAsset::Node>& GltfAsset::nodes() const {
    return data_->nodes;
}
const std::vector<int>& GltfAsset::roots() const {
    return data_->roots;
}
const std::vector<GltfAsset::Skin>& GltfAsset::skins() const {
    return data_->skins;
}
const std::vector<MaterialRef>& GltfAsset::materials() const {
    return data_->materials;
}
const std::vector<AnimationClipRef>& GltfAsset::clips() const {
    return data_->clips;
}

int GltfAsset::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < data_->nodes.size(); ++i)
        if (data_->nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimationClipRef GltfAsset::FindClip(std::string_view name) const {
    for (const AnimationClipRef& clip : data_->clips)
        if (clip->name == name) return clip;
    return nullptr;
}

std::shared_ptr<SkinnedMesh> GltfAsset::NodeMesh(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= data_->nodeMeshes.size()) return nullptr;
    return data_->nodeMeshes[static_cast<std::size_t>(node)];
}

const std::vector<MaterialRef>& GltfAsset::NodeMaterials(int node) const {
    static const std::vector<MaterialRef> none;
    if (node < 0 || static_cast<std::size_t>(node) >= data_->nodeMaterials.size()) return none;
    return data_->nodeMaterials[static_cast<std::size_t>(node)];
}

TemplateRef GltfAsset::Template() const {
    return template_;
}

}  // namespace engine
