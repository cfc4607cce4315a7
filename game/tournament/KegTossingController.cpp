/*
 * Runs a keg duel from the data tables. Init sets the weight and both sides' base levels,
 * ThrowObject decides an exchange from the tap and a roll, and EndThrow reads the two outcomes to
 * call a draw or a result. A draw raises the weight and returns to Ready, while the base levels
 * stay put. As a side's strength is at most one level above its base, draws cannot go on for ever.
 * Each phase change goes through ChangeStatus, which tells the screens and the camera.
 */
#include "game/tournament/KegTossingController.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/render/Scene3D.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/services/AnalyticManager.h"
#include "game/tournament/ThrowKeg.h"
#include "game/tournament/ZoomCameraLens.h"
#include "game/training/DataManager.h"

void KegTossingController::Start() {
    instance = this;
    Init();
}

// ---- set-up ------------------------------------------------------------------

void KegTossingController::Init() {
    const DataGame& data = DataManager::instance->dataGame;
    // The content check guarantees the opponent row.
    idEnemyCurrent = data.TournamentRow(PlayerPrefSave::GetIdEnemyCurrent()).EnemyID;
    const ::DataKegTosing* row = data.FindKegTosing(idEnemyCurrent);
    // The row points into the table's own vector, so the distance from its start is the index.
    indexEnemyInList = static_cast<int>(row - data.DataKegTosing.data());
    startWeight = row->StartWeight;
    levelDumbbelEnemy = row->LevelBodyEnemy;
    // Every match lost in a row meets the same opponent one profile lower.
    const int lastSkill = std::max(0, static_cast<int>(skillLevels.size()) - 1);
    // Wide enough for any stored count, a hand-edited one included.
    const std::int64_t skill =
        std::int64_t{row->EnemySkill} - std::int64_t{PlayerPrefSave::GetTotalLose()};
    // With a skill of 3 and five losses in a row, 3 - 5 = -2 becomes profile 0. Keeping the value
    // in range here is what lets RandomDumbbelEnemy index the list without a test.
    skillEnemy = static_cast<int>(std::clamp<std::int64_t>(skill, 0, lastSkill));
    // Half the arm level, rounded down.
    levelDumbbelPlayer = (DataManager::instance->LevelArm * 3) / 6;
    // Ready, with the kegs of the match.
    ChangeStatus(StatusKegTossing::Ready);
    DressKegs();
}

// Writes the current weight on both kegs and swaps their model. The label is the text on a keg's
// first child; a keg without one is passed over.
void KegTossingController::DressKegs() {
    const WeightLevelKeyTossing* weight =
        DataManager::instance->dataGame.FindWeightLevel(startWeight);
    if (!weight) return;  // a level without a row keeps the kegs as they are
    auto label = [](ThrowKeg* side) -> engine::TextMesh3D* {
        engine::GameObject* keg = side ? side->objKeg : nullptr;
        if (!keg || keg->transform()->childCount() == 0) return nullptr;
        return keg->transform()->GetChild(0)->gameObject()->GetComponent<engine::TextMesh3D>();
    };
    for (ThrowKeg* side : {KegPlayer, KegEnemy})
        if (engine::TextMesh3D* text = label(side))
            text->text = std::to_string(weight->WeightDumbbell);
    // A negative id turns into a huge index through the cast, so the one comparison covers both
    // ends. The labels are already updated by then; only the model stays as it was.
    const auto model = static_cast<std::size_t>(weight->IdModelDumbbell);
    if (model >= meshKeg.size()) return;
    for (ThrowKeg* side : {KegPlayer, KegEnemy})
        if (side && side->objKeg)
            if (auto* mesh = side->objKeg->GetComponent<engine::MeshRenderer>())
                mesh->mesh = meshKeg[model];
}

// ---- phases --------------------------------------------------------------------

void KegTossingController::ChangeStatus(StatusKegTossing _status) {
    currentStatus = _status;
    // Posted after `currentStatus` is set, so a listener that reads it sees the new phase.
    EventDispatcherExtension::PostEvent(this, EventID::OnUpdateUIKegTossing,
                                        MessageUIMiniGameKegTossing{_status});
    if (zoomCam) zoomCam->ZoomCamera(_status == StatusKegTossing::Throw ? kFovThrow : kFovReady);
}

// ---- an exchange -----------------------------------------------------------------

