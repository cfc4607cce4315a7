#pragma once

#include <optional>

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
    // Called every frame: the label is rewritten only when the rate changed.
    void OnChangeIncome();

protected:
    void Awake() override;
    void Start() override;

private:
    // The rate the label shows, and which label that is.
    std::optional<double> shownIncome_;
    const void* shownOn_ = nullptr;
};
