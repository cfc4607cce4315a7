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

struct SceneState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> dontDestroyScene;
    std::vector<SceneDefinition> buildList;
    Scene* activeScene = nullptr;
    Scene* buildingScene = nullptr;
    std::vector<PendingSceneOp> pending;
};

SceneState& S() {
    static SceneState state;
    return state;
}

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
    {
        ComponentBatch batch;
        if (auto& build = s.buildList[static_cast<std::size_t>(buildIndex)].build) build(*raw);
        s.buildingScene = previousBuilding;
    }
    raw->loaded_ = true;
    return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({true, buildIndex, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({false, buildIndex, LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::RunPendingOperations() {
    SceneState& s = S();
    std::vector<PendingSceneOp> ops;
    ops.swap(s.pending);
    for (PendingSceneOp& op : ops) {
        if (op.load) {
            if (op.mode == LoadSceneMode::Single) {
                for (auto& scene : s.scenes)
                    for (GameObject* root : World::RootsOf(scene.get())) World::Destroy(root);
            }
            LoadScene(op.buildIndex);
        } else if (Scene* scene = FindLoaded(op.buildIndex)) {
            for (GameObject* root : World::RootsOf(scene)) World::Destroy(root);
            World::FinishDestroys();  // the scene's objects go before the scene
            if (s.activeScene == scene) s.activeScene = nullptr;
            std::erase_if(s.scenes, [scene](const auto& p) { return p.get() == scene; });
            if (!s.activeScene && !s.scenes.empty()) s.activeScene = s.scenes.front().get();
        } else {
            Log::Error("Cannot unload scene " + std::to_string(op.buildIndex) + ": not loaded.");
        }
        op.operation->done_ = true;
    }
}

Scene* SceneManager::GetActiveScene() {
    return S().activeScene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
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
        s.dontDestroyScene = std::make_unique<Scene>();
        s.dontDestroyScene->name_ = "DontDestroyOnLoad";
        s.dontDestroyScene->loaded_ = true;
    }
    return s.dontDestroyScene.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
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
}

}  // namespace engine
