// Animator controllers: any file loads or fails with an error line, and a
// loaded controller plays every state and trigger on the generated
// character without a fault.
#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "fuzz/Fuzzing.h"
#include "game/core/GameFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The shipped models, so that a controller naming "character.glb" binds
    // to a real skeleton (the asset stays cached between inputs).
    static const std::filesystem::path assets = GameFolders::ShippedAssetDir() / "characters";
    const auto controller =
        engine::AnimatorController::Parse(AsText(data, size), assets, "fuzz.controller.json");
    if (!controller) return 0;
    // Sets merge names repeated across layers, so a state name found in two layers is played once.
    std::set<std::string> states, triggers;
    for (const engine::AnimatorLayer& layer : controller->layers) {
        // A layer without states may hold any default index; with 3 states it must be 0 to 2.
        FUZZ_CHECK(layer.states.empty() ||
                   (layer.defaultState >= 0 &&
                    static_cast<std::size_t>(layer.defaultState) < layer.states.size()));
        for (const engine::AnimatorState& state : layer.states) states.insert(state.name);
        for (const engine::AnimatorTransition& t : layer.transitions) {
            // In a layer without states any transition fails here, since no index is below a size
            // of 0.
            FUZZ_CHECK(t.to >= 0 && static_cast<std::size_t>(t.to) < layer.states.size());
            FUZZ_CHECK(t.from == engine::AnimatorTransition::kAnyState ||
                       (t.from >= 0 && static_cast<std::size_t>(t.from) < layer.states.size()));
            // A transition without a trigger gets no SetTrigger call below; only the Advance steps
            // can exercise it.
            if (!t.trigger.empty()) triggers.insert(t.trigger);
        }
    }

    engine::World::Reset();
    // Without a clips asset the animator runs on a bare object, so controllers that bind to no
    // model are played too.
    engine::GameObject* hero = controller->clipsAsset
                                   ? engine::Instantiate(controller->clipsAsset->Template())
                                   : engine::GameObject::Create("Hero");
    auto* animator = hero->AddComponent<engine::Animator>();
    animator->controller = controller;
    animator->Rebind();
    // A zero step, a 60 Hz frame, two long jumps and a short frame after them: about 2.93 seconds
    // in total.
    const float steps[] = {0.0f, 1.0f / 60.0f, 0.4f, 2.5f, 1.0f / 60.0f};
    for (const float step : steps) animator->Advance(step);
    // No Rebind between triggers, so each one fires from whatever state the previous one left.
    for (const std::string& trigger : triggers) {
        animator->SetTrigger(trigger);
        for (const float step : steps) animator->Advance(step);
    }
    for (const std::string& state : states) {
        animator->Play(state);
        for (const float step : steps) animator->Advance(step);
        // Every layer is asked, including those that lack the state just played.
        for (std::size_t layer = 0; layer < controller->layers.size(); ++layer)
            FUZZ_CHECK(std::isfinite(animator->GetNormalizedTime(static_cast<int>(layer))));
    }
    engine::World::Reset();
    return 0;
}
