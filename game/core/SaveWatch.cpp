/*
 * Checks the preference store once per frame, retries a failed write at a limited rate and has
 * NotiManager report the problem while it lasts.
 */
#include "game/core/SaveWatch.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/presentation/NotiManager.h"

void SaveWatch::Update() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasUnsavedChanges()) {
        nextNotice_ = 0.0;  // a new failure is told at once
        return;
    }
    const double now = engine::Time::unscaledTime;
    if (now >= nextRetry_) {
        nextRetry_ = now + retryInterval;
        if (PlayerPrefs::SaveNow()) return;
    }
    // Without a notifier the deadline stays put, so the notice appears as soon as one exists.
    if (now >= nextNotice_ && NotiManager::instance) {
        nextNotice_ = now + noticeInterval;
        NotiManager::instance->ShowNoti("Progress can't be saved: " + PlayerPrefs::SaveProblem());
    }
}
