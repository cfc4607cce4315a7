/*
 * Loads glTF models into shared assets and builds object trees from them. Load looks in a cache
 * first, then lets tinygltf parse the file through callbacks that limit pictures and referenced
 * files, and has the Importer turn the result into engine data. Nodes, skins and materials keep
 * the indices they have in the file, so the parts can refer to each other by number. The asset's
 * template holds that data and runs BuildInstance, which first creates the objects and then
 * attaches renderers and bones.
 */
#include "engine/anim/GltfAsset.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include <stb_image.h>

#include "engine/anim/GltfAssetImport.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"

namespace engine {

namespace fs = std::filesystem;

namespace gltf {
namespace {

// Translation, rotation and scale of an affine matrix without shear.
void Decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    // In glm's column order the fourth column holds the translation, and the lengths of the first
    // three columns are the scale.
    position = glm::vec3(m[3]);
    glm::mat3 basis(m);
    scale = {glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])};
    // A negative determinant means the matrix mirrors, which a rotation cannot express, so the
    // sign goes into the x scale. For a diagonal of (1, 1, -3) the scale becomes (-1, 1, 3) and
    // what remains is a half turn about y.
    if (glm::determinant(basis) < 0.0f) scale.x = -scale.x;
    // An axis scaled to zero is left alone, as dividing by it would give NaN.
    for (int c = 0; c < 3; ++c)
        if (scale[c] != 0.0f) basis[c] /= scale[c];
    rotation = glm::normalize(glm::quat_cast(basis));
}

}  // namespace

Importer::Importer(const tinygltf::Model& model, const fs::path& file, GltfAsset::Data& out)
    : model_(model),
      accessors_(model, file.string()),
      out_(out),
      vertexBudget_(kMaxImportedVertices) {}

// Nodes have to come before skins: ReadSkins checks joints against out_.nodes and follows their
// parents to find the top of a skeleton.
void Importer::Run() {
    ReadMaterials();
    ReadNodes();
    ReadSkins();
    ReadNodeMeshes();
    ReadDetailLevels();
    ReadAnimations();
}

// ---- materials and textures ---------------------------------------------

TextureRef Importer::ImageTexture(int textureIndex) {
    if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= model_.textures.size())
        return nullptr;
    const int source = model_.textures[static_cast<std::size_t>(textureIndex)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= model_.images.size()) return nullptr;
    // Keyed by image rather than by texture, so several glTF textures that share a picture share
    // one renderer texture.
    if (auto it = textures_.find(source); it != textures_.end()) return it->second;

    const tinygltf::Image& image = model_.images[static_cast<std::size_t>(source)];
    const std::size_t pixels = static_cast<std::size_t>(std::max(image.width, 0)) *
                               static_cast<std::size_t>(std::max(image.height, 0));
    const int channels = image.component;
    const std::size_t bytesPerChannel = image.bits == 16 ? 2 : 1;
    TextureRef texture;
    // The loop below reads pixels x channels x bytes without further checks, so the buffer has to
    // be at least that long. A 2x2 picture with three 16-bit channels needs 24 bytes.
    if (pixels == 0 || channels < 1 || channels > 4 ||
        image.image.size() < pixels * static_cast<std::size_t>(channels) * bytesPerChannel) {
        Error("image " + std::to_string(source) + " has no usable pixels; it is left out");
    } else {
        std::vector<std::uint8_t> rgba(pixels * 4);
        const auto stride = static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < pixels; ++i) {
            // 16-bit channels keep their high byte (stored little endian).
            auto channel = [&](std::size_t c) {
                // With 16-bit data, channel 1 of the first pixel is read at (0 + 1) * 2 + 1 = byte
                // 3, its high byte; with 8-bit data the same sum gives byte 1.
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
        texture =
            Renderer::Current().CreateTexture(image.width, image.height, rgba.data(),
                                              NameOr(image.name.empty() ? image.uri : image.name,
                                                     "image", static_cast<std::size_t>(source)));
    }
    // A failure is stored too, as null, so a broken picture used by many materials is reported
    // once as an image.
    textures_[source] = texture;
    return texture;
}

