#include "content/scenes/Characters.h"

#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "game/core/GameFolders.h"
#include "game/training/ContentLoader.h"
#include "game/training/DataGame.h"

namespace characters {
namespace {

std::filesystem::path AssetDir() {
    return GameFolders::AssetDir() / "characters";
}

// An artist's model under content/characters (of the content in use, else of
// the shipped content) replaces the generated one of the same name.
std::filesystem::path ModelFile(const std::string& file) {
    for (const auto& content : {GameFolders::ContentDir(), GameFolders::ShippedContentDir()}) {
        const auto artists = content / "characters" / file;
        std::error_code error;
        if (std::filesystem::is_regular_file(artists, error)) return artists;
    }
    return AssetDir() / file;
}

engine::TemplateRef TemplateOf(const std::string& file) {
    const auto asset = engine::GltfAsset::Load(ModelFile(file));
    return asset ? asset->Template() : nullptr;
}

// A model read when its first instance is made, not before: the models
// nobody shows then cost no memory. A missing file still leaves no template
// at once, with its error line.
engine::TemplateRef TemplateOnFirstUse(const std::string& file) {
    const std::filesystem::path path = ModelFile(file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return TemplateOf(file);
    return std::make_shared<const engine::ObjectTemplate>(
        engine::ObjectTemplate{path.stem().string(), [path](engine::GameObject& root) {
                                   if (const auto asset = engine::GltfAsset::Load(path))
                                       asset->Template()->build(root);
                               }});
}

}  // namespace

engine::GameObject* Instantiate(const std::string& name) {
    const engine::TemplateRef model = TemplateOf("character.glb");
    if (!model) return nullptr;
    engine::GameObject* character = engine::Instantiate(model);
    character->SetName(name);
    return character;
}

// The controllers belong with the clips of the shipped models, so a
// `--content` folder of balance variants needs no copy of them.
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name) {
    return engine::AnimatorController::Load(
        GameFolders::ShippedContentDir() / "characters" / (name + ".controller.json"),
        ModelFile("character.glb").parent_path());
}

engine::SkinnedMeshRenderer* BodyOf(engine::GameObject* character) {
    for (auto* mesh : character->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        if (mesh->gameObject()->name() == "Body") return mesh;
    return nullptr;
}

// The trainee holds one dumbbell at a time and moves up the ten over a long
// game, so each is read when first held.
std::vector<engine::TemplateRef> Dumbbells() {
    std::vector<engine::TemplateRef> out;
    for (int i = 1; i <= kDumbbellModels; ++i)
        out.push_back(TemplateOnFirstUse("dumbbell_" + std::to_string(i) + ".glb"));
    return out;
}

std::vector<engine::MeshRef> KegMeshes() {
    std::vector<engine::MeshRef> out;
    for (int i = 0; i < 5; ++i) {
        engine::MeshRef mesh;
        if (const auto asset =
                engine::GltfAsset::Load(ModelFile("keg_" + std::to_string(i) + ".glb")))
            for (int node = 0; node < static_cast<int>(asset->nodes().size()) && !mesh; ++node)
                mesh = asset->NodeMesh(node);
        out.push_back(mesh);
    }
    return out;
}

// A player wears one hair and one pair of trousers of the whole catalogue, so
// each costume's model is read when it is first worn.
void LoadCostumes(DataCostume& costumes) {
    for (auto* list : {&costumes.listHair, &costumes.listTrouser})
        for (ItemCostume& item : *list) item.objPrefabs = TemplateOnFirstUse(item.id + ".glb");
}

}  // namespace characters
