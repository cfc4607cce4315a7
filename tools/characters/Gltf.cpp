/*
 * Collects a scene as a JSON document plus one growing byte buffer, and packs both into a single
 * container at the end. Calls that add nodes, materials, meshes and skins return the new entry's
 * index, and later calls refer to the entry by that number, so it must exist first. Bulk numbers
 * take one path: the bytes are appended with a buffer view over them, an accessor gives the view a
 * type and count, and the accessor's index goes into the mesh, skin or animation. Saving works on
 * copies, so the object can be extended and saved again afterwards.
 */
#include "tools/characters/Gltf.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace characters {

namespace {

// glTF borrows these numbers from OpenGL: the first two are buffer view targets, the rest
// component types.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;

using nlohmann::json;

// Takes the extreme of x, y and z separately, so the result need not be one of the points: (1, 5,
// 0) and (3, 2, 0) give a minimum of (1, 2, 0). An empty list gives zeros.
json Bounds(const std::vector<glm::vec3>& values, bool max) {
    glm::vec3 b = values.empty() ? glm::vec3(0.0f) : values[0];
    for (const glm::vec3& v : values) b = max ? glm::max(b, v) : glm::min(b, v);
    return json::array({b.x, b.y, b.z});
}

}  // namespace

GltfFile::GltfFile() {
    doc_["asset"] = {{"version", "2.0"}, {"generator", "Idle Trainer make_characters"}};
    doc_["scene"] = 0;
    // Scene 0 starts with an empty root list, which AddRoot fills by index.
    doc_["scenes"] = json::array({{{"nodes", json::array()}}});
    for (const char* key : {"nodes", "meshes", "materials", "accessors", "bufferViews"})
        doc_[key] = json::array();
}

int GltfFile::AddNode(const std::string& name, const glm::vec3& translation,
                      const glm::quat& rotation) {
    json node = {{"name", name}};
    if (translation != glm::vec3(0.0f))
        node["translation"] = {translation.x, translation.y, translation.z};
    // glm's constructor takes w first, while glTF stores w last. An identity rotation is left out
    // because it is glTF's default.
    if (rotation != glm::quat(1, 0, 0, 0))
        node["rotation"] = {rotation.x, rotation.y, rotation.z, rotation.w};
    doc_["nodes"].push_back(node);
    return static_cast<int>(doc_["nodes"].size() - 1);
}

void GltfFile::AddChild(int parent, int child) {
    // The "children" array comes into being with the first push, so leaf nodes carry no empty
    // array, which glTF forbids. The parent must be an index AddNode returned; a larger one would
    // pad the node list with nulls.
    doc_["nodes"][parent]["children"].push_back(child);
}

void GltfFile::AddRoot(int node) {
    doc_["scenes"][0]["nodes"].push_back(node);
}

int GltfFile::AddMaterial(const std::string& name, float metallic, float roughness) {
    // glTF multiplies the base colour by the vertex colour, so white lets the mesh's own colours
    // through unchanged.
    doc_["materials"].push_back({{"name", name},
                                 {"pbrMetallicRoughness",
                                  {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}},
                                   {"metallicFactor", metallic},
                                   {"roughnessFactor", roughness}}}});
    return static_cast<int>(doc_["materials"].size() - 1);
}

// Copies the bytes in, so the caller's data need only live through the call. Zeros first bring the
// offset to a multiple of 4, as float components need: after 6 bytes, two are added and the view
// starts at 8. A target of 0 means no vertex or index use and is left out.
int GltfFile::View(const void* data, std::size_t bytes, int target) {
    while (bin_.size() % 4 != 0) bin_.push_back(0);
    json view = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}};
    if (target != 0) view["target"] = target;
    const auto* p = static_cast<const unsigned char*>(data);
    bin_.insert(bin_.end(), p, p + bytes);
    doc_["bufferViews"].push_back(view);
    return static_cast<int>(doc_["bufferViews"].size() - 1);
}

