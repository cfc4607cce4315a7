#include "game/training/AnimTrainManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/character/ChangeEquipment.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/EffectManager.h"
#include "game/training/DataManager.h"
#include "game/training/StoredIndex.h"

void AnimTrainManager::Awake() {
    data = DataManager::instance.get();
    changeEquipment = GetComponent<ChangeEquipment>();
}

void AnimTrainManager::OnEnable() {
    RegisterListeners(this, kListens);
}

void AnimTrainManager::OnDisable() {
    RemoveListeners(this, kListens);
}

void AnimTrainManager::Start() {
    OnChangeAnimTraining(static_cast<std::int32_t>(PlayerPrefSave::GetCurrentExWithPart()));
}

void AnimTrainManager::OnChangeAnimTraining(const std::any& obj) {
    if (!data) return;
    // The old dumbbell goes before the new one comes: never two at once.
    if (changeEquipment) changeEquipment->RemoveObject(dumbbellCurrent);
    dumbbellCurrent = nullptr;
    // The exercise index of the payload.
    if (const auto* index = std::any_cast<std::int32_t>(&obj)) idExCurrent = *index;
    // The new part's own level: the training manager posts this event
    // before it updates levelCurrent, so reading that would give the
    // previous part's dumbbell.
    const TypePart part = data->CurrentPart;
    const int weight = data->PartRow(part).Weight;
    // The payload is the stored exercise: one the part does not have is
    // clamped, so the character still trains and earns.
    const std::vector<AnimTrain>& list = OfPart(part, listExArm, listExLeg, listExBody);
    if (list.empty()) return;
    idExCurrent = static_cast<int>(
        ClampStoredIndex(PlayerPrefSave::KeyOfCurrentEx(), idExCurrent, list.size(),
                         "the " + std::string(NameOf(part)) + " exercises"));
    const AnimTrain& exercise = list[static_cast<std::size_t>(idExCurrent)];
    // Play the exercise.
    if (anim) anim->Play(exercise.nameAnim);
    // Dumbbell step Weight is model Weight - 1 (the content checker keeps
    // every reachable step within the models).
    const std::vector<engine::TemplateRef>& models = exercise.weightTrainingEx;
    if (changeEquipment && weight >= 1 && static_cast<std::size_t>(weight) <= models.size())
        dumbbellCurrent =
            changeEquipment->AssignNewObject(models[static_cast<std::size_t>(weight) - 1]);
}

void AnimTrainManager::OnShowCutSceneTransform(const std::any&) {
    StartCoroutine(Transform());
}

engine::Routine AnimTrainManager::Transform() {
    co_await engine::Wait::Seconds(1.0);
    EventDispatcherExtension::PostEvent(this, EventID::OnChangeMusclePlayer);
}

void AnimTrainManager::Update() {
    if (!data) return;
    const TypePart p = data->CurrentPart;
    // Fast while tapping pays, the upgraded speed otherwise.
    if (anim)
        anim->speed =
            data->UseStaminaFlag(p) ? speedAnimStamina : data->StatRow(p, TypeStats::Speed).Speed;
    if (!mat_lava) return;
    // Stamina dissolves the ring, and its lava texture scrolls.
    mat_lava->SetFloat("_DissolveValue",
                       PlayerPrefSave::GetStaminaCurrent(p) / data->StaminaRow(p).Stamina);
    baseOffset += engine::Time::deltaTime * 0.5f;
    mat_lava->SetTextureOffset(engine::Material::kMainTex, {0.0f, baseOffset});
}

void AnimTrainManager::OnAnimationEvent(std::string_view function) {
    if (function == "IncomeMoney") IncomeMoney();
}

void AnimTrainManager::IncomeMoney() {
    // Without the effect manager nothing is paid.
    if (!EffectManager::instance || !UIController::instance || !UIController::instance->UIMain)
        return;
    UIMain* hud = UIController::instance->UIMain;
    // Paid when the first coin arrives, at the rate of that moment.
    EffectManager::instance->SpawnFxIncomeMoney(hud->iconMoney, hud->transform(), [] {
        if (UIController::instance && DataManager::instance)
            UIController::instance->OnChangeMoney(DataManager::instance->income);
        static constexpr int kCoinSounds[] = {0, 1, 2, 3, 4, 5, 6};
        if (AudioManager::instance) AudioManager::instance->PlayRandomSound(kCoinSounds);
    });
}
