#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"
#include "tests/world_fixture.h"

using namespace engine;

namespace {

class UITest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        EventSystem::Install();
        Input::screenSize = {540.0f, 960.0f};  // half the reference size
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    void TearDown() override {
        Input::screenSize = {1080.0f, 1920.0f};
        WorldTest::TearDown();
    }

    // A button of 200x100 reference units centred at a reference point.
    Button* MakeButton(const std::string& name, glm::vec2 at, Transform* parent = nullptr) {
        GameObject* o = CreateUIObject(name, parent ? parent : canvas->transform());
        RectOf(o)->Anchor({0, 0}, at, {200, 100});
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    // Input points are screen pixels from the top left; the reference
    // layout is scaled by one half.
    static glm::vec2 Screen(glm::vec2 reference) {
        return {reference.x * 0.5f, 960.0f - reference.y * 0.5f};
    }
    static void Press(glm::vec2 reference) {
        Input::Queue({Input::PointerEvent::Kind::Down, Screen(reference)});
        Frames(1);
    }
    static void Release(glm::vec2 reference) {
        Input::Queue({Input::PointerEvent::Kind::Up, Screen(reference)});
        Frames(1);
    }
    GameObject* canvas = nullptr;
};

TEST_F(UITest, LayoutScalesTheReferenceCanvasToTheScreen) {
    GameObject* o = CreateUIObject("box", canvas->transform());
    RectTransform* rect = RectOf(o);
    rect->anchorMin = {1, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {1, 1};
    rect->anchoredPosition = {-20, -40};
    rect->sizeDelta = {300, 100};
    EventSystem::LayoutAll();
    glm::vec3 corners[4];
    rect->WorldCorners(corners);
    // Top-right corner 20x40 reference units in from the screen's corner.
    EXPECT_NEAR(corners[2].x, 540 - 10, 1e-3);
    EXPECT_NEAR(corners[2].y, 960 - 20, 1e-3);
    EXPECT_NEAR(corners[0].x, 540 - 10 - 150, 1e-3);
    const auto point = EventSystem::ScreenPointOf(o);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 540 - 10 - 75, 1e-3);
    EXPECT_NEAR(point->y, 20 + 25, 1e-3);
}

TEST_F(UITest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    int a = 0, b = 0;
    Button* first = MakeButton("first", {300, 300});
    Button* second = MakeButton("second", {700, 300});
    first->onClick.AddListener([&] { ++a; });
    second->onClick.AddListener([&] { ++b; });

    Press({300, 300});
    Release({300, 300});
    EXPECT_EQ(a, 1);
    Press({300, 300});
    Release({700, 300});  // released elsewhere: no click anywhere
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    first->interactable = false;
    Press({300, 300});
    Release({300, 300});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(first->CurrentTint(), first->disabledColor);
}

TEST_F(UITest, CanvasGroupsGateRaycastsAndInteractionForTheirSubtree) {
    GameObject* popup = CreateUIObject("popup", canvas->transform());
    RectOf(popup)->Stretch();
    auto* group = popup->AddComponent<CanvasGroup>();
    int clicks = 0;
    MakeButton("inner", {540, 960}, popup->transform())->onClick.AddListener([&] { ++clicks; });
    Input::Queue({Input::PointerEvent::Kind::Move, Screen({540, 960})});
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverUI());

    group->blocksRaycasts = false;  // a hidden popup: the pointer goes through
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Press({540, 960});
    Release({540, 960});
    EXPECT_EQ(clicks, 0);

    group->blocksRaycasts = true;
    group->interactable = false;  // visible but not clickable
    Press({540, 960});
    Release({540, 960});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Press({540, 960});
    Release({540, 960});
    EXPECT_EQ(clicks, 1);
}

