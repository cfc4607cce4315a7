// Content edits while the game runs: the folder watch, and the whole game on
// a copied content folder that a test edits between frames.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/scenes/Characters.h"
#include "content/scenes/Scenes.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/AppState.h"
#include "engine/platform/FolderWatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/character/ControlSkin.h"
#include "game/core/BaseUI.h"
#include "game/core/ContentReload.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameFolders.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/NotiManager.h"
#include "game/training/AnimTrainManager.h"
#include "tests/game_run.h"
#include "tests/picture.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first `from` in a file by `to`.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
}

TEST(FolderWatchTest, SeesEveryKindOfEditAndNothingElse) {
    struct Case {
        const char* what;
        void (*edit)(const fs::path& root);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, false},
        {"a read", [](const fs::path& root) { ReadFile(root / "a.txt"); }, false},
        {"same size, new time",
         [](const fs::path& root) {
             WriteFile(root / "a.txt", "AAAA");
             fs::last_write_time(root / "a.txt",
                                 fs::last_write_time(root / "a.txt") + std::chrono::seconds(5));
         },
         true},
        {"longer", [](const fs::path& root) { WriteFile(root / "sub/b.txt", "bbbbbb"); }, true},
        {"new file deep down",
         [](const fs::path& root) { WriteFile(root / "sub/deeper/c.txt", "c"); }, true},
        {"removed", [](const fs::path& root) { fs::remove(root / "sub/b.txt"); }, true},
        {"renamed",
         [](const fs::path& root) { fs::rename(root / "a.txt", root / "sub/deeper/a.txt"); }, true},
        {"an empty new folder", [](const fs::path& root) { fs::create_directory(root / "new"); },
         false},
        // What editors leave beside the files they edit, and a hidden folder.
        {"a swap file", [](const fs::path& root) { WriteFile(root / "sub/.b.txt.swp", "s"); },
         false},
        {"a backup", [](const fs::path& root) { WriteFile(root / "a.txt~", "aaaa"); }, false},
        {"a lock", [](const fs::path& root) { WriteFile(root / "sub/#b.txt#", "b"); }, false},
        {"a hidden folder's file",
         [](const fs::path& root) {
             fs::create_directory(root / ".git");
             WriteFile(root / ".git/index", "i");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsTestDir dir;
        const fs::path root = dir.path();
        fs::create_directories(root / "sub/deeper");
        WriteFile(root / "a.txt", "aaaa");
        WriteFile(root / "sub/b.txt", "bbb");
        engine::FolderWatch watch(root);
        EXPECT_EQ(watch.watchedCount(), 5u);
        c.edit(root);
        EXPECT_EQ(watch.Changed(), c.changed);
        // Told once: the watch now takes the folder as it is.
        EXPECT_FALSE(watch.Changed());
    }
}

// The real game on a copy of the shipped content, with its reload watching
// the copy; no services, so no ad covers the screen.
class ContentReloadTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path() / "data"));
        fs::copy(GameFolders::ShippedContentDir(), content(), fs::copy_options::recursive);
        GameFolders::SetContentDir(content());
        engine::SpriteLibrary::LoadFolder(GameFolders::AssetDir() / "sprites");
        ContentLoadResult loaded = LoadAllContent(content());
        ASSERT_TRUE(loaded.ok());
        engine::SceneManager::SetBuildList(
            GameBuildList(std::make_shared<const GameContent>(std::move(loaded.content))));
        engine::EventSystem::Install();
        engine::SceneManager::LoadScene(0);
        BuildContentReload(content());
        Frames(300);  // past the first loading screen and the idle screen's reveal
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        GameFolders::SetContentDir(GameFolders::ShippedContentDir());
        WorldTest::TearDown();
    }

    fs::path content() const { return dir.path() / "content"; }
    fs::path panelFile() const { return content() / "ui/upgrade_panel.json"; }

    static engine::GameObject* Only(const std::string& path) {
        const auto found = engine::World::FindByPath(path);
        return found.size() == 1 ? found[0] : nullptr;
    }
    static glm::vec2 FightAt() { return engine::RectOf(Only("btnTournament"))->anchoredPosition; }
    // The text of the next notice the line starts to show (within a poll,
    // the travel of a notice already on its way, or a loading screen).
    static std::string NextNotice() {
        const NotiManager* line = NotiManager::instance.get();
        for (int i = 0; i < 400; ++i) {
            const bool showing = line->isShowNoti;
            Frames(1);
            if (!showing && line->isShowNoti) return line->txtDes->text;
        }
        return "(no notice)";
    }

    PrefsTestDir dir;
};

