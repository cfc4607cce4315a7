// The object lifecycle, in one place. Nothing else calls a component hook.
//
//   hook        when                                             order
//   ----------  -----------------------------------------------  -------------------------------
//   Awake       the component exists and its object is active    batch (scene load, Instantiate):
//               in hierarchy for the first time                   ascending executionOrder, then
//                                                                  creation order; otherwise at
//                                                                  once
//   OnEnable    right after Awake, and whenever the component    with Awake, per component; on
//               becomes enabled and active in hierarchy again     activation parent first
//   Start       before the component's first Update              frame step 3, ascending
//                                                                  executionOrder, creation order
//   Update      every frame while active and enabled             step 4, same order as Start
//   LateUpdate  every frame after routines/timers/anim/tweens    step 9, same order
//   OnDisable   the component stops being enabled and active     deactivation: parent first
//               in hierarchy, or before OnDestroy
//   OnDestroy   the object or component is destroyed (only if    step 11, children before parent
//               it ever woke)
//   OnCollision a contact of the object's body began             step 2, after the fixed step that
//   Enter                                                          found it, component order
//
// Frame: 1 input, main-thread queue, pending scene loads/unloads; 2 physics;
// 3 Start; 4 Update; 5 routines; 6 timers and delayed calls; 7 animation;
// 8 tweens; 9 LateUpdate; 10 particles; 11 deferred destroys; 12 render.
// Disabling a component stops its routines.
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct WorldState {
    std::vector<std::unique_ptr<GameObject>> objects;

    int batchDepth = 0;
    std::vector<Component*> pendingAwake;
    bool holdWakes = false;
    std::vector<Component*> heldAwake;  // in creation order
    std::vector<Component*> pendingStart;
    std::vector<Component*> running;  // started, sorted by (executionOrder, serial)
    bool runningDirty = false;
    bool runningHasHoles = false;  // entries of freed objects, set to nullptr
    // The running components that have per-frame work, in the same order;
    // made again from `running` when that changes or a component turns out
    // to have none.
    std::vector<Component*> updating;
    std::vector<Component*> lateUpdating;
    bool hookListsStale = true;

    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;

    std::uint64_t nextSerial = 1;
};

WorldState& S() {
    static WorldState state;
    return state;
}

// Copies of lists that hooks may change while they are walked, one per
// nesting level (a hook may start another walk), kept so that a walk
// allocates nothing once the lists have grown. A deque: growing it leaves
// the outer levels' lists where they are.
template <class T>
class ScratchCopy {
public:
    explicit ScratchCopy(const std::vector<T>& from) : list_(Take()) { list_ = from; }
    ~ScratchCopy() { --Depth(); }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    const std::vector<T>& list() const { return list_; }

private:
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    static std::vector<T>& Take() {
        static std::deque<std::vector<T>> levels;
        if (Depth() == levels.size()) levels.emplace_back();
        return levels[Depth()++];
    }
    std::vector<T>& list_;
};

}  // namespace

// ---- hooks -----------------------------------------------------------------

struct Lifecycle {
    static void Update() { RunEach(S().updating, &Component::Update, &Component::noUpdate_); }
    static void LateUpdate() {
        RunEach(S().lateUpdating, &Component::LateUpdate, &Component::noLateUpdate_);
    }
    static bool IsLive(const Component* c) {
        return c->enabled_ && !c->destroyQueued_ && c->gameObject_->activeInHierarchy_;
    }

    static void Enable(Component* c) {
        if (c->live_) return;
        c->live_ = true;
        c->OnEnable();
        if (!c->started_) S().pendingStart.push_back(c);
    }

    static void Disable(Component* c) {
        if (!c->live_) return;
        c->live_ = false;
        detail::Routines::StopAll(c);
        c->OnDisable();
    }

    static void Wake(Component* c) {
        if (c->awoken_ || !c->gameObject_->activeInHierarchy_) return;
        c->awoken_ = true;
        c->Awake();
        if (IsLive(c)) Enable(c);
    }

