#include "game/training/DataManager.h"

#include <algorithm>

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

void DataManager::Awake() {
    // 1.
    instance = this;
    // 2. First launch: the starting purse and full stamina.
    if (PlayerPrefSave::GetCountPlayGame() == 0) {
        PlayerPrefSave::SetMoney(100);
        PlayerPrefSave::SetGem(0);
        for (TypePart part : kAllParts)
            PlayerPrefSave::SetStaminaCurrent(part, StaminaRow(part).Stamina);
    }
    // 3. Every launch counts.
    PlayerPrefSave::SetCountPlayGame(PlayerPrefSave::GetCountPlayGame() + 1);
    // 4.
    CurrentPart = PlayerPrefSave::GetCurrentPart();
}

void DataManager::Start() {
    OnChangePart(TypePart::Arm);  // training always starts on the arm
    RecoverStamina();
}

void DataManager::OnChangePart(TypePart type) {
    // 1.
    CurrentPart = type;
    PlayerPrefSave::SetCurrentPart(type);
    // 2. The exercise handler runs here, before the new part's level is known.
    EventDispatcherExtension::PostEvent(
        this, EventID::OnChangeAnimTraining,
        static_cast<std::int32_t>(PlayerPrefSave::GetCurrentExWithPart()));
    // 3.
    levelCurrent = PartLevel(type);
    // 4. Record the new part's values, so a part change is never a milestone.
    const DataUpgrade& row = dataGame.Upgrade.at(static_cast<std::size_t>(levelCurrent));
    currentMuscle = row.Muscle;
    currentDumbell = row.Weight;
}

void DataManager::Update() {
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return;

    // 1.
    levelCurrent = PartLevel(CurrentPart);
    // 2. Income rate, and the HUD's label of it.
    income = dataGame.IncomeRate(LevelArm, LevelLeg, LevelBody);
    if (UIController::instance) UIController::instance->OnChangeIncome();

    // 3. A tap on the scene (not on the interface) spends stamina.
    if (engine::Input::GetMouseButtonDown(0) && !CheckClickUI()) {
        if (PlayerPrefSave::GetStaminaCurrent(CurrentPart) >= StaminaRow(CurrentPart).StaminaCost)
            UseStamina();
        ReduceStamina();
    }

    const DataUpgrade& row = dataGame.Upgrade.at(static_cast<std::size_t>(levelCurrent));
    // 4. Muscle milestone.
    if (currentMuscle != row.Muscle) {
        currentMuscle = row.Muscle;
        EventDispatcherExtension::PostEvent(this, EventID::OnShowCutSceneTransform);
        engine::Log::Debug("Show Scene Tranform");
        EventDispatcherExtension::PostEvent(this, EventID::OnShowUIMuscleUp);
    }
    // 5. Dumbbell milestone.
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
    // 6. The tournament badge.
    if (UIController::instance && UIController::instance->UIMainIdle)
        if (engine::GameObject* badge = UIController::instance->UIMainIdle->iconNotiFight)
            badge->SetActive(AllPartsAtCap());
}

bool DataManager::AllPartsAtCap() const {
    return LevelArm + 1 == maxArm && LevelLeg + 1 == maxLeg && LevelBody + 1 == maxBody;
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
    // 1-3. A part stays in use while paying taps follow each other within a
    //      second; the timer then returns every part to regenerating.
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
        for (TypePart part : kAllParts) {
            if (UseStaminaFlag(part)) continue;
            const DataUpgrade& row = StaminaRow(part);
            const float stamina = PlayerPrefSave::GetStaminaCurrent(part) + row.StaminaRegen;
            PlayerPrefSave::SetStaminaCurrent(part, stamina <= row.Stamina ? stamina : row.Stamina);
        }
        EventDispatcherExtension::PostEvent(this, EventID::OnUpdateUiStamina);
    });
}

int DataManager::PartLevel(TypePart part) const {
    switch (part) {
        case TypePart::Arm:
            return LevelArm;
        case TypePart::Leg:
            return LevelLeg;
        case TypePart::Body:
            return LevelBody;
    }
    return LevelArm;
}

bool& DataManager::UseStaminaFlag(TypePart part) {
    switch (part) {
        case TypePart::Arm:
            return useStaminaArm;
        case TypePart::Leg:
            return useStaminaLeg;
        case TypePart::Body:
            return useStaminaBody;
    }
    return useStaminaArm;
}

const DataUpgrade& DataManager::StaminaRow(TypePart part) const {
    const int level = PlayerPrefSave::GetLevelPart(part, TypeStats::Stamina);
    return dataGame.Upgrade.at(static_cast<std::size_t>(level));
}