TEST_F(ContentReloadTest, AnEditReachesTheScreenAndAFaultyOneKeepsTheRunningVersion) {
    const std::string place = "\"position\": [24, 60],\n      \"size\": [190, 190]";
    ASSERT_EQ(FightAt(), glm::vec2(24, 60));
    // The designer's editor has the focus: no reason to wait.
    engine::AppStateEvents::Report(engine::AppState::Background);

    // F5 with nothing edited reloads the same content.
    engine::Input::QueueKeyDown(engine::Input::Key::F5);
    EXPECT_EQ(NextNotice(), "Content reloaded");
    const std::string reloaded = "content reloaded: " + content().string();
    EXPECT_EQ(engine::Log::Count(reloaded), 1u);

    // Moving FIGHT: the button moves, and so does the end of its slide-in.
    Edit(panelFile(), place, "\"position\": [300, 400],\n      \"size\": [190, 190]");
    EXPECT_EQ(NextNotice(), "Content reloaded");
    EXPECT_EQ(FightAt(), glm::vec2(300, 400));
    EXPECT_EQ(Only("btnTournament")->GetComponent<AnimUIMove>()->posTo, glm::vec2(300, 400));
    EXPECT_TRUE(engine::Log::Contains("content reload: ui/upgrade_panel.json on screen"));
    EXPECT_EQ(engine::Log::Count(reloaded), 2u);

    // A misspelt name: the check's own fault line is logged, the notice names
    // its place, and the running layout stays as it was.
    Edit(panelFile(), "\"btnTournament\"", "\"btnTournamnt\"");
    const std::vector<std::string> faults = LoadAllContent(content()).faults;
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("ui/upgrade_panel.json:", 0), 0u) << faults[0];
    EXPECT_EQ(NextNotice(), "Not reloaded: " + faults[0].substr(0, faults[0].find(':', 22)));
    EXPECT_TRUE(engine::Log::Contains(faults[0]));
    EXPECT_TRUE(engine::Log::Contains("content reload: kept the running content: 1 fault(s)"));
    EXPECT_EQ(FightAt(), glm::vec2(300, 400));
    EXPECT_EQ(engine::Log::Count(reloaded), 2u);

    // Mended, with one more move: the watch kept watching.
    Edit(panelFile(), "\"btnTournamnt\"", "\"btnTournament\"");
    Edit(panelFile(), "[300, 400]", "[300, 500]");
    EXPECT_EQ(NextNotice(), "Content reloaded");
    EXPECT_EQ(FightAt(), glm::vec2(300, 500));
    engine::AppStateEvents::Report(engine::AppState::Foreground);
}

