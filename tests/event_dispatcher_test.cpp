/*
 * Exercises the event hub by letting components hand it callbacks, posting events, and reading
 * back what each component recorded. One listener type stores the payloads it receives, and some
 * of its handlers change the listener list while a post is being delivered. The other type only
 * counts, and subscribes through a static table as it is enabled and disabled. The hub and the
 * state-change list are shared by all listeners, so the expected numbers depend on the exact order
 * of registrations, removals and posts.
 */
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/EventDispatcher.h"
#include "game/core/Listeners.h"
#include "tests/world_fixture.h"

using Observer::EventCallback;
using Observer::EventDispatcher;

namespace {

class Listener : public engine::Component {
public:
    std::vector<std::any> received;
    // Must be set before RegistersOther runs, which dereferences it without a check.
    Listener* other = nullptr;

    void OnEvent(const std::any& p) { received.push_back(p); }
    // Removes its registration under OnChangeMoney whichever event called it, so it belongs on
    // that event only.
    void RemovesItself(const std::any& p) {
        received.push_back(p);
        EventDispatcher::Instance()->RemoveListener(EventID::OnChangeMoney,
                                                    Cb(&Listener::RemovesItself));
    }
    // Each run adds one more registration of the other listener, so repeated posts pile up
    // duplicates.
    void RegistersOther(const std::any& p) {
        received.push_back(p);
        EventDispatcher::Instance()->RegisterListener(EventID::OnChangeMoney,
                                                      other->Cb(&Listener::OnEvent));
    }
    // Two callbacks are equal when both object and method match, so a removal can pass a newly
    // built one instead of keeping the registered one.
    EventCallback Cb(void (Listener::*m)(const std::any&)) { return EventCallback::Of(this, m); }
};

class EventDispatcherTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        a = engine::GameObject::Create("a")->AddComponent<Listener>();
        b = engine::GameObject::Create("b")->AddComponent<Listener>();
    }
    Listener* a = nullptr;
    Listener* b = nullptr;
};

TEST_F(EventDispatcherTest, HubIsCreatedOnFirstUseOnItsOwnObject) {
    // Has to come before the first Instance() call, which creates the very object this lookup
    // expects to be missing.
    EXPECT_TRUE(engine::World::FindByPath("Singleton - EventDispatcher").empty());
    EventDispatcher* hub = EventDispatcher::Instance();
    EXPECT_EQ(hub->gameObject()->name(), "Singleton - EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), hub);
}

TEST_F(EventDispatcherTest, PostWithoutEntryDoesNothingAndEmptyListEntryIsDropped) {
    auto* hub = EventDispatcher::Instance();
    hub->PostEvent(EventID::OnChangeGem);
    EXPECT_FALSE(hub->HasEntry(EventID::OnChangeGem));

    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    hub->RemoveListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    EXPECT_TRUE(hub->HasEntry(EventID::OnChangeMoney));  // removal keeps the entry
    hub->PostEvent(EventID::OnChangeMoney);
    EXPECT_FALSE(hub->HasEntry(EventID::OnChangeMoney));  // the post drops it
    EXPECT_TRUE(a->received.empty());

    // Removing from an event without an entry, or a callback never added, is silent.
    hub->RemoveListener(EventID::OnUpdateIdle, a->Cb(&Listener::OnEvent));
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    // Same method as the registered callback but another object, so nothing matches and the count
    // stays 1.
    hub->RemoveListener(EventID::OnChangeMoney, b->Cb(&Listener::OnEvent));
    EXPECT_EQ(hub->ListenerCount(EventID::OnChangeMoney), 1u);
}

TEST_F(EventDispatcherTest, DuplicatesRunTwiceAndOneRemovalTakesTheLastEqualOne) {
    auto* hub = EventDispatcher::Instance();
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    hub->RegisterListener(EventID::OnChangeMoney, b->Cb(&Listener::OnEvent));
    // The list is now a, b, a. The first post brings a to 2 and b to 1; after one removal the
    // second post adds one to each, giving 3 and 2.
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    hub->PostEvent(EventID::OnChangeMoney);
    EXPECT_EQ(a->received.size(), 2u);
    // A callback built anew for the same method of the same object matches.
    hub->RemoveListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    hub->PostEvent(EventID::OnChangeMoney);
    EXPECT_EQ(a->received.size(), 3u);
    EXPECT_EQ(b->received.size(), 2u);
}

TEST_F(EventDispatcherTest, ChangesDuringADeliveryTakeEffectFromTheNextPost) {
    auto* hub = EventDispatcher::Instance();
    a->other = b;
    // Registered first on purpose: it takes itself out before RegistersOther has had its turn, and
    // the first post must still reach RegistersOther, hence two records in a.
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::RemovesItself));
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::RegistersOther));
    hub->PostEvent(EventID::OnChangeMoney);
    EXPECT_EQ(a->received.size(), 2u);
    EXPECT_TRUE(b->received.empty());  // registered during the delivery
    // This post runs RegistersOther and the b callback added by the first post. RegistersOther
    // adds b a second time, but that one waits for a later post, so b holds 1 record, not 2.
    hub->PostEvent(EventID::OnChangeMoney);
    EXPECT_EQ(a->received.size(), 3u);  // RemovesItself is gone; RegistersOther ran
    EXPECT_EQ(b->received.size(), 1u);
}

