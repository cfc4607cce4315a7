/*
 * Runs Bullet behind the engine's components: it mirrors bodies, colliders and joints into a
 * Bullet world, steps that world at a fixed rate and writes the results back to the transforms.
 * Each frame StepPhase adds the frame time and calls Step, which syncs everything, takes the steps
 * that are due, reports new contacts and interpolates the poses. Raycast syncs too, so it sees the
 * transforms as they are now. All of it shares one PhysicsState, whose Bullet objects are remade
 * by EnsurePhysics when the engine world's generation changes.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {
namespace detail {
namespace {

constexpr float kTouching = 0.01f;       // contact points closer than this touch
constexpr float kLongestRay = 10000.0f;  // an "endless" ray stops here
// Used both per position axis and for how far a quaternion dot product may fall below 1; for
// rotations that comes to about half a degree.
constexpr float kMoved = 1e-5f;
constexpr float kGravity = -9.81f;  // metres per second squared, along Y
// Bullet reads a mass of 0 as static: a dynamic body is never lighter.
constexpr float kLightestMass = 1e-4f;

// The user pointer is set by Build and SyncStatic to a Binding inside their own records, which
// must not move while the object is in the world.
Binding* BindingOf(const btCollisionObject* object) {
    return object ? static_cast<Binding*>(object->getUserPointer()) : nullptr;
}

// Lets a pair of objects meet only when the layer matrix allows it.
struct LayerFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, 32>* ignore = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const Binding* ba = BindingOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const Binding* bb = BindingOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        // Scenery and kinematic bodies never meet each other.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        if (!ba || !bb) return true;
        // One lookup is enough because IgnoreLayerCollision sets both directions. Layers have to
        // lie in 0 to 31 to index the table and the shift.
        return ((*ignore)[static_cast<std::size_t>(ba->layer)] >> bb->layer & 1u) == 0;
    }
};

// A collider without a body: scenery that follows its transform.
struct StaticEntry {
    // Members are destroyed in reverse order, so the object goes before the compound it uses, and
    // the compound before its child shape.
    Binding binding;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The two raw body pointers record what the constraint was built on: SyncJoint compares them with
// the current bodies, and DropBody finds the constraints of a dying body by them.
struct ConstraintEntry {
    std::unique_ptr<btConeTwistConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
};

// A contact that began in the last step.
struct Began {
    // Positions, normal and velocities are copied out of the manifold, so handlers can change
    // bodies without disturbing what is still to be reported.
    std::pair<std::uint64_t, std::uint64_t> key;
    GameObject* a;
    GameObject* b;
    int layerA, layerB;
    glm::vec3 onA, onB, normalOnB, velocityA, velocityB;
};

struct PhysicsState {
    // Starts at a value unlike an ordinary generation, so the first EnsurePhysics builds the
    // world.
    std::uint64_t generation = ~0ull;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    LayerFilter filter;

    // Creation order: the order bodies are built and written back in, so a
    // parent bone is placed before its child.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<CharacterJoint*> joints;
    std::map<const Collider*, std::unique_ptr<StaticEntry>> statics;
    std::unordered_set<const Collider*> inBodies;  // part of a built body, so not scenery
    std::map<const CharacterJoint*, ConstraintEntry> constraints;

    std::array<std::uint32_t, 32> ignore{};  // bit b of ignore[a]: layers a and b pass through
    double accumulator = 0.0;
    std::uint64_t steps = 0;
    // Ids start at 1 because Build reads 0 as "no id given yet".
    std::uint64_t nextId = 1;
    // The pairs of body ids in contact after the last step, sorted.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;

    // Kept between frames so a step allocates nothing once they have grown.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touchingNow;
    std::vector<Began> began;
    std::vector<Rigidbody*> syncBodies;
    std::vector<Collider*> syncColliders;
    std::vector<CharacterJoint*> syncJoints;
};

// Built on first use, so components can register whatever the order of static initialisation.
PhysicsState& S() {
    static PhysicsState state;
    return state;
}

glm::vec3 ScaleOf(const GameObject* object) {
    // A mirrored object has negative scales; shapes need positive sizes.
    return glm::abs(object->transform()->lossyScale());
}

btTransform PoseOf(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The world pose of a body whose centre of mass sits at `com` in its
// object's scaled local axes.
btTransform BodyPose(const Transform* t, const glm::vec3& com) {
    const glm::quat r = t->rotation();
    // The offset is already scaled, so it only needs rotating: the body's origin is the centre of
    // mass, not the object's origin.
    return PoseOf(t->position() + r * com, r);
}

void RemoveConstraint(std::map<const CharacterJoint*, ConstraintEntry>::iterator it) {
    // The constraint has to leave the world before erasing the entry destroys it.
    if (btDiscreteDynamicsWorld* world = DynamicsWorld())
        world->removeConstraint(it->second.constraint.get());
    S().constraints.erase(it);
}

void DropStatic(const Collider* collider) {
    auto it = S().statics.find(collider);
    if (it == S().statics.end()) return;
    if (btDiscreteDynamicsWorld* world = DynamicsWorld())
        world->removeCollisionObject(it->second->object.get());
    S().statics.erase(it);
}

void Step();

bool worldPaused = false;

// Bullet's world is made when the first body, collider or query of an
// engine world needs it; until then the phase has nothing to step.
void StepPhase() {
    PhysicsState& s = S();
    // A world left over from an earlier generation is not stepped. While paused, no time is
    // accumulated either, so resuming does not bring a burst of catch-up steps.
    if (!s.world || s.generation != World::generation() || worldPaused) return;
    s.accumulator += Time::deltaTime;
    Step();
}

// Constructing this object at start-up is what hooks StepPhase into the physics phase.
const FrameSystem physicsStep(FramePhase::Physics, &StepPhase);

// Builds the compound of `colliders` at `scale`, centred on `com`.
std::unique_ptr<btCompoundShape> Compound(const std::vector<Collider*>& colliders,
                                          const glm::vec3& scale, const glm::vec3& com,
                                          std::vector<std::unique_ptr<btCollisionShape>>& shapes) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(colliders.size()));
    for (Collider* c : colliders) {
        shapes.push_back(c->MakeShape(scale));
        // Subtracting the centre of mass puts it at the compound's origin, where Bullet expects
        // it. The compound only refers to its children, so `shapes` must outlive it. Children
        // follow the order of `colliders`, which Raycast relies on to name the collider it hit.
        compound->addChildShape(PoseOf(c->center * scale - com, c->orientation),
                                shapes.back().get());
    }
    return compound;
}

std::vector<Collider*> LiveColliders(const GameObject* object) {
    std::vector<Collider*> out;
    for (Collider* c : object->GetComponents<Collider>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// Everything except static and kinematic objects; scenery and kinematic bodies are added with this
// mask.
constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                           btBroadphaseProxy::KinematicFilter;

// Bullet sorts bodies into static and moving ones when they are added, so a
// switch takes the body out of the world and puts it back.
void ApplyKinematic(BodyState& state, bool kinematic, bool inWorld = true) {
    btRigidBody* body = state.body.get();
    btDiscreteDynamicsWorld* world = DynamicsWorld();
    // Build passes inWorld as false, because its new body has not been added yet.
    if (inWorld) world->removeRigidBody(body);
    const float mass = state.binding.body->mass;
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body->setCollisionFlags(body->getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(std::max(mass, kLightestMass), ToBt(state.inertia));
    }
    // Both velocities are cleared on every switch, which is why Build restores the old ones only
    // after this call.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->updateInertiaTensor();
    body->setInterpolationWorldTransform(body->getWorldTransform());
    if (kinematic) {
        // Filter group and mask are fixed when a body is added, so each mode needs its own call.
        world->addRigidBody(body, btBroadphaseProxy::KinematicFilter, kFixedMask);
    } else {
        world->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    // A kinematic body must stay awake to carry its motion into contacts.
    body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
    state.kinematic = kinematic;
    state.previous = body->getWorldTransform();
    // Forgetting the written pose makes the next sync of a dynamic body start from its transform
    // instead of comparing with a stale pose.
    state.written = false;
}

void Build(Rigidbody* rb, BodyState& state) {
    const std::vector<Collider*> colliders = LiveColliders(rb->gameObject());
    if (colliders.empty()) {  // nothing to collide with: no body
        DropBody(state);
        return;
    }
    const glm::vec3 scale = ScaleOf(rb->gameObject());
    // The centre of mass is the volume-weighted centre of the shapes.
    glm::vec3 com(0.0f);
    float volume = 0.0f;
    for (Collider* c : colliders) {
        // The floor keeps the total above zero, so the division below is defined even for flat or
        // zero-sized shapes.
        const float v = std::max(c->Volume() * scale.x * scale.y * scale.z, 1e-9f);
        // Volumes of 1 at x = 0 and 3 at x = 4 add up to 12 over 4, which puts the centre at x =
        // 3.
        com += c->center * scale * v;
        volume += v;
    }
    com /= volume;

    btVector3 velocity(0, 0, 0), spin(0, 0, 0);
    // The motion is saved before DropBody destroys the old body, so a rebuild in flight does not
    // stop it. The drop also has to come before the new compound is made, since it clears
    // state.shapes.
    if (state.body) {
        velocity = state.body->getLinearVelocity();
        spin = state.body->getAngularVelocity();
        DropBody(state);
    }
    state.centerOfMass = com;
    state.compound = Compound(colliders, scale, com, state.shapes);
    state.mass = rb->mass;
    const float mass = std::max(rb->mass, kLightestMass);
    btVector3 inertia(0, 0, 0);
    state.compound->calculateLocalInertia(mass, inertia);
    state.inertia = ToGlm(inertia);
    // There is no motion state: SyncBody and WriteTransforms move poses in and out themselves.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, state.compound.get(), inertia);
    info.m_startWorldTransform = BodyPose(rb->transform(), com);
    info.m_friction = 0.6f;
    info.m_restitution = 0.1f;
    state.body = std::make_unique<btRigidBody>(info);
    // SyncBody sets gravity per body; without this flag, adding the body to the world would
    // overwrite it with the world's gravity.
    state.body->setFlags(state.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    state.binding.object = rb->gameObject();
    state.binding.body = rb;
    state.binding.colliders = colliders;
    // Claiming the colliders here stops SyncStatic from also making them scenery, and makes it
    // remove any scenery they already had.
    S().inBodies.insert(colliders.begin(), colliders.end());
    state.binding.layer = rb->gameObject()->layer;
    // The id survives a rebuild, so a contact that goes on through it is not reported as a new
    // one.
    if (state.binding.id == 0) state.binding.id = S().nextId++;
    state.body->setUserPointer(&state.binding);
    ApplyKinematic(state, rb->isKinematic, false);
    if (!rb->isKinematic) {
        state.body->setLinearVelocity(velocity);
        state.body->setAngularVelocity(spin);
    }
    state.dirty = false;
}

void SyncStatic(Collider* collider) {
    PhysicsState& s = S();
    auto it = s.statics.find(collider);
    // Enabled colliders that no built body has claimed become scenery; this includes those of a
    // Rigidbody that is itself disabled.
    const bool wanted = collider->isActiveAndEnabled() && !s.inBodies.count(collider);
    if (!wanted) {
        if (it != s.statics.end()) DropStatic(collider);
        return;
    }
    const Transform* t = collider->transform();
    if (it == s.statics.end()) {
        auto entry = std::make_unique<StaticEntry>();
        entry->binding.object = collider->gameObject();
        entry->binding.colliders = {collider};
        entry->binding.layer = collider->gameObject()->layer;
        entry->binding.id = s.nextId++;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        // Scenery has no mass, so its origin stays at the object's origin instead of moving to a
        // centre of mass.
        entry->compound =
            Compound({collider}, ScaleOf(collider->gameObject()), glm::vec3(0.0f), shapes);
        // Moving the owner leaves the shape at the same address, so the compound's pointer to it
        // stays valid.
        entry->shape = std::move(shapes.front());
        entry->object = std::make_unique<btCollisionObject>();
        entry->object->setCollisionShape(entry->compound.get());
        entry->object->setUserPointer(&entry->binding);
        entry->object->setFriction(0.8f);
        entry->position = t->position();
        entry->rotation = t->rotation();
        entry->object->setWorldTransform(PoseOf(entry->position, entry->rotation));
        s.world->addCollisionObject(entry->object.get(), btBroadphaseProxy::StaticFilter,
                                    kFixedMask);
        it = s.statics.emplace(collider, std::move(entry)).first;
    }
    StaticEntry& entry = *it->second;
    const glm::vec3 p = t->position();
    const glm::quat r = t->rotation();
    // The absolute value is needed because q and -q are the same rotation. Entry keeps the last
    // applied pose, so slow drift adds up until it crosses the threshold.
    if (glm::any(glm::greaterThan(glm::abs(p - entry.position), glm::vec3(kMoved))) ||
        std::abs(glm::dot(r, entry.rotation)) < 1.0f - kMoved) {
        entry.position = p;
        entry.rotation = r;
        entry.object->setWorldTransform(PoseOf(p, r));
        // Refreshes the broadphase box at once, so the object is found at its new place.
        s.world->updateSingleAabb(entry.object.get());
    }
    if (entry.binding.layer != collider->gameObject()->layer) {
        entry.binding.layer = collider->gameObject()->layer;
        s.broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
            entry.object->getBroadphaseHandle(), s.dispatcher.get());
    }
}

void SyncJoint(CharacterJoint* joint) {
    PhysicsState& s = S();
    Rigidbody* selfBody = joint->gameObject()->GetComponent<Rigidbody>();
    Rigidbody* other = joint->connectedBody.get();
    btRigidBody* a = selfBody ? BodyState::Of(selfBody).body.get() : nullptr;
    btRigidBody* b = other ? BodyState::Of(other).body.get() : nullptr;
    // A joint exists only while it and both bodies are enabled and both Bullet bodies are built; a
    // Rigidbody without live colliders has none.
    const bool wanted = joint->isActiveAndEnabled() && a && b && selfBody->isActiveAndEnabled() &&
                        other->isActiveAndEnabled();
    auto it = s.constraints.find(joint);
    if (it != s.constraints.end() && (!wanted || it->second.a != a || it->second.b != b)) {
        RemoveConstraint(it);
        it = s.constraints.end();
    }
    if (!wanted || it != s.constraints.end()) return;

    // The joint sits at this object's origin; the cone's twist axis (Bullet
    // twists about x) is `axis`.
    const glm::vec3 axis =
        glm::length(joint->axis) > 0.0f ? glm::normalize(joint->axis) : glm::vec3(0, 1, 0);
    // The shortest turn from x to the axis: the default axis (0, 1, 0) gives a quarter turn about
    // z.
    const glm::quat turn = glm::quat(glm::vec3(1, 0, 0), axis);
    // In the body's frame the origin is the centre of mass, so a centre at (0, 0.5, 0) puts the
    // joint at (0, -0.5, 0).
    const btTransform frameA = PoseOf(-BodyState::Of(selfBody).centerOfMass, turn);
    // The same frame carried through world space into the other body. The pose at this moment
    // becomes the rest pose from which swing and twist are measured.
    const btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform() * frameA;
    auto constraint = std::make_unique<btConeTwistConstraint>(*a, *b, frameA, frameB);
    const float swing = glm::radians(joint->swingLimit);
    // Equal swing limits make a round cone. Limits are read only here, so later changes to the
    // fields do not reach an existing constraint.
    constraint->setLimit(swing, swing, glm::radians(joint->twistLimit));
    // True turns off collisions between the two joined bodies.
    s.world->addConstraint(constraint.get(), true);
    s.constraints[joint] = {std::move(constraint), a, b};
}

// The order matters: bodies first claim their colliders, then the rest become scenery, and joints
// come last because they need the finished Bullet bodies.
void SyncAll() {
    PhysicsState& s = S();
    // Copies: building a body may add or drop entries of the lists.
    s.syncBodies = s.bodies;
    for (Rigidbody* rb : s.syncBodies) SyncBody(rb);
    s.syncColliders = s.colliders;
    for (Collider* c : s.syncColliders) SyncStatic(c);
    s.syncJoints = s.joints;
    for (CharacterJoint* j : s.syncJoints) SyncJoint(j);
}

glm::vec3 VelocityOf(const btCollisionObject* o) {
    // The upcast gives null for scenery, which counts as standing still.
    const btRigidBody* body = btRigidBody::upcast(o);
    return body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
}

// Returns whether any component heard of a contact.
bool ReportContacts() {
    PhysicsState& s = S();
    auto& now = s.touchingNow;
    auto& began = s.began;
    now.clear();
    began.clear();
    const int count = s.dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
        const btManifoldPoint* touch = nullptr;
        // A manifold can exist while the shapes are merely near each other, so one point closer
        // than kTouching is required.
        for (int k = 0; k < m->getNumContacts() && !touch; ++k)
            if (m->getContactPoint(k).getDistance() < kTouching) touch = &m->getContactPoint(k);
        if (!touch) continue;
        const Binding* a = BindingOf(m->getBody0());
        const Binding* b = BindingOf(m->getBody1());
        if (!a || !b) continue;
        // Ordering the ids makes the key independent of which body Bullet lists first: 7 and 3
        // give (3, 7).
        const std::pair<std::uint64_t, std::uint64_t> key = std::minmax(a->id, b->id);
        now.push_back(key);
        // Only pairs that did not touch after the previous step begin a contact. The second test
        // catches a pair that has more than one manifold in this step.
        if (std::binary_search(s.touching.begin(), s.touching.end(), key) ||
            std::any_of(began.begin(), began.end(), [&](const Began& e) { return e.key == key; }))
            continue;
        began.push_back({key, a->object, b->object, a->layer, b->layer,
                         ToGlm(touch->getPositionWorldOnA()), ToGlm(touch->getPositionWorldOnB()),
                         ToGlm(touch->m_normalWorldOnB), VelocityOf(m->getBody0()),
                         VelocityOf(m->getBody1())});
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // The swap comes before the handlers run, so `touching` is already current for them, and the
    // old buffer is kept for the next step.
    s.touching.swap(now);
    for (const Began& e : began) {
        // Each side is told about the other: its layer, the point on it and its velocity relative
        // to the receiver. Bullet's normal points from B towards A, so it is flipped for B and
        // points at the receiver both times.
        World::SendCollisionEnter(e.a,
                                  {e.b, e.layerB, e.onB, e.normalOnB, e.velocityB - e.velocityA});
        World::SendCollisionEnter(e.b,
                                  {e.a, e.layerA, e.onA, -e.normalOnB, e.velocityA - e.velocityB});
    }
    return !began.empty();
}

// Puts each dynamic body's transform where the body is, a fraction of the
// way from its pose before the last step to its pose after it.
void WriteTransforms(float alpha) {
    // Going in creation order lets a child created after its parent compute its local pose from
    // the parent's new one.
    for (Rigidbody* rb : S().bodies) {
        BodyState& state = BodyState::Of(rb);
        if (!state.body || state.kinematic || !rb->isActiveAndEnabled()) continue;
        const btTransform& now = state.body->getWorldTransform();
        const glm::vec3 p =
            glm::mix(ToGlm(state.previous.getOrigin()), ToGlm(now.getOrigin()), alpha);
        const glm::quat r =
            glm::slerp(ToGlm(state.previous.getRotation()), ToGlm(now.getRotation()), alpha);
        // One walk up the hierarchy for both writes and the read-back.
        Transform* t = rb->transform();
        const Transform* parent = t->parent();
        const glm::mat4 toWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
        const glm::quat parentRotation = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
        t->localRotation = glm::inverse(parentRotation) * r;
        // Undoes the offset added by BodyPose, going from the centre of mass back to the object's
        // origin.
        const glm::vec3 origin = p - r * state.centerOfMass;
        t->localPosition = glm::vec3(glm::inverse(toWorld) * glm::vec4(origin, 1.0f));
        // The pose is read back through the same matrices, so rounding in the hierarchy is not
        // taken for an outside move in the next SyncBody.
        state.writtenPosition = glm::vec3(toWorld * glm::vec4(t->localPosition, 1.0f));
        state.writtenRotation = parentRotation * t->localRotation;
        state.written = true;
    }
}

// Takes as many fixed steps as the accumulated time holds and shows the remainder by
// interpolation. If dt were 0.02 and 0.05 had built up, it would take two steps, keep 0.01 and
// write poses halfway between the last two.
void Step() {
    PhysicsState& s = S();
    const double dt = Physics::kFixedDeltaTime;
    int steps = 0;
    // Runs even when no step is due, so changes to components reach Bullet before the poses are
    // written.
    SyncAll();
    while (s.accumulator >= dt && steps < Physics::kMaxStepsPerFrame) {
        for (Rigidbody* rb : s.bodies) {
            BodyState& state = BodyState::Of(rb);
            // Taken anew before each step, so after several steps the interpolation spans only the
            // last one.
            if (state.body) state.previous = state.body->getWorldTransform();
        }
        // Zero substeps makes Bullet advance once by exactly the given time; the splitting into
        // fixed steps is done by this loop.
        s.world->stepSimulation(Physics::kFixedDeltaTime, 0, Physics::kFixedDeltaTime);
        ++s.steps;
        ++steps;
        s.accumulator -= dt;
        // Contact handlers may have switched or moved bodies; other steps
        // begin with the bodies as they are.
        if (ReportContacts()) SyncAll();
    }
    // At the step limit the backlog is cut to at most one step. Otherwise a slow frame would pass
    // its debt on, and the fraction below could exceed 1.
    if (steps == Physics::kMaxStepsPerFrame) s.accumulator = std::min(s.accumulator, dt);
    WriteTransforms(static_cast<float>(s.accumulator / dt));
}

}  // namespace

BodyState& BodyState::Of(Rigidbody* rigidbody) {
    return *rigidbody->state_;
}

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
    // Bullet's constructor takes w last while glm's takes it first, so the order is swapped here
    // and in ToGlm.
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

btDiscreteDynamicsWorld* DynamicsWorld() {
    return S().world.get();
}

void EnsurePhysics() {
    PhysicsState& s = S();
    if (s.generation == World::generation() && s.world) return;
    // A fresh engine world: whatever Bullet held belongs to the old one.
    for (Rigidbody* rb : s.bodies) DropBody(BodyState::Of(rb));
    s.constraints.clear();
    while (!s.statics.empty()) DropStatic(s.statics.begin()->first);
    // The world goes first because it uses the solver, broadphase and dispatcher; the dispatcher
    // in turn uses the configuration.
    s.world.reset();
    s.solver.reset();
    s.broadphase.reset();
    s.dispatcher.reset();
    s.configuration.reset();

    s.generation = World::generation();
    s.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.configuration.get());
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                        s.solver.get(), s.configuration.get());
    // A new engine world starts with all layers colliding, so ignored pairs have to be set again.
    s.ignore.fill(0u);
    s.filter.ignore = &s.ignore;
    s.world->getPairCache()->setOverlapFilterCallback(&s.filter);
    s.accumulator = 0.0;
    s.steps = 0;
    s.touching.clear();
}

void RegisterBody(Rigidbody* body) {
    S().bodies.push_back(body);
}
void UnregisterBody(Rigidbody* body) {
    std::erase(S().bodies, body);
}
void RegisterCollider(Collider* collider) {
    S().colliders.push_back(collider);
}
void UnregisterCollider(Collider* collider) {
    // The scenery entry holds a raw pointer to the collider, so it has to go before the collider
    // does.
    DropStatic(collider);
    // A body keeps its shape until it is rebuilt, but never the collider.
    if (S().inBodies.erase(collider))
        for (Rigidbody* rb : S().bodies) {
            BodyState& state = BodyState::Of(rb);
            if (std::erase(state.binding.colliders, collider) > 0) state.dirty = true;
        }
    std::erase(S().colliders, collider);
}
void RegisterJoint(CharacterJoint* joint) {
    S().joints.push_back(joint);
}
void UnregisterJoint(CharacterJoint* joint) {
    auto it = S().constraints.find(joint);
    // Destroying the joint component removes its constraint at once instead of waiting for the
    // next sync.
    if (it != S().constraints.end()) RemoveConstraint(it);
    std::erase(S().joints, joint);
}

// Takes the body out of Bullet along with all that refers to it, and leaves the state ready for a
// rebuild. Does nothing when there is no body.
void DropBody(BodyState& state) {
    if (!state.body) return;
    PhysicsState& s = S();
    for (auto it = s.constraints.begin(); it != s.constraints.end();) {
        if (it->second.a == state.body.get() || it->second.b == state.body.get()) {
            // Erasing invalidates only the erased map iterator, so the next one is fetched
            // beforehand.
            auto next = std::next(it);
            RemoveConstraint(it);
            it = next;
        } else {
            ++it;
        }
    }
    if (btDiscreteDynamicsWorld* world = DynamicsWorld()) world->removeRigidBody(state.body.get());
    // Releases the colliders, so those still enabled can become scenery in the next SyncStatic.
    for (const Collider* c : state.binding.colliders) s.inBodies.erase(c);
    // The body uses the compound and the compound uses the shapes, so they are freed in that
    // order.
    state.body.reset();
    state.compound.reset();
    state.shapes.clear();
    state.dirty = true;
    state.written = false;
}

// Brings one Bullet body in line with its Rigidbody: drops it when disabled, rebuilds it when its
// colliders or mass changed, then copies the settings. The transform drives a kinematic body on
// every sync, but a dynamic one only when something other than WriteTransforms has moved it.
void SyncBody(Rigidbody* rb) {
    EnsurePhysics();
    PhysicsState& s = S();
    BodyState& state = BodyState::Of(rb);
    if (!rb->isActiveAndEnabled()) {
        DropBody(state);
        return;
    }
    // The stored mass is the unclamped one, so a mass below the minimum does not cause a rebuild
    // on every sync.
    if (state.dirty || !state.body || state.mass != rb->mass) Build(rb, state);
    if (!state.body) return;
    btRigidBody* body = state.body.get();
    if (state.kinematic != rb->isKinematic) ApplyKinematic(state, rb->isKinematic);
    if (state.binding.layer != rb->gameObject()->layer) {
        state.binding.layer = rb->gameObject()->layer;
        s.broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(),
                                                                     s.dispatcher.get());
    }
    body->setGravity(btVector3(0, rb->useGravity ? kGravity : 0.0f, 0));
    body->setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    const Transform* t = rb->transform();
    if (state.kinematic) {
        // Bullet works out the kinematic velocity from the move.
        body->setWorldTransform(BodyPose(t, state.centerOfMass));
        return;
    }
    // The comparison is with the pose last written, not with the body's own, because interpolation
    // normally leaves the transform a little behind the body.
    const bool teleported =
        !state.written ||
        glm::any(
            glm::greaterThan(glm::abs(t->position() - state.writtenPosition), glm::vec3(kMoved))) ||
        std::abs(glm::dot(t->rotation(), state.writtenRotation)) < 1.0f - kMoved;
    if (teleported) {
        const btTransform pose = BodyPose(t, state.centerOfMass);
        body->setWorldTransform(pose);
        // Resetting the interpolation pose and `previous` as well makes the object jump; otherwise
        // it would be drawn sliding from the old place to the new one. The velocity is kept.
        body->setInterpolationWorldTransform(pose);
        state.previous = pose;
        state.writtenPosition = t->position();
        state.writtenRotation = t->rotation();
        state.written = true;
        // A sleeping body would otherwise stay hanging where it was put.
        body->activate(true);
    }
}

}  // namespace detail

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    detail::EnsurePhysics();
    auto& s = detail::S();
    // Writes one direction of the pair. Ignoring layers 3 and 5 sets bit 5 in row 3 and, in the
    // second call, bit 3 in row 5.
    const auto set = [&](int a, int b) {
        auto& row = s.ignore[static_cast<std::size_t>(a)];
        row = ignore ? row | (1u << b) : row & ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Pairs that already overlap are found again under the new rule.
    auto* cache = s.broadphase->getOverlappingPairCache();
    auto& objects = s.world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        cache->cleanProxyFromPairs(objects[i]->getBroadphaseHandle(), s.dispatcher.get());
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    detail::EnsurePhysics();
    return (detail::S().ignore[static_cast<std::size_t>(layerA)] >> layerB & 1u) != 0;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float maxDistance, std::uint32_t layerMask) {
    // Written as a negated comparison so that a NaN distance is refused too.
    if (glm::length(direction) <= 0.0f || !(maxDistance > 0.0f)) return false;
    detail::EnsurePhysics();
    // Objects moved since the last step are brought over first, so the ray meets them where their
    // transforms say.
    detail::SyncAll();
    auto& s = detail::S();
    s.world->updateAabbs();
    // An infinite distance would make the end point unusable, so it is capped.
    const float length = std::min(maxDistance, detail::kLongestRay);
    const glm::vec3 dir = glm::normalize(direction);
    const btVector3 from = detail::ToBt(origin);
    const btVector3 to = detail::ToBt(origin + dir * length);

    struct MaskedRay : btCollisionWorld::ClosestRayResultCallback {
        MaskedRay(const btVector3& a, const btVector3& b, std::uint32_t mask)
            : ClosestRayResultCallback(a, b), mask(mask) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* b =
                detail::BindingOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // Replaces Bullet's own group and mask test, so scenery, kinematic and dynamic objects
            // are all judged by layer alone.
            return b && (mask >> b->layer & 1u);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                                 bool normalInWorldSpace) override {
            // For a compound, Bullet passes the child's index in m_triangleIndex. It is noted
            // before the base call, which lowers m_closestHitFraction to this hit.
            if (result.m_hitFraction <= m_closestHitFraction)
                child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        std::uint32_t mask;
        int child = 0;
    } ray(from, to, layerMask);
    s.world->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    if (hit) {
        const detail::Binding* b = detail::BindingOf(ray.m_collisionObject);
        *hit = {};
        if (b && !b->colliders.empty()) {
            // Child shapes and binding colliders share one order, so the child index names the
            // collider; it is clamped to stay inside the list.
            const std::size_t i = static_cast<std::size_t>(std::max(ray.child, 0));
            hit->collider = b->colliders[std::min(i, b->colliders.size() - 1)];
            hit->rigidbody = b->body;
            hit->gameObject = b->object;
        }
        hit->point = detail::ToGlm(ray.m_hitPointWorld);
        hit->normal = detail::ToGlm(ray.m_hitNormalWorld);
        // The fraction runs along the capped length: 0.25 of a 20 unit ray is a distance of 5.
        hit->distance = ray.m_closestHitFraction * length;
    }
    return true;
}

// Counts the steps since the current Bullet world was made, not since the program started.
std::uint64_t Physics::stepCount() {
    detail::EnsurePhysics();
    return detail::S().steps;
}

void Physics::SetPaused(bool paused) {
    // Only StepPhase looks at this flag, so ray casts still work and still sync while paused.
    detail::worldPaused = paused;
}

bool Physics::paused() {
    return detail::worldPaused;
}

}  // namespace engine
