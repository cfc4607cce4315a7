#include "game/presentation/NotiManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"

void NotiManager::Start() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void NotiManager::ShowNoti(const std::string& noti) {
    // A travelling notice just shows the new text.
    txtDes->text = noti;
    if (isShowNoti) return;
    // Start at the starting point, opaque.
    isShowNoti = true;
    txtDes->color = glm::vec4(1.0f);
    txtDes->transform()->SetPosition(posFrom->position());
    // Rise for 1.5 s, opaque for the first second, faded by 1.4 s.
    engine::DoMove(txtDes->transform(), posTo->position(), 1.5f).OnComplete([this] {
        isShowNoti = false;
    });
    engine::DoColor(txtDes, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 0.4f).SetDelay(1.0f);
}