    // Brings every component of the subtree in line with its flags: wakes
    // the ones that never woke, enables or disables the rest. Parent first.
    static void Refresh(GameObject* object) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component* c = object->components_[i].get();
            if (!c->lifecycle_) continue;
            if (!c->awoken_) {
                if (S().batchDepth == 0) Wake(c);
                continue;
            }
            if (IsLive(c)) {
                Enable(c);
            } else {
                Disable(c);
            }
        }
        // A copy: a hook may add or move children meanwhile.
        const ScratchCopy<Transform*> children(object->transform_->children_);
        for (Transform* child : children.list()) Refresh(child->gameObject());
    }

    // Recomputes the cached flag for a subtree before any hook runs, so a
    // hook sees a consistent hierarchy.
    static void MarkActiveInHierarchy(GameObject* object, bool parentActive) {
        object->activeInHierarchy_ = parentActive && object->activeSelf_;
        for (Transform* child : object->transform_->children_)
            MarkActiveInHierarchy(child->gameObject(), object->activeInHierarchy_);
    }

    static void CollectSubtree(GameObject* object, std::vector<GameObject*>& out);
    static void FreeObjects(std::vector<GameObject*> doomed);
    static void ProcessDestroys();
    static void RunStarts();
    static void SetSceneRecursive(GameObject* object, Scene* scene);
    static void RunEach(std::vector<Component*>& list, void (Component::*hook)(),
                        bool Component::*noHook);
    static void MakeHookLists();
    static bool OrderLess(const Component* a, const Component* b) {
        if (a->executionOrder != b->executionOrder) return a->executionOrder < b->executionOrder;
        return a->serial_ < b->serial_;
    }

    static void DestroyComponent(Component* c) {
        if (c->lifecycle_) {
            Disable(c);
            if (c->awoken_) c->OnDestroy();
            detail::Routines::StopAll(c);
        }
        c->invokes_.clear();
        c->boundSubscriptions_.clear();
    }
};

void World::OnComponentAttached(Component* c) {
    c->serial_ = S().nextSerial++;
    if (!c->lifecycle_) return;
    if (S().batchDepth > 0) {
        S().pendingAwake.push_back(c);
    } else {
        Lifecycle::Wake(c);
    }
}

void World::OnActiveChanged(GameObject* object) {
    Transform* parent = object->transform_->parent_;
    Lifecycle::MarkActiveInHierarchy(object, !parent || parent->gameObject()->activeInHierarchy_);
    Lifecycle::Refresh(object);
}

void World::OnEnabledChanged(Component* c) {
    if (!c->awoken_) {
        if (S().batchDepth == 0) Lifecycle::Wake(c);
        return;
    }
    if (Lifecycle::IsLive(c)) {
        Lifecycle::Enable(c);
    } else {
        Lifecycle::Disable(c);
    }
}

void World::SendCollisionEnter(GameObject* receiver, const Collision& collision) {
    if (!receiver || receiver->destroyQueued_) return;
    // Components only join at the end of the list (and leave at the end of
    // the frame), so the ones a handler adds are the ones past `count`.
    const std::size_t count = receiver->components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = receiver->components_[i].get();
        if (c->lifecycle_ && c->live_) c->OnCollisionEnter(collision);
    }
}

void World::OnParentChanged(GameObject* object) {
    OnActiveChanged(object);
}

void World::MoveToScene(GameObject* object, Scene* scene) {
    Lifecycle::SetSceneRecursive(object, scene);
}

void World::BeginBatch() {
    ++S().batchDepth;
}

void World::EndBatch() {
    WorldState& s = S();
    if (--s.batchDepth > 0) return;
    if (s.holdWakes) {
        s.heldAwake.insert(s.heldAwake.end(), s.pendingAwake.begin(), s.pendingAwake.end());
        s.pendingAwake.clear();
        return;
    }
    std::vector<Component*> batch;
    batch.swap(s.pendingAwake);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        return a->executionOrder < b->executionOrder;
    });
    for (Component* c : batch)
        if (!c->destroyQueued_) Lifecycle::Wake(c);
}

