#pragma once

#include "engine/core/Component.h"
#include "engine/time/Timers.h"

// Sits on the offline cover. Once a second of real time it looks at the
// network: offline, the cover shows and game time stops; online, the cover
// hides and game time runs.
class CheckInternet : public engine::Component {
protected:
    void Start() override;

private:
    void Check();
    engine::Subscription timer_;  // lives as long as the component
};