int KegTossingController::PlayerLevel(int levelDumbbelPlayer, ColorSection section) {
    // A base level of 5 throws at 4 on Red, at 6 on Green and at 5 on the rest.
    switch (section) {
        case ColorSection::Red:
            return levelDumbbelPlayer - 1;
        case ColorSection::Green:
            return levelDumbbelPlayer + 1;
        case ColorSection::Orange:
        case ColorSection::Yellow:
        case ColorSection::LightGreen:
            break;
    }
    return levelDumbbelPlayer;
}

// For percents 20, 50, 30 the running sums are 20, 70 and 100: rolls 0 to 19 give one level less,
// 20 to 69 the base and 70 to 99 one more. The comparison is strict, so that an entry of 20 covers
// exactly 20 rolls. If the sums stop at 90, rolls 90 to 99 fall through to the base.
int KegTossingController::EnemyLevel(int levelDumbbelEnemy, const SkillLevel& skill, int roll) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < skill.percent.size(); ++k) {
        sum += skill.percent[k];
        if (sum > static_cast<float>(roll)) {
            if (k == 0) return levelDumbbelEnemy - 1;
            if (k == 1) return levelDumbbelEnemy;
            return levelDumbbelEnemy + 1;
        }
    }
    return levelDumbbelEnemy;
}

int KegTossingController::RandomDumbbelEnemy() const {
    const int roll = engine::Random::Range(0, 100);
    static const SkillLevel kNoProfile{};
    // With no profiles in the scene the empty one is used, and the enemy throws at its base.
    const SkillLevel& skill =
        skillLevels.empty() ? kNoProfile : skillLevels[static_cast<std::size_t>(skillEnemy)];
    return EnemyLevel(levelDumbbelEnemy, skill, roll);
}

// Both outcomes are settled before the kegs land; the throwers are only told whether to succeed.
// Reaching the weight is enough: at weight 5, a player of base 5 succeeds on Yellow and fails on
// Red.
void KegTossingController::ThrowObject(ColorSection colorSection) {
    ChangeStatus(StatusKegTossing::Throw);
    const int levelNewDumbbelPlayer = PlayerLevel(levelDumbbelPlayer, colorSection);
    const int levelNewDumbbelEnemy = RandomDumbbelEnemy();
    const bool enemy = levelNewDumbbelEnemy >= startWeight;
    if (KegEnemy) KegEnemy->OnThrowKeg(enemy);
    isEnemyThrowComplete = enemy;
    const bool player = levelNewDumbbelPlayer >= startWeight;
    if (KegPlayer) KegPlayer->OnThrowKeg(player);
    // EndThrow judges by these two flags, so it must not run before both are set.
    isPlayerThrowComplete = player;
}

void KegTossingController::EndThrow() {
    if (isPlayerThrowComplete && isEnemyThrowComplete) {
        // A drawn exchange: the next keg is one level heavier.
        ++startWeight;
        for (ThrowKeg* side : {KegPlayer, KegEnemy})
            if (side) side->ChangeAnim(AnimKegTossing::Ready);
        ChangeStatus(StatusKegTossing::Ready);
        for (ThrowKeg* side : {KegPlayer, KegEnemy})
            if (side) side->ResetThrow();
        // Comes after the weight was raised, so the kegs show the new one.
        DressKegs();
        AnalyticManager::LogEvent_DrawMiniGame();
        return;
    }
    // Both succeeding was handled above, so a player's success here means the enemy failed. If
    // both failed, the player loses.
    const bool win = isPlayerThrowComplete;
    // The result and what it earns are one save: the result popup moves the
    // ladder on as the result is posted, inside this step.
    const PlayerPrefSave::Transaction result;
    if (win) {
        AnalyticManager::LogEvent_WinMiniGame();
    } else {
        AnalyticManager::LogEvent_LoseMiniGame();
    }
    ChangeStatus(StatusKegTossing::Result);
    const int lost = PlayerPrefSave::GetTotalLose();
    // The count of losses in a row: a win clears it, a loss adds one, and at the largest int it
    // stays put instead of overflowing. Init takes it off the enemy's skill in the next match.
    PlayerPrefSave::SetTotalLose(win                                      ? 0
                                 : lost < std::numeric_limits<int>::max() ? lost + 1
                                                                          : lost);
    if (KegPlayer) KegPlayer->ChangeAnim(win ? AnimKegTossing::Win : AnimKegTossing::Lose);
    if (KegEnemy) KegEnemy->ChangeAnim(win ? AnimKegTossing::Lose : AnimKegTossing::Win);
    if (win)
        for (engine::GameObject* fx : objFxWin)
            if (fx) fx->SetActive(true);
    EventDispatcherExtension::PostEvent(this, EventID::OnShowUIResult, MessageUiResult{win});
}
