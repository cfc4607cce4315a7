#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/time/Timers.h"
#include "engine/ui/Graphic.h"
#include "game/core/Listeners.h"

class BaseUI;

// The full-screen loading screen over every scene change. It always counts
// 1 % to 100 % at a fixed pace, then waits for the load to be reported
// complete, vanishes and posts OnAnimationEndLoading. Its logo pulses while
// it is shown.
class UILoading : public engine::Component {
public:
    // Scene settings.
    engine::Transform* logo = nullptr;
    engine::Text* txtProgress = nullptr;
    engine::Image* imgFill = nullptr;

    BaseUI* popup = nullptr;
    bool loadComplete = true;
    float valueLoad = 0;
    engine::Subscription disposable;
    glm::vec3 originScaleLogo{1.0f};

    void OnShowLoading(const std::any& obj);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<UILoading> kListens[] = {
        {EventID::OnShowLoading, &UILoading::OnShowLoading},
    };

    engine::Routine Progress();
    void Pulse();
};
