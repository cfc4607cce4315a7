#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

// A fresh directory for one test's files.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idletrainer-anim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A glTF document with one binary buffer, written as .glb.
struct GlbFile {
    nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};
    std::vector<std::uint8_t> bin;

    // Appends data as a new buffer view and accessor; returns the accessor.
    int Add(const void* data, std::size_t bytes, int componentType, const char* type,
            std::size_t count) {
        while (bin.size() % 4) bin.push_back(0);
        const std::size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"type", type},
                                    {"count", count}});
        return static_cast<int>(doc["accessors"].size() - 1);
    }
    int AddFloats(const std::vector<float>& v, const char* type, int width) {
        return Add(v.data(), v.size() * sizeof(float), 5126, type, v.size() / width);
    }

    void Write(const std::filesystem::path& file) const {
        nlohmann::json d = doc;
        d["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
        std::string json = d.dump();
        while (json.size() % 4) json.push_back(' ');
        std::vector<std::uint8_t> body = bin;
        while (body.size() % 4) body.push_back(0);
        auto u32 = [](std::ofstream& out, std::uint32_t v) {
            out.write(reinterpret_cast<const char*>(&v), 4);
        };
        std::ofstream out(file, std::ios::binary);
        out.write("glTF", 4);
        u32(out, 2);
        u32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + body.size()));
        u32(out, static_cast<std::uint32_t>(json.size()));
        out.write("JSON", 4);
        out.write(json.data(), static_cast<std::streamsize>(json.size()));
        u32(out, static_cast<std::uint32_t>(body.size()));
        out.write("BIN\0", 4);
        out.write(reinterpret_cast<const char*>(body.data()),
                  static_cast<std::streamsize>(body.size()));
    }
};

