/*
 * Runs the training scene's upgrade panel, which sells stat levels for the selected body part and
 * draws levels, prices, stars and stamina. Entering SceneIdle sets the caps and opens the panel;
 * the end of the loading screen plays its entrance. UpdateInfoUIUpgrade is the central step: it
 * caches levelMax and the prices of the current part, and the button faces are chosen from them. A
 * purchase saves the level and then pays through UIController, whose money event leads back to a
 * refresh.
 */
#include "game/idle_ui/UIMainIdle.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "game/core/BaseUI.h"
#include "game/core/CurrencyManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/NotiManager.h"
#include "game/services/AnalyticManager.h"
#include "game/training/DataManager.h"

namespace {

// An unset button, or one without an Image, gives null, which SetSpriteButtonUpgrade skips.
engine::Image* FaceOf(engine::Button* button) {
    return button ? button->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------

void UIMainIdle::Awake() {
    popup = GetComponent<BaseUI>();
    // Taken once. If there is no training manager at this moment, data stays null, and refreshes
    // and purchases do nothing.
    data = DataManager::instance.get();
    struct Binding {
        engine::Button* button;
        void (UIMainIdle::*action)();
    };
    for (const Binding& b : {Binding{btnStamina, &UIMainIdle::ButtonStamina},
                             Binding{btnSpeed, &UIMainIdle::ButtonSpeed},
                             Binding{btnWeight, &UIMainIdle::ButtonWeight}}) {
        if (!b.button) continue;
        // The action is copied into the lambda because b refers to a Binding that is gone after
        // the loop, long before the first click.
        b.button->onClick.AddListener([this, a = b.action] { (this->*a)(); });
        if (auto* hold = b.button->GetComponent<CheckPressAndHold>())
            hold->eventHoldAndPress.AddListener([this, a = b.action] { (this->*a)(); });
    }
    for (const Binding& b :
         {Binding{btnArm, &UIMainIdle::ButtonArm}, Binding{btnLeg, &UIMainIdle::ButtonLeg},
          Binding{btnBody, &UIMainIdle::ButtonBody},
          Binding{btnHideSelectType, &UIMainIdle::ToggleSelectType}})
        if (b.button) b.button->onClick.AddListener([this, a = b.action] { (this->*a)(); });
}

void UIMainIdle::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIMainIdle::OnDisable() {
    RemoveListeners(this, kListens);
}

// Whether a price is affordable depends on the balance, so a money change redraws the whole panel.
// BuyStat counts on this and does not refresh the labels itself.
void UIMainIdle::OnChangeMoney(const std::any&) {
    UpdateInfoUIUpgrade();
}

// ---- rules -------------------------------------------------------------------

std::array<float, 3> UIMainIdle::Stars(int level) {
    // The three stars cover bands of 10, 20 and 70 levels. Level 15 gives {1, 0.25, 0}, level 65
    // gives {1, 1, 0.5}, and level 100 fills the last star.
    const float l = static_cast<float>(level);
    if (level < 10) return {l / 10.0f, 0.0f, 0.0f};
    if (level < 30) return {1.0f, (l - 10.0f) / 20.0f, 0.0f};
    return {1.0f, 1.0f, (l - 30.0f) / 70.0f};
}

// ---- refresh -----------------------------------------------------------------

void UIMainIdle::UpdateInfoUIUpgrade() {
    if (!data) return;
    const TypePart p = data->CurrentPart;
    // The selected part's stat levels and prices.
    levelMax = data->Cap(p) - 1;
    const int lvStamina = data->StatLevel(p, TypeStats::Stamina);
    const int lvSpeed = data->StatLevel(p, TypeStats::Speed);
    const int lvWeight = data->StatLevel(p, TypeStats::Weight);
    // The prices are kept in members because SetSpriteButtonUpgrade reads them below, so they must
    // be set before the button faces.
    priceStamina = PriceOf(data->StatRow(p, TypeStats::Stamina), p, TypeStats::Stamina);
    priceSpeed = PriceOf(data->StatRow(p, TypeStats::Speed), p, TypeStats::Speed);
    priceWeight = PriceOf(data->StatRow(p, TypeStats::Weight), p, TypeStats::Weight);
    // Level and price labels.
    auto label = [](engine::Text* t, std::string_view s) {
        if (t) t->text = s;
    };
    // Levels count from 0 but are shown from 1. With a cap of 10, levelMax is 9 and the last label
    // reads "Level 10".
    label(txtLevelStamina, "Level " + std::to_string(lvStamina + 1));
    label(txtLevelSpeed, "Level " + std::to_string(lvSpeed + 1));
    label(txtLevelWeight, "Level " + std::to_string(lvWeight + 1));
    label(txtMoneyStamina, CurrencyManager::ConvertText(priceStamina));
    label(txtMoneySpeed, CurrencyManager::ConvertText(priceSpeed));
    label(txtMoneyWeight, CurrencyManager::ConvertText(priceWeight));
    // Part levels of every part, into the training manager.
    for (TypePart part : kAllParts) data->SetPartLevel(part, data->PartLevelOfStats(part));
    // Button faces.
    SetSpriteButtonUpgrade(FaceOf(btnStamina), imgBgIconStamina, TypeStats::Stamina,
                           objDefaultStamina, objMaxStamina);
    SetSpriteButtonUpgrade(FaceOf(btnSpeed), imgBgIconSpeed, TypeStats::Speed, objDefaultSpeed,
                           objMaxSpeed);
    SetSpriteButtonUpgrade(FaceOf(btnWeight), imgBgIconWeight, TypeStats::Weight, objDefaultWeight,
                           objMaxWeight);
    // Stars of every part.
    SetStarPart(data->LevelArm, imgStarArm);
    SetStarPart(data->LevelLeg, imgStarLeg);
    SetStarPart(data->LevelBody, imgStarBody);
}

// Works from levelMax and the cached prices, so it is valid only after UpdateInfoUIUpgrade has set
// them for the current part. It also needs data to be set.
void UIMainIdle::SetSpriteButtonUpgrade(engine::Image* target, engine::Image* targetBg,
                                        TypeStats typeStats, engine::GameObject* objDefault,
                                        engine::GameObject* objMax) {
    const int level = data->StatLevel(data->CurrentPart, typeStats);
    const double price = typeStats == TypeStats::Stamina ? priceStamina
                         : typeStats == TypeStats::Speed ? priceSpeed
                                                         : priceWeight;
    // The cap is tested before the price: a stat at levelMax shows the max face however much money
    // there is. Below the cap, a balance equal to the price counts as enough.
    const bool atCap = level >= levelMax;
    const bool affordable = price <= PlayerPrefSave::GetMoney();
    if (target)
        target->sprite = atCap        ? sprUpgradeMax
                         : affordable ? sprUpgradeDefault
                                      : sprUpgradeNotEnoughMoney;
    if (targetBg)
        targetBg->sprite = atCap        ? sprBgIconMax
                           : affordable ? sprBgIconDefault
                                        : sprBgIconNotEnoughMoney;
    if (objDefault) objDefault->SetActive(!atCap);
    if (objMax) objMax->SetActive(atCap);
}

void UIMainIdle::SetStarPart(int lvCurrent, const std::array<engine::Image*, 3>& target) {
    const auto fill = Stars(lvCurrent);
    for (std::size_t i = 0; i < 3; ++i)
        if (target[i]) target[i]->SetFillAmount(fill[i]);
}

// ---- purchase and selection ----------------------------------------------------

void UIMainIdle::BuyStat(TypeStats stat) {
    // The price is computed afresh, but the cap is the levelMax of the last refresh. A change of
    // part or caps must therefore be followed by UpdateInfoUIUpgrade before the next purchase.
    if (!data) return;
    const TypePart p = data->CurrentPart;
    // The price of now, not the cached one.
    const int level = data->StatLevel(p, stat);
    const double price = PriceOf(data->StatRow(p, stat), p, stat);
    // At the cap nothing happens at all.
    if (level >= levelMax) return;
    // Buy.
    if (price <= PlayerPrefSave::GetMoney()) {
        {
            // The level and its price are saved together or not at all.
            const PlayerPrefSave::Transaction purchase;
            // The level is stored first, because OnChangeMoney posts its event at once and
            // listeners reading the store must find the new level.
            PlayerPrefSave::SetLevelPart(p, stat, level + 1);
            if (UIController::instance) UIController::instance->OnChangeMoney(-price);
        }
        // The bar shows current stamina as a share of the part's stamina row, so it is redrawn
        // after a stamina purchase.
        if (stat == TypeStats::Stamina) OnUpdateUiStamina({});
        if (EffectManager::instance) {
            engine::Button* pressed = stat == TypeStats::Stamina ? btnStamina
                                      : stat == TypeStats::Speed ? btnSpeed
                                                                 : btnWeight;
            EffectManager::instance->SpawnFx(0, pressed->transform(), transform());
            // The second effect depends on the part: index 2 for Arm, 3 for Leg, 4 for Body.
            EffectManager::instance->SpawnFx(2 + static_cast<int>(p), glm::vec3(0.0f), nullptr);
        }
        // Logs the level just reached, counted from 0: buying at stored level 4 logs 5, while the
        // label reads "Level 6".
        AnalyticManager::LogEvent_ButtonUpgrade(p, stat, level + 1);
        return;
    }
    // Or say why not.
    if (NotiManager::instance) NotiManager::instance->ShowNoti("Not enough money");
}

void UIMainIdle::SelectPart(TypePart part, engine::Button* button) {
    // Replay the buttons' entrance and select the part.
    ShowAnimTarget({parentButtonUpgrade});
    // The part must change before the two refreshes, since both read data->CurrentPart.
    if (data) data->OnChangePart(part);
    UpdateInfoUIUpgrade();
    OnUpdateUiStamina({});
    // The arrow moves to the part's button.
    if (Arrow && button)
        engine::DoAnchorPosY(Arrow, engine::RectOf(button->gameObject())->anchoredPosition.y, 0.5f);
    // Count the part change.
    AnalyticManager::LogEvent_ButtonChangePart();
}

void UIMainIdle::OnUpdateUiStamina(const std::any&) {
    if (!data || !imgProgressStamina) return;
    const TypePart p = data->CurrentPart;
    const float r = PlayerPrefSave::GetStaminaCurrent(p) / data->StaminaRow(p).Stamina;
    engine::DoFillAmount(imgProgressStamina, r, 0.5f);
    // With a row value of 50, stamina 40 gives 0.8 and the first colour, 25 gives 0.5 and the
    // second, 10 gives 0.2 and the third. Exactly 0.7 or 0.3 takes the second.
    const glm::vec4 color = r > 0.7f   ? colorStaminas[0]
                            : r < 0.3f ? colorStaminas[2]
                                       : colorStaminas[1];
    engine::DoColor(imgProgressStamina, color, 0.5f);
}

// Brings the part selector in line with isShowSelectType without changing the flag, so it serves
// both the toggle and the screen's entrance.
void UIMainIdle::ApplySelector() {
    auto* move = parentButtonTypePart ? parentButtonTypePart->GetComponent<AnimUIMove>() : nullptr;
    if (move) {
        if (isShowSelectType)
            move->Open();
        else
            move->Close();
    }
    // GetChild(0) needs a child, hence the count test. The half turn about Y mirrors that child
    // while the selector is closed.
    if (btnHideSelectType && btnHideSelectType->transform()->childCount() > 0)
        btnHideSelectType->transform()->GetChild(0)->SetLocalEulerAngles(
            isShowSelectType ? glm::vec3(0, 0, 0) : glm::vec3(0, 180, 0));
}

void UIMainIdle::ToggleSelectType() {
    isShowSelectType = !isShowSelectType;
    ApplySelector();
}

// ---- screen flow ---------------------------------------------------------------

void UIMainIdle::OnAnimationEndLoading(const std::any&) {
    // The loading screen also ends for other scenes, where this panel stays hidden.
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return;
    if (Arrow && btnArm)
        engine::DoAnchorPosY(Arrow, engine::RectOf(btnArm->gameObject())->anchoredPosition.y, 0.5f);
    ShowAnimTarget({parentButtonUpgrade, parentProgressStamina, btnTournament});
    ApplySelector();
}

void UIMainIdle::GameStateManager_OnStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::SceneIdle) {
        if (popup) popup->HidePopup(true);
        return;
    }
    // The caps depend on the current enemy's tournament row. They are set before the part is
    // selected, so that levelMax is derived from the new caps.
    if (data) data->SetCaps(data->dataGame.TournamentRow(PlayerPrefSave::GetIdEnemyCurrent()));
    if (popup) popup->ShowPopup(true);
    // Each entry into training starts again on Arm, which is why OnAnimationEndLoading moves the
    // arrow to that button.
    ButtonArm();
}
