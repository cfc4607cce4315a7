#include "game/core/ContentReload.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/core/BaseUI.h"
#include "game/core/GameStateManager.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/NotiManager.h"

namespace {

// "ui/hud.json:12" of "ui/hud.json:12: what is wrong".
std::string PlaceOf(const std::string& fault) {
    const std::size_t file = fault.find(':');
    const std::size_t line = file == std::string::npos ? file : fault.find(':', file + 1);
    return fault.substr(0, line);
}

}  // namespace

void ContentReload::Start() {
    watch_ = std::make_unique<engine::FolderWatch>(contentDir);
    nextPoll_ = engine::Time::unscaledTime + pollInterval;
}

void ContentReload::Update() {
    Step();
    // A notice on its way only takes a new text, so what the reload has to
    // say waits for the line to be free.
    if (!notice_.empty() && NotiManager::instance && !NotiManager::instance->isShowNoti) {
        NotiManager::instance->ShowNoti(notice_);
        notice_.clear();
    }
}

void ContentReload::Step() {
    // F5, or a look at the folder once a pollInterval (unchanged files cost
    // one stat each and nothing else).
    if (engine::Input::GetKeyDown(engine::Input::Key::F5)) pending_ = true;
    if (const double now = engine::Time::unscaledTime; now >= nextPoll_) {
        nextPoll_ = now + pollInterval;
        if (watch_->Changed()) pending_ = true;
    }
    if (!pending_) return;
    if (!Calm()) {
        if (!toldWaiting_) notice_ = "Reload waits for the idle screen";
        toldWaiting_ = true;
        return;
    }
    pending_ = false;
    toldWaiting_ = false;
    Reload();
}

bool ContentReload::Calm() const {
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return false;
    // Every screen that is up, but the upgrade panel, is a popup or the
    // loading screen.
    const BaseUI* panel = nullptr;
    if (UIController::instance && UIController::instance->UIMainIdle)
        panel = UIController::instance->UIMainIdle->GetComponent<BaseUI>();
    // A control still sliding in (the idle screen's reveal) would end its
    // slide where the old layout put it.
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (const BaseUI* screen : root->GetComponentsInChildren<BaseUI>(true))
                if (screen != panel && screen->canvasGroup && screen->canvasGroup->blocksRaycasts)
                    return false;
            for (const AnimUIMove* slide : root->GetComponentsInChildren<AnimUIMove>())
                if (slide->moving()) return false;
        }
    return true;
}

void ContentReload::Reload() {
    // The folder as it is from here on: an edit made during the check is
    // seen by the next look.
    watch_->Rescan();
    const ContentLoadResult loaded = check(contentDir);
    if (!loaded.ok()) {
        for (const std::string& fault : loaded.faults) engine::Log::Error(fault);
        engine::Log::Error("content reload: kept the running content: " +
                           std::to_string(loaded.faults.size()) + " fault(s)");
        notice_ = "Not reloaded: " + PlaceOf(loaded.faults.front());
        return;
    }
    const std::vector<std::string> restart = apply(loaded.content);
    for (const std::string& file : restart)
        engine::Log::Error("content reload: " + file +
                           " takes, reorders or changes the parts of objects the screen was "
                           "built with: restart the game to see it");
    engine::Log::Debug("content reloaded: " + contentDir.string());
    notice_ = restart.empty() ? "Content reloaded" : "Restart to see " + restart.front();
}