// The hit test takes the pixels whose point in the rectangle's own plane
// falls inside it, however its parents turn and scale it: a turn about z,
// a scale down to nothing, a card turned about y (whose hit area is wider
// than its drawn corners), a parent far off screen.
// Nobody sees or reaches a hidden popup, so the layout leaves it as it was;
// yet wherever it is asked for or shows, it is where its anchors put it now.
TEST_F(UITest, AHiddenSubtreeIsLaidOutWheneverItIsAskedForOrShows) {
    GameObject* popup = CreateUIObject("popup", canvas->transform());
    RectOf(popup)->Stretch();
    auto* group = popup->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    GameObject* panel = CreateUIObject("panel", popup->transform());
    RectOf(panel)->Stretch(100);
    GameObject* button = MakeButton("button", {300, 300}, panel->transform())->gameObject();
    RectTransform* rect = RectOf(button);
    const auto left = [&] {
        glm::vec3 corners[4];
        rect->WorldCorners(corners);
        return corners[0].x;
    };
    Frames(1);
    EXPECT_NEAR(left(), (100 + 300 - 100) * 0.5f, 1e-3);

    // A script asks where a hidden button is.
    rect->anchoredPosition.x = 500;
    const auto point = EventSystem::ScreenPointOf(button);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, (100 + 500) * 0.5f, 1e-3);

    // Moved while hidden, then shown: drawn in its new place on the frame
    // it shows.
    rect->anchoredPosition.x = 700;
    Frames(1);
    group->alpha = 1.0f;
    group->blocksRaycasts = true;
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    float drawnLeft = 1e9f;
    for (const auto& v : batches[0].vertices) drawnLeft = std::min(drawnLeft, v.position.x);
    EXPECT_NEAR(drawnLeft, (100 + 700 - 100) * 0.5f, 1e-3);

    // Hidden again, it follows the screen's shape: square, the canvas is
    // 1440 units across at 0.75 pixels a unit.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Frames(1);
    Input::screenSize = {1080.0f, 1080.0f};
    Frames(1);
    EXPECT_NEAR(left(), (100 + 700 - 100) * 0.75f, 1e-3);
}

TEST_F(UITest, RaycastsHitExactlyThePixelsInsideTurnedAndScaledRectangles) {
    struct Case {
        const char* name;
        float parentTurn;  // degrees about z
        float parentScale;
        glm::vec3 turn;  // degrees
        float scale;
        glm::vec2 parentAt;  // reference units
    };
    const Case cases[] = {
        {"plain", 0, 1, {0, 0, 0}, 1, {540, 960}},
        {"turned in a turned, scaled parent", 30, 1.5f, {0, 0, -75}, 1, {540, 960}},
        {"turned about y", 0, 1, {0, 60, 0}, 1.2f, {540, 960}},
        {"turned about x and z", 0, 1, {40, 0, 20}, 1, {540, 960}},
        {"scaled to nothing", 0, 1, {0, 0, 10}, 0, {540, 960}},
        {"half off screen", 15, 2, {0, 0, 45}, 1, {1000, 100}},
    };
    for (const Case& c : cases) {
        GameObject* parent = CreateUIObject(c.name, canvas->transform());
        RectOf(parent)->Anchor({0, 0}, c.parentAt, {10, 10});
        parent->transform()->SetLocalEulerAngles({0, 0, c.parentTurn});
        parent->transform()->localScale = glm::vec3(c.parentScale);
        GameObject* card = CreateUIObject("card", parent->transform());
        RectOf(card)->Anchor({0.5f, 0.5f}, {20, -10}, {300, 160});
        card->transform()->SetLocalEulerAngles(c.turn);
        card->transform()->localScale = glm::vec3(c.scale);
        card->AddComponent<Image>();
        EventSystem::LayoutAll();
        const glm::mat4 toCard = glm::inverse(card->transform()->localToWorldMatrix());
        int hits = 0, wrong = 0;
        for (float y = 0.5f; y < 960.0f; y += 3.0f) {
            for (float x = 0.5f; x < 540.0f; x += 3.0f) {
                const glm::vec4 p = toCard * glm::vec4(x, y, 0.0f, 1.0f);
                const bool inside = p.x >= -150 && p.x <= 150 && p.y >= -80 && p.y <= 80;
                const bool hit = EventSystem::Raycast({x, y}) != nullptr;
                hits += hit;
                wrong += hit != inside;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        if (c.scale > 0) {
            EXPECT_GT(hits, 100) << c.name;
        }
        parent->SetActive(false);
    }
}

class HoverProbe : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    int enters = 0, exits = 0;
    void OnPointerEnter(const PointerEventData&) override { ++enters; }
    void OnPointerExit(const PointerEventData&) override { ++exits; }
};

TEST_F(UITest, EnterAndExitCountOnlyWhileTheButtonIsDown) {
    Button* button = MakeButton("hold", {540, 960});
    auto* probe = button->gameObject()->AddComponent<HoverProbe>();
    // A hovering mouse enters nothing.
    Input::Queue({Input::PointerEvent::Kind::Move, Screen({540, 960})});
    Frames(1);
    EXPECT_EQ(probe->enters, 0);
    Press({540, 960});
    EXPECT_EQ(probe->enters, 1);
    Input::Queue({Input::PointerEvent::Kind::Move, Screen({100, 100})});
    Frames(1);
    EXPECT_EQ(probe->exits, 1);
    Input::Queue({Input::PointerEvent::Kind::Move, Screen({540, 960})});
    Frames(1);
    EXPECT_EQ(probe->enters, 2);
    Release({540, 960});
    EXPECT_EQ(probe->exits, 2);  // lifting the finger leaves
}

// Moves its object away when pressed.
class Dodger : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override {
        RectOf(gameObject())->anchoredPosition.x += 500.0f;
    }
};

