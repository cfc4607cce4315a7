/*
 * Loads, builds and unloads scenes, with all its state in one static SceneState. LoadScene runs a
 * scene's builder at once, while asynchronous requests wait in `pending` until
 * RunPendingOperations takes them in order. Parts that a builder hands to BuildLater wait in
 * `partlyBuilt`, where BuildNextParts runs one per call for the front scene. A scene counts as
 * loaded only when no part of it is left.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct PendingSceneOp {
    bool load;
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
};

// A scene whose builder left parts for later frames.
struct PartlyBuilt {
    Scene* scene;
    std::vector<std::function<void()>> parts;
    std::size_t next = 0;
    std::shared_ptr<AsyncOperation> operation;  // of an asynchronous load
};

struct SceneState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> dontDestroyScene;
    std::vector<SceneDefinition> buildList;
    Scene* activeScene = nullptr;
    // Set only while a builder or a part runs; new objects then go here instead of to the active
    // scene.
    Scene* buildingScene = nullptr;
    std::vector<PendingSceneOp> pending;
    std::vector<PartlyBuilt> partlyBuilt;
};

SceneState& S() {
    static SceneState state;
    return state;
}

// The first scene with this index wins. It may still be waiting for later parts, so a result does
// not imply isLoaded().
Scene* FindLoaded(int buildIndex) {
    for (auto& scene : S().scenes)
        if (scene->buildIndex() == buildIndex) return scene.get();
    return nullptr;
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return World::RootsOf(this);
}

void SceneManager::SetBuildList(std::vector<SceneDefinition> scenes) {
    S().buildList = std::move(scenes);
}

Scene* SceneManager::LoadScene(int buildIndex) {
    SceneState& s = S();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= s.buildList.size()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list.");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = buildIndex;
    scene->name_ = s.buildList[static_cast<std::size_t>(buildIndex)].name;
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    if (!s.activeScene) s.activeScene = raw;

    Scene* previousBuilding = s.buildingScene;
    s.buildingScene = raw;
    // Added before the builder runs, because BuildLater appends to the last entry.
    s.partlyBuilt.push_back({raw, {}, 0, nullptr});
    {
        ComponentBatch batch;
        if (auto& build = s.buildList[static_cast<std::size_t>(buildIndex)].build) build(*raw);
        // Restored inside the block, so it is already back when `batch` is destroyed.
        s.buildingScene = previousBuilding;
    }
    if (s.partlyBuilt.back().parts.empty()) {
        s.partlyBuilt.pop_back();
        raw->loaded_ = true;
    }
    return raw;
}

void SceneManager::BuildLater(std::function<void()> part) {
    SceneState& s = S();
    // A running part passes this test too if its scene is the last entry; what it adds then runs
    // after the parts already queued.
    if (!s.buildingScene || s.partlyBuilt.empty() ||
        s.partlyBuilt.back().scene != s.buildingScene) {
        Log::Error("BuildLater outside a scene's builder.");
        return;
    }
    s.partlyBuilt.back().parts.push_back(std::move(part));
}

// One more part of the scene being built in parts; scenes behind it wait
// their turn, so the held wakes are all this scene's.
void SceneManager::BuildNextParts() {
    SceneState& s = S();
    if (s.partlyBuilt.empty()) return;
    Scene* scene = s.partlyBuilt.front().scene;
    // Moved out: the part may load a scene of its own and grow the list.
    const std::function<void()> part =
        std::move(s.partlyBuilt.front().parts[s.partlyBuilt.front().next++]);
    Scene* previousBuilding = s.buildingScene;
    s.buildingScene = scene;
    // The hold surrounds the batch, so it is still on when the batch ends; the wakes wait for
    // WakeHeld after the last part.
    World::HoldWakes(true);
    {
        ComponentBatch batch;
        part();
    }
    World::HoldWakes(false);
    s.buildingScene = previousBuilding;
    if (s.partlyBuilt.empty()) return;  // the part unloaded its own scene
    PartlyBuilt& built = s.partlyBuilt.front();
    // With three parts, `next` is 1 and then 2 after the first two calls, which return here; at 3
    // the scene is finished.
    if (built.scene != scene || built.next < built.parts.size()) return;
    // Waking comes before the flags, so code run by it still sees isLoaded() and isDone() as
    // false.
    World::WakeHeld();
    scene->loaded_ = true;
    if (built.operation) built.operation->done_ = true;
    s.partlyBuilt.erase(s.partlyBuilt.begin());
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({true, buildIndex, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode is not read for an unload.
    S().pending.push_back({false, buildIndex, LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::RunPendingOperations() {
    SceneState& s = S();
    // Runs before the new requests, so a scene loaded below gets its first later part on the next
    // call at the earliest.
    BuildNextParts();
    std::vector<PendingSceneOp> ops;
    // Taken out first: a builder may ask for further loads, which then land in the emptied
    // `pending` for the next call instead of changing the list being walked.
    ops.swap(s.pending);
    for (PendingSceneOp& op : ops) {
        if (op.load) {
            if (op.mode == LoadSceneMode::Single) {
                // The DontDestroyOnLoad scene is not in `scenes`, so its objects are spared.
                for (auto& scene : s.scenes)
                    for (GameObject* root : World::RootsOf(scene.get())) World::Destroy(root);
            }
            Scene* scene = LoadScene(op.buildIndex);
            if (scene && !scene->isLoaded()) {
                s.partlyBuilt.back().operation = op.operation;  // done after its last part
                continue;
            }
        } else if (Scene* scene = FindLoaded(op.buildIndex)) {
            for (GameObject* root : World::RootsOf(scene)) World::Destroy(root);
            World::FinishDestroys();  // the scene's objects go before the scene
            // These entries and activeScene hold plain pointers to the scene, so both are dealt
            // with before it is freed.
            std::erase_if(s.partlyBuilt,
                          [scene](const PartlyBuilt& p) { return p.scene == scene; });
            if (s.activeScene == scene) s.activeScene = nullptr;
            std::erase_if(s.scenes, [scene](const auto& p) { return p.get() == scene; });
            if (!s.activeScene && !s.scenes.empty()) s.activeScene = s.scenes.front().get();
        } else {
            Log::Error("Cannot unload scene " + std::to_string(op.buildIndex) + ": not loaded.");
        }
        // Also reached after a bad index, so a caller polling isDone() is not left waiting for a
        // scene that cannot come.
        op.operation->done_ = true;
    }
}

Scene* SceneManager::GetActiveScene() {
    return S().activeScene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Refuses a scene that still has parts to build, although LoadScene may itself make such a
    // scene active when there is none.
    if (!scene || !scene->isLoaded()) return false;
    S().activeScene = scene;
    return true;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    return FindLoaded(buildIndex);
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : S().scenes) out.push_back(scene.get());
    return out;
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    SceneState& s = S();
    if (!s.dontDestroyScene) {
        // Made on first use and kept out of `scenes`, so lookups by index and unloads do not find
        // it; its build index stays -1.
        s.dontDestroyScene = std::make_unique<Scene>();
        s.dontDestroyScene->name_ = "DontDestroyOnLoad";
        s.dontDestroyScene->loaded_ = true;
    }
    return s.dontDestroyScene.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole hierarchy moves, even when `object` is deep inside it.
    Transform* root = object->transform();
    while (root->parent()) root = root->parent();
    World::MoveToScene(root->gameObject(), DontDestroyOnLoadScene());
}

Scene* SceneManager::SceneForNewObjects() {
    return S().buildingScene ? S().buildingScene : S().activeScene;
}

void SceneManager::Reset() {
    SceneState& s = S();
    s.scenes.clear();
    s.dontDestroyScene.reset();
    s.buildList.clear();
    s.activeScene = nullptr;
    s.buildingScene = nullptr;
    s.pending.clear();
    s.partlyBuilt.clear();
}

}  // namespace engine