// A strip 1 wide and 2 tall standing on the origin and facing +Z, in glTF's
// own (right-handed) space, red at the feet and blue at the top:
//   nodes: 0 "Character" (children 1, 2), 1 "Root" joint at the origin
//   (child 3), 2 "Body" with the skinned mesh, 3 "Tip" joint at (0, 1, 0).
//   Vertices 2k, 2k+1 sit at height k (x = -0.5, +0.5); row 0 follows Root,
//   row 1 both joints half and half, row 2 Tip.
//   Blend shape 0, "Wide", moves every vertex 0.5 further out along x.
//   Clip "Bend" (1 s): Tip turns to 90 degrees about +Z (linear), and the
//   "Wide" weight steps from 0 to 1 at 0.5 s.
inline GlbFile SkinnedStrip() {
    GlbFile f;
    const std::vector<float> positions = {-0.5f, 0, 0, 0.5f,  0, 0, -0.5f, 1, 0,
                                          0.5f,  1, 0, -0.5f, 2, 0, 0.5f,  2, 0};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> colors = {1,    0, 0,    1, 1, 0, 0, 1, 0.5f, 0, 0.5f, 1,
                                       0.5f, 0, 0.5f, 1, 0, 0, 1, 1, 0,    0, 1,    1};
    const std::vector<std::uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
                                              0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<float> weights = {1,    0,    0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0,
                                        0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1,    0,    0, 0};
    const std::vector<std::uint16_t> indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    const std::vector<float> wide = {-0.5f, 0, 0, 0.5f,  0, 0, -0.5f, 0, 0,
                                     0.5f,  0, 0, -0.5f, 0, 0, 0.5f,  0, 0};
    // Column-major inverse bind matrices: Root at the origin, Tip at y = 1.
    const std::vector<float> inverseBinds = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const float s = std::sqrt(0.5f);
    const std::vector<float> times = {0.0f, 1.0f};
    const std::vector<float> turn = {0, 0, 0, 1, 0, 0, s, s};
    const std::vector<float> stepTimes = {0.0f, 0.5f};
    const std::vector<float> stepWeights = {0.0f, 1.0f};

    const int position = f.AddFloats(positions, "VEC3", 3);
    f.doc["accessors"][position]["min"] = {-0.5, 0, 0};
    f.doc["accessors"][position]["max"] = {0.5, 2, 0};
    const int normal = f.AddFloats(normals, "VEC3", 3);
    const int color = f.AddFloats(colors, "VEC4", 4);
    const int joint = f.Add(joints.data(), joints.size(), 5121, "VEC4", 6);
    const int weight = f.AddFloats(weights, "VEC4", 4);
    const int index = f.Add(indices.data(), indices.size() * 2, 5123, "SCALAR", indices.size());
    const int morph = f.AddFloats(wide, "VEC3", 3);
    const int ibm = f.AddFloats(inverseBinds, "MAT4", 16);
    const int time = f.AddFloats(times, "SCALAR", 1);
    const int rotation = f.AddFloats(turn, "VEC4", 4);
    const int stepTime = f.AddFloats(stepTimes, "SCALAR", 1);
    const int stepWeight = f.AddFloats(stepWeights, "SCALAR", 1);

    using nlohmann::json;
    f.doc["scene"] = 0;
    f.doc["scenes"] = json::array({{{"nodes", {0}}}});
    f.doc["nodes"] = json::array({
        {{"name", "Character"}, {"children", {1, 2}}},
        {{"name", "Root"}, {"children", {3}}},
        {{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
        {{"name", "Tip"}, {"translation", {0, 1, 0}}},
    });
    f.doc["materials"] =
        json::array({{{"name", "Skin"},
                      {"pbrMetallicRoughness",
                       {{"baseColorFactor", {1.0, 0.5, 0.25, 1.0}}, {"roughnessFactor", 0.75}}}}});
    f.doc["meshes"] = json::array({{{"name", "BodyMesh"},
                                    {"extras", {{"targetNames", {"Wide"}}}},
                                    {"primitives",
                                     {{{"attributes",
                                        {{"POSITION", position},
                                         {"NORMAL", normal},
                                         {"COLOR_0", color},
                                         {"JOINTS_0", joint},
                                         {"WEIGHTS_0", weight}}},
                                       {"indices", index},
                                       {"material", 0},
                                       {"targets", {{{"POSITION", morph}}}}}}}}});
    f.doc["skins"] =
        json::array({{{"name", "Rig"}, {"joints", {1, 3}}, {"inverseBindMatrices", ibm}}});
    f.doc["animations"] =
        json::array({{{"name", "Bend"},
                      {"samplers",
                       {{{"input", time}, {"output", rotation}},
                        {{"input", stepTime}, {"output", stepWeight}, {"interpolation", "STEP"}}}},
                      {"channels",
                       {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
                        {{"sampler", 1}, {"target", {{"node", 2}, {"path", "weights"}}}}}}}});
    return f;
}

// The strip with a coarser level: node 4 "Body_LOD1", outside the scene's
// tree, holds mesh 1 (the strip's lower half: two of its four triangles, on
// the same skin with the same blend shape), which the "Body" node lists as
// its MSFT_lod level, drawn down to no coverage at all below 0.25.
inline GlbFile SkinnedStripWithLevel() {
    GlbFile f = SkinnedStrip();
    const std::vector<std::uint16_t> half = {0, 1, 3, 0, 3, 2};
    nlohmann::json level = f.doc["meshes"][0];
    level["name"] = "BodyMesh_LOD1";
    level["primitives"][0]["indices"] = f.Add(half.data(), half.size() * 2, 5123, "SCALAR", 6);
    f.doc["meshes"].push_back(level);
    f.doc["nodes"].push_back({{"name", "Body_LOD1"}, {"mesh", 1}, {"skin", 0}});
    f.doc["nodes"][2]["extensions"]["MSFT_lod"]["ids"] = {4};
    f.doc["nodes"][2]["extras"]["MSFT_screencoverage"] = {0.25, 0.0};
    f.doc["extensionsUsed"] = {"MSFT_lod"};
    return f;
}
