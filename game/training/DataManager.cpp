#include "game/training/DataManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/services/AdmobManager.h"
#include "game/training/StoredIndex.h"

void DataManager::Awake() {
    // The manager callers reach.
    instance = this;
    {
        // Saved together: a purse without its launch count would make every
        // later launch a first one, and reset the money.
        const PlayerPrefSave::Transaction launch;
        // First launch: the starting purse and full stamina.
        if (PlayerPrefSave::IsFirstLaunch()) {
            PlayerPrefSave::SetMoney(100);
            PlayerPrefSave::SetGem(0);
            for (TypePart part : kAllParts)
                PlayerPrefSave::SetStaminaCurrent(part, StaminaRow(part).Stamina);
        }
        // Every launch counts.
        PlayerPrefSave::SetCountPlayGame(PlayerPrefSave::GetCountPlayGame() + 1);
    }
    // Training resumes on the stored part.
    CurrentPart = PlayerPrefSave::GetCurrentPart();
}

void DataManager::Start() {
    OnChangePart(TypePart::Arm);  // training always starts on the arm
    RecoverStamina();
}

void DataManager::OnChangePart(TypePart type) {
    // Select and store the part.
    CurrentPart = type;
    PlayerPrefSave::SetCurrentPart(type);
    // The exercise handler runs here, before the new part's level is known.
    EventDispatcherExtension::PostEvent(
        this, EventID::OnChangeAnimTraining,
        static_cast<std::int32_t>(PlayerPrefSave::GetCurrentExWithPart()));
    // The new part's level.
    levelCurrent = PartLevel(type);
    // Record the new part's values, so a part change is never a milestone.
    const DataUpgrade& row = dataGame.UpgradeRow(levelCurrent);
    currentMuscle = row.Muscle;
    currentDumbell = row.Weight;
}

void DataManager::ReplaceTables(DataGame game, BaseStat stat, DataCostume costume) {
    dataGame = std::move(game);
    baseStat = std::move(stat);
    dataCostume = std::move(costume);
    // The upgrade panel recomputes the part levels and caps from the new rows.
    if (UIController::instance) {
        UIController::instance->OnChangeMoney(0);
        UIController::instance->OnChangeGem(0);
    }
    levelCurrent = PartLevel(CurrentPart);
    const DataUpgrade& row = dataGame.UpgradeRow(levelCurrent);
    currentMuscle = row.Muscle;
    currentDumbell = row.Weight;
}

void DataManager::Update() {
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return;

    // The trained part's level.
    levelCurrent = PartLevel(CurrentPart);
    // Income rate, and the HUD's label of it.
    income = dataGame.IncomeRate(LevelArm, LevelLeg, LevelBody);
    if (UIController::instance) UIController::instance->OnChangeIncome();

    // A tap on the scene (not on the interface) spends stamina.
    if (engine::Input::GetMouseButtonDown(0) && !CheckClickUI()) {
        if (PlayerPrefSave::GetStaminaCurrent(CurrentPart) >= StaminaRow(CurrentPart).StaminaCost)
            UseStamina();
        ReduceStamina();
    }

    const DataUpgrade& row = dataGame.UpgradeRow(levelCurrent);
    // Muscle milestone.
    if (currentMuscle != row.Muscle) {
        currentMuscle = row.Muscle;
        EventDispatcherExtension::PostEvent(this, EventID::OnShowCutSceneTransform);
        engine::Log::Debug("Show Scene Tranform");
        EventDispatcherExtension::PostEvent(this, EventID::OnShowUIMuscleUp);
    }
    // Dumbbell milestone.
    if (currentDumbell != row.Weight) {
        currentDumbell = row.Weight;
        EventDispatcherExtension::PostEvent(
            this, EventID::OnChangeAnimTraining,
            static_cast<std::int32_t>(PlayerPrefSave::GetCurrentExWithPart()));
        engine::Log::Debug("show popup change dumbbel");
        EventDispatcherExtension::PostEvent(this, EventID::OnShowUIUnlockDumbell);
        if (AdmobManager::instance)
            AdmobManager::instance->ShowInter("popup unlock weight", nullptr);
    }
    // The tournament badge.
    if (UIController::instance && UIController::instance->UIMainIdle)
        if (engine::GameObject* badge = UIController::instance->UIMainIdle->iconNotiFight)
            badge->SetActive(AllPartsAtCap());
}

