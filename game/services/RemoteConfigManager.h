#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/RemoteConfigService.h"

// Fetches and activates the remote configuration once per run, when the
// analytics component has found its service ready. No fetched value is
// applied to play: "Config_Time" and its two fields are the place for a
// value to be tuned without a new release.
class RemoteConfigManager : public engine::Component {
public:
    static inline engine::Ref<RemoteConfigManager> instance;
    static inline const std::string Key_Config_Time = "Config_Time";

    // Scene settings.
    float default_Config_Time = 0.0f;
    float Config_Time = 0.0f;

    void InitData();
    void FetchDataAsync();
    void FetchComplete(engine::TaskResult fetchTask);
    void SetData();

protected:
    void Awake() override;
};
