// Dressing: bone mapping by name, placement of a stitched costume, and the
// popup character's poses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/scenes/Characters.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/character/ChangeAnimPlayerOnUI.h"
#include "game/character/Stitcher.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameFolders.h"
#include "game/training/DataCostume.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

using engine::GameObject;

namespace {

class CharacterTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
    }
    static GameObject* Node(const std::string& name, GameObject* parent) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }
};

TEST_F(CharacterTest, BonesMapByNameTheLastVisitedWinsAndMissingOnesStayEmpty) {
    // Avatar: Root > Hips > Spine, and a second "Spine" under Root after Hips.
    GameObject* avatar = Node("Root", nullptr);
    GameObject* hips = Node("Hips", avatar);
    Node("Spine", hips);
    GameObject* lateSpine = Node("Spine", avatar);

    // A costume on its own copy of the skeleton, with a bone the avatar lacks.
    GameObject* costume = Node("hair_test", nullptr);
    costume->transform()->localPosition = {0, 1.5f, 0.1f};
    costume->transform()->SetLocalEulerAngles({0, 30, 0});
    costume->transform()->localScale = glm::vec3(1.2f);
    GameObject* cHips = Node("Hips", costume);
    GameObject* cSpine = Node("Spine", cHips);
    GameObject* cTail = Node("Tail", cHips);
    auto* source = Node("mesh", costume)->AddComponent<engine::SkinnedMeshRenderer>();
    source->bones = {cHips->transform(), cSpine->transform(), cTail->transform()};

    avatar->transform()->localPosition = {5, 0, 0};  // the avatar stands elsewhere
    Stitcher stitcher;
    GameObject* stitched = stitcher.Stitch(costume, avatar);
    ASSERT_EQ(stitched->transform()->parent(), avatar->transform());
    EXPECT_EQ(stitched->name(), "hair_test");
    // The template's local placement is kept relative to the avatar.
    EXPECT_EQ(stitched->transform()->localPosition, glm::vec3(0, 1.5f, 0.1f));
    EXPECT_EQ(stitched->transform()->localScale, glm::vec3(1.2f));
    EXPECT_NEAR(stitched->transform()->localEulerAngles().y, 30.0f, 1e-3);

    auto* copy = stitched->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->bones.size(), 3u);
    EXPECT_EQ(copy->bones[0], hips->transform());
    EXPECT_EQ(copy->bones[1], lateSpine->transform());  // visited last
    EXPECT_EQ(copy->bones[2], nullptr);                 // the avatar has no Tail
}

TEST_F(CharacterTest, IdleRequestsAlternateTheTwoVariantsAndReactionsFireTriggers) {
    GameObject* character = characters::Instantiate("PlayerOnUI");
    ASSERT_NE(character, nullptr);
    auto* animator = character->AddComponent<engine::Animator>();
    animator->controller = characters::Controller("popup");
    ASSERT_NE(animator->controller, nullptr);
    character->AddComponent<ChangeAnimPlayerOnUI>();
    Frames(1);
    auto post = [](StatusAnimPlayerOnUi status) {
        Observer::EventDispatcher::Instance()->PostEvent(EventID::OnChangeAnimCharUi, status);
    };
    std::vector<std::string> played;
    for (int i = 0; i < 3; ++i) {
        post(StatusAnimPlayerOnUi::Idle);
        played.push_back(animator->GetCurrentStateName());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Idle0", "Idle1", "Idle0"}));
    post(StatusAnimPlayerOnUi::Happy);
    Frames(2);
    EXPECT_EQ(animator->GetCurrentStateName(), "Happy");
}

// A model under content/characters takes the place of the generated one of
// the same name. A dumbbell's is read when it is first held, so a file
// replaced before then is the one held, and one that is no model gives an
// empty dumbbell.
TEST_F(CharacterTest, AnArtistsModelInTheContentFolderReplacesTheGeneratedOne) {
    const auto generated = GameFolders::AssetDir() / "characters";
    ASSERT_TRUE(std::filesystem::exists(generated / "dumbbell_10.glb"));
    PrefsTestDir content;
    const auto folder = content.path() / "characters";
    std::filesystem::create_directories(folder);
    GameFolders::SetContentDir(content.path());

    std::ofstream(folder / "dumbbell_1.glb") << "not a model";
    std::ofstream(folder / "dumbbell_2.glb") << "not a model";
    const std::vector<engine::TemplateRef> dumbbells = characters::Dumbbells();
    ASSERT_NE(dumbbells[0], nullptr);
    ASSERT_NE(dumbbells[1], nullptr);
    std::filesystem::copy_file(generated / "dumbbell_10.glb", folder / "dumbbell_1.glb",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(engine::Instantiate(dumbbells[0])->transform()->Find("dumbbell_10"));
    GameObject* broken = engine::Instantiate(dumbbells[1]);
    EXPECT_TRUE(broken->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true).empty());
    EXPECT_TRUE(engine::Instantiate(dumbbells[2])->transform()->Find("dumbbell_3"));

    GameFolders::SetContentDir(GameFolders::ShippedContentDir());
}

// A costume's model is read when it is first worn, so a file replaced before
// then is the one worn; a missing file leaves its slot empty at once.
TEST_F(CharacterTest, ACostumesModelIsReadWhenFirstWorn) {
    const auto generated = GameFolders::AssetDir() / "characters";
    PrefsTestDir content;
    const auto folder = content.path() / "characters";
    std::filesystem::create_directories(folder);
    GameFolders::SetContentDir(content.path());
    std::filesystem::copy_file(generated / "hair_buzz.glb", folder / "hair_test.glb");

    DataCostume costumes;
    costumes.listHair = {{"hair_test", "Test", nullptr}, {"hair_nowhere", "Nowhere", nullptr}};
    characters::LoadCostumes(costumes);
    EXPECT_EQ(costumes.listHair[1].objPrefabs, nullptr);
    ASSERT_NE(costumes.listHair[0].objPrefabs, nullptr);

    std::filesystem::copy_file(generated / "dumbbell_10.glb", folder / "hair_test.glb",
                               std::filesystem::copy_options::overwrite_existing);
    GameObject* worn = engine::Instantiate(costumes.listHair[0].objPrefabs);
    EXPECT_EQ(worn->name(), "hair_test");
    EXPECT_TRUE(worn->transform()->Find("dumbbell_10"));
    EXPECT_FALSE(worn->transform()->Find("hair_buzz"));
    GameFolders::SetContentDir(GameFolders::ShippedContentDir());
}

}  // namespace
