// The gym set of the training scene: the places it marks, and files that
// lack them.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <fstream>

#include "content/scenes/Gym.h"
#include "content/scenes/Scenes.h"
#include "engine/anim/GltfAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

namespace {

// Serves twice: as the path GymFile() must return while the shipped content folder is set, and as
// the model that ArtistsGym() edits.
const std::filesystem::path kGenerated = GameFolders::ShippedAssetDir() / "gym" / "gym.glb";

// The content folder is process-wide state that several tests redirect to their own directory; the
// fixture puts it back after each one.
class GymTest : public WorldTest {
protected:
    void TearDown() override {
        // Without this, later tests in the same process would go on looking for content in this
        // test's directory.
        GameFolders::SetContentDir(GameFolders::ShippedContentDir());
        WorldTest::TearDown();
    }

    // The training scene as the game builds it.
    static void BuildTraining() {
        // The list holds just the second entry of the game's build list, so the training scene
        // becomes index 0 for the load below.
        engine::SceneManager::SetBuildList({GameBuildList(nullptr)[1]});
        engine::SceneManager::LoadScene(0);
    }
    // The gym's error lines.
    static std::vector<std::string> GymErrors() {
        // Keeps log order and repeats. Tests compare the whole vector, so an extra, doubled or
        // reordered line fails them.
        std::vector<std::string> out;
        for (const engine::Log::Line& line : engine::Log::Captured())
            if (line.text.starts_with("gym: ")) out.push_back(line.text);
        return out;
    }
    // Returns null for several matches as well as for none, so a non-null result also proves that
    // the path is unique.
    static engine::GameObject* Find(const std::string& path) {
        const auto found = engine::World::FindByPath(path);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // A content folder whose gym is the generated one with `edit` applied.
    std::filesystem::path ArtistsGym(const std::function<void(tinygltf::Model&)>& edit) {
        tinygltf::TinyGLTF gltf;
        tinygltf::Model model;
        std::string error, warning;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // helper returns a path.
        EXPECT_TRUE(gltf.LoadBinaryFromFile(&model, &error, &warning, kGenerated.string()))
            << error;
        edit(model);
        engine::GltfAsset::ClearCache();  // each case writes the same path
        const auto file = dir.path() / "scenes" / "gym.glb";
        std::filesystem::create_directories(file.parent_path());
        // The flags leave images unembedded, embed the buffers, skip pretty printing and write
        // binary glTF, so the geometry travels inside the one .glb file.
        EXPECT_TRUE(gltf.WriteGltfSceneToFile(&model, file.string(), false, true, false, true));
        GameFolders::SetContentDir(dir.path());
        return file;
    }

    // gtest builds a new fixture object per test, but within one test each ArtistsGym() call
    // overwrites the same scenes/gym.glb.
    PrefsTestDir dir;
};

TEST_F(GymTest, TheSceneStandsOnTheGeneratedSetsMarkers) {
    // The floor check at the end reads the gym_floor sprite, so the sprites are loaded before the
    // scene is built.
    engine::SpriteLibrary::LoadFolder(GameFolders::ShippedAssetDir() / "sprites");
    EXPECT_EQ(gym::GymFile(), kGenerated);
    const gym::Gym set = gym::LoadGym(kGenerated);
    EXPECT_TRUE(set.missing.empty());
    EXPECT_EQ(GymErrors(), std::vector<std::string>{});
    // Positions are kept as values because they are compared with the built scene after the world
    // has been reset.
    const glm::vec3 trainee = set.traineeSpot->transform()->position();
    const glm::vec3 camera = set.cameraSpot->transform()->position();
    // The trainee faces the camera, which looks at it from the front.
    EXPECT_GT(glm::dot(set.traineeSpot->transform()->forward(), camera - trainee), 0.0f);
    EXPECT_LT(camera.z, trainee.z);
    EXPECT_NE(set.cameraTarget->transform()->position(), camera);
    // Drops the set loaded by hand, so that the checks below see what the scene itself builds.
    engine::World::Reset();

    BuildTraining();
    EXPECT_EQ(GymErrors(), std::vector<std::string>{});
    ASSERT_NE(Find("Player"), nullptr);
    // Exact equality: the player must stand on the very marker position read from the same file
    // above.
    EXPECT_EQ(Find("Player")->transform()->position(), trainee);
    EXPECT_GT(glm::dot(Find("Player")->transform()->forward(), camera - trainee), 0.0f);
    ASSERT_NE(Find("MainCamera"), nullptr);
    EXPECT_EQ(Find("MainCamera")->transform()->position(), camera);
    ASSERT_NE(Find("Sun"), nullptr);
    // The generated floor brings no texture: it gets the wooden boards.
    const engine::GameObject* floor = Find("Gym/Floor");
    ASSERT_NE(floor, nullptr);
    const auto* renderer = floor->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material->texture, engine::SpriteLibrary::Get("gym_floor")->texture);
}

TEST_F(GymTest, AnArtistsSetReplacesTheGeneratedOne) {
    const auto file = ArtistsGym([](tinygltf::Model& model) {
        for (tinygltf::Node& node : model.nodes)
            if (node.name == "TraineeSpot") node.translation = {-1.0, 0.0, 0.5};
    });
    // A gym.glb under the content folder's scenes directory wins over the generated one.
    EXPECT_EQ(gym::GymFile(), file);
    BuildTraining();
    EXPECT_EQ(GymErrors(), std::vector<std::string>{});
    ASSERT_NE(Find("Player"), nullptr);
    // glTF's +X is the engine's -X.
    EXPECT_EQ(Find("Player")->transform()->position(), glm::vec3(1.0f, 0.0f, 0.5f));
}

TEST_F(GymTest, AFaultySetIsReportedAndTheSceneStillStands) {
    const struct {
        const char* what;
        std::function<void(tinygltf::Model&)> edit;
        std::vector<std::string> missing;
    } cases[] = {
        {"a marker renamed",
         [](tinygltf::Model& model) {
             // The new name still begins with the marker's name, so a lookup by prefix would
             // wrongly accept it.
             for (tinygltf::Node& node : model.nodes)
                 if (node.name == "CameraSpot") node.name = "CameraSpot.001";
         },
         {"CameraSpot"}},
        {"two markers renamed",
         [](tinygltf::Model& model) {
             for (tinygltf::Node& node : model.nodes)
                 if (node.name == "TraineeSpot" || node.name == "SunDirection") node.name += "_old";
         },
         {"TraineeSpot", "SunDirection"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const auto file = ArtistsGym(c.edit);
        // Each faulty file is loaded twice: directly, to read the list of missing markers, then
        // through the scene, to show that it still gets a camera and a player.
        const gym::Gym set = gym::LoadGym(file);
        // Order counts in this vector comparison: TraineeSpot has to be reported before
        // SunDirection.
        EXPECT_EQ(set.missing, c.missing);
        for (const std::string& name : c.missing)
            EXPECT_TRUE(
                engine::Log::Contains("gym: " + file.string() + " has no marker node " + name));
        engine::World::Reset();
        BuildTraining();
        EXPECT_NE(Find("MainCamera"), nullptr);
        EXPECT_NE(Find("Player"), nullptr);
    }
}

TEST_F(GymTest, AFileThatIsNotGltfLeavesAnEmptySetWithEveryMarkerMissing) {
    const auto file = dir.path() / "scenes" / "gym.glb";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // scene reads it.
    std::ofstream(file) << "not a model";
    GameFolders::SetContentDir(dir.path());
    BuildTraining();
    std::vector<std::string> errors;
    // Builds the expected lines in reporting order, one per marker; the comparison below then
    // rules out any further line with the gym prefix.
    for (const char* name : {"TraineeSpot", "CameraSpot", "CameraTarget", "SunDirection"})
        errors.push_back("gym: " + file.string() + " has no marker node " + name);
    EXPECT_EQ(GymErrors(), errors);
    EXPECT_NE(Find("MainCamera"), nullptr);
    EXPECT_NE(Find("Player"), nullptr);
}

}  // namespace
