#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;

// The build list and the loaded scenes. Index 0 of the build list is the
// main scene. Objects created while a scene is being built belong to it;
// otherwise to the active scene. Asynchronous loads and unloads run at the
// start of a later frame (frame step 1, see World::Step).
class SceneManager {
public:
    static void SetBuildList(std::vector<SceneDefinition> scenes);
    // Loads a scene at once (the main scene at boot).
    static Scene* LoadScene(int buildIndex);
    // The scene is built and woken at the start of a later frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    // Called by a scene's builder: `part` builds more of the scene at the
    // start of a later frame, one part a frame in the order given, so a big
    // scene never stalls a frame (the first frame shows what the builder
    // made at once, e.g. a loading screen). The objects of the later parts
    // wake together after the last part, as if built at once, and only
    // then is the scene loaded (and its asynchronous load done).
    static void BuildLater(std::function<void()> part);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static std::vector<Scene*> LoadedScenes();
    // Moves a root object (and its children) into the scene that no load or
    // unload ever touches.
    static void DontDestroyOnLoad(GameObject* object);
    static Scene* DontDestroyOnLoadScene();

private:
    friend class World;
    friend class GameObject;

    // The scene a new object belongs to.
    static Scene* SceneForNewObjects();
    // Frame step 1: the loads and unloads asked for since the last frame.
    static void RunPendingOperations();
    static void BuildNextParts();
    // Part of World::Reset: no scenes, no build list.
    static void Reset();
};

inline void DontDestroyOnLoad(GameObject* object) {
    SceneManager::DontDestroyOnLoad(object);
}

}  // namespace engine
