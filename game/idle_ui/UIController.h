#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ExecutionOrder.h"

class UIMain;
class UIMainIdle;

// Owner of the HUD and the one path by which the game changes money and
// gems: the stored balance, the label and the money-changed event always
// move together.
class UIController : public engine::Component {
public:
    static inline engine::Ref<UIController> instance;

    UIController() { executionOrder = ExecutionOrder::UIController; }

    ::UIMain* UIMain = nullptr;          // the HUD's labels and objects
    ::UIMainIdle* UIMainIdle = nullptr;  // the upgrade panel

    // A signed change; the balance never stays below 0.
    void OnChangeMoney(double _money);
    void OnChangeGem(double _gem);
    void OnChangeIncome();

protected:
    void Awake() override;
    void Start() override;
};
