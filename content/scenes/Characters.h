#pragma once

// The character assets: the trainee model, its costumes and dumbbells (glTF
// files generated at build time or replaced by an artist) and the animator
// controllers (content/characters).

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "game/training/DataCostume.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace characters {

// A fresh character named `name`, or none (with an error line) when the
// model cannot be read.
engine::GameObject* Instantiate(const std::string& name);
// content/characters/<name>.controller.json
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name);
// The body mesh that carries the six muscle blend shapes.
engine::SkinnedMeshRenderer* BodyOf(engine::GameObject* character);
// dumbbell_1 .. dumbbell_<kDumbbellModels>, one per dumbbell step.
std::vector<engine::TemplateRef> Dumbbells();
// keg_0 .. keg_4, the keg models by IdModelDumbbell (empty where a file is
// missing, so the indices stay in place).
std::vector<engine::MeshRef> KegMeshes();
// Fills each costume's template from the asset named by its id.
void LoadCostumes(DataCostume& costumes);

}  // namespace characters