TEST_F(EventDispatcherTest, PayloadsArriveAsTheirEventsDefine) {
    EventDispatcherExtension::RegisterListener(a, EventID::OnChangeAnimTraining,
                                               a->Cb(&Listener::OnEvent));
    EventDispatcherExtension::RegisterListener(a, EventID::OnUpdateUiStamina,
                                               a->Cb(&Listener::OnEvent));
    // Posted through b yet received by a, so the component passed in does not limit who hears the
    // event. The type is spelled out because any_cast needs the exact type and throws on another
    // integer type.
    EventDispatcherExtension::PostEvent(b, EventID::OnChangeAnimTraining, std::int32_t{2});
    EventDispatcherExtension::PostEvent(b, EventID::OnUpdateUiStamina);
    // Stops the test on a wrong count, since the next lines index into the vector.
    ASSERT_EQ(a->received.size(), 2u);
    EXPECT_EQ(std::any_cast<std::int32_t>(a->received[0]), 2);
    EXPECT_FALSE(a->received[1].has_value());
}

TEST_F(EventDispatcherTest, DuplicateHubIsDestroyedAndADestroyedHubIsReplacedByAFreshOne) {
    auto* hub = EventDispatcher::Instance();
    hub->RegisterListener(EventID::OnChangeMoney, a->Cb(&Listener::OnEvent));
    // Held by a Ref because it tests false once the object is destroyed, which a raw pointer could
    // not show.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("second"));
    second->AddComponent<EventDispatcher>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(EventDispatcher::Instance(), hub);
    EXPECT_EQ(hub->ListenerCount(EventID::OnChangeMoney), 1u);

    engine::Destroy(hub->gameObject());
    Frames(1);
    // Asked for again because the old pointer must not be used after the destruction. The listener
    // registered on the old hub is not carried over, so the count starts at 0.
    EventDispatcher* fresh = EventDispatcher::Instance();
    EXPECT_EQ(fresh->ListenerCount(EventID::OnChangeMoney), 0u);
    EXPECT_EQ(fresh->gameObject()->name(), "Singleton - EventDispatcher");
    EXPECT_EQ(engine::World::FindByPath("Singleton - EventDispatcher").size(), 1u);
}

}  // namespace

namespace {

// Listens through a declared table, as the game's components do.
class TableListener : public engine::Component {
public:
    int money = 0, stamina = 0, states = 0;
    void OnMoney(const std::any&) { ++money; }
    void OnStamina(const std::any&) { ++stamina; }
    void OnState(GameState, GameState, const std::any&) { ++states; }
    std::vector<int> Counts() const { return {money, stamina, states}; }

protected:
    // Enabling and disabling walk the same table, so a row added there is both subscribed and
    // withdrawn.
    void OnEnable() override { RegisterListeners(this, kListens); }
    void OnDisable() override { RemoveListeners(this, kListens); }

private:
    // The first two rows go to the hub; the StateChanged row goes to
    // GameStateManager::OnStateChanged, whose handlers also take two states.
    static constexpr Listen<TableListener> kListens[] = {
        {EventID::OnChangeMoney, &TableListener::OnMoney},
        {EventID::OnUpdateUiStamina, &TableListener::OnStamina},
        Listen<TableListener>::StateChanged(&TableListener::OnState),
    };
};

}  // namespace

TEST_F(EventDispatcherTest, AListenerTableHoldsExactlyWhileEnabled) {
    engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    auto* listener = engine::GameObject::Create("table")->AddComponent<TableListener>();
    auto* neighbour = engine::GameObject::Create("neighbour")->AddComponent<TableListener>();
    // One round raises each of the three counters of an enabled listener by one. SceneMainUI
    // notifies on every call, even when repeated.
    auto postAll = [] {
        EventDispatcher::Instance()->PostEvent(EventID::OnChangeMoney);
        EventDispatcher::Instance()->PostEvent(EventID::OnUpdateUiStamina);
        GameStateManager::SceneMainUI();
    };
    postAll();
    // Parentheses make this three elements of value 1; braces would make the two elements 3 and 1.
    EXPECT_EQ(listener->Counts(), std::vector<int>(3, 1));

    listener->SetEnabled(false);  // takes out its own handlers only
    postAll();
    EXPECT_EQ(listener->Counts(), std::vector<int>(3, 1));
    EXPECT_EQ(neighbour->Counts(), std::vector<int>(3, 2));

    listener->SetEnabled(true);  // back once, not twice
    postAll();
    EXPECT_EQ(listener->Counts(), std::vector<int>(3, 2));
    // One registration each for listener and neighbour; a doubled one after re-enabling would make
    // it 3.
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(EventID::OnChangeMoney), 2u);
    EXPECT_EQ(GameStateManager::OnStateChanged.size(), 2u);
}