// Each pointer event of a frame is tested against the layout as the
// handlers before it left it: a button that moves away when pressed is not
// under the release that comes in the same frame.
TEST_F(UITest, AnEventInTheSameFrameSeesWhatTheHandlersBeforeItMoved) {
    int clicks = 0;
    Button* button = MakeButton("dodger", {300, 300});
    button->gameObject()->AddComponent<Dodger>();
    button->onClick.AddListener([&] { ++clicks; });
    Input::Queue({Input::PointerEvent::Kind::Down, Screen({300, 300})});
    Input::Queue({Input::PointerEvent::Kind::Up, Screen({300, 300})});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    Press({800, 300});  // where it went
    Release({800, 300});
    EXPECT_EQ(clicks, 0) << "it dodged again";
    EXPECT_EQ(RectOf(button->gameObject())->anchoredPosition.x, 1300.0f);
}

// A popup that opens under a finger held still on a button takes the
// pointer from it, and gives it back when it hides.
TEST_F(UITest, APopupOpeningUnderAStillHeldPointerEndsTheHover) {
    Button* button = MakeButton("hold", {540, 960});
    auto* probe = button->gameObject()->AddComponent<HoverProbe>();
    Press({540, 960});
    ASSERT_EQ(probe->enters, 1);
    GameObject* popup = CreateUIObject("popup", canvas->transform());
    RectOf(popup)->Stretch();
    popup->AddComponent<Image>();
    auto* group = popup->AddComponent<CanvasGroup>();
    Frames(1);
    EXPECT_EQ(probe->exits, 1);
    Frames(5);
    EXPECT_EQ(probe->exits, 1) << "one exit, not one a frame";
    group->blocksRaycasts = false;  // the popup hides
    Frames(1);
    EXPECT_EQ(probe->enters, 2);
    Release({540, 960});
    EXPECT_EQ(probe->exits, 2);
}

TEST_F(UITest, DrawingHonoursFillAlphaAndTheHierarchyOrder) {
    GameObject* back = CreateUIObject("back", canvas->transform());
    RectOf(back)->Stretch();
    back->AddComponent<Image>()->color = {0, 0, 1, 1};
    GameObject* bar = CreateUIObject("bar", canvas->transform());
    RectOf(bar)->Anchor({0.5f, 0.5f}, {0, 0}, {400, 40});
    auto* fill = bar->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(1.7f);
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    fill->SetFillAmount(0.25f);

    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);  // both solid: one batch, back first
    ASSERT_EQ(batches[0].vertices.size(), 12u);
    float maxX = 0;
    for (int i = 6; i < 12; ++i) maxX = std::max(maxX, batches[0].vertices[i].position.x);
    EXPECT_NEAR(maxX, 170 + 50, 1e-3);  // a quarter of 200 pixels from x = 170

    back->AddComponent<CanvasGroup>()->alpha = 0.0f;
    batches.clear();
    BuildUIBatches(batches);
    EXPECT_EQ(batches[0].vertices.size(), 6u);
}

