#pragma once

#include "engine/core/Component.h"
#include "engine/particles/TextMesh3D.h"

// The ribbon over the arena names the rank the player fights in: one rank
// for every five opponents of the ladder, counted from 1.
class RankRibbon : public engine::Component {
public:
    engine::TextMesh3D* txtRank = nullptr;

protected:
    void Start() override;
};