// Null bounds are left out. glTF requires them for positions and for animation times, so those
// callers pass them.
int GltfFile::Accessor(int view, int componentType, std::size_t count, const char* type, json min,
                       json max) {
    json a = {
        {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (!min.is_null()) a["min"] = min;
    if (!max.is_null()) a["max"] = max;
    doc_["accessors"].push_back(a);
    return static_cast<int>(doc_["accessors"].size() - 1);
}

int GltfFile::Vec3(const std::vector<glm::vec3>& values, bool bounds, int target) {
    const int view = View(values.data(), values.size() * sizeof(glm::vec3), target);
    return bounds ? Accessor(view, kFloat, values.size(), "VEC3", Bounds(values, false),
                             Bounds(values, true))
                  : Accessor(view, kFloat, values.size(), "VEC3");
}

int GltfFile::Vec4(const std::vector<glm::vec4>& values, int target) {
    const int view = View(values.data(), values.size() * sizeof(glm::vec4), target);
    return Accessor(view, kFloat, values.size(), "VEC4");
}

// The position, normal and colour lists must be equally long, since one index addresses them
// together. The skin list, when there is one, needs an entry per vertex too.
int GltfFile::AddMesh(const std::string& name, const MeshData& mesh, int material) {
    json attributes;
    attributes["POSITION"] = Vec3(mesh.position, true, kArrayBuffer);
    attributes["NORMAL"] = Vec3(mesh.normal, false, kArrayBuffer);
    attributes["COLOR_0"] = Vec4(mesh.color, kArrayBuffer);
    if (!mesh.skin.empty()) {
        std::vector<std::uint16_t> joints;
        std::vector<glm::vec4> weights;
        for (const Skin& s : mesh.skin) {
            // A slot without weight is written as joint 0, whatever number it held, because glTF
            // wants unused slots zeroed.
            for (int i = 0; i < 4; ++i)
                joints.push_back(static_cast<std::uint16_t>(s.weight[i] > 0.0f ? s.joint[i] : 0));
            weights.emplace_back(s.weight[0], s.weight[1], s.weight[2], s.weight[3]);
        }
        const int view = View(joints.data(), joints.size() * sizeof(std::uint16_t), kArrayBuffer);
        attributes["JOINTS_0"] = Accessor(view, kUnsignedShort, mesh.skin.size(), "VEC4");
        attributes["WEIGHTS_0"] = Vec4(weights, kArrayBuffer);
    }
    // Mode 4 is a plain triangle list: three indices per triangle.
    json primitive = {{"attributes", attributes}, {"material", material}, {"mode", 4}};
    // With 65535 vertices the highest index is 65534, which still fits 16 bits and stays clear of
    // 65535, the value glTF reserves for restarting a primitive. Larger meshes take 32 bits per
    // index.
    if (mesh.position.size() <= 65535) {
        std::vector<std::uint16_t> index(mesh.index.begin(), mesh.index.end());
        const int view =
            View(index.data(), index.size() * sizeof(std::uint16_t), kElementArrayBuffer);
        primitive["indices"] = Accessor(view, kUnsignedShort, index.size(), "SCALAR");
    } else {
        const int view =
            View(mesh.index.data(), mesh.index.size() * sizeof(std::uint32_t), kElementArrayBuffer);
        primitive["indices"] = Accessor(view, kUnsignedInt, mesh.index.size(), "SCALAR");
    }
    json m = {{"name", name}};
    if (!mesh.targets.empty()) {
        json names = json::array(), weights = json::array();
        for (const MorphTarget& t : mesh.targets) {
            // Morph targets hold offsets from the base mesh, and their positions need bounds as
            // the base positions do.
            primitive["targets"].push_back({{"POSITION", Vec3(t.position, true, kArrayBuffer)},
                                            {"NORMAL", Vec3(t.normal, false, kArrayBuffer)}});
            names.push_back(t.name);
            weights.push_back(0.0);
        }
        // Zero weights show the base shape until something raises them. Weights, names and targets
        // share one order.
        m["weights"] = weights;
        m["extras"] = {{"targetNames", names}};
    }
    m["primitives"] = json::array({primitive});
    doc_["meshes"].push_back(m);
    return static_cast<int>(doc_["meshes"].size() - 1);
}

// A negative skin leaves the node's skin entry untouched.
void GltfFile::SetNodeMesh(int node, int mesh, int skin) {
    doc_["nodes"][node]["mesh"] = mesh;
    if (skin >= 0) doc_["nodes"][node]["skin"] = skin;
}

void GltfFile::SetNodeLevels(int node, const std::vector<int>& levelNodes,
                             const std::vector<float>& coverage) {
    doc_["nodes"][node]["extensions"]["MSFT_lod"] = {{"ids", levelNodes}};
    doc_["nodes"][node]["extras"]["MSFT_screencoverage"] = coverage;
    json& used = doc_["extensionsUsed"];
    // Looking the key up creates it as null, so the array test must come before the search. The
    // first push turns the null into an array, and later calls find the name and add nothing.
    if (!used.is_array() || std::find(used.begin(), used.end(), "MSFT_lod") == used.end())
        used.push_back("MSFT_lod");
}

// The matrices follow the order of `jointNodes`, one for each joint. The joint numbers in a mesh's
// vertices are positions in this same list, not node indices.
int GltfFile::AddSkin(const std::string& name, const std::vector<int>& jointNodes,
                      const std::vector<glm::mat4>& inverseBind, int skeleton) {
    const int view = View(inverseBind.data(), inverseBind.size() * sizeof(glm::mat4), 0);
    const int accessor = Accessor(view, kFloat, inverseBind.size(), "MAT4");
    doc_["skins"].push_back({{"name", name},
                             {"joints", jointNodes},
                             {"inverseBindMatrices", accessor},
                             {"skeleton", skeleton}});
    return static_cast<int>(doc_["skins"].size() - 1);
}

// The times must not be empty and must ascend, because the first and last are written as the
// accessor's bounds. One time accessor serves the channels, so a non-empty track needs one value
// per time.
void GltfFile::AddAnimation(const std::string& name, const std::vector<float>& times,
                            const std::vector<Channel>& channels) {
    const int timeView = View(times.data(), times.size() * sizeof(float), 0);
    const int input =
        Accessor(timeView, kFloat, times.size(), "SCALAR", {times.front()}, {times.back()});
    json samplers = json::array(), targets = json::array();
    // Pushes a sampler and the channel that plays it together, so the channel's sampler index is
    // simply the last one in the list.
    auto sampler = [&](int output, int node, const char* path) {
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        targets.push_back(
            {{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", path}}}});
    };
    for (const Channel& c : channels) {
        if (!c.rotation.empty()) {
            // The quaternions are unpacked into x, y, z, w by name, so the file does not depend on
            // how glm lays them out in memory.
            std::vector<float> xyzw;
            for (const glm::quat& q : c.rotation) xyzw.insert(xyzw.end(), {q.x, q.y, q.z, q.w});
            const int view = View(xyzw.data(), xyzw.size() * sizeof(float), 0);
            sampler(Accessor(view, kFloat, c.rotation.size(), "VEC4"), c.node, "rotation");
        }
        if (!c.translation.empty()) sampler(Vec3(c.translation, false, 0), c.node, "translation");
    }
    doc_["animations"].push_back({{"name", name}, {"samplers", samplers}, {"channels", targets}});
}

bool GltfFile::Save(const std::string& path) const {
    json doc = doc_;
    std::vector<unsigned char> bin = bin_;
    while (bin.size() % 4 != 0) bin.push_back(0);
    // The buffer's length is final only here. Without a uri, buffer 0 of a .glb means the binary
    // chunk that follows the JSON.
    doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    // Chunk lengths must be multiples of 4. Spaces pad the text because JSON ignores them at the
    // end.
    std::string text = doc.dump();
    while (text.size() % 4 != 0) text.push_back(' ');

    // Writes the lowest byte first whatever the machine's order: 2 becomes 02 00 00 00.
    auto u32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    std::vector<unsigned char> file;
    u32(file, 0x46546C67u);  // "glTF"
    u32(file, 2);
    // The total counts the 12-byte header and the 8 bytes before each chunk: 100 bytes of text and
    // 40 of data give 168.
    u32(file, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    u32(file, static_cast<std::uint32_t>(text.size()));
    u32(file, 0x4E4F534Au);  // "JSON"
    file.insert(file.end(), text.begin(), text.end());
    u32(file, static_cast<std::uint32_t>(bin.size()));
    u32(file, 0x004E4942u);  // "BIN\0"
    file.insert(file.end(), bin.begin(), bin.end());

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // If the file could not be opened, the write does nothing and the stream's failed state is
    // returned as false.
    return static_cast<bool>(out);
}

}  // namespace characters
