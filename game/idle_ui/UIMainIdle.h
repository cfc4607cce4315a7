/*
 * Declares the component that turns button presses and game events into changes of the upgrade
 * panel. Six argument-free button methods feed two private ones: BuyStat receives the stat,
 * SelectPart the part together with its button. Events come in through kListens, which ties money,
 * stamina, loading-end and state-change events to their handlers. Widgets are held as plain
 * pointers that start null, with parallel sets for stamina, speed and weight.
 */
#pragma once

#include <any>
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameStateManager.h"
#include "game/core/Listeners.h"
#include "game/core/Types.h"

// Declared only, since the header holds just pointers to them; a source that uses their members
// needs the full definitions.
class BaseUI;
class DataManager;

// The upgrade panel: picks the trained part, sells the three stat upgrades
// of that part under the tournament cap, shows its stamina bar and the
// parts' stars, and carries the tournament button. It also writes the part
// levels and caps into the training manager; nothing else writes them.
class UIMainIdle : public engine::Component {
public:
    BaseUI* popup = nullptr;
    DataManager* data = nullptr;
    int levelMax = 0;
    bool isShowSelectType = true;
    // As doubles, whole prices are exact up to 2^53, about 9.0e15; above that, neighbouring whole
    // amounts can round to the same value.
    double priceStamina = 0, priceSpeed = 0, priceWeight = 0;

    // Scene settings.
    engine::SpriteRef sprUpgradeDefault, sprUpgradeNotEnoughMoney, sprUpgradeMax;
    engine::SpriteRef sprBgIconDefault, sprBgIconNotEnoughMoney, sprBgIconMax;
    engine::Button *btnArm = nullptr, *btnLeg = nullptr, *btnBody = nullptr;
    engine::Button* btnHideSelectType = nullptr;
    std::array<engine::Image*, 3> imgStarArm{}, imgStarLeg{}, imgStarBody{};
    engine::RectTransform* Arrow = nullptr;
    engine::Image *imgBgIconStamina = nullptr, *imgBgIconSpeed = nullptr,
                  *imgBgIconWeight = nullptr;
    engine::Button *btnStamina = nullptr, *btnSpeed = nullptr, *btnWeight = nullptr;
    engine::Text *txtLevelStamina = nullptr, *txtLevelSpeed = nullptr, *txtLevelWeight = nullptr;
    engine::Text *txtMoneyStamina = nullptr, *txtMoneySpeed = nullptr, *txtMoneyWeight = nullptr;
    engine::GameObject *objDefaultStamina = nullptr, *objDefaultSpeed = nullptr,
                       *objDefaultWeight = nullptr;
    engine::GameObject *objMaxStamina = nullptr, *objMaxSpeed = nullptr, *objMaxWeight = nullptr;
    engine::Image* imgProgressStamina = nullptr;
    // RGBA from 0 to 1: index 0 is green, 1 amber, 2 red. Code that picks by index depends on this
    // order.
    std::array<glm::vec4, 3> colorStaminas{glm::vec4(0.30f, 0.85f, 0.35f, 1.0f),
                                           glm::vec4(1.0f, 0.75f, 0.2f, 1.0f),
                                           glm::vec4(0.95f, 0.3f, 0.3f, 1.0f)};
    engine::GameObject* parentButtonUpgrade = nullptr;
    engine::GameObject* parentButtonTypePart = nullptr;
    engine::GameObject* parentProgressStamina = nullptr;
    engine::GameObject* btnTournament = nullptr;
    engine::GameObject* iconNotiFight = nullptr;

    void ButtonStamina() { BuyStat(TypeStats::Stamina); }
    void ButtonSpeed() { BuyStat(TypeStats::Speed); }
    void ButtonWeight() { BuyStat(TypeStats::Weight); }
    // Part and button must belong together, as nothing but these three lines pairs them.
    void ButtonArm() { SelectPart(TypePart::Arm, btnArm); }
    void ButtonLeg() { SelectPart(TypePart::Leg, btnLeg); }
    void ButtonBody() { SelectPart(TypePart::Body, btnBody); }
    void ToggleSelectType();

    void UpdateInfoUIUpgrade();
    // The images, the two objects and typeStats must belong to one stat; the types alone would
    // accept a mix.
    void SetSpriteButtonUpgrade(engine::Image* target, engine::Image* targetBg, TypeStats typeStats,
                                engine::GameObject* objDefault, engine::GameObject* objMax);
    static void SetStarPart(int lvCurrent, const std::array<engine::Image*, 3>& target);
    void OnUpdateUiStamina(const std::any& obj);
    void OnAnimationEndLoading(const std::any& obj);
    void GameStateManager_OnStateChanged(GameState current, GameState last, const std::any& _data);

    // Star fill amounts for a part level.
    static std::array<float, 3> Stars(int level);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuyStat(TypeStats stat);
    void SelectPart(TypePart part, engine::Button* button);
    void ApplySelector();
    void OnChangeMoney(const std::any& obj);

    // Three rows pair an event with a handler taking one std::any. The state change goes through
    // StateChanged because its handler also takes the current and the last state.
    static constexpr Listen<UIMainIdle> kListens[] = {
        {EventID::OnChangeMoney, &UIMainIdle::OnChangeMoney},
        {EventID::OnUpdateUiStamina, &UIMainIdle::OnUpdateUiStamina},
        {EventID::OnAnimationEndLoading, &UIMainIdle::OnAnimationEndLoading},
        Listen<UIMainIdle>::StateChanged(&UIMainIdle::GameStateManager_OnStateChanged),
    };
};
