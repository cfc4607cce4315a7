#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

// The floating notice line: a short text that travels from posFrom to
// posTo and fades out ("Not enough money", "Ad not available!").
class NotiManager : public engine::Component {
public:
    static inline engine::Ref<NotiManager> instance;

    engine::Text* txtDes = nullptr;
    engine::Transform* posFrom = nullptr;
    engine::Transform* posTo = nullptr;
    bool isShowNoti = false;

    void ShowNoti(const std::string& noti);

protected:
    void Start() override;
};