bool DataManager::AllPartsAtCap() const {
    return std::all_of(kAllParts.begin(), kAllParts.end(),
                       [this](TypePart part) { return PartLevel(part) + 1 == Cap(part); });
}

const std::string& DataManager::RankSprite(int index) const {
    static const std::string none;
    if (spriteRank.empty()) return none;
    return spriteRank[static_cast<std::size_t>(
        std::clamp(index, 0, static_cast<int>(spriteRank.size()) - 1))];
}

const std::string& DataManager::GetSpriteRankCurrent() const {
    return RankSprite(PlayerPrefSave::GetIdEnemyCurrent() / 5);
}

const std::string& DataManager::GetSpriteRankNext() const {
    return RankSprite(PlayerPrefSave::GetIdEnemyCurrent() / 5 + 1);
}

bool DataManager::CheckClickUI() const {
    return engine::EventSystem::IsPointerOverUI();
}

void DataManager::UseStamina() {
    // A part stays in use while paying taps follow each other within a
    // second; the timer then returns every part to regenerating.
    disposableStamina.Dispose();
    UseStaminaFlag(CurrentPart) = true;
    disposableStamina = engine::Timers::Once(
        1.0, [this] { useStaminaArm = useStaminaLeg = useStaminaBody = false; });
}

void DataManager::ReduceStamina() {
    const float cost = StaminaRow(CurrentPart).StaminaCost;
    if (UseStaminaFlag(CurrentPart)) {
        const float stamina = PlayerPrefSave::GetStaminaCurrent(CurrentPart) - cost;
        PlayerPrefSave::SetStaminaCurrent(CurrentPart, stamina >= 0 ? stamina : 0.0f);
    }
    EventDispatcherExtension::PostEvent(this, EventID::OnUpdateUiStamina);
}

void DataManager::RecoverStamina() {
    recovery_ = engine::Timers::Interval(1.0, [this] {
        const PlayerPrefSave::Transaction tick;  // one commit for the three parts
        for (TypePart part : kAllParts) {
            if (UseStaminaFlag(part)) continue;
            const DataUpgrade& row = StaminaRow(part);
            const float stamina = PlayerPrefSave::GetStaminaCurrent(part) + row.StaminaRegen;
            PlayerPrefSave::SetStaminaCurrent(part, stamina <= row.Stamina ? stamina : row.Stamina);
        }
        EventDispatcherExtension::PostEvent(this, EventID::OnUpdateUiStamina);
    });
}

int DataManager::StatLevel(TypePart part, TypeStats stat) const {
    const int stored = PlayerPrefSave::GetLevelPart(part, stat);
    return static_cast<int>(ClampStoredIndex(PlayerPrefSave::KeyOfLevelPart(part, stat), stored,
                                             dataGame.Upgrade.size(), "the upgrade table"));
}

const DataUpgrade& DataManager::StatRow(TypePart part, TypeStats stat) const {
    return dataGame.UpgradeRow(StatLevel(part, stat));
}

int DataManager::PartLevelOfStats(TypePart part) const {
    return (StatLevel(part, TypeStats::Stamina) + StatLevel(part, TypeStats::Speed) +
            StatLevel(part, TypeStats::Weight)) /
           3;
}

int DataManager::PartLevel(TypePart part) const {
    return OfPart(part, LevelArm, LevelLeg, LevelBody);
}

void DataManager::SetPartLevel(TypePart part, int level) {
    OfPart(part, LevelArm, LevelLeg, LevelBody) = level;
}

const DataUpgrade& DataManager::PartRow(TypePart part) const {
    return dataGame.UpgradeRow(PartLevel(part));
}

int DataManager::Cap(TypePart part) const {
    return OfPart(part, maxArm, maxLeg, maxBody);
}

void DataManager::SetCaps(const DataTournament& step) {
    maxArm = step.ArmsCap;
    maxLeg = step.LegsCap;
    maxBody = step.BodysCap;
}

bool& DataManager::UseStaminaFlag(TypePart part) {
    return OfPart(part, useStaminaArm, useStaminaLeg, useStaminaBody);
}
