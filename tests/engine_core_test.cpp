/*
 * Runs small scenes of recording components through the engine and compares the order in which
 * their hooks are called. Components and frame systems append to one shared journal, which the
 * fixture empties before each of its tests; many tests empty it again after their set-up, so that
 * only the step in question is compared. Some effects must show at once, such as waking and
 * switching off, while others, such as destruction and asynchronous loading, need Frames to carry
 * them out. The last tests check when callbacks count as equal and which components a lookup
 * finds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/world_fixture.h"

using engine::Component;
using engine::GameObject;
using engine::World;

namespace {

// Shared by Probe, FrameProbe and the systems made by Note, so that entries from different sources
// fall into one sequence. The tests compare it whole, which means an extra or repeated call fails
// them as surely as a missing one.
std::vector<std::string> journal;

// Records each lifecycle hook as "tag.Hook". Updates are counted instead of recorded, so a test
// can run several frames without filling the journal.
class Probe : public Component {
public:
    // The order is set in the constructor because AddComponent may wake the component before it
    // returns, which would be too late for the caller to set it. Lower orders wake first.
    explicit Probe(std::string tag, int order = 0) : tag_(std::move(tag)) {
        executionOrder = order;
    }
    int updates = 0;

protected:
    void Awake() override { journal.push_back(tag_ + ".Awake"); }
    void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
    void Start() override { journal.push_back(tag_ + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

// Kinds of component for lookups: an interface that sits before the
// Component part of its class, and a class derived from another.
class Listener {
public:
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
// Listener comes first among the bases, so the Listener and Component parts of one object lie at
// different addresses. A lookup that handed out a Component address as a Listener would call
// through the wrong table.
class Speaker : public Listener, public Component {
public:
    int Heard() const override { return 7; }
};
// Adds nothing of its own: it is there to be found when its base class is asked for.
class LoudSpeaker : public Speaker {};
// Has no tie to Listener or Speaker, so lookups for those must pass it by.
class Mute : public Component {};

class EngineCoreTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Cleared after the base set-up, so nothing recorded earlier reaches the test.
        journal.clear();
    }
    // Loads Main as scene 0 and leaves an empty Other ready as scene 1 for tests that need a
    // second one. Objects made by the builder wake together as one batch when it has finished.
    // With an empty builder, as in LoadMain({}), the test makes its objects afterwards, and a
    // component added to an active object wakes inside AddComponent.
    static void LoadMain(std::function<void(engine::Scene&)> build) {
        engine::SceneManager::SetBuildList({{"Main", std::move(build)}, {"Other", {}}});
        engine::SceneManager::LoadScene(0);
    }
};

TEST_F(EngineCoreTest, BatchWakesInExecutionOrderThenStartsBeforeFirstUpdate) {
    Probe* late = nullptr;
    LoadMain([&](engine::Scene&) {
        // Created in the order 10, -5, 0 and expected to wake as -5, 0, 10, so creation order
        // cannot pass the test by chance.
        late = GameObject::Create("a")->AddComponent<Probe>("late", 10);
        GameObject::Create("b")->AddComponent<Probe>("early", -5);
        GameObject::Create("c")->AddComponent<Probe>("mid");
    });
    // Awake and OnEnable run as a pair for each component before the next one wakes; there is no
    // separate pass of all the Awakes.
    EXPECT_EQ(journal, (std::vector<std::string>{"early.Awake", "early.OnEnable", "mid.Awake",
                                                 "mid.OnEnable", "late.Awake", "late.OnEnable"}));
    journal.clear();
    // Loading wakes the components but runs no frame, so Start and Update are both still to come.
    EXPECT_EQ(late->updates, 0);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"early.Start", "mid.Start", "late.Start"}));
    EXPECT_EQ(late->updates, 1);
}

TEST_F(EngineCoreTest, DeactivatingDisablesTheWholeSubtreeAndReactivatingRestoresIt) {
    LoadMain({});
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    auto* a = child->AddComponent<Probe>("child");
    auto* b = grandchild->AddComponent<Probe>("grand");
    // Switched off by its own flag and not by a parent, a state that reactivating the root must
    // leave alone.
    b->SetEnabled(false);  // stays disabled through the round trip
    Frames(1);
    journal.clear();

    root->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // The grandchild keeps its own flag; it is inactive only because an ancestor is. This separate
    // flag is what lets the subtree return to its former state.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(a->isActiveAndEnabled());
    // The call takes effect without a frame. The grandchild's probe was already disabled, so it
    // gets no second OnDisable.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));
    const int updates = a->updates;
    Frames(3);
    EXPECT_EQ(a->updates, updates);

    journal.clear();
    root->SetActive(true);
    // There is no second Awake: that hook runs once in a component's life, while OnEnable follows
    // each return.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnEnable"}));
    EXPECT_TRUE(a->isActiveAndEnabled());
    EXPECT_FALSE(b->isActiveAndEnabled());
}

TEST_F(EngineCoreTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
    LoadMain({});
    GameObject* o = GameObject::Create("o");
    // Must come before AddComponent, which would otherwise wake the probe at once.
    o->SetActive(false);
    o->AddComponent<Probe>("p");
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

// Adds eight children below its own object from inside OnEnable, while the engine is still walking
// the hierarchy it belongs to. The walk must not rely on a child list that stays the same.
class SpawnsChildren : public Component {
protected:
    void OnEnable() override {
        for (int i = 0; i < 8; ++i)
            GameObject::Create("spawned", transform())->AddComponent<Probe>("c");
    }
};

TEST_F(EngineCoreTest, HooksMayAddChildrenWhileTheHierarchyWakes) {
    LoadMain({});
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    GameObject::Create("a", root->transform())->AddComponent<SpawnsChildren>();
    GameObject::Create("b", root->transform())->AddComponent<SpawnsChildren>();
    root->SetActive(true);  // wakes a and b, whose hooks add sixteen children
    // The path names only the last object, so it matches under both parents: 2 x 8 = 16.
    EXPECT_EQ(World::FindByPath("spawned").size(), 16u);
    // Children born during the walk must end up awake too, and not be left out because it had
    // already passed their place.
    for (GameObject* o : World::FindByPath("spawned"))
        EXPECT_TRUE(o->GetComponent<Probe>()->isActiveAndEnabled());
}

// Starts a second activation from inside the first. The target must be set before the hook runs,
// as the hook uses it unchecked.
class ActivatesOther : public Component {
public:
    GameObject* other = nullptr;

protected:
    void OnEnable() override { other->SetActive(true); }
};

TEST_F(EngineCoreTest, AHookMayActivateAnotherHierarchyWhileOneWakes) {
    LoadMain({});
    GameObject* root = GameObject::Create("root");
    GameObject* other = GameObject::Create("other");
    root->SetActive(false);
    other->SetActive(false);
    for (const char* name : {"x", "y"})
        GameObject::Create(name, other->transform())->AddComponent<Probe>(name);
    // Setting the field after AddComponent works only because root is inactive: on an active
    // object OnEnable would already have run with a null target.
    GameObject::Create("a", root->transform())->AddComponent<ActivatesOther>()->other = other;
    for (const char* name : {"b", "c"})
        GameObject::Create(name, root->transform())->AddComponent<Probe>(name);
    root->SetActive(true);  // a's hook wakes the other hierarchy before b and c
    // The inner activation finishes x and y completely, and the outer one then resumes with b and
    // c. If the two shared one list of objects to wake, entries could be lost or woken twice.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable", "b.Awake",
                                        "b.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(EngineCoreTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    LoadMain({});
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* probe = child->AddComponent<Probe>("c");
    // Handles, unlike plain pointers, can be asked after the object is gone. The probe pointer
    // itself must not be used after the frame that destroys it.
    engine::Ref<Probe> ref(probe);
    engine::Ref<GameObject> childRef(child);
    Frames(1);
    journal.clear();

    World::Destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref.get(), nullptr);
    // Destroying the parent takes the child with it, and the child's component is disabled before
    // it is destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_TRUE(World::FindByPath("parent").empty());
}

TEST_F(EngineCoreTest, DestroyingOneComponentKeepsItsObject) {
    LoadMain({});
    GameObject* o = GameObject::Create("o");
    engine::Ref<Probe> a(o->AddComponent<Probe>("a"));
    o->AddComponent<Probe>("b");
    World::Destroy(a.get());
    Frames(1);
    EXPECT_FALSE(a);
    ASSERT_NE(o->GetComponent<Probe>(), nullptr);
    // One probe left means that b survived; its object was never asked to go.
    EXPECT_EQ(o->GetComponents<Probe>().size(), 1u);
}

TEST_F(EngineCoreTest, ReparentingMovesIntoTheParentsSceneAndUnloadTakesIt) {
    LoadMain({});
    // The asynchronous load adds the scene beside Main instead of replacing it, and needs a frame
    // to finish.
    engine::SceneManager::LoadSceneAsync(1);
    Frames(1);
    engine::Scene* other = engine::SceneManager::GetSceneByBuildIndex(1);
    ASSERT_NE(other, nullptr);
    // New objects go into the active scene, so it is switched to place one object in Other and
    // then switched back for the next two.
    engine::SceneManager::SetActiveScene(other);
    GameObject* inOther = GameObject::Create("inOther");
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(0));
    GameObject* inMain = GameObject::Create("inMain");
    GameObject* kept = GameObject::Create("kept");
    engine::SceneManager::DontDestroyOnLoad(kept);
    EXPECT_EQ(inMain->scene(), engine::SceneManager::GetSceneByBuildIndex(0));

    inMain->transform()->SetParent(inOther->transform());
    // The scene follows the parent at once, without a frame in between.
    EXPECT_EQ(inMain->scene(), other);

    engine::Ref<GameObject> moved(inMain);
    auto unload = engine::SceneManager::UnloadSceneAsync(1);
    // Unloading is only requested here; the scene and its objects go during the next frame.
    EXPECT_FALSE(unload->isDone());
    Frames(1);
    EXPECT_TRUE(unload->isDone());
    // The object was made in Main but goes with Other, because its scene at the time of unloading
    // decides.
    EXPECT_FALSE(moved);
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(World::FindByPath("kept").size(), 1u);
}

TEST_F(EngineCoreTest, AsyncLoadFinishesOnALaterFrameAndWakesItsObjects) {
    engine::SceneManager::SetBuildList(
        {{"Main", {}}, {"Level", [](engine::Scene&) {
                            GameObject::Create("thing")->AddComponent<Probe>("thing");
                        }}});
    engine::SceneManager::LoadScene(0);
    auto load = engine::SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_TRUE(load->isDone());
    // The objects wake and start within the very frame that finishes the load; they do not wait
    // another frame for Start.
    EXPECT_EQ(journal, (std::vector<std::string>{"thing.Awake", "thing.OnEnable", "thing.Start"}));
    EXPECT_EQ(World::FindByPath("thing")[0]->scene()->buildIndex(), 1);
}

// A scene built a part a frame: what the builder makes at once wakes at once;
// the later parts' objects sleep (an Instantiate among them included) until
// the last part, then wake as one batch in execution order, and only then
// is the scene loaded and its asynchronous load done.
TEST_F(EngineCoreTest, ASceneBuiltInPartsWakesAsOneBatchAfterItsLastPart) {
    const engine::ObjectTemplate spark{"spark",
                                       [](GameObject& root) { root.AddComponent<Probe>("spark"); }};
    const auto sparkTemplate = std::make_shared<engine::ObjectTemplate>(spark);
    engine::SceneManager::SetBuildList(
        {{"Main", {}}, {"Level", [&](engine::Scene&) {
                            // Made by the builder itself, so it wakes without waiting for the two
                            // parts queued below. This suits something that must show while the
                            // rest is built.
                            GameObject::Create("screen")->AddComponent<Probe>("screen");
                            engine::SceneManager::BuildLater(
                                [] { GameObject::Create("a")->AddComponent<Probe>("a"); });
                            engine::SceneManager::BuildLater([&] {
                                GameObject::Create("b")->AddComponent<Probe>("b", -5);
                                engine::Instantiate(sparkTemplate);
                            });
                        }}});
    engine::SceneManager::LoadScene(0);
    auto load = engine::SceneManager::LoadSceneAsync(1);
    Frames(2);  // the load runs its builder; the next frame, the first part
    const engine::Scene* level = engine::SceneManager::GetSceneByBuildIndex(1);
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->isLoaded());
    EXPECT_FALSE(load->isDone());
    // The first part has already made "a", yet it left no entry, as its object sleeps until the
    // last part is done. The screen has meanwhile had its Start.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"screen.Awake", "screen.OnEnable", "screen.Start"}));
    journal.clear();
    Frames(1);  // the last part
    EXPECT_TRUE(level->isLoaded());
    EXPECT_TRUE(load->isDone());
    // The order -5 puts b first although it was made a frame after a. The other two share order 0
    // and keep the order in which they were made, across the frames. All wake before the first of
    // them starts.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable",
                                                 "spark.Awake", "spark.OnEnable", "b.Start",
                                                 "a.Start", "spark.Start"}));
    // Objects of a later part still belong to the scene that queued it, although Main was loaded
    // first and remains.
    EXPECT_EQ(World::FindByPath("b")[0]->scene(), level);
}

TEST_F(EngineCoreTest, InstantiateBuildsATemplateUnderAParentAndWakesAtOnce) {
    LoadMain({});
    GameObject* holder = GameObject::Create("holder");
    auto coin = std::make_shared<engine::ObjectTemplate>(
        engine::ObjectTemplate{"Coin", [](GameObject& root) {
                                   root.AddComponent<Probe>("coin");
                                   GameObject::Create("Sparkle", root.transform());
                               }});
    GameObject* a = engine::Instantiate(coin, holder->transform());
    // No frame has run: the new object is awake when Instantiate returns.
    EXPECT_EQ(journal, (std::vector<std::string>{"coin.Awake", "coin.OnEnable"}));
    // The copy takes the template's name, and its path joins the names from the outermost ancestor
    // down.
    EXPECT_EQ(a->Path(), "holder/Coin");
    engine::Instantiate(coin, holder->transform());
    // Two matches: a trailing path must be unique to name one object.
    EXPECT_EQ(World::FindByPath("Coin/Sparkle").size(), 2u);
    EXPECT_EQ(World::FindByPath("holder/Coin/Sparkle").size(), 2u);
    // Path parts are compared as whole names, so the tail of "Coin" finds nothing.
    EXPECT_TRUE(World::FindByPath("oin/Sparkle").empty());
}

TEST_F(EngineCoreTest, WorldPoseSurvivesReparenting) {
    LoadMain({});
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->localScale = {2, 2, 2};
    GameObject* o = GameObject::Create("o");
    o->transform()->localPosition = {1, 2, 3};
    // The second argument asks to keep the world pose, so the local values must be worked out
    // anew. The parent sits at height 0 and scales by 2, so the local height becomes 2 / 2 = 1 and
    // the local scale 1 / 2, which give 2 and 1 again in the world.
    o->transform()->SetParent(parent->transform(), true);
    const glm::vec3 p = o->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(o->transform()->lossyScale().x, 1, 1e-4);
    // Turned by (0, 180, 0), the forward axis points back.
    o->transform()->SetEulerAngles({0, 180, 0});
    // Forward is the local z axis, which half a turn about y takes from 1 to -1. The parent's own
    // 90 degrees must not be added, since the angles set are those in the world.
    EXPECT_NEAR(o->transform()->forward().z, -1, 1e-4);
    EXPECT_NEAR(o->transform()->eulerAngles().y, 180, 1e-3);
}

}  // namespace

namespace {

// Writes its hooks into the journal, to place the phases between them.
class FrameProbe : public Component {
protected:
    // Awake and OnEnable are not recorded, so loading the scene leaves the journal empty and the
    // first entry comes from the frame.
    void Start() override { journal.push_back("Start"); }
    void Update() override { journal.push_back("Update"); }
    void LateUpdate() override { journal.push_back("LateUpdate"); }
};

using engine::FramePhase;
using engine::FrameSystem;

// The text is moved into the returned function, which owns it and can be called long after this
// call has ended.
std::function<void()> Note(std::string text) {
    return [text = std::move(text)] { journal.push_back(text); };
}

}  // namespace

TEST_F(EngineCoreTest, FrameSystemsRunInTheirPhasesBetweenTheLifecycleSteps) {
    // Joined out of order: the phase decides, not the joining order.
    const FrameSystem render(FramePhase::Render, Note("Render"));
    // A system takes part for as long as its FrameSystem object lives, so each one needs a named
    // variable; a temporary would leave again before the first frame.
    const FrameSystem particles(FramePhase::Particles, Note("Particles"));
    const FrameSystem tweens(FramePhase::Tweens, Note("Tweens"));
    const FrameSystem animation(FramePhase::Animation, Note("Animation"));
    const FrameSystem physics(FramePhase::Physics, Note("Physics"));
    const FrameSystem pointer(FramePhase::Pointer, Note("Pointer"));
    const FrameSystem input(FramePhase::Input, Note("Input"));
    LoadMain([](engine::Scene&) { GameObject::Create("probe")->AddComponent<FrameProbe>(); });
    Frames(1);
    // Start and Update come after Physics, and LateUpdate falls between Tweens and Particles, so
    // what it changes is in place before anything is drawn.
    EXPECT_EQ(journal, (std::vector<std::string>{"Input", "Pointer", "Physics", "Start", "Update",
                                                 "Animation", "Tweens", "LateUpdate", "Particles",
                                                 "Render"}));
    // The engine's systems stay when the world is reset.
    World::Reset();
    journal.clear();
    Frames(1);
    // The reset removed the probe, so its three entries are missing while all seven systems still
    // run in the same order.
    EXPECT_EQ(journal, (std::vector<std::string>{"Input", "Pointer", "Physics", "Animation",
                                                 "Tweens", "Particles", "Render"}));
}

TEST_F(EngineCoreTest, FrameSystemsJoinFromTheNextFrameAndLeaveAtOnce) {
    // Optionals let a running callback end one system and begin another. They are declared before
    // the system whose callback refers to them, so they outlive it.
    std::optional<FrameSystem> second;
    std::optional<FrameSystem> late;
    const FrameSystem first(FramePhase::Animation, [&] {
        journal.push_back("first");
        // True only in the first frame; afterwards second is empty, so the swap is not repeated.
        if (second) {
            second.reset();  // later in this very phase
            late.emplace(FramePhase::Animation, Note("late"));
        }
    });
    second.emplace(FramePhase::Animation, Note("second"));
    const FrameSystem third(FramePhase::Animation, Note("third"));
    Frames(1);
    // The removed system loses its turn even though the phase was already running, and the one
    // that joined during the phase does not run in it.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));
    journal.clear();
    Frames(1);
    // Within a phase the systems run in joining order, so the newcomer comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third", "late"}));
    journal.clear();
    late.reset();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));
}

namespace {

// Has a virtual method beside the plain ones because a pointer to a virtual member is commonly
// represented in another way, and comparing must work for both.
struct Target {
    void First() {}
    void Second() {}
    virtual void Virtual() {}
    virtual ~Target() = default;
};

}  // namespace

TEST(CallbackTest, IdentityIsTheTargetAndTheMethod) {
    using engine::Action;
    Target a, b;
    // Kept in a variable so that both sides of one case are copies of the same action. Each call
    // of From makes an identity of its own, so two lambdas that do the same are still different.
    const auto lambda = Action::From([] {});
    struct Case {
        const char* what;
        Action left, right;
        bool equal;
    };
    const Case cases[] = {
        {"built anew", Action::Of(&a, &Target::First), Action::Of(&a, &Target::First), true},
        {"virtual, built anew", Action::Of(&a, &Target::Virtual), Action::Of(&a, &Target::Virtual),
         true},
        {"other method", Action::Of(&a, &Target::First), Action::Of(&a, &Target::Second), false},
        {"other virtual", Action::Of(&a, &Target::Virtual), Action::Of(&a, &Target::First), false},
        {"other target", Action::Of(&a, &Target::First), Action::Of(&b, &Target::First), false},
        {"a lambda's copy", lambda, lambda, true},
        {"two alike lambdas", Action::From([] {}), Action::From([] {}), false},
        {"empty", Action(), Action(), true},
        {"empty and member", Action(), Action::Of(&a, &Target::First), false},
    };
    // The case's name is printed on failure, as the actions themselves say nothing readable.
    for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.what;
}

// Each lookup, asked again and again of objects whose components differ,
// gives the very component asked for (at its own address when an interface
// comes first in its class), and nothing for a component that is no such
// thing.
TEST_F(EngineCoreTest, ComponentLookupsFindClassesAndInterfacesEveryTime) {
    LoadMain([](engine::Scene&) {});
    GameObject* a = GameObject::Create("a");
    Mute* mute = a->AddComponent<Mute>();
    LoudSpeaker* loud = a->AddComponent<LoudSpeaker>();
    GameObject* b = GameObject::Create("b");
    Speaker* speaker = b->AddComponent<Speaker>();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Mute>();
    // The rounds repeat the same questions so that an answer remembered from one object or type
    // would show if it were wrongly given for another.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Asking for a base class finds the derived component.
        EXPECT_EQ(a->GetComponent<Speaker>(), loud);
        EXPECT_EQ(a->GetComponent<LoudSpeaker>(), loud);
        // The cast moves the pointer to the Listener part, the address the lookup must give.
        EXPECT_EQ(a->GetComponent<Listener>(), static_cast<Listener*>(loud));
        EXPECT_EQ(a->GetComponent<Mute>(), mute);
        EXPECT_EQ(b->GetComponent<Speaker>(), speaker);
        // The reverse does not hold: a plain Speaker is no LoudSpeaker.
        EXPECT_EQ(b->GetComponent<LoudSpeaker>(), nullptr);
        EXPECT_EQ(b->GetComponent<Mute>(), nullptr);
        // Calling through the result proves the address usable, beyond its being non-null.
        EXPECT_EQ(b->GetComponent<Listener>()->Heard(), 7);
        EXPECT_EQ(c->GetComponent<Listener>(), nullptr);
        EXPECT_EQ(c->GetComponent<Speaker>(), nullptr);
        // The Transform, the Mute and the LoudSpeaker make three.
        EXPECT_EQ(a->GetComponents<Component>().size(), 3u);  // with its Transform
        int listeners = 0;
        a->ForEachComponent<Listener>([&](Listener* l) { listeners += l->Heard(); });
        // One listener adds 7; visiting it twice would give 14.
        EXPECT_EQ(listeners, 7);
    }
}
