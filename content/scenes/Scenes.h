#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/UiLayout.h"
#include "engine/core/Scene.h"
#include "game/training/ContentLoader.h"

// The game's scene list: 0 the main scene with the managers and screens,
// 1 the training scene, 4 the keg tossing scene; 2, 3 and 5 belong to states
// the game never enters.
std::vector<engine::SceneDefinition> GameBuildList(std::shared_ptr<const GameContent> content);

// Every screen layout file (content/ui/) with what its screen wires by name.
const std::vector<const ui::ScreenFile*>& ScreenLayoutFiles();

// Every fault of the screen layout files (content/ui/) against what the
// screens wire by name, for the content check.
std::vector<std::string> CheckScreenLayouts(const std::filesystem::path& contentDir);

// Everything --check-content checks: the balance (LoadContent), the screen
// layout files and the simulation's bots, every fault "file:line: ...".
ContentLoadResult LoadAllContent(const std::filesystem::path& contentDir);

// Desktop builds: edits of the content folder reach the running game (F5, or
// on change, looked for every pollSeconds of unscaled game time), checked
// first; see ContentReload.
void BuildContentReload(const std::filesystem::path& contentDir, float pollSeconds = 1.0f);
