#include <future>

#include "tools/characters/Model.h"

namespace characters {

Models BuildModels() {
    // The body is built seven times (once per blend shape); the rest fits on a second core.
    auto body = std::async(std::launch::async, BuildBody);
    Models m;
    m.face = BuildFace();
    m.costumes = BuildHair();
    for (Costume& c : BuildTrousers()) m.costumes.push_back(std::move(c));
    for (int step = 1; step <= kDumbbellSteps; ++step) m.dumbbells.push_back(BuildDumbbell(step));
    for (int i = 0; i < kKegCount; ++i) m.kegs.push_back(BuildKeg(i));
    m.clips = BuildClips();
    m.body = body.get();
    return m;
}

}  // namespace characters