// A fading label (its own alpha or its group's) fades its outline with it.
TEST_F(UITest, TextOutlinesFadeWithTheirText) {
    GameObject* label = CreateUIObject("label", canvas->transform());
    RectOf(label)->Anchor({0.5f, 0.5f}, {0, 0}, {600, 120});
    auto* text = label->AddComponent<Text>();
    text->text = "Not enough money";
    text->outlineWidth = 6.0f;
    text->outlineColor = {0.1f, 0.05f, 0.2f, 0.8f};
    struct Case {
        float textAlpha, groupAlpha;
    };
    auto* group = label->AddComponent<CanvasGroup>();
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.02f, 1.0f}, Case{1.0f, 0.5f},
                         Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.textAlpha << " in a group at " << c.groupAlpha);
        text->color = {1, 1, 1, c.textAlpha};
        group->alpha = c.groupAlpha;
        std::vector<UIBatch> batches;
        BuildUIBatches(batches);
        // One draw: the outline's glyphs first, under the fill's.
        ASSERT_EQ(batches.size(), 1u);
        ASSERT_FALSE(batches[0].vertices.empty());
        const float shown = c.textAlpha * c.groupAlpha;
        EXPECT_NEAR(batches[0].vertices.front().color.a, 0.8f * shown, 1e-5);
        EXPECT_NEAR(batches[0].vertices.back().color.a, shown, 1e-5);
    }
    // An outline in a see-through colour adds no quads at all.
    text->outlineColor.a = 0.0f;
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    for (const UIVertex& v : batches[0].vertices) EXPECT_GT(v.color.a, 0.0f);
}

