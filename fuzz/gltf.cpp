// The glTF import (.glb or .gltf text): any file loads or fails with an
// error line, and a loaded asset instantiates and poses.
#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path file = scratch.Fresh() / "model.glb";
    ScratchDir::Write(file, AsText(data, size));
    engine::GltfAsset::ClearCache();
    engine::World::Reset();
    if (const auto asset = engine::GltfAsset::Load(file)) {
        engine::GameObject* root = engine::Instantiate(asset->Template());
        FUZZ_CHECK(root);
        for (engine::SkinnedMeshRenderer* renderer :
             root->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            renderer->UpdatePose();
        for (const auto& clip : asset->clips()) FUZZ_CHECK(clip && clip->length >= 0.0f);
    }
    engine::World::Reset();
    engine::GltfAsset::ClearCache();
    return 0;
}
