#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/FolderWatch.h"
#include "game/training/ContentLoader.h"

// A designer's edit of the content folder, seen while the game runs (desktop
// builds only: a phone or a browser has no folder to edit). F5, or a change
// of any file's time found by a look at the folder every pollInterval
// seconds, asks for a reload. The reload waits for a calm moment: the idle
// screen at rest, with no popup or loading screen up and no control sliding
// in, so no reward on offer and no match sees its tables or screens change
// under it (a rewarded ad plays over its popup). A window without the focus
// is no reason to wait: the designer's editor has it.
// It then checks the whole folder as --check-content does; content with
// faults is not played: the running content stays, every fault is logged as
// "file:line: ..." and the notice line names the first. Checked content goes
// on the running game through `apply`; saved progress never changes.
class ContentReload : public engine::Component {
public:
    // Scene settings.
    std::filesystem::path contentDir;
    float pollInterval = 1.0f;  // unscaled seconds between looks at the folder
    // The whole content check of a folder, as --check-content runs it.
    std::function<ContentLoadResult(const std::filesystem::path&)> check;
    // Puts checked content on the running game; returns the files whose
    // edits are seen only after a restart.
    std::function<std::vector<std::string>(const GameContent&)> apply;

protected:
    void Start() override;
    void Update() override;

private:
    void Step();
    bool Calm() const;
    void Reload();
    std::unique_ptr<engine::FolderWatch> watch_;
    double nextPoll_ = 0.0;
    std::string notice_;  // for the notice line, once it is free
    bool pending_ = false;
    bool toldWaiting_ = false;
};