// Opaque images over the whole screen hide what lies under them (one page,
// or a page over all but a strip that an image on a canvas above covers, as
// a banner): those quads go, and the first batch says the screen is covered
// (so the 3D scene need not be drawn); what lies over the first of them
// stays. Anything that lets a pixel of the screen through hides nothing.
TEST_F(UITest, OnlyOpaqueImagesOverTheWholeScreenHideWhatIsUnderThem) {
    GameObject* under = CreateUIObject("under", canvas->transform());
    RectOf(under)->Anchor({0.5f, 0.5f}, {0, 0}, {400, 400});
    under->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* low = CreateUIObject("low", canvas->transform());  // in the strip
    RectOf(low)->Anchor({0.5f, 0}, {0, 50}, {400, 60});
    low->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* page = CreateUIObject("page", canvas->transform());
    auto* image = page->AddComponent<Image>();
    auto* group = page->AddComponent<CanvasGroup>();
    GameObject* close = CreateUIObject("close", page->transform());
    RectOf(close)->Anchor({0.5f, 0.5f}, {0, 0}, {100, 100});
    close->AddComponent<Image>()->color = {0, 1, 0, 1};
    // The strip along the bottom, on a canvas drawn over the first.
    GameObject* top = CreateUIObject("Top");
    top->AddComponent<Canvas>()->sortingOrder = 1;
    top->AddComponent<CanvasScaler>();
    GameObject* strip = CreateUIObject("strip", top->transform());
    RectOf(strip)->Anchor({0.5f, 0}, {0, 85}, {0, 170});
    RectOf(strip)->anchorMin.x = 0;
    RectOf(strip)->anchorMax.x = 1;
    auto* stripImage = strip->AddComponent<Image>();

    const auto picture = [](bool opaque) {
        auto sprite = std::make_shared<Sprite>();
        sprite->size = {8, 8};
        sprite->opaque = opaque;
        return SpriteRef(sprite);
    };
    struct Case {
        const char* what;
        float alpha, groupAlpha, inset;
        SpriteRef sprite;
        float turn, scale;
        float above;       // reference units of the screen's bottom the page leaves
        float stripAlpha;  // 0: no strip
        bool hides;
        float hiddenBelow;  // reference units up from the bottom that the scene need not show
    };
    constexpr float kAll = 1920;
    const Case cases[] = {
        {"an opaque fill", 1, 1, 0, nullptr, 0, 1, 0, 0, true, kAll},
        {"an opaque picture", 1, 1, 0, picture(true), 0, 1, 0, 0, true, kAll},
        {"a fill past the edges", 1, 1, -50, nullptr, 0, 1, 0, 0, true, kAll},
        {"a fill over all but a strip that an opaque one covers", 1, 1, 0, nullptr, 0, 1, 170, 1,
         true, kAll},
        {"a fill over all but a strip", 1, 1, 0, nullptr, 0, 1, 170, 0, false, 0},
        {"a fill over all but a strip under a see-through one", 1, 1, 0, nullptr, 0, 1, 170, 0.9f,
         false, 0},
        {"a fill over all but a strip wider than the one over it", 1, 1, 0, nullptr, 0, 1, 180, 1,
         false, 170},
        {"a see-through fill", 0.97f, 1, 0, nullptr, 0, 1, 0, 0, false, 0},
        {"a page fading in", 1, 0.99f, 0, nullptr, 0, 1, 0, 0, false, 0},
        {"a fill short of the edges", 1, 1, 4, nullptr, 0, 1, 0, 0, false, 0},
        {"a picture with see-through pixels", 1, 1, 0, picture(false), 0, 1, 0, 0, false, 0},
        {"a page turning in", 1, 1, -100, nullptr, 2, 1, 0, 0, false, 0},
        {"a page growing in", 1, 1, 0, nullptr, 0, 0.95f, 0, 0, false, 0},
    };
    std::vector<UIBatch> batches;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->color = {0.1f, 0.1f, 0.2f, c.alpha};
        image->sprite = c.sprite;
        group->alpha = c.groupAlpha;
        RectOf(page)->Stretch(c.inset);
        RectOf(page)->sizeDelta.y -= c.above;
        RectOf(page)->anchoredPosition.y = c.above / 2;
        page->transform()->SetLocalEulerAngles({0, 0, c.turn});
        page->transform()->localScale = glm::vec3(c.scale, c.scale, 1);
        strip->SetActive(c.stripAlpha > 0);
        stripImage->color = {0.1f, 0.1f, 0.2f, c.stripAlpha};
        UIBatch::Recycle(batches);
        BuildUIBatches(batches);
        ASSERT_FALSE(batches.empty());
        EXPECT_EQ(batches[0].coversScreen, c.hides);
        const float scale = top->GetComponent<Canvas>()->scaleFactor;
        EXPECT_NEAR(batches[0].hiddenBelow, c.hiddenBelow * scale, 0.5f);
        std::size_t red = 0, green = 0, all = 0;
        for (const UIBatch& b : batches) {
            EXPECT_TRUE(&b == &batches[0] || !b.coversScreen);
            for (const UIVertex& v : b.vertices) {
                red += v.color == glm::vec4(1, 0, 0, 1);
                green += v.color == glm::vec4(0, 1, 0, c.groupAlpha);
                ++all;
            }
        }
        EXPECT_EQ(red, c.hides ? 0u : 12u);
        EXPECT_EQ(green, 6u);
        EXPECT_EQ(all, (c.hides ? 12u : 24u) + (c.stripAlpha > 0 ? 6u : 0u));
    }
}

