#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Timers.h"
#include "game/core/ExecutionOrder.h"
#include "game/core/Types.h"
#include "game/training/BaseStat.h"
#include "game/training/DataCostume.h"
#include "game/training/DataGame.h"

// The training manager: holds the balance tables and the live training state.
// Selects the trained part, turns taps into stamina spending, regenerates
// stamina every second, recomputes the income rate and announces the muscle
// and dumbbell milestones. Its frame step runs only while training; stamina
// recovery runs in every state.
class DataManager : public engine::Component {
public:
    static inline engine::Ref<DataManager> instance;

    DataManager() { executionOrder = ExecutionOrder::DataManager; }

    // Scene settings.
    bool isTest = false;
    DataGame dataGame;
    BaseStat baseStat;
    DataCostume dataCostume;
    std::vector<std::string> spriteRank;      // rank badge sprites, one per five steps
    std::vector<std::string> spriteIconPart;  // by TypePart

    // Live state.
    TypePart CurrentPart = TypePart::Arm;
    float currentMuscle = 0;
    int currentDumbell = 0;
    double income = 0;
    int LevelArm = 0, LevelLeg = 0, LevelBody = 0;  // written by the upgrade panel
    int maxArm = 0, maxLeg = 0, maxBody = 0;        // caps, written by the upgrade panel
    int levelCurrent = 0;
    bool useStaminaArm = false, useStaminaLeg = false, useStaminaBody = false;
    engine::Subscription disposableStamina;

    void OnChangePart(TypePart type);
    // Tables a designer edited while the game runs: the screens show the new
    // prices and levels at once, and the trained part's muscle value and
    // dumbbell are taken as the new rows give them, so an edit is never a
    // milestone and never pays a reward.
    void ReplaceTables(DataGame game, BaseStat stat, DataCostume costume);
    const std::string& GetSpriteRankCurrent() const;
    const std::string& GetSpriteRankNext() const;
    bool CheckClickUI() const;
    void UseStamina();
    void ReduceStamina();
    void RecoverStamina();

    // What the game keeps per part, read and written by part. Everything
    // that maps a part to its fields goes through these.
    //
    // The stored stat level of one stat of a part, clamped into the upgrade
    // table (one error line names a stored level outside it; the store keeps
    // it). Every reader of a stat level goes through here.
    int StatLevel(TypePart part, TypeStats stat) const;
    // The upgrade row at that stat level.
    const DataUpgrade& StatRow(TypePart part, TypeStats stat) const;
    const DataUpgrade& StaminaRow(TypePart part) const { return StatRow(part, TypeStats::Stamina); }
    // The part level that a part's three stat levels make: their sum / 3,
    // truncating. The upgrade panel computes it into PartLevel.
    int PartLevelOfStats(TypePart part) const;
    // The part level held for a part: LevelArm, LevelLeg or LevelBody.
    int PartLevel(TypePart part) const;
    void SetPartLevel(TypePart part, int level);
    // The upgrade row at the held part level of a part.
    const DataUpgrade& PartRow(TypePart part) const;
    // The cap of a part at the current ladder step: maxArm, maxLeg or
    // maxBody; its stat levels stop at cap - 1.
    int Cap(TypePart part) const;
    void SetCaps(const DataTournament& step);
    // The in-use flag of a part: useStaminaArm, useStaminaLeg or useStaminaBody.
    bool& UseStaminaFlag(TypePart part);
    // True when every part stands at the last level its cap allows.
    bool AllPartsAtCap() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    const std::string& RankSprite(int index) const;
    engine::Subscription recovery_;
};
