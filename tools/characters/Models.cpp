#include <future>

#include "tools/characters/Model.h"

namespace characters {

ModelSet BuildModelSet(int detail) {
    // The body is built seven times (once per blend shape); the rest fits on a second core.
    auto body = std::async(std::launch::async, BuildBody, detail);
    ModelSet m;
    m.face = BuildFace(detail);
    m.costumes = BuildHair(detail);
    for (Costume& c : BuildTrousers(detail)) m.costumes.push_back(std::move(c));
    for (int step = 1; step <= kDumbbellSteps; ++step)
        m.dumbbells.push_back(BuildDumbbell(step, detail));
    for (int i = 0; i < kKegCount; ++i) m.kegs.push_back(BuildKeg(i, detail));
    m.body = body.get();
    return m;
}

Models BuildModels() {
    std::vector<std::future<ModelSet>> levels;
    for (int detail = 0; detail < kDetailLevels; ++detail)
        levels.push_back(std::async(std::launch::async, BuildModelSet, detail));
    Models m;
    m.clips = BuildClips();
    for (auto& level : levels) m.levels.push_back(level.get());
    return m;
}

}  // namespace characters
