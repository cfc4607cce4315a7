#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// What the build list holds for one index: a name and the code that fills a
// fresh scene with its objects.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
};

class Scene {
public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    std::string name_;
    bool loaded_ = false;
};

// Handle of an asynchronous scene load or unload; isDone turns true on a
// later frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    bool done_ = false;
};

enum class LoadSceneMode { Single, Additive };

}  // namespace engine