void Importer::ReadMaterials() {
    for (std::size_t i = 0; i < model_.materials.size(); ++i) {
        const tinygltf::Material& m = model_.materials[i];
        auto material = std::make_shared<Material>();
        material->name = NameOr(m.name, "material", i);
        const auto& pbr = m.pbrMetallicRoughness;
        // The file gives the factor in linear light while Material takes sRGB. If there are not
        // four values, the default colour of Material stays.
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
        // Smoothness is the reverse of roughness: 0.3 becomes 0.7. Values out of range are
        // clamped.
        material->smoothness =
            std::clamp(1.0f - static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
        material->doubleSided = m.doubleSided;
        // One is added for each material in the file, even when its texture is missing, so
        // positions match the file's material indices.
        out_.materials.push_back(std::move(material));
    }
}

// ---- nodes and skins ----------------------------------------------------

void Importer::ReadNodes() {
    const std::size_t n = model_.nodes.size();
    // Sized in advance so that a node's index is its index in the file and a child may come later
    // in the list than its parent.
    out_.nodes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& src = model_.nodes[i];
        GltfAsset::Node& node = out_.nodes[i];
        node.name = NameOr(src.name, "node", i);
        if (src.matrix.size() == 16) {
            glm::mat4 m;
            // glTF stores matrices column by column: value 12 goes to m[3][0], the x of the
            // translation.
            for (int k = 0; k < 16; ++k)
                m[k / 4][k % 4] = static_cast<float>(src.matrix[static_cast<std::size_t>(k)]);
            Decompose(Mirror(m), node.position, node.rotation, node.scale);
        } else {
            if (src.translation.size() == 3)
                node.position = Mirror(glm::vec3(static_cast<float>(src.translation[0]),
                                                 static_cast<float>(src.translation[1]),
                                                 static_cast<float>(src.translation[2])));
            // The file has x, y, z, w and the glm constructor wants w first. Normalising evens out
            // rounding in the stored values.
            if (src.rotation.size() == 4)
                node.rotation = glm::normalize(Mirror(glm::quat(
                    static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                    static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]))));
            if (src.scale.size() == 3)
                node.scale =
                    glm::vec3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                              static_cast<float>(src.scale[2]));
        }
    }
    // Each node has at most one parent, so the trees below the roots
    // can hold no cycle.
    for (std::size_t i = 0; i < n; ++i) {
        for (int child : model_.nodes[i].children) {
            // The first node to list a child gets it. Two nodes that list each other both end up
            // with a parent, so neither can become a root and a walk from the roots does not enter
            // their loop.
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
    // Without a default scene the first one is taken. If the chosen scene does not exist, every
    // node without a parent becomes a root.
    const int scene = model_.defaultScene >= 0 ? model_.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < model_.scenes.size()) {
        for (int root : model_.scenes[static_cast<std::size_t>(scene)].nodes) {
            // A root listed twice, or one that is also somebody's child, would be built twice in
            // each instance.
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

void Importer::ReadSkins() {
    const auto nodeCount = static_cast<int>(out_.nodes.size());
    for (std::size_t s = 0; s < model_.skins.size(); ++s) {
        const tinygltf::Skin& src = model_.skins[s];
        GltfAsset::Skin skin;
        skin.name = NameOr(src.name, "skin", s);
        for (int joint : src.joints) {
            if (joint < 0 || joint >= nodeCount) {
                Error("skin " + skin.name + " names joint node " + std::to_string(joint) +
                      ", which is missing; its vertices follow the root");
                // The entry stays as -1 instead of being removed, because vertices refer to joints
                // by their position in this list.
                joint = -1;
            }
            skin.joints.push_back(joint);
        }
        // Identity stands for joints whose matrices are absent or unusable.
        std::vector<glm::mat4> inverseBinds(skin.joints.size(), glm::mat4(1.0f));
        Values ibm;
        if (src.inverseBindMatrices >= 0) {
            // Taken whole or not at all: there must be 16 values per matrix and at least one
            // matrix per joint. Extra matrices are ignored.
            if (accessors_.Fetch(src.inverseBindMatrices,
                                 "skin " + skin.name + " inverse bind matrices", ibm) &&
                ibm.components == 16 && ibm.count >= skin.joints.size()) {
                for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                    glm::mat4 m;
                    for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = static_cast<float>(ibm.At(j, k));
                    inverseBinds[j] = Mirror(m);
                }
            } else {
                Error("skin " + skin.name +
                      " has unusable inverse bind matrices; identity is used");
            }
        }
        // Added once for every skin, good or bad, so the list runs parallel to out_.skins.
        skinBinds_.push_back(std::move(inverseBinds));

        if (src.skeleton >= 0 && src.skeleton < nodeCount) {
            skin.skeleton = src.skeleton;
        } else {
            // The first joint whose parent is not a joint: the top of
            // the skeleton.
            for (int joint : skin.joints) {
                if (joint < 0) continue;
                const int parent = out_.nodes[static_cast<std::size_t>(joint)].parent;
                // The separate test for a negative parent matters because missing joints are
                // stored as -1. With joints {5, -1} and node 5 at the top, the search for its
                // parent -1 finds the missing entry, and without that test node 5 would be passed
                // over.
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

}  // namespace gltf

namespace {

// ---- instances -----------------------------------------------------------------

void BuildInstance(const GltfAsset::Data& data, GameObject& root) {
    const std::size_t n = data.nodes.size();
    // Stays null for nodes outside the chosen scene; the second pass has to allow for that.
    std::vector<Transform*> made(n, nullptr);
    // Depth first, parents before children, children in file order.
    std::vector<std::pair<int, Transform*>> pending;
    // Pushed in reverse because the stack hands out the last entry first: for roots 1 and 2, node
    // 1 and everything below it is made before node 2.
    for (auto it = data.roots.rbegin(); it != data.roots.rend(); ++it)
        pending.emplace_back(*it, root.transform());
    while (!pending.empty()) {
        // Copies the entry, since pop_back destroys the one in the vector and the pushes below may
        // move its storage.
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

    // A second pass, because a skin may name bones anywhere in the tree and they all have to exist
    // first.
    for (std::size_t i = 0; i < n; ++i) {
        const std::shared_ptr<SkinnedMesh>& mesh = data.nodeMeshes[i];
        if (!mesh || !made[i]) continue;
        const std::vector<MaterialRef>& materials = data.nodeMaterials[i];
        const GltfAsset::Node& node = data.nodes[i];
        GameObject* object = made[i]->gameObject();
        // A mesh with no skin, no blend shapes and at most one part can use the plain
        // MeshRenderer, which is given a single material. The rest need the renderer with bones,
        // weights and a material list.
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
            // Bones follow the order of the skin's joints, with null where a joint is missing or
            // was not built, so the joint numbers in the vertices still fit.
            for (int joint : skin.joints)
                renderer->bones.push_back(joint >= 0 ? made[static_cast<std::size_t>(joint)]
                                                     : nullptr);
            if (skin.skeleton >= 0)
                renderer->rootBone = made[static_cast<std::size_t>(skin.skeleton)];
        }
        // The node's weights are starting values; those beyond the shapes the mesh has are
        // ignored.
        const int shapes =
            std::min(renderer->blendShapeCount(), static_cast<int>(node.weights.size()));
        for (int s = 0; s < shapes; ++s)
            renderer->SetBlendShapeWeight(s, node.weights[static_cast<std::size_t>(s)]);
    }
}

// Holds full ownership, so an asset stays loaded after its last user is gone, until the cache is
// cleared or the renderer's generation changes.
struct AssetCache {
    std::map<std::string, std::shared_ptr<const GltfAsset>> assets;
    std::uint64_t rendererGeneration = 0;
};

AssetCache& Cache() {
    static AssetCache cache;
    return cache;
}

// Pictures larger than any phone draws are refused before they are decoded:
// a few hundred kilobytes of compressed file can otherwise ask for gigabytes.
constexpr int kMaxImageSide = 4096;

bool LoadBoundedImage(tinygltf::Image* image, int index, std::string* error, std::string* warning,
                      int requestedWidth, int requestedHeight, const unsigned char* bytes, int size,
                      void* user) {
    int width = 0, height = 0, channels = 0;
    // Reads just the picture's header. If that fails, the data goes on to tinygltf's own loader,
    // which decides about it. A side of exactly 4096 is still accepted.
    if (stbi_info_from_memory(bytes, size, &width, &height, &channels) &&
        (width > kMaxImageSide || height > kMaxImageSide)) {
        if (error)
            *error += "image " + std::to_string(index) + " is " + std::to_string(width) + "x" +
                      std::to_string(height) + " pixels, more than " +
                      std::to_string(kMaxImageSide) + " on a side";
        return false;
    }
    return tinygltf::LoadImageData(image, index, error, warning, requestedWidth, requestedHeight,
                                   bytes, size, user);
}

// Buffers and pictures a model names by file come from its own folder (or
// below it) and stay of a size a model can have: a name like "../../x" or
// a huge file is a broken model, not something to read.
constexpr std::uintmax_t kMaxReferencedFileBytes = std::uintmax_t{256} << 20;

// `folder` is the address of the canonical model folder that Load hands over as user data.
// tinygltf reads the model file itself through this callback too, so the size limit holds for it
// as well.
bool ReadReferencedFile(std::vector<unsigned char>* out, std::string* error,
                        const std::string& file, void* folder) {
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(file, ec);
    // For the folder /a/m, the file /a/x.bin becomes ../x.bin and is refused, while /a/m/tex/x.png
    // becomes tex/x.png. Both sides are canonical, so links and dots are resolved before they are
    // compared. An empty result means that no relative path could be formed.
    const fs::path relative = wanted.lexically_relative(*static_cast<const fs::path*>(folder));
    if (ec || relative.empty() || *relative.begin() == "..") {
        if (error) *error += "it names " + file + ", outside the model's folder";
        return false;
    }
    const std::uintmax_t bytes = fs::file_size(wanted, ec);
    // If the size cannot be found, the read below is still tried and reports the trouble in its
    // own words.
    if (!ec && bytes > kMaxReferencedFileBytes) {
        if (error) *error += "it names " + file + ", of " + std::to_string(bytes) + " bytes";
        return false;
    }
    return tinygltf::ReadWholeFile(out, error, file, nullptr);
}

// Goes by the first four bytes and not by the file's extension. A file shorter than that fails the
// read and is treated as JSON text.
bool LooksBinary(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && std::memcmp(magic, "glTF", 4) == 0;
}

}  // namespace

// Gives the same asset for repeated loads of one file. Failures return null and are not cached, so
// a later call tries again.
std::shared_ptr<const GltfAsset> GltfAsset::Load(const fs::path& file) {
    AssetCache& cache = Cache();
    // The assets hold textures made by the renderer of their time, so a new generation has to load
    // them afresh. Users who still hold an old asset keep it alive themselves.
    if (cache.rendererGeneration != Renderer::generation()) {
        cache.assets.clear();
        cache.rendererGeneration = Renderer::generation();
    }
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(file, ec);
    // The canonical path lets different spellings, such as a/../b.glb and b.glb, share one entry.
    // If it cannot be worked out, the path serves as given.
    const std::string key = ec ? file.string() : canonical.string();
    if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second;

    const std::string name = file.string();
    if (!fs::is_regular_file(file, ec)) {
        Log::Error("glTF " + name + " cannot be read: no such file");
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(LoadBoundedImage, nullptr);
    // Has to live until the load is done, because the callbacks receive its address.
    fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    loader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath, &ReadReferencedFile,
                           &tinygltf::WriteWholeFile, &folder});
    tinygltf::Model model;
    std::string error;
    std::string warning;
    const bool ok = LooksBinary(file) ? loader.LoadBinaryFromFile(&model, &error, &warning, name)
                                      : loader.LoadASCIIFromFile(&model, &error, &warning, name);
    // Trailing newlines and blanks are cut from the loader's message so that it ends cleanly in
    // the log line.
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        Log::Error("glTF " + name +
                   " cannot be read: " + (error.empty() ? "not a glTF file" : error));
        return nullptr;
    }
    if (!warning.empty()) Log::Debug("glTF " + name + ": " + warning);

    auto data = std::make_shared<Data>();
    data->path = file;
    gltf::Importer(model, file, *data).Run();

    auto asset = std::shared_ptr<GltfAsset>(new GltfAsset());
    asset->data_ = data;
    // The builder captures the data and not the asset: it can still build after the asset is gone,
    // and the asset does not end up owning itself through its own template.
    asset->template_ = std::make_shared<const ObjectTemplate>(ObjectTemplate{
        file.stem().string(), [data](GameObject& root) { BuildInstance(*data, root); }});
    cache.assets[key] = asset;
    return asset;
}

// Drops just the cache's own hold. Assets in use live on, and the next Load of the same file makes
// a separate copy.
void GltfAsset::ClearCache() {
    Cache().assets.clear();
}

// The path as it was passed to the Load that read the file, not the canonical form used as cache
// key.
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

// Names need not be unique in a glTF file; the first in file order is returned.
int GltfAsset::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < data_->nodes.size(); ++i)
        if (data_->nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Needs an exact match and gives the first clip of that name. The clip returned is shared with the
// asset, not copied.
AnimationClipRef GltfAsset::FindClip(std::string_view name) const {
    for (const AnimationClipRef& clip : data_->clips)
        if (clip->name == name) return clip;
    return nullptr;
}

// Null means either that there is no such node or that the node has no mesh.
std::shared_ptr<SkinnedMesh> GltfAsset::NodeMesh(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= data_->nodeMeshes.size()) return nullptr;
    return data_->nodeMeshes[static_cast<std::size_t>(node)];
}

const std::vector<MaterialRef>& GltfAsset::NodeMaterials(int node) const {
    // Static, so the reference returned for an unknown node stays valid after the call. Other
    // results point into the asset's data, which has to be kept alive while they are used.
    static const std::vector<MaterialRef> none;
    if (node < 0 || static_cast<std::size_t>(node) >= data_->nodeMaterials.size()) return none;
    return data_->nodeMaterials[static_cast<std::size_t>(node)];
}

TemplateRef GltfAsset::Template() const {
    return template_;
}

}  // namespace engine