void World::HoldWakes(bool hold) {
    S().holdWakes = hold;
}

void World::WakeHeld() {
    WorldState& s = S();
    BeginBatch();
    s.pendingAwake.insert(s.pendingAwake.begin(), s.heldAwake.begin(), s.heldAwake.end());
    s.heldAwake.clear();
    EndBatch();
}

// ---- frame -----------------------------------------------------------------

namespace {

constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::Render) + 1;

// The steps of each phase, in joining order. A step that leaves while its
// phase runs leaves a hole, closed when the phase ends, so the loop never
// copies the list. Never freed: systems held in other statics may leave
// during exit, after this would have been destroyed.
struct PhaseSteps {
    std::vector<FrameSystem*> steps;
    bool running = false;
    bool holes = false;
};

std::array<PhaseSteps, kPhaseCount>& Phases() {
    static auto* phases = new std::array<PhaseSteps, kPhaseCount>();
    return *phases;
}

PhaseSteps& PhaseOf(FramePhase phase) {
    return Phases()[static_cast<std::size_t>(phase)];
}

}  // namespace

FrameSystem::FrameSystem(FramePhase phase, std::function<void()> step)
    : phase_(phase), step_(std::move(step)) {
    PhaseOf(phase_).steps.push_back(this);
}

FrameSystem::~FrameSystem() {
    PhaseSteps& phase = PhaseOf(phase_);
    auto it = std::find(phase.steps.begin(), phase.steps.end(), this);
    if (it == phase.steps.end()) return;
    if (phase.running) {
        *it = nullptr;
        phase.holes = true;
    } else {
        phase.steps.erase(it);
    }
}

void World::RunPhase(FramePhase which) {
    PhaseSteps& phase = PhaseOf(which);
    phase.running = true;
    const std::size_t count = phase.steps.size();  // joiners wait for the next frame
    for (std::size_t i = 0; i < count; ++i)
        if (FrameSystem* system = phase.steps[i]) system->step_();
    phase.running = false;
    if (phase.holes) {
        std::erase(phase.steps, nullptr);
        phase.holes = false;
    }
}

void Lifecycle::RunStarts() {
    WorldState& s = S();
    while (!s.pendingStart.empty()) {
        std::vector<Component*> batch;
        batch.swap(s.pendingStart);
        std::stable_sort(batch.begin(), batch.end(), Lifecycle::OrderLess);
        for (Component* c : batch) {
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            s.running.push_back(c);
            s.runningDirty = true;
            c->Start();
        }
    }
    if (s.runningDirty) {
        std::stable_sort(s.running.begin(), s.running.end(), Lifecycle::OrderLess);
        s.runningDirty = false;
        s.hookListsStale = true;
    }
}

void Lifecycle::MakeHookLists() {
    WorldState& s = S();
    s.updating.clear();
    s.lateUpdating.clear();
    for (Component* c : s.running) {
        if (!c) continue;
        if (!c->noUpdate_) s.updating.push_back(c);
        if (!c->noLateUpdate_) s.lateUpdating.push_back(c);
    }
    s.hookListsStale = false;
}

void Lifecycle::RunEach(std::vector<Component*>& list, void (Component::*hook)(),
                        bool Component::*noHook) {
    WorldState& s = S();
    if (s.hookListsStale) MakeHookLists();
    // Components started during the hooks join the lists next frame, and
    // objects are only freed at the end of the frame; a world reset by a
    // hook empties the lists.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->live_) continue;
        (c->*hook)();
        if (c->*noHook) s.hookListsStale = true;
    }
}