// Plain rectangles, atlas art and labels go out as one batch (one draw);
// only an image with a texture of its own starts another, and what lies
// wholly off the screen is left out.
TEST_F(UITest, OneBatchForAtlasArtLabelsAndPlainRectangles) {
    if (!std::filesystem::exists(Fonts::FileFor(true))) GTEST_SKIP() << "no DejaVu fonts here";
    auto art = std::make_shared<Sprite>();
    art->texture = UIAtlas::Texture();
    art->uvRect = UIAtlas::PageUv(0, 0, 8, 8);
    art->size = {8, 8};
    auto own = std::make_shared<Sprite>();
    own->texture = Renderer::Current().CreateTexture(4, 4, nullptr, "artist's");
    own->size = {4, 4};
    auto add = [&](glm::vec2 at, SpriteRef sprite) {
        GameObject* o = CreateUIObject("o", canvas->transform());
        RectOf(o)->Anchor({0, 0}, at, {100, 100});
        o->AddComponent<Image>()->sprite = std::move(sprite);
        return o;
    };
    add({200, 200}, nullptr);
    add({400, 200}, art);
    GameObject* label = add({600, 200}, nullptr);
    Destroy(label->GetComponent<Image>());
    Frames(1);
    label->AddComponent<Text>()->text = "Level 1";
    add({800, 200}, nullptr);
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, UIAtlas::Texture());
    EXPECT_EQ(batches[0].vertices.front().uv, UIAtlas::WhiteUv());
    EXPECT_EQ(batches[0].vertices.back().uv, UIAtlas::WhiteUv());
    const std::size_t drawn = batches[0].vertices.size();

    for (const glm::vec2 away :
         {glm::vec2(-400, 200), glm::vec2(1200, 900), glm::vec2(300, 2100), glm::vec2(300, -300)})
        add(away, nullptr);
    UIBatch::Recycle(batches);
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), drawn);

    add({300, 600}, own);
    add({500, 600}, nullptr);
    UIBatch::Recycle(batches);
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[1].texture, own->texture);
    EXPECT_EQ(batches[2].texture, UIAtlas::Texture());
}

// Glyphs of labels long gone may fill the atlas's text rows: the frame then
// starts them again and still draws every label.
TEST_F(UITest, ALabelIsDrawnWhenTheTextRowsAreFull) {
    if (!std::filesystem::exists(Fonts::FileFor(true))) GTEST_SKIP() << "no DejaVu fonts here";
    GameObject* o = CreateUIObject("label", canvas->transform());
    RectOf(o)->Anchor({0.5f, 0.5f}, {0, 0}, {600, 120});
    o->AddComponent<Text>()->text = "Level 1";
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    const std::size_t drawn = batches[0].vertices.size();

    const std::vector<std::uint8_t> block(64 * 64 * 4, 255);
    glm::vec4 uv;
    int placed = 0;
    while (UIAtlas::AddImage(64, 64, block.data(), uv)) ++placed;
    EXPECT_GT(placed, 10);
    o->GetComponent<Text>()->fontSize = 160;  // glyphs taller than any shelf yet
    const std::uint64_t epoch = UIAtlas::epoch();
    UIBatch::Recycle(batches);
    BuildUIBatches(batches);
    EXPECT_NE(UIAtlas::epoch(), epoch);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), drawn);
}

// A label whose glyphs can never fit the atlas is left out; the rest of the
// frame is still drawn, and the next frame as well.
TEST_F(UITest, ALabelTooBigForTheAtlasLeavesTheRestDrawn) {
    if (!std::filesystem::exists(Fonts::FileFor(true))) GTEST_SKIP() << "no DejaVu fonts here";
    GameObject* panel = CreateUIObject("panel", canvas->transform());
    RectOf(panel)->Anchor({0.5f, 0.5f}, {0, 0}, {800, 400});
    panel->AddComponent<Image>();
    GameObject* small = CreateUIObject("small", canvas->transform());
    RectOf(small)->Anchor({0.5f, 0.5f}, {0, 300}, {600, 120});
    small->AddComponent<Text>()->text = "Level 1";
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    const std::size_t drawn = batches[0].vertices.size();

    GameObject* huge = CreateUIObject("huge", canvas->transform());
    RectOf(huge)->Anchor({0.5f, 0.5f}, {0, -300}, {600, 120});
    auto* text = huge->AddComponent<Text>();
    text->text = "W";
    text->fontSize = 4200;  // one glyph wider than the atlas
    const int rows = UIAtlas::textRows();
    const std::uint64_t epoch = UIAtlas::epoch();
    for (int frame = 0; frame < 2; ++frame) {
        UIBatch::Recycle(batches);
        BuildUIBatches(batches);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].vertices.size(), drawn);
    }
    // No rows would hold it: they neither start again nor grow for it.
    EXPECT_EQ(UIAtlas::epoch(), epoch);
    EXPECT_EQ(UIAtlas::textRows(), rows);
}

