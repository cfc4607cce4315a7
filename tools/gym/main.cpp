// make_gym <outdir>
//
// Writes the training gym, gym.glb: the floor, the walls, the mat the
// trainee stands on, a weight rack, a bench and a ball, each a node of its
// own under the root node `Gym`, plus empty marker nodes the training scene
// reads its places from (see content/README.md). The output is the same on
// every run.
//
// The props are the engine's own primitive meshes, so the gym looks the same
// as the props the scene used to build itself. Each prop has one plain
// material of its colour; the floor has texture coordinates (1 = the floor's
// width) and the scene lays the generated floor boards on it.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <tiny_gltf.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"

namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// glTF is right-handed, the engine left-handed: the file is the engine's
// space mirrored on X (the game mirrors it back when it loads the file).
glm::vec3 Mirror(const glm::vec3& v) {
    return {-v.x, v.y, v.z};
}
glm::quat Mirror(const glm::quat& q) {
    return glm::quat(q.w, q.x, -q.y, -q.z);
}
// The engine's Euler order: Y, then X, then Z, in degrees.
glm::quat Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
// Colours are picked in sRGB; glTF stores them linear, with the same curve
// the game uses to read them back.
std::vector<double> Linear(const glm::vec4& srgb) {
    const auto c = [](float v) { return static_cast<double>(std::pow(v, 2.2f)); };
    return {c(srgb.r), c(srgb.g), c(srgb.b), static_cast<double>(srgb.a)};
}

class GymFile {
public:
    GymFile() {
        model_.asset.version = "2.0";
        model_.asset.generator = "make_gym";
        model_.buffers.emplace_back();
        root_ = Node("Gym", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        model_.scenes.emplace_back();
        model_.scenes[0].nodes.push_back(root_);
        model_.defaultScene = 0;
    }

    // A prop placed as the engine places objects: at `at`, turned by the
    // Euler angles `euler`.
    int Prop(const std::string& name, const engine::MeshRef& mesh, const glm::vec4& colour,
             const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.0f)) {
        const int node = Node(name, at, Euler(euler));
        model_.nodes[node].mesh = Mesh(name, *mesh, Material(name, colour));
        return node;
    }
    // An empty node that marks a place.
    void Marker(const std::string& name, const glm::vec3& at,
                const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        Node(name, at, rotation);
    }

    bool Save(const std::string& path) {
        tinygltf::TinyGLTF writer;
        return writer.WriteGltfSceneToFile(&model_, path, false, true, false, true);
    }

private:
    int Node(const std::string& name, const glm::vec3& at, const glm::quat& rotation) {
        tinygltf::Node node;
        node.name = name;
        const glm::vec3 t = Mirror(at);
        if (t != glm::vec3(0.0f)) node.translation = {t.x, t.y, t.z};
        const glm::quat q = Mirror(rotation);
        if (q != glm::quat(1, 0, 0, 0)) node.rotation = {q.x, q.y, q.z, q.w};
        model_.nodes.push_back(node);
        const int index = static_cast<int>(model_.nodes.size()) - 1;
        if (root_ >= 0) model_.nodes[root_].children.push_back(index);
        return index;
    }

    int Material(const std::string& name, const glm::vec4& colour) {
        tinygltf::Material m;
        m.name = name;
        m.pbrMetallicRoughness.baseColorFactor = Linear(colour);
        m.pbrMetallicRoughness.metallicFactor = 0.0;
        m.pbrMetallicRoughness.roughnessFactor = 0.8;  // the engine's default smoothness, 0.2
        model_.materials.push_back(m);
        return static_cast<int>(model_.materials.size()) - 1;
    }

