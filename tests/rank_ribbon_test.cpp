// The arena's rank ribbon names the rank of the next opponent's block.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/particles/TextMesh3D.h"
#include "game/core/PlayerPrefSave.h"
#include "game/tournament/RankRibbon.h"
#include "tests/game_fixture.h"

namespace {

class RankRibbonTest : public GameTest {};

TEST_F(RankRibbonTest, ShowsOneRankForEveryFiveOpponentsFromTheFirst) {
    LoadEmptyMainScene();
    struct Case {
        int idEnemyCurrent;
        const char* text;
    };
    // Integer division by five, plus one: 4 gives 1, 5 gives 2, 23 gives 5. For -7 that sum would
    // be 0, so negative ids have to be held at rank 1.
    for (const Case& c : {Case{0, "RANK 1"}, Case{4, "RANK 1"}, Case{5, "RANK 2"},
                          Case{23, "RANK 5"}, Case{-7, "RANK 1"}}) {
        SCOPED_TRACE(c.idEnemyCurrent);
        // Saved before the ribbon exists, and the text mesh is attached before the frame runs, so
        // the ribbon has both by then.
        PlayerPrefSave::SetIdEnemyCurrent(c.idEnemyCurrent);
        auto* ribbon = engine::GameObject::Create("RankRibbon")->AddComponent<RankRibbon>();
        ribbon->txtRank = ribbon->gameObject()->AddComponent<engine::TextMesh3D>();
        Frames(1);
        EXPECT_EQ(ribbon->txtRank->text, c.text);
        engine::World::Destroy(ribbon->gameObject());
    }
}

}  // namespace
