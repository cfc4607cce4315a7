#pragma once

// The house look shared by every sprite: a soft drop shadow, a thick outline in a dark tone of the
// body colour, a top-to-bottom gradient, a lit rim along the top edge and a shaded rim along the
// bottom. Keeping all of it here is what makes the buttons, icons and badges read as one set.

#include "tools/sprites/Raster.h"

namespace sprites {

struct Material {
    vec4 light;    // top of the gradient
    vec4 dark;     // bottom of the gradient
    vec4 outline;  // outer line
};

namespace palette {
Material Gold();
Material Green();
Material Orange();
Material Blue();
Material Red();
Material Gray();
Material Purple();
Material Skin();
Material Steel();
Material Cyan();
Material White();
Material Bronze();
Material Silver();
Material Platinum();
Material Ruby();
Material Navy();
}  // namespace palette

struct Look {
    float outline = 3.5f;      // outline width
    float shadowDrop = 3.f;    // how far the shadow falls below the shape
    float shadowBlur = 2.5f;   // softness of the shadow edge
    float shadowAlpha = 0.3f;  // 0 draws no shadow
    float rim = 2.5f;          // thickness of the lit top rim, 0 for none
    float rimAlpha = 0.6f;
    float shade = 3.f;  // thickness of the darker bottom rim, 0 for none
    float gloss = 0.f;  // alpha of a soft highlight over the upper half, 0 for none
};

// Shadow and outline of a silhouette; parts drawn with DrawFace on top share one outer line.
void DrawBase(Canvas& canvas, const Sdf& silhouette, vec4 outline, const Look& look = {});
// Gradient body with its rims, without outline or shadow.
void DrawFace(Canvas& canvas, const Sdf& shape, const Material& material, const Look& look = {});
// DrawBase then DrawFace of one shape.
void DrawBody(Canvas& canvas, const Sdf& shape, const Material& material, const Look& look = {});

}  // namespace sprites
