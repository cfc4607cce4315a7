/*
 * Picks the gym model file, instantiates it and finds the marker nodes that place the trainee,
 * camera and sun. A marker the model lacks is logged, added to missing and replaced by a new
 * object under the set, so callers get four usable objects.
 */
#include "content/scenes/Gym.h"

#include "engine/anim/GltfAsset.h"
#include "engine/core/Log.h"
#include "game/core/GameFolders.h"

namespace gym {
namespace {

engine::GameObject* Place(Gym& gym, const std::filesystem::path& file, const std::string& name) {
    if (engine::Transform* t = gym.set->transform()->FindInHierarchy(name)) return t->gameObject();
    engine::Log::Error("gym: " + file.string() + " has no marker node " + name);
    gym.missing.push_back(name);
    return engine::GameObject::Create(name, gym.set->transform());
}

}  // namespace

std::filesystem::path GymFile() {
    // With both files present, gym.glb wins.
    for (const char* name : {"gym.glb", "gym.gltf"}) {
        const auto artists = GameFolders::ContentDir() / "scenes" / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(artists, error)) return artists;
    }
    return GameFolders::AssetDir() / "gym" / "gym.glb";
}

Gym LoadGym(const std::filesystem::path& file) {
    Gym gym;
    const auto asset = engine::GltfAsset::Load(file);
    // An unreadable file leaves a bare set, so all four names end up in missing.
    gym.set = asset ? engine::Instantiate(asset->Template()) : engine::GameObject::Create("Gym");
    gym.traineeSpot = Place(gym, file, "TraineeSpot");
    gym.cameraSpot = Place(gym, file, "CameraSpot");
    gym.cameraTarget = Place(gym, file, "CameraTarget");
    gym.sun = Place(gym, file, "SunDirection");
    return gym;
}

}  // namespace gym
