#pragma once

#include "engine/core/Component.h"
#include "engine/particles/TextMesh3D.h"

// A "+N" label that rises and fades, then switches its object off.
class FxTxtCountFly : public engine::Component {
public:
    float posY = 50.0f;
    engine::TextMesh3D* txtCount = nullptr;  // on the object's first child

    void SetTotal(int i);

protected:
    void Awake() override;
    void OnEnable() override;
};
