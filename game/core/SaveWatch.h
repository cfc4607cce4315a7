#pragma once

#include "engine/core/Component.h"

// Keeps the player's progress on its way to the disk while saving fails (a
// full disk, a foreign lock): the store holds the values in memory, this
// retries them every retryInterval seconds and, until they are written,
// repeats the notice "Progress can't be saved: ..." every noticeInterval
// seconds. Both run on unscaled time, so a game frozen while offline still
// saves. A frame with nothing unsaved costs one memory read.
class SaveWatch : public engine::Component {
public:
    float retryInterval = 1.0f;
    float noticeInterval = 4.0f;

protected:
    void Update() override;

private:
    double nextRetry_ = 0.0;
    double nextNotice_ = 0.0;
};