void World::Step(float unscaledDt) {
    Time::frameCount += 1;
    Time::unscaledDeltaTime = unscaledDt;
    Time::deltaTime = unscaledDt * Time::timeScale;
    Time::unscaledTime += unscaledDt;
    Time::realtimeSinceStartup += unscaledDt;
    Time::time += Time::deltaTime;

    RunPhase(FramePhase::Input);    // 1. Window: platform events; Application: scripted input
    MainThreadQueue::Drain();       //    services hand over their notifications
    Input::BeginFrame();            //    the frame's pointer state is fixed
    RunPhase(FramePhase::Pointer);  //    EventSystem: layout, pointer events
    SceneManager::RunPendingOperations();  //    pending scene loads and unloads
    RunPhase(FramePhase::Physics);         // 2. engine/physics: fixed steps, contact callbacks
    Lifecycle::RunStarts();                // 3. Start of newly enabled components
    Lifecycle::Update();                   // 4. Update
    detail::Routines::ResumeDue();         // 5. routines
    detail::TimerQueue::RunDue();          // 6. timers and delayed calls
    RunPhase(FramePhase::Animation);       // 7. Animator: states, animation events
    RunPhase(FramePhase::Tweens);          // 8. Tweens
    Lifecycle::LateUpdate();               // 9. LateUpdate
    RunPhase(FramePhase::Particles);       // 10. ParticleSystem
    Lifecycle::ProcessDestroys();          // 11. deferred destroys
    RunPhase(FramePhase::Render);          // 12. RenderPipeline
}

// ---- destruction -----------------------------------------------------------

void World::Destroy(GameObject* object) {
    if (!object || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    S().destroyObjects.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead.");
        return;
    }
    component->destroyQueued_ = true;
    S().destroyComponents.push_back(component);
}

void Lifecycle::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    for (Transform* child : object->transform()->children())
        CollectSubtree(child->gameObject(), out);
    out.push_back(object);  // children before parent
}

void Lifecycle::FreeObjects(std::vector<GameObject*> doomed) {
    WorldState& s = S();
    // Hooks first, while the whole tree still stands.
    for (GameObject* o : doomed)
        for (auto& c : o->components()) Lifecycle::DestroyComponent(c.get());
    for (GameObject* o : doomed) {
        Transform* t = o->transform();
        if (Transform* parent = t->parent()) {
            auto& siblings = const_cast<std::vector<Transform*>&>(parent->children());
            std::erase(siblings, t);
        }
    }
    std::vector<const GameObject*> sorted(doomed.begin(), doomed.end());
    std::sort(sorted.begin(), sorted.end());
    auto isDoomed = [&](const GameObject* o) {
        return std::binary_search(sorted.begin(), sorted.end(), o);
    };
    for (Component*& c : s.running)
        if (c && isDoomed(c->gameObject())) {
            c = nullptr;
            s.runningHasHoles = true;
            s.hookListsStale = true;
        }
    std::erase_if(s.pendingStart, [&](Component* c) { return isDoomed(c->gameObject()); });
    std::erase_if(s.pendingAwake, [&](Component* c) { return isDoomed(c->gameObject()); });
    std::erase_if(s.heldAwake, [&](Component* c) { return isDoomed(c->gameObject()); });
    std::erase_if(s.objects,
                  [&](const std::unique_ptr<GameObject>& o) { return isDoomed(o.get()); });
}

void Lifecycle::ProcessDestroys() {
    WorldState& s = S();
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        std::vector<Component*> components;
        components.swap(s.destroyComponents);
        for (Component* c : components) {
            if (c->gameObject()->destroyQueued()) continue;  // goes with its object
            Lifecycle::DestroyComponent(c);
            std::erase(s.running, c);
            s.hookListsStale = true;
            std::erase(s.pendingStart, c);
            std::erase(s.pendingAwake, c);
            auto& owned =
                const_cast<std::vector<std::unique_ptr<Component>>&>(c->gameObject()->components());
            std::erase_if(owned, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }

        std::vector<GameObject*> roots;
        roots.swap(s.destroyObjects);
        std::vector<GameObject*> doomed;
        for (GameObject* o : roots) {
            // Skip objects whose ancestor is also going; the ancestor takes them.
            bool ancestorGoing = false;
            for (Transform* p = o->transform()->parent(); p; p = p->parent())
                if (p->gameObject()->destroyQueued()) ancestorGoing = true;
            if (!ancestorGoing) CollectSubtree(o, doomed);
        }
        for (GameObject* o : doomed) o->destroyQueued_ = true;
        FreeObjects(std::move(doomed));
    }
    if (s.runningHasHoles) std::erase(s.running, nullptr);
    s.runningHasHoles = false;
}

