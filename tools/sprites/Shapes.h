#pragma once

// Signed-distance shapes: every shape is a function from a point to its signed distance from the
// outline (negative inside). Distances stay in the units the shape was built in, so the canvas can
// turn them into anti-aliased coverage without supersampling.

#include <functional>
#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

namespace sprites {

using glm::vec2;
using Sdf = std::function<float(vec2)>;
using Contour = std::vector<vec2>;

// Primitives.
Sdf Circle(vec2 center, float radius);
Sdf Ellipse(vec2 center, vec2 radii);
Sdf Box(vec2 center, vec2 halfSize, float cornerRadius = 0.f);
Sdf BoxCorners(vec2 center, vec2 halfSize, float topRadius, float bottomRadius);
Sdf Capsule(vec2 a, vec2 b, float radius);
Sdf TaperedCapsule(vec2 a, vec2 b, float radiusA, float radiusB);
Sdf Ring(vec2 center, float radius, float halfWidth);
Sdf Arc(vec2 center, float radius, float fromAngle, float toAngle, float halfWidth);
Sdf HalfPlane(vec2 point, vec2 outward);  // inside is the side away from `outward`
Sdf Polygon(Contour points);
Sdf Polygons(std::vector<Contour> contours);  // even-odd fill, e.g. glyphs with holes
Sdf Stroke(const Contour& points, float halfWidth);
Sdf Star(vec2 center, int points, float outerRadius, float innerRadius, float rotation = 0.f);

// Combinators.
Sdf Union(std::initializer_list<Sdf> shapes);
Sdf Union(std::vector<Sdf> shapes);
Sdf SmoothUnion(Sdf a, Sdf b, float k);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Grow(Sdf a, float amount);  // negative shrinks
Sdf Outline(Sdf a, float halfWidth);
Sdf Translate(Sdf a, vec2 offset);
Sdf Rotate(Sdf a, vec2 pivot, float radians);
Sdf MirrorX(Sdf a, float axisX);  // left half reflected onto the right

// A crescent along one side of a shape: the part of `a` that `a` moved by `offset` does not
// cover. Moving it down gives the lit rim at the top edge.
Sdf Rim(Sdf a, vec2 offset);

// Samples a costly shape once on a grid (cell = `step` units) and answers later queries by
// bilinear interpolation; used for text, whose outline has hundreds of edges.
Sdf Bake(const Sdf& a, vec2 origin, vec2 size, float step);

// Points on a quadratic / cubic curve, for building contours.
void AppendQuad(Contour& out, vec2 p0, vec2 control, vec2 p1, int steps);
void AppendCubic(Contour& out, vec2 p0, vec2 c0, vec2 c1, vec2 p1, int steps);

}  // namespace sprites