// What a layout edit does to a running screen: settings go on its objects
// (what the game writes into them stays the game's) and new objects are
// built where the file puts them, while taking, reordering or giving other
// parts to the objects the screen was built with waits for a restart and
// changes nothing.
TEST_F(ContentReloadTest, LayoutEditsGoOnTheRunningScreenOrWaitForARestart) {
    using engine::Image;
    using engine::Text;
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        bool restart;
        bool (*shows)();
    };
    const std::string gem = R"("image": {"sprite": "icon_gem"})";
    const std::string coin = R"(        {
          "name": "iconMoney",
          "anchor": [0, 1],
          "position": [0, 6],
          "size": [122, 122],
          "image": {"sprite": "icon_coin"},
          "iconScale": true
        },
)";
    const std::string income = R"(        {
          "name": "txtIncome",
          "anchor": [0, 1],
          "position": [120, -112],
          "size": [300, 60],
          "text": {"text": "0/s", "size": 44, "colour": [1, 0.84, 0.25, 1], "align": "left"}
        },
)";
    const Case cases[] = {
        {"text size and colour", R"("text": {"text": "0", "size": 66, "align": "left"})",
         R"("text": {"text": "0", "size": 80, "colour": [1, 0, 0, 1], "align": "left"})", false,
         [] {
             auto* t = Only("moneyBar/txtMoney")->GetComponent<Text>();
             return t->fontSize == 80 && t->color == glm::vec4(1, 0, 0, 1) &&
                    t->text == CurrencyManager::Convert(PlayerPrefSave::GetMoney());
         }},
        {"a sprite", R"("icon_settings")", R"("icon_gem")", false,
         [] {
             return Only("objSetting")->GetComponent<Image>()->sprite ==
                    engine::SpriteLibrary::Get("icon_gem");
         }},
        {"hidden", gem, gem + R"(, "active": false)", false,
         [] { return !Only("iconGem")->activeSelf(); }},
        {"an object more, with a child", gem,
         gem + R"(, "children": [{"name": "sparkle", "children": [{"name": "dot"}]}])", false,
         [] { return Only("iconGem/sparkle/dot") != nullptr; }},
        {"an object more between two", coin, coin + R"({"name": "glow", "image": {}},
)",
         false,
         [] {
             const int at = Only("objMoney/glow")->transform()->GetSiblingIndex();
             return at == Only("objMoney/iconMoney")->transform()->GetSiblingIndex() + 1 &&
                    Only("objMoney/txtIncome")->transform()->GetSiblingIndex() == at + 1;
         }},
        {"a button more", gem, gem + R"(, "button": true)", true,
         [] { return Only("iconGem")->GetComponent<engine::Button>() == nullptr; }},
        {"a rename", R"("iconGem")", R"("iconGems")", true,
         [] { return Only("iconGem") && !Only("iconGems"); }},
        {"two objects swapped", coin + income, income + coin, true,
         [] {
             return Only("objMoney/iconMoney")->transform()->GetSiblingIndex() <
                    Only("objMoney/txtIncome")->transform()->GetSiblingIndex();
         }},
    };
    const fs::path hud = content() / "ui/hud.json";
    const std::string shipped = ReadFile(hud);
    const std::string restart =
        "content reload: ui/hud.json takes, reorders or changes the parts of objects the screen "
        "was built with: restart the game to see it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::ClearCapture();
        Edit(hud, c.from, c.to);
        engine::Input::QueueKeyDown(engine::Input::Key::F5);
        EXPECT_EQ(NextNotice(), c.restart ? "Restart to see ui/hud.json" : "Content reloaded");
        EXPECT_TRUE(c.shows());
        EXPECT_EQ(engine::Log::Contains(restart), c.restart);
        // Back to the shipped file for the next case: what the reload made goes.
        WriteFile(hud, shipped);
        engine::Input::QueueKeyDown(engine::Input::Key::F5);
        Frames(2);
        EXPECT_TRUE(engine::World::FindByPath("sparkle").empty());
        EXPECT_TRUE(engine::World::FindByPath("glow").empty());
    }
}

// A scale the game gives an object stays through an edit of its place, and
// the file's own scale goes on when edited: the offline cover, hidden at
// scale 0 until a check finds no network, stays hidden when it is moved.
TEST_F(ContentReloadTest, APlaceEditKeepsTheScaleTheGameGave) {
    engine::Transform* cover = Only("CheckInternet")->transform();
    ASSERT_EQ(cover->localScale, glm::vec3(0.0f));
    Frames(30);  // half a second from the cover's next look at the network
    const fs::path file = content() / "ui/offline.json";
    Edit(file, "\"fill\": 0,", "\"fill\": 10,");
    engine::Input::QueueKeyDown(engine::Input::Key::F5);
    Frames(2);
    EXPECT_EQ(engine::RectOf(cover->gameObject())->sizeDelta, glm::vec2(-20, -20));
    EXPECT_EQ(cover->localScale, glm::vec3(0.0f));

    engine::Transform* bar = Only("objColorBar")->transform();
    ASSERT_EQ(bar->localScale, glm::vec3(2.0f));
    Edit(content() / "ui/keg_tossing.json", "\"scale\": 2,", "\"scale\": 1.5,");
    engine::Input::QueueKeyDown(engine::Input::Key::F5);
    Frames(2);
    EXPECT_EQ(bar->localScale, glm::vec3(1.5f));
}

