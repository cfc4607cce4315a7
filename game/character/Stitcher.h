#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

// Binds a costume made for the same skeleton onto an avatar: a copy of the
// costume's skinned mesh goes under the avatar's root and is re-bound to the
// avatar's own bones, matched by name.
class Stitcher {
public:
    // Name to transform over a hierarchy, depth first, parent before
    // children; where names repeat, the one visited last wins.
    class TransformCatalog : public std::map<std::string, engine::Transform*> {
    public:
        explicit TransformCatalog(engine::Transform* root);

    private:
        void Catalog(engine::Transform* t);
    };

    engine::GameObject* Stitch(engine::GameObject* sourceClothing,
                               engine::GameObject* targetAvatar);

    static engine::GameObject* AddChild(engine::GameObject* source, engine::Transform* parent);
    static engine::SkinnedMeshRenderer* AddSkinnedMeshRenderer(
        const engine::SkinnedMeshRenderer* source, engine::GameObject* parent);
    // Same order and length as the sources; a bone the avatar lacks is none.
    static std::vector<engine::Transform*> TranslateTransforms(
        const std::vector<engine::Transform*>& sources, const TransformCatalog& transformCatalog);
};

struct DictionaryExtensions {
    // The value under the key, or none when the key is absent.
    template <class Map>
    static typename Map::mapped_type Find(const Map& source, const typename Map::key_type& key) {
        auto it = source.find(key);
        return it == source.end() ? typename Map::mapped_type{} : it->second;
    }
};
