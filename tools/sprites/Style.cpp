/*
 * Paints shapes in layers: a base of soft shadow and outline, then a face of gradient, shade,
 * gloss and rim light. Each layer composites over the previous one, so the order of the calls sets
 * the look. A single shape goes through DrawBody; for several parts sharing one outline, call
 * DrawBase once on their union and then DrawFace for each part.
 */
#include "tools/sprites/Style.h"

namespace sprites {

namespace palette {
// Each material runs from its lightest colour to its darkest. DrawFace uses light and dark, while
// DrawBody passes outline to DrawBase.
Material Gold() {
    return {Hex(0xFFE45C), Hex(0xF5A300), Hex(0x8F4F00)};
}
Material Green() {
    return {Hex(0x8BE35F), Hex(0x2FAE45), Hex(0x176329)};
}
Material Orange() {
    return {Hex(0xFFC54D), Hex(0xF2761A), Hex(0x963C08)};
}
Material Blue() {
    return {Hex(0x63CDFF), Hex(0x2B79E6), Hex(0x163C8C)};
}
Material Red() {
    return {Hex(0xFF8080), Hex(0xE0343E), Hex(0x83141F)};
}
Material Gray() {
    return {Hex(0xDCE1E8), Hex(0x98A1AF), Hex(0x565E6E)};
}
Material Purple() {
    return {Hex(0xC996FF), Hex(0x7A48E0), Hex(0x3B1F86)};
}
Material Skin() {
    return {Hex(0xFFD3AE), Hex(0xEE9C66), Hex(0x86441F)};
}
Material Steel() {
    return {Hex(0x98A5BA), Hex(0x4D586D), Hex(0x222938)};
}
Material Cyan() {
    return {Hex(0x9CF6FF), Hex(0x1FB4E6), Hex(0x0F527C)};
}
Material White() {
    return {Hex(0xFFFFFF), Hex(0xDDE4EF), Hex(0x4F5A6E)};
}
Material Bronze() {
    return {Hex(0xF2B27A), Hex(0xB0622E), Hex(0x5E2C0E)};
}
Material Silver() {
    return {Hex(0xF4F7FB), Hex(0xA4AEBE), Hex(0x4E586A)};
}
Material Platinum() {
    return {Hex(0xB9FFF0), Hex(0x35BFA6), Hex(0x105E52)};
}
Material Ruby() {
    return {Hex(0xFF7B9A), Hex(0xC8123F), Hex(0x62061D)};
}
Material Navy() {
    return {Hex(0x4A5A86), Hex(0x27304F), Hex(0x121728)};
}
}  // namespace palette

void DrawBase(Canvas& canvas, const Sdf& silhouette, vec4 outline, const Look& look) {
    // The shadow is cast from the grown shape, so it follows the outline's edge, and it is drawn
    // first so the outline covers it.
    Sdf outer = Grow(silhouette, look.outline);
    if (look.shadowAlpha > 0.f)
        canvas.Fill(Translate(outer, vec2(0.f, look.shadowDrop)),
                    vec4(0.f, 0.f, 0.05f, look.shadowAlpha), look.shadowBlur);
    if (look.outline > 0.f) canvas.Fill(outer, outline);
}

void DrawFace(Canvas& canvas, const Sdf& shape, const Material& material, const Look& look) {
    // The gradient spans the shape's own height, found by sampling the canvas. A shape covering no
    // pixel centre has no usable box, so nothing is drawn.
    Rect box = canvas.Bounds(shape);
    if (box.Empty()) return;
    canvas.Fill(shape, Vertical(box.min.y, box.max.y, material.light, material.dark));
    // The upward offset leaves a dark crescent along the bottom edge.
    if (look.shade > 0.f)
        canvas.Fill(Rim(shape, vec2(0.f, -look.shade)),
                    WithAlpha(Shade(material.dark, 0.75f), 0.55f));
    if (look.gloss > 0.f) {
        vec2 c = box.Center();
        vec2 half = box.Size() * 0.5f;
        // The gloss ellipse is centred on the top edge. For a shape from y 10 to 50 it reaches 28,
        // where the fade ending at 30 is nearly gone, so its lower edge hardly shows.
        Sdf upper = Ellipse(vec2(c.x, box.min.y), vec2(half.x * 1.1f, half.y * 0.9f));
        canvas.Fill(
            Intersect(Grow(shape, -look.rim), upper),
            Vertical(box.min.y, c.y, vec4(1.f, 1.f, 1.f, look.gloss), vec4(1.f, 1.f, 1.f, 0.f)));
    }
    // Drawn last to stay above the gloss; a rim of 5 is inset by 2.
    if (look.rim > 0.f)
        canvas.Fill(Rim(Grow(shape, -look.rim * 0.4f), vec2(0.f, look.rim)),
                    vec4(1.f, 1.f, 1.f, look.rimAlpha));
}

void DrawBody(Canvas& canvas, const Sdf& shape, const Material& material, const Look& look) {
    DrawBase(canvas, shape, material.outline, look);
    DrawFace(canvas, shape, material, look);
}

}  // namespace sprites
