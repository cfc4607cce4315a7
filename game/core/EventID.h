#pragma once

#include <cstdint>

#include "game/core/Types.h"

// Every event of the game's bus. The values are fixed: analytics and tools
// may log them by number.
enum class EventID : std::int32_t {
    OnChangeAnimPlayer = 0,
    UpgradeStats = 1,
    OnChangeLaguage = 2,
    OnChangeFont = 3,
    OnShowLoading = 4,  // MessageUILoading
    OnChangeMoney = 5,  // no payload
    OnChangeGem = 6,
    OnUpdateIdle = 7,
    OnAnimationEndLoading = 8,     // no payload
    OnUpdateUiStamina = 9,         // no payload
    OnShowUIResult = 10,           // MessageUiResult
    OnChangeAnimCharUi = 11,       // StatusAnimPlayerOnUi
    OnShowUIUnlockDumbell = 12,    // no payload
    OnShowUIMuscleUp = 13,         // no payload
    OnChangeAnimTraining = 14,     // std::int32_t: exercise index of the selected part
    OnChangeMusclePlayer = 15,     // no payload
    OnShowCutSceneTransform = 16,  // no payload
    OnUpdateUIKegTossing = 17,     // MessageUIMiniGameKegTossing
};

struct MessageUILoading {
    bool isShow = false;
};

struct MessageUiResult {
    bool isWin = false;
};

struct MessageUIMiniGameKegTossing {
    StatusKegTossing statusKeg = StatusKegTossing::Ready;
};
