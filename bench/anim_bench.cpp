/*
 * Measures character animation in stages: advancing an animator, collecting a skinned draw,
 * deforming vertices on the CPU, drawing whole frames and loading character files. Tube builds a
 * synthetic skinned mesh and Character hangs it on a chain of bones, so the four benchmarks that
 * use them need no character file. The world is global state, so a benchmark that puts objects in
 * it resets it before building and again at its normal end. The frame benchmarks open an offscreen
 * window before they ask for the current renderer, and draw once before timing starts.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"
#include "game/core/GameFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBones = 24;   // about a humanoid's skeleton
constexpr int kRings = 120;  // 120 rings of 24 vertices: 2,880 vertices
constexpr int kSides = 24;
constexpr int kShapes = 6;  // the body's blend shapes

// A tube around a chain of bones standing on the origin, each vertex
// weighted to the two bones nearest it, with six radial blend shapes.
std::shared_ptr<engine::SkinnedMesh> Tube() {
    auto mesh = std::make_shared<engine::SkinnedMesh>();
    mesh->name = "tube";
    const float height = 2.0f;
    for (int r = 0; r < kRings; ++r) {
        const float y = height * static_cast<float>(r) / (kRings - 1);
        // Height measured in bone spacings: the whole part picks the lower bone, the fraction is
        // the upper bone's weight. Ring 60 gives 60 / 119 * 23 = 11.6, so bone 11 weighs 0.4 and
        // bone 12 weighs 0.6.
        const float along = y / height * (kBones - 1);
        // The top ring reaches 23, the last bone, which has none above it. The cap makes that bone
        // 22 with t = 1, so bone + 1 stays a valid index.
        const int bone = std::min(static_cast<int>(along), kBones - 2);
        const float t = along - static_cast<float>(bone);
        for (int s = 0; s < kSides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSides;
            const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
            mesh->positions.push_back(out * 0.2f + glm::vec3(0, y, 0));
            mesh->normals.push_back(out);
            mesh->boneIndices.emplace_back(bone, bone + 1, 0, 0);
            mesh->boneWeights.emplace_back(1.0f - t, t, 0.0f, 0.0f);
        }
    }
    for (int r = 0; r + 1 < kRings; ++r) {
        for (int s = 0; s < kSides; ++s) {
            const auto a = static_cast<std::uint32_t>(r * kSides + s);
            // The modulo joins the last side to the first: s = 23 leads back to vertex 0 of the
            // ring, so no seam vertices are needed.
            const auto b = static_cast<std::uint32_t>(r * kSides + (s + 1) % kSides);
            const auto c = a + kSides;
            const auto d = b + kSides;
            // Both triangles run counter-clockwise seen from outside, so the faces point the same
            // way as the normals.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    }
    for (int k = 0; k < kShapes; ++k) {
        engine::BlendShape shape;
        shape.name = "shape" + std::to_string(k);
        for (std::size_t v = 0; v < mesh->normals.size(); ++v) {
            // Each shape lists all 2,880 vertices. Shape k pushes them outwards by 0.05 * (k + 1):
            // 0.05 for the first, 0.3 for the last.
            shape.vertices.push_back(static_cast<std::uint32_t>(v));
            shape.deltaPositions.push_back(mesh->normals[v] * 0.05f * (k + 1.0f));
        }
        mesh->blendShapes.push_back(std::move(shape));
    }
    for (int b = 0; b < kBones; ++b) {
        // The inverse of the bone's rest pose, upright and unrotated at height y: moving down by y
        // takes a vertex into the bone's own space. The heights must match the spacing in
        // Character, or the tube would be distorted even with straight bones.
        const float y = 2.0f * static_cast<float>(b) / (kBones - 1);
        mesh->bindposes.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(0, -y, 0)));
    }
    mesh->MarkChanged();
    return mesh;
}

// A character: a bone chain under a root with the tube's renderer beside it.
engine::SkinnedMeshRenderer* Character(const std::shared_ptr<engine::SkinnedMesh>& mesh,
                                       glm::vec3 at) {
    engine::GameObject* root = engine::GameObject::Create("Character");
    root->transform()->localPosition = at;
    engine::Transform* parent = root->transform();
    std::vector<engine::Transform*> bones;
    // Bones are gathered from the foot up because their place in the list must agree with the
    // mesh's bone indices and bind poses.
    for (int b = 0; b < kBones; ++b) {
        engine::GameObject* bone = engine::GameObject::Create("Bone" + std::to_string(b), parent);
        // Offsets are relative to the parent: the first bone sits on the root, each later one 2 /
        // 23, about 0.087, beyond the one before.
        bone->transform()->localPosition = {0.0f, b == 0 ? 0.0f : 2.0f / (kBones - 1), 0.0f};
        // The turns add up along the chain, to 24 * 0.03 = 0.72 radians at the last bone, so the
        // tube really bends away from its rest pose.
        bone->transform()->localRotation = glm::angleAxis(0.03f, glm::vec3(0, 0, 1));
        bones.push_back(bone->transform());
        parent = bone->transform();
    }
    auto* renderer = engine::GameObject::Create("Body", root->transform())
                         ->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->sharedMesh = mesh;
    renderer->bones = bones;
    renderer->rootBone = bones.front();
    // Weights run 0, 20, 40 and so on up to 100, so shape 0 stays at zero and the other five are
    // active.
    for (int k = 0; k < kShapes; ++k) renderer->SetBlendShapeWeight(k, 20.0f * k);
    return renderer;
}

// CPU side of one character's draw: the bone palette from the skeleton's
// world matrices, the blend weights and the deformed bounds.
void BM_SkinnedCollect(benchmark::State& state) {
    engine::World::Reset();
    engine::SkinnedMeshRenderer* renderer = Character(Tube(), glm::vec3(0.0f));
    std::vector<engine::DrawItem> draws;
    for (auto _ : state) {
        draws.clear();
        renderer->CollectDraws(draws);
        benchmark::DoNotOptimize(draws.data());
    }
    engine::World::Reset();
}
BENCHMARK(BM_SkinnedCollect)->Unit(benchmark::kMicrosecond);

// The same deformation done vertex by vertex on the CPU, for comparison
// with the GPU path the renderer uses.
void BM_SkinnedCpuReference(benchmark::State& state) {
    engine::World::Reset();
    engine::SkinnedMeshRenderer* renderer = Character(Tube(), glm::vec3(0.0f));
    // Taken once, outside the loop, so only the vertex work is timed. It holds for every pass
    // because the loop moves no bone and changes no weight.
    const engine::SkinPose& pose = renderer->UpdatePose();
    const engine::SkinnedMesh& mesh = *renderer->sharedMesh;
    std::vector<glm::vec3> out(mesh.positions.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = mesh.EvaluateVertex(i, pose.skinMatrices, pose.blendWeights);
        benchmark::DoNotOptimize(out.data());
    }
    engine::World::Reset();
}
BENCHMARK(BM_SkinnedCpuReference)->Unit(benchmark::kMicrosecond);

// An Animator sampling a looping clip that turns every bone.
void BM_AnimatorAdvance(benchmark::State& state) {
    engine::World::Reset();
    engine::SkinnedMeshRenderer* renderer = Character(Tube(), glm::vec3(0.0f));
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Sway";
    clip->length = 1.0f;
    for (int b = 0; b < kBones; ++b) {
        engine::AnimationChannel channel;
        channel.target = "Bone" + std::to_string(b);
        channel.path = engine::AnimationPath::Rotation;
        channel.width = 4;
        for (int k = 0; k <= 10; ++k) {
            const glm::quat q = glm::angleAxis(0.1f * std::sin(k * 0.6f), glm::vec3(0, 0, 1));
            channel.times.push_back(k * 0.1f);
            // Four floats a key, to match the channel's width, in x, y, z, w order; glm's own
            // quaternion constructor takes w first by default.
            channel.values.insert(channel.values.end(), {q.x, q.y, q.z, q.w});
        }
        clip->channels.push_back(std::move(channel));
    }
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    layer.states.push_back({"Sway", clip, true, 1.0f, {{0.5f, "IncomeMoney"}}});
    controller->layers.push_back(std::move(layer));
    // The animator goes on the character's root, the parent of the Body object, because the bones
    // hang under the root and not under the renderer.
    auto* animator =
        renderer->transform()->parent()->gameObject()->AddComponent<engine::Animator>();
    animator->controller = controller;
    // Sixty steps of 1/60 cover the clip's length of 1.0 once, so a long run passes over all the
    // keys and the loop point.
    for (auto _ : state) animator->Advance(1.0f / 60.0f);
    engine::World::Reset();
}
BENCHMARK(BM_AnimatorAdvance)->Unit(benchmark::kMicrosecond);

// Whole frames of range(0) characters with the shadow map, on the offscreen
// window at 540x960, timed to completion; range(1) 1 draws them skinned
// with their blend shapes, 0 the same mesh unskinned, for the difference.
void BM_SkinnedFrameGpu(benchmark::State& state) {
    engine::World::Reset();
    engine::WindowOptions options;
    options.headless = true;
    if (!engine::Window::Open(options)) {
        state.SkipWithError("no offscreen OpenGL");
        return;
    }
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 1.5f, -6.0f};
    cameraObject->transform()->LookAt({0.0f, 1.0f, 0.0f});
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    const auto mesh = Tube();
    for (int i = 0; i < state.range(0); ++i) {
        // Rows of four, one unit apart: i = 5 stands at x = -0.5, z = 1. A single character stands
        // at x = -1.5, left or right of the centre line but not on it.
        const glm::vec3 at(static_cast<float>(i % 4) - 1.5f, 0.0f, static_cast<float>(i / 4));
        if (state.range(1)) {
            Character(mesh, at);
        } else {
            engine::GameObject* prop = engine::GameObject::Create("Prop");
            prop->transform()->localPosition = at;
            prop->AddComponent<engine::MeshRenderer>(mesh, nullptr);
        }
    }
    engine::Renderer& renderer = engine::Renderer::Current();
    engine::Frame3D frame;
    auto drawFrame = [&] {
        frame.Collect(renderer.DrawableSize());
        renderer.BeginFrame(glm::vec4(0.0f));
        renderer.Draw3D(frame);
        renderer.EndFrame();
        // Waits until the GPU is done; without it the time could cover little more than handing
        // over the commands.
        engine::glFinish();
    };
    drawFrame();  // builds the skinned shaders and uploads the mesh
    for (auto _ : state) drawFrame();
    engine::Window::Close();
    engine::World::Reset();
}
BENCHMARK(BM_SkinnedFrameGpu)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Unit(benchmark::kMillisecond);

// One frame of the generated character, shaped by three blend shapes, with
// the shadow map on the offscreen window; range(0) 0 leaves it out, for the
// frame's fixed cost.
void BM_GeneratedCharacterFrameGpu(benchmark::State& state) {
    engine::World::Reset();
    const fs::path file = GameFolders::ShippedAssetDir() / "characters" / "character.glb";
    if (!fs::exists(file)) {
        state.SkipWithError("no generated character in the asset folder");
        return;
    }
    engine::WindowOptions options;
    options.headless = true;
    if (!engine::Window::Open(options)) {
        state.SkipWithError("no offscreen OpenGL");
        return;
    }
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 1.0f, 3.0f};
    cameraObject->transform()->LookAt({0.0f, 0.9f, 0.0f});
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    engine::GameObject::Create("Floor")->AddComponent<engine::MeshRenderer>(
        engine::Mesh::Plane({6.0f, 6.0f}), nullptr);
    if (state.range(0)) {
        const auto asset = engine::GltfAsset::Load(file);
        if (!asset) {
            state.SkipWithError("the generated character does not load");
            engine::Window::Close();
            return;
        }
        engine::GameObject* character = engine::Instantiate(asset->Template());
        // Shapes 3 to 5 are set where the mesh has them: one with four shapes gets only shape 3,
        // one with three or fewer gets none.
        for (auto* renderer : character->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            for (int shape = 3; shape < std::min(renderer->blendShapeCount(), 6); ++shape)
                renderer->SetBlendShapeWeight(shape, 60.0f);
    }
    engine::Renderer& renderer = engine::Renderer::Current();
    engine::Frame3D frame;
    auto drawFrame = [&] {
        frame.Collect(renderer.DrawableSize());
        renderer.BeginFrame(glm::vec4(0.0f));
        renderer.Draw3D(frame);
        renderer.EndFrame();
        engine::glFinish();
    };
    drawFrame();
    for (auto _ : state) drawFrame();
    engine::Window::Close();
    engine::GltfAsset::ClearCache();
    engine::World::Reset();
}
BENCHMARK(BM_GeneratedCharacterFrameGpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading the generated character and its costumes (first load, cache
// cleared each time).
void BM_GltfLoadCharacters(benchmark::State& state) {
    const fs::path folder = GameFolders::ShippedAssetDir() / "characters";
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code, a missing folder gives an empty range instead of an exception, and the
    // check below then skips the benchmark with a message.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    if (files.empty()) {
        state.SkipWithError("no generated characters in the asset folder");
        return;
    }
    for (auto _ : state) {
        // Cleared in every pass, as otherwise later passes could be handed cached assets; the
        // clearing is part of the measured time.
        engine::GltfAsset::ClearCache();
        for (const fs::path& file : files) benchmark::DoNotOptimize(engine::GltfAsset::Load(file));
    }
    state.counters["files"] = static_cast<double>(files.size());
    engine::GltfAsset::ClearCache();
}
BENCHMARK(BM_GltfLoadCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
