/*
 * Rebuilds a piece of clothing under an avatar so that it moves with the avatar's skeleton. Stitch
 * catalogues the avatar's transforms by name, creates an empty object with the clothing's name and
 * local placement, and gives it one new renderer for each skinned mesh of the source. Each
 * renderer's bone list is then translated through the catalogue. The source is only read, so the
 * caller still owns it and may destroy it afterwards.
 */
#include "game/character/Stitcher.h"

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"

Stitcher::TransformCatalog::TransformCatalog(engine::Transform* root) {
    Catalog(root);
}

void Stitcher::TransformCatalog::Catalog(engine::Transform* t) {
    const std::string& name = t->gameObject()->name();
    // A map's emplace keeps an existing entry, so the old one must go first for the last visited
    // transform to win.
    erase(name);
    emplace(name, t);
    for (engine::Transform* child : t->children()) Catalog(child);
}

engine::GameObject* Stitcher::Stitch(engine::GameObject* sourceClothing,
                                     engine::GameObject* targetAvatar) {
    // Before the new object exists, so its own transforms never count.
    const TransformCatalog catalog(targetAvatar->transform());
    // The clothing's skinned meshes.
    const auto renderers = sourceClothing->GetComponentsInChildren<engine::SkinnedMeshRenderer>();
    // A bare copy of the clothing under the avatar.
    engine::GameObject* clothing = AddChild(sourceClothing, targetAvatar->transform());
    // Each mesh rebound to the avatar's bones of the same names.
    for (const engine::SkinnedMeshRenderer* source : renderers) {
        engine::SkinnedMeshRenderer* copy = AddSkinnedMeshRenderer(source, clothing);
        // A skinned mesh refers to its bones by position in this list, so the order must stay that
        // of the source.
        copy->bones = TranslateTransforms(source->bones, catalog);
    }
    // The new clothing.
    return clothing;
}

engine::GameObject* Stitcher::AddChild(engine::GameObject* source, engine::Transform* parent) {
    engine::GameObject* child = engine::GameObject::Create(source->name(), parent);
    child->transform()->localPosition = source->transform()->localPosition;
    child->transform()->localRotation = source->transform()->localRotation;
    child->transform()->localScale = source->transform()->localScale;
    return child;
}

engine::SkinnedMeshRenderer* Stitcher::AddSkinnedMeshRenderer(
    const engine::SkinnedMeshRenderer* source, engine::GameObject* parent) {
    auto* renderer = parent->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->sharedMesh = source->sharedMesh;
    renderer->materials = source->materials;
    return renderer;
}

std::vector<engine::Transform*> Stitcher::TranslateTransforms(
    const std::vector<engine::Transform*>& sources, const TransformCatalog& transformCatalog) {
    // Slots start as null and are never skipped: sources Hip, null, Tail on an avatar without Tail
    // give its Hip, null, null.
    std::vector<engine::Transform*> bones(sources.size(), nullptr);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i])
            bones[i] =
                DictionaryExtensions::Find(transformCatalog, sources[i]->gameObject()->name());
    return bones;
}