// ---- scenes' objects ----------------------------------------------------------

std::vector<GameObject*> World::RootsOf(const Scene* scene) {
    std::vector<GameObject*> roots;
    for (auto& o : S().objects)
        if (o->scene() == scene && !o->transform()->parent() && !o->destroyQueued())
            roots.push_back(o.get());
    return roots;
}

void World::FinishDestroys() {
    Lifecycle::ProcessDestroys();
}

void Lifecycle::SetSceneRecursive(GameObject* object, Scene* scene) {
    object->scene_ = scene;
    for (Transform* child : object->transform_->children_)
        SetSceneRecursive(child->gameObject(), scene);
}

// ---- objects ---------------------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWithTransform(std::string name, Transform* parent,
                                            std::unique_ptr<Transform> transform) {
    WorldState& s = S();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    raw->serial_ = s.nextSerial++;
    raw->scene_ = SceneManager::SceneForNewObjects();
    s.objects.push_back(std::move(object));
    transform->lifecycle_ = false;
    raw->transform_ = transform.get();
    raw->Attach(std::move(transform));
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> World::FindByPath(std::string_view path) {
    std::vector<GameObject*> out;
    if (path.empty()) return out;
    for (auto& o : S().objects) {
        if (o->destroyQueued()) continue;
        const std::string full = o->Path();
        if (full == path) {
            out.push_back(o.get());
        } else if (full.size() > path.size() && full.ends_with(path) &&
                   full[full.size() - path.size() - 1] == '/') {
            out.push_back(o.get());
        }
    }
    return out;
}

GameObject* Instantiate(const TemplateRef& objectTemplate, Transform* parent) {
    ComponentBatch batch;
    GameObject* root = GameObject::Create(objectTemplate->name, parent);
    if (objectTemplate->build) objectTemplate->build(*root);
    return root;
}

GameObject* Instantiate(const TemplateRef& objectTemplate, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    ComponentBatch batch;
    GameObject* root = GameObject::Create(objectTemplate->name, parent);
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    if (objectTemplate->build) objectTemplate->build(*root);
    return root;
}

namespace {
std::uint64_t worldGeneration = 0;
}  // namespace

std::uint64_t World::generation() {
    return worldGeneration;
}

void World::Reset() {
    WorldState& s = S();
    ++worldGeneration;
    detail::Routines::Reset();
    detail::TimerQueue::Reset();
    for (auto& o : s.objects)
        for (auto& c : o->components_) {
            c->invokes_.clear();
            c->boundSubscriptions_.clear();
        }
    s.objects.clear();
    SceneManager::Reset();
    s.batchDepth = 0;
    s.pendingAwake.clear();
    s.holdWakes = false;
    s.heldAwake.clear();
    s.pendingStart.clear();
    s.running.clear();
    s.runningDirty = false;
    s.runningHasHoles = false;
    s.updating.clear();
    s.lateUpdating.clear();
    s.hookListsStale = true;
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    Time::deltaTime = 0.0f;
    Time::unscaledDeltaTime = 0.0f;
    Time::timeScale = 1.0f;
    Time::time = 0.0;
    Time::unscaledTime = 0.0;
    Time::realtimeSinceStartup = 0.0;
    Time::frameCount = 0;
}

}  // namespace engine