// When one frame's labels alone need more text rows than there are, the
// rows grow over the next frames until every label is drawn.
TEST_F(UITest, TextRowsGrowToHoldOneFramesLabels) {
    if (!std::filesystem::exists(Fonts::FileFor(true))) GTEST_SKIP() << "no DejaVu fonts here";
    UIAtlas::Clear();
    const int sizes = 12;
    for (int i = 0; i < sizes; ++i) {
        GameObject* o = CreateUIObject("label", canvas->transform());
        RectOf(o)->Anchor({0.5f, 0.5f}, {0, 0}, {1000, 400});
        auto* text = o->AddComponent<Text>();
        text->text = "ABCDEFGHIJ";
        text->fontSize = 100 + 20 * i;  // a shelf of its own each
    }
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    const int rows = UIAtlas::textRows();
    for (int frame = 0; frame < 4; ++frame) {
        UIBatch::Recycle(batches);
        BuildUIBatches(batches);
    }
    EXPECT_GT(UIAtlas::textRows(), rows);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 6u * 10 * sizes);
    UIAtlas::Clear();
}

// A bar filled with a bordered sprite is sliced over its filled part: its
// end caps keep their width at every amount.
TEST_F(UITest, SlicedFillsKeepTheirCaps) {
    auto sprite = std::make_shared<Sprite>();
    sprite->size = {64, 48};
    sprite->border = {18, 16, 18, 16};
    GameObject* bar = CreateUIObject("bar", canvas->transform());
    RectOf(bar)->Anchor({0, 0}, {100, 100}, {400, 48});
    RectOf(bar)->pivot = {0, 0};
    auto* fill = bar->AddComponent<Image>();
    fill->sprite = sprite;
    fill->type = Image::Type::Filled;
    for (const float amount : {1.0f, 0.5f, 0.2f}) {
        SCOPED_TRACE(amount);
        fill->SetFillAmount(amount);
        std::vector<UIBatch> batches;
        BuildUIBatches(batches);
        ASSERT_EQ(batches.size(), 1u);
        const auto& v = batches[0].vertices;
        ASSERT_EQ(v.size(), 54u);  // nine quads
        float minX = 1e9f, maxX = -1e9f, capEnd = 1e9f;
        for (const UIVertex& p : v) {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            if (p.position.x > minX + 1e-3f) capEnd = std::min(capEnd, p.position.x);
        }
        // Screen pixels are half the reference units.
        EXPECT_NEAR(minX, 50.0f, 1e-3);
        EXPECT_NEAR(maxX, 50.0f + 200.0f * amount, 1e-3);
        EXPECT_NEAR(capEnd - minX, 9.0f, 1e-3);  // the 18-unit left cap
    }
}

// A 9-slice with no border along one axis is three quads, not nine with six
// of them empty; a rectangle squashed flat draws nothing.
TEST_F(UITest, QuadsWithoutAreaAreLeftOut) {
    auto sprite = std::make_shared<Sprite>();
    sprite->size = {64, 48};
    sprite->border = {18, 0, 18, 0};
    GameObject* bar = CreateUIObject("bar", canvas->transform());
    RectOf(bar)->Anchor({0, 0}, {100, 100}, {400, 48});
    RectOf(bar)->pivot = {0, 0};
    auto* image = bar->AddComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 18u);

    RectOf(bar)->sizeDelta = {400, 0};
    UIBatch::Recycle(batches);
    BuildUIBatches(batches);
    EXPECT_TRUE(batches.empty());
}

}  // namespace

namespace {

// Closing the fonts at exit (so leak-checked runs end clean) must not leave
// a later text without its font.
TEST(FontsTest, TextRendersAgainAfterTheFontsAreClosed) {
    if (!std::filesystem::exists(Fonts::FileFor(false))) GTEST_SKIP() << "no DejaVu fonts here";
    const TextureRef before = Fonts::Render("Idle", false, 24);
    ASSERT_TRUE(before);
    Fonts::CloseAll();
    const TextureRef after = Fonts::Render("Idle", false, 24);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->width, before->width);
    Fonts::CloseAll();
}

}  // namespace
