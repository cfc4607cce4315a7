#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The phases of one frame that engine systems fill, in the order they run
// (World::Step shows them between the lifecycle steps, with who fills each).
enum class FramePhase {
    Input,      // 1. platform events, scripted input
    Pointer,    //    interface pointer events, once the frame's input is fixed
    Physics,    // 2. fixed physics steps with contact callbacks
    Animation,  // 7. animators advance, animation events fire
    Tweens,     // 8. tweens
    Particles,  // 10. particle systems
    Render,     // 12. drawing
};

// A system's step in one phase of every frame, for as long as this object
// lives: the one way a system joins the frame. A system that always runs
// keeps one at namespace scope in its .cpp; one that runs only while it is
// installed keeps one (in a std::optional) in its state and resets it to
// leave. Within a phase, steps run in the order they joined; a step that
// joins during a phase first runs in the next frame, one that leaves during
// a phase no longer runs in it (a step never ends its own FrameSystem).
// World::Reset leaves the systems in place: they belong to the engine, not
// to the world.
class FrameSystem {
public:
    FrameSystem(FramePhase phase, std::function<void()> step);
    ~FrameSystem();
    FrameSystem(const FrameSystem&) = delete;
    FrameSystem& operator=(const FrameSystem&) = delete;

private:
    friend class World;
    FramePhase phase_;
    std::function<void()> step_;
};

// Owns every scene object and the frame (the loaded scenes are
// SceneManager's). World.cpp is the one place that calls the lifecycle
// hooks; its header comment gives the order.
class World {
public:
    // Drops everything the world holds: objects (without calling their
    // hooks), scenes, build list, routines, timers and time. Tests start
    // from here.
    static void Reset();
    // Counts Reset calls, so engine systems that keep their own state
    // (tweens, the physics world) notice a fresh world and drop what
    // belonged to the old one.
    static std::uint64_t generation();

    // Runs one frame of `unscaledDt` seconds.
    static void Step(float unscaledDt);

    // ---- objects --------------------------------------------------------
    // Deferred to the end of the frame; children go with their parent.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    // Components created between Begin and End (nested) wake together, in
    // executionOrder, when the outermost End runs.
    static void BeginBatch();
    static void EndBatch();

    // Tells every live component of `receiver` that a contact began (the
    // physics step reports its contacts here).
    static void SendCollisionEnter(GameObject* receiver, const Collision& collision);

    // Objects whose path is `path` or ends with "/" + `path`, inactive ones
    // included.
    static std::vector<GameObject*> FindByPath(std::string_view path);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Scene;

    static void OnComponentAttached(Component* component);
    static void OnActiveChanged(GameObject* object);
    static void OnEnabledChanged(Component* component);
    static void OnParentChanged(GameObject* object);
    static void MoveToScene(GameObject* object, Scene* scene);
    static void RunPhase(FramePhase phase);
    static std::vector<GameObject*> RootsOf(const Scene* scene);
    // Runs the deferred destroys now (an unload frees its scene's objects).
    static void FinishDestroys();
    // A scene built over several frames keeps the components of its later
    // parts asleep until the last part is built, then wakes them in one
    // batch, as if the scene had been built at once. While held, an
    // outermost batch end hands its components over instead of waking them.
    static void HoldWakes(bool hold);
    static void WakeHeld();
};

// RAII batch, so a builder that returns early still wakes its objects.
class ComponentBatch {
public:
    ComponentBatch() { World::BeginBatch(); }
    ~ComponentBatch() { World::EndBatch(); }
    ComponentBatch(const ComponentBatch&) = delete;
    ComponentBatch& operator=(const ComponentBatch&) = delete;
};

// An object template: a named recipe that builds a fresh object tree.
// Instances of one template share its identity (the pool keys on it).
struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// Makes an instance of a template, optionally under a parent. Its components
// wake (Awake, OnEnable) before Instantiate returns, if it is active.
GameObject* Instantiate(const TemplateRef& objectTemplate, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& objectTemplate, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

inline void Destroy(GameObject* object) {
    World::Destroy(object);
}
inline void Destroy(Component* component) {
    World::Destroy(component);
}

}  // namespace engine