// A price edit shows at once; an edit of the trained part's muscle value or
// dumbbell is no milestone: no transformation, no popup, no reward, though
// the body takes its new shape.
TEST_F(ContentReloadTest, ABalanceEditShowsNewPricesAndIsNoMilestone) {
    auto* price = Only("btnStamina/objDefault/txtMoney")->GetComponent<engine::Text>();
    ASSERT_EQ(price->text, CurrencyManager::Convert(36));
    Edit(content() / "balance/upgrade.csv", "1,0,100,0.839,1,5 kg,1,1,0.3,1,10,2.52,40,44,36,",
         "1,0,102.5,0.839,2,5 kg,1,1,0.3,1,10,2.52,40,44,777,");
    EXPECT_EQ(NextNotice(), "Content reloaded");
    EXPECT_EQ(price->text, CurrencyManager::Convert(777));
    EXPECT_FLOAT_EQ(characters::BodyOf(Only("Player"))->GetBlendShapeWeight(4), 2.5f);  // ArmStrong
    EXPECT_EQ(Only("Player")->GetComponent<AnimTrainManager>()->dumbbellCurrent->name(),
              "dumbbell_2");
    Frames(120);
    EXPECT_FALSE(engine::Log::Contains("Show Scene Tranform"));
    EXPECT_FALSE(Only("UIMuscleUp")->GetComponent<BaseUI>()->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(Only("UIUnlockDumbell")->GetComponent<BaseUI>()->canvasGroup->blocksRaycasts);
}

// The trainee puts on the costume the new base settings give it.
TEST_F(ContentReloadTest, ACostumeEditDressesTheTrainee) {
    auto* skin = Only("Player")->GetComponent<ControlSkin>();
    ASSERT_TRUE(skin->objHair);
    EXPECT_EQ(skin->objHair->name(), "hair_short");
    Edit(content() / "balance/base_stat.json", "\"idHair\": 0", "\"idHair\": 1");
    EXPECT_EQ(NextNotice(), "Content reloaded");
    ASSERT_TRUE(skin->objHair);
    EXPECT_EQ(skin->objHair->name(), "hair_mohawk");
}

// A popup (a rewarded ad plays over one) or a match up is no moment to change
// what it shows or pays, and a control sliding in would end its slide at the
// old place: the reload waits for the idle screen at rest.
TEST_F(ContentReloadTest, AReloadWaitsForTheIdleScreenAtRest) {
    struct Case {
        const char* what;
        void (*busy)();
        void (*calm)();
        const char* from;
        const char* to;
        glm::vec2 at;
    };
    const Case cases[] = {
        {"a popup up",
         [] { Only("UISetting")->GetComponent<BaseUI>()->ShowPopup(false); },
         [] { Only("UISetting")->GetComponent<BaseUI>()->HidePopup(false); },
         "[24, 60]",
         "[300, 400]",
         {300, 400}},
        {"the fight button sliding in",
         [] {
             Only("btnTournament")->SetActive(false);
             Only("btnTournament")->SetActive(true);
         },
         [] { Frames(30); },
         "[300, 400]",
         "[300, 500]",
         {300, 500}},
        {"a match at its result",
         [] {
             // Past its loading screen, its own screen gone at the result:
             // only the match itself is left to wait for.
             GameStateManager::SceneKegTossing();
             Frames(250);
             Only("UIMiniGameKegTossing")->GetComponent<BaseUI>()->HidePopup(false);
         },
         [] { GameStateManager::SceneIdle(); },
         "[300, 500]",
         "[300, 600]",
         {300, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.busy();
        Edit(panelFile(), c.from, c.to);
        engine::Input::QueueKeyDown(engine::Input::Key::F5);
        EXPECT_EQ(NextNotice(), "Reload waits for the idle screen");
        c.calm();
        EXPECT_EQ(NextNotice(), "Content reloaded");
        EXPECT_EQ(FightAt(), c.at);
        Frames(100);  // the notice line free again
    }
}

}  // namespace

namespace {

// The real executable: a script's keys reach the game as the window's do.
class KeysRunTest : public GameRunTest {};

TEST_F(KeysRunTest, F3ShowsTheFrameCounterOnScreen) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    // The white digits of "60.00FPS" in the top left corner of the 540x960 shot.
    auto white = [](const Picture& p) {
        return p.Share(10, 10, 90, 28,
                       [](glm::ivec3 c) { return c.r > 235 && c.g > 235 && c.b > 235; });
    };
    const auto shot = dir.path() / "shot.png";
    const std::string args = "--seconds 3 --screenshot " + shot.string() + " --at 2.5";
    ASSERT_EQ(Run(args), 0) << log;
    const Picture hidden = Picture::Load(shot);
    ASSERT_EQ(Run(args, "1 key F3\n"), 0) << log;
    const Picture shown = Picture::Load(shot);
    ASSERT_EQ(shown.width, 540);
    EXPECT_LT(white(hidden), 0.02f) << white(hidden);
    EXPECT_GT(white(shown), 0.08f) << white(shown);
}

TEST_F(KeysRunTest, F5ReloadsTheContentFolderInUse) {
    const fs::path copy = dir.path() / "content";
    fs::copy(GameFolders::ShippedContentDir(), copy, fs::copy_options::recursive);
    ASSERT_EQ(Run("--seconds 5 --content " + copy.string(), "3 key F5\n"), 0) << log;
    EXPECT_EQ(Count(log, "content reloaded: " + copy.string() + "\n"), 1u) << log;
}

}  // namespace