    template <typename T>
    int Accessor(const std::vector<T>& values, int type, int target, bool bounds = false) {
        std::vector<unsigned char>& data = model_.buffers[0].data;
        while (data.size() % 4) data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        view.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        data.insert(data.end(), bytes, bytes + view.byteLength);
        model_.bufferViews.push_back(view);

        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model_.bufferViews.size()) - 1;
        accessor.componentType =
            std::is_same_v<T, std::uint32_t> ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT : kFloat;
        accessor.count = values.size();
        accessor.type = type;
        if constexpr (std::is_same_v<T, glm::vec3>) {
            if (bounds) {
                glm::vec3 lo(1e30f), hi(-1e30f);
                for (const glm::vec3& v : values) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
                accessor.minValues = {lo.x, lo.y, lo.z};
                accessor.maxValues = {hi.x, hi.y, hi.z};
            }
        }
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    int Mesh(const std::string& name, const engine::Mesh& mesh, int material) {
        std::vector<glm::vec3> positions, normals;
        for (const glm::vec3& p : mesh.positions) positions.push_back(Mirror(p));
        for (const glm::vec3& n : mesh.normals) normals.push_back(Mirror(n));
        // The mirror turns faces around; swapping two corners turns them back.
        std::vector<std::uint32_t> indices = mesh.indices;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);

        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = material;
        primitive.attributes["POSITION"] =
            Accessor(positions, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
        primitive.attributes["NORMAL"] =
            Accessor(normals, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
        if (!mesh.uvs.empty())
            primitive.attributes["TEXCOORD_0"] =
                Accessor(mesh.uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.indices =
            Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        tinygltf::Mesh m;
        m.name = name;
        m.primitives.push_back(primitive);
        model_.meshes.push_back(m);
        return static_cast<int>(model_.meshes.size()) - 1;
    }

    tinygltf::Model model_;
    int root_ = -1;
};

void Build(GymFile& gym) {
    using engine::Mesh;
    // The floor, tiled with the generated wooden boards by the scene.
    gym.Prop("Floor", Mesh::Plane({14, 14}), {1, 1, 1, 1}, {0, 0, 0});

    // Back wall with a stripe, and two side walls at an angle.
    gym.Prop("WallBack", Mesh::Box({14, 7, 0.3f}), {0.55f, 0.70f, 0.93f, 1}, {0, 3.5f, 4});
    gym.Prop("WallStripe", Mesh::Box({14, 0.5f, 0.32f}), {1.0f, 0.62f, 0.22f, 1}, {0, 1.2f, 3.98f});
    gym.Prop("WallLeft", Mesh::Box({0.3f, 7, 10}), {0.47f, 0.62f, 0.88f, 1}, {-5.5f, 3.5f, 0},
             {0, -12, 0});
    gym.Prop("WallRight", Mesh::Box({0.3f, 7, 10}), {0.47f, 0.62f, 0.88f, 1}, {5.5f, 3.5f, 0},
             {0, 12, 0});

    // A mat under the trainee.
    gym.Prop("Mat", Mesh::Box({2.2f, 0.05f, 2.2f}), {0.92f, 0.32f, 0.36f, 1}, {0, 0.025f, 0});

    // A weight rack on the left, a bench on the right.
    gym.Prop("RackFrame", Mesh::Box({0.12f, 1.6f, 0.12f}), {0.25f, 0.25f, 0.3f, 1},
             {-3.2f, 0.8f, 2.6f});
    gym.Prop("RackFrame2", Mesh::Box({0.12f, 1.6f, 0.12f}), {0.25f, 0.25f, 0.3f, 1},
             {-1.8f, 0.8f, 2.6f});
    for (int i = 0; i < 3; ++i) {
        const float y = 0.35f + 0.5f * static_cast<float>(i);
        gym.Prop("RackBar", Mesh::Cylinder(0.04f, 1.5f), {0.7f, 0.7f, 0.75f, 1}, {-2.5f, y, 2.6f},
                 {0, 0, 90});
        for (float x : {-3.0f, -2.0f})
            gym.Prop("Plate", Mesh::Cylinder(0.2f - 0.03f * static_cast<float>(i), 0.12f),
                     {0.15f, 0.15f, 0.18f, 1}, {x, y, 2.6f}, {0, 0, 90});
    }
    gym.Prop("BenchSeat", Mesh::Box({1.6f, 0.15f, 0.45f}), {0.2f, 0.22f, 0.3f, 1},
             {2.7f, 0.5f, 2.2f}, {0, -20, 0});
    gym.Prop("BenchLeg", Mesh::Box({0.1f, 0.45f, 0.4f}), {0.6f, 0.6f, 0.65f, 1},
             {2.1f, 0.22f, 2.4f}, {0, -20, 0});
    gym.Prop("BenchLeg2", Mesh::Box({0.1f, 0.45f, 0.4f}), {0.6f, 0.6f, 0.65f, 1},
             {3.3f, 0.22f, 2.0f}, {0, -20, 0});
    gym.Prop("Ball", Mesh::Sphere(0.35f), {0.98f, 0.78f, 0.2f, 1}, {3.4f, 0.35f, 0.6f});

    // The trainee stands on the mat facing the camera (-Z); the camera
    // looks at its chest from the front; the sun comes from above the
    // camera's left shoulder.
    gym.Marker("TraineeSpot", {0, 0, 0}, Euler({0, 180, 0}));
    gym.Marker("CameraSpot", {0.0f, 2.1f, -5.4f});
    gym.Marker("CameraTarget", {0.0f, 1.05f, 0.4f});
    gym.Marker("SunDirection", {0.0f, 6.0f, -4.0f}, Euler({50, -30, 0}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gym <outdir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "gym.glb";
    GymFile gym;
    Build(gym);
    if (!gym.Save(file.string())) {
        std::fprintf(stderr, "make_gym: cannot write %s\n", file.string().c_str());
        return 1;
    }
    return 0;
}
