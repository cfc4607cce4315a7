/*
 * Builds shapes as closures that map a point to a signed distance. Primitives capture their
 * geometry, combinators capture other shapes by value, and nothing is evaluated until a point is
 * queried, except in Bake, which samples its source up front. A query therefore runs down the
 * whole tree of closures, so nested shapes cost the sum of their parts. Larger data such as
 * contours and grids sits behind shared pointers, so copying a shape does not copy its points.
 */
#include "tools/sprites/Shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace sprites {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

float Cross(vec2 a, vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Projects p onto the segment and clamps to its ends. A zero-length segment would divide by zero,
// so it falls back to the distance from a.
float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float len2 = glm::dot(ba, ba);
    float h = len2 > 0.f ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * h);
}

struct BoundedContour {
    Contour points;
    vec2 min;
    vec2 max;
};

// Exact distance to a set of closed contours; the sign flips at every edge crossed, which is the
// even-odd rule. A contour whose box is farther away than the best edge so far is skipped: from
// outside its box it can neither be nearer nor change the inside test.
float ContoursDistance(const std::vector<BoundedContour>& contours, vec2 p) {
    float best = 1e30f;
    bool inside = false;
    for (const BoundedContour& contour : contours) {
        vec2 outside = glm::max(glm::max(contour.min - p, p - contour.max), vec2(0.f));
        // Both sides are squared distances, because best stays squared until the final root. A
        // point within the box is never skipped, since its edges may still flip the inside test.
        if (glm::dot(outside, outside) > 0.f && glm::dot(outside, outside) >= best) continue;
        const Contour& v = contour.points;
        size_t n = v.size();
        // j trails i and starts at the last point, so the closing edge is covered without
        // repeating the first point.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            vec2 e = v[j] - v[i];
            vec2 w = p - v[i];
            float len2 = glm::dot(e, e);
            float h = len2 > 0.f ? std::clamp(glm::dot(w, e) / len2, 0.f, 1.f) : 0.f;
            vec2 b = w - e * h;
            best = std::min(best, glm::dot(b, b));
            // An edge counts only if it spans p.y and p lies on the matching side of it. Pairing
            // >= with < makes the span half-open, so a vertex shared by two edges is not counted
            // twice.
            bool c0 = p.y >= v[i].y;
            bool c1 = p.y < v[j].y;
            bool c2 = e.x * w.y > e.y * w.x;
            if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) inside = !inside;
        }
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

}  // namespace

Sdf Circle(vec2 center, float radius) {
    return [=](vec2 p) { return glm::length(p - center) - radius; };
}

Sdf Ellipse(vec2 center, vec2 radii) {
    // Close to exact near the outline, which is all anti-aliasing and outlines need.
    return [=](vec2 p) {
        vec2 q = p - center;
        float k0 = glm::length(q / radii);
        float k1 = glm::length(q / (radii * radii));
        // At the centre k0 and k1 are both zero and the quotient would be NaN; the depth there is
        // the smaller radius.
        if (k1 == 0.f) return -std::min(radii.x, radii.y);
        return k0 * (k0 - 1.f) / k1;
    };
}

Sdf Box(vec2 center, vec2 halfSize, float cornerRadius) {
    return BoxCorners(center, halfSize, cornerRadius, cornerRadius);
}

// The y axis points down, so negative d.y is the top half. With half size 10 and radius 4, a point
// 13 right of the centre gives q = (7, -6) and distance 7 - 4 = 3. Keep both radii within the
// smaller half size: the two halves then agree along the centre line, and the outline still
// reaches the box's sides.
Sdf BoxCorners(vec2 center, vec2 halfSize, float topRadius, float bottomRadius) {
    return [=](vec2 p) {
        vec2 d = p - center;
        float r = d.y < 0.f ? topRadius : bottomRadius;
        vec2 q = glm::abs(d) - halfSize + r;
        return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}

Sdf Capsule(vec2 a, vec2 b, float radius) {
    return [=](vec2 p) { return SegmentDistance(p, a, b) - radius; };
}

Sdf TaperedCapsule(vec2 a, vec2 b, float radiusA, float radiusB) {
    float h = glm::length(b - a);
    vec2 axis = h > 0.f ? (b - a) / h : vec2(0.f, 1.f);
    // Slope and along form the unit normal of the slanted side. For radii 8 and 2 at length 10
    // they are 0.6 and 0.8.
    float slope = h > 0.f ? (radiusA - radiusB) / h : 0.f;
    float along = std::sqrt(std::max(0.f, 1.f - slope * slope));
    return [=](vec2 p) {
        vec2 w = p - a;
        vec2 q(std::abs(Cross(axis, w)), glm::dot(w, axis));
        // q holds the distance from the axis and the position along it; k tells which part is
        // nearest: the start cap, the end cap or the slanted side. In the example above, q = (10,
        // 10) gives k = 2, between 0 and 8, so the side answers with 8 + 6 - 8 = 6.
        float k = glm::dot(q, vec2(-slope, along));
        if (k < 0.f) return glm::length(q) - radiusA;
        if (k > along * h) return glm::length(q - vec2(0.f, h)) - radiusB;
        return glm::dot(q, vec2(along, slope)) - radiusA;
    };
}

Sdf Ring(vec2 center, float radius, float halfWidth) {
    return [=](vec2 p) { return std::abs(glm::length(p - center) - radius) - halfWidth; };
}

Sdf Arc(vec2 center, float radius, float fromAngle, float toAngle, float halfWidth) {
    float span = toAngle - fromAngle;
    vec2 end0 = center + radius * vec2(std::cos(fromAngle), std::sin(fromAngle));
    vec2 end1 = center + radius * vec2(std::cos(toAngle), std::sin(toAngle));
    return [=](vec2 p) {
        vec2 q = p - center;
        // Measures the angle from the arc's start, wrapped to one positive turn, so arcs may cross
        // the atan2 seam at pi. From 3, a direction of -3 gives -6, then about 0.28, just past the
        // start. toAngle must not be below fromAngle, or only the two round ends remain.
        float angle = std::fmod(std::atan2(q.y, q.x) - fromAngle, kTau);
        if (angle < 0.f) angle += kTau;
        if (angle <= span) return std::abs(glm::length(q) - radius) - halfWidth;
        return std::min(glm::length(p - end0), glm::length(p - end1)) - halfWidth;
    };
}

// outward needs a non-zero length, as it is normalised here.
Sdf HalfPlane(vec2 point, vec2 outward) {
    vec2 n = glm::normalize(outward);
    return [=](vec2 p) { return glm::dot(p - point, n); };
}

Sdf Polygon(Contour points) {
    return Polygons({std::move(points)});
}

// Contours with fewer than two points have no edge and are dropped. If none remain, every point
// reads as far outside.
Sdf Polygons(std::vector<Contour> contours) {
    auto bounded = std::make_shared<std::vector<BoundedContour>>();
    for (Contour& c : contours) {
        if (c.size() < 2) continue;
        BoundedContour b{std::move(c), vec2(1e30f), vec2(-1e30f)};
        for (vec2 q : b.points) {
            b.min = glm::min(b.min, q);
            b.max = glm::max(b.max, q);
        }
        bounded->push_back(std::move(b));
    }
    return [bounded](vec2 p) { return ContoursDistance(*bounded, p); };
}

// An open line with round joins and ends. It needs at least one point, because the query reads
// front(); a single point draws a dot.
Sdf Stroke(const Contour& points, float halfWidth) {
    auto shared = std::make_shared<const Contour>(points);
    return [shared, halfWidth](vec2 p) {
        const Contour& v = *shared;
        float best = glm::length(p - v.front());
        for (size_t i = 1; i < v.size(); ++i)
            best = std::min(best, SegmentDistance(p, v[i - 1], v[i]));
        return best - halfWidth;
    };
}

Sdf Star(vec2 center, int points, float outerRadius, float innerRadius, float rotation) {
    Contour v;
    for (int i = 0; i < points * 2; ++i) {
        // The quarter turn back puts the first tip straight up. Five points make ten vertices 36
        // degrees apart, even ones on the outer radius.
        float a =
            rotation - kTau / 4.f + kTau * static_cast<float>(i) / static_cast<float>(points * 2);
        float r = (i % 2 == 0) ? outerRadius : innerRadius;
        v.push_back(center + r * vec2(std::cos(a), std::sin(a)));
    }
    return Polygon(std::move(v));
}

Sdf Union(std::initializer_list<Sdf> shapes) {
    return Union(std::vector<Sdf>(shapes));
}

Sdf Union(std::vector<Sdf> shapes) {
    return [shapes = std::move(shapes)](vec2 p) {
        float d = 1e30f;
        for (const Sdf& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

Sdf SmoothUnion(Sdf a, Sdf b, float k) {
    return [=](vec2 p) {
        float da = a(p);
        float db = b(p);
        // k must be above zero. Where the distances differ by k or more this is a plain union;
        // where both are 0 and k is 4, h is 0.5 and the result -1, so the joint swells.
        float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.f, 1.f);
        return glm::mix(db, da, h) - k * h * (1.f - h);
    };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf Grow(Sdf a, float amount) {
    return [=](vec2 p) { return a(p) - amount; };
}

Sdf Outline(Sdf a, float halfWidth) {
    return [=](vec2 p) { return std::abs(a(p)) - halfWidth; };
}

Sdf Translate(Sdf a, vec2 offset) {
    return [=](vec2 p) { return a(p - offset); };
}

// Turns the query point the opposite way, which turns the shape by +radians, clockwise with y
// down.
Sdf Rotate(Sdf a, vec2 pivot, float radians) {
    float c = std::cos(radians);
    float s = std::sin(radians);
    return [=](vec2 p) {
        vec2 q = p - pivot;
        return a(pivot + vec2(c * q.x + s * q.y, -s * q.x + c * q.y));
    };
}

Sdf MirrorX(Sdf a, float axisX) {
    return [=](vec2 p) { return a(vec2(axisX - std::abs(p.x - axisX), p.y)); };
}

Sdf Rim(Sdf a, vec2 offset) {
    return Subtract(a, Translate(a, offset));
}

// Needs a positive step and size, so that each axis has at least two samples. Size 10 at step 4
// gives samples at 0, 4, 8 and 12, covering the full extent.
Sdf Bake(const Sdf& a, vec2 origin, vec2 size, float step) {
    int nx = static_cast<int>(std::ceil(size.x / step)) + 1;
    int ny = static_cast<int>(std::ceil(size.y / step)) + 1;
    auto grid = std::make_shared<std::vector<float>>(static_cast<size_t>(nx * ny));
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            (*grid)[static_cast<size_t>(y * nx + x)] =
                a(origin + vec2(static_cast<float>(x), static_cast<float>(y)) * step);
    vec2 maxCorner = origin + vec2(static_cast<float>(nx - 1), static_cast<float>(ny - 1)) * step;
    return [=](vec2 p) {
        vec2 clamped = glm::clamp(p, origin, maxCorner);
        vec2 g = (clamped - origin) / step;
        // On the far edge g.x equals nx - 1; stepping back one cell keeps x0 + 1 inside the grid,
        // with fx = 1.
        int x0 = std::min(static_cast<int>(g.x), nx - 2);
        int y0 = std::min(static_cast<int>(g.y), ny - 2);
        float fx = g.x - static_cast<float>(x0);
        float fy = g.y - static_cast<float>(y0);
        auto at = [&](int x, int y) { return (*grid)[static_cast<size_t>(y * nx + x)]; };
        float top = glm::mix(at(x0, y0), at(x0 + 1, y0), fx);
        float bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
        // Beyond the grid the gap to its edge is added, which tends to overstate the distance, so
        // leave a margin for outlines and blur.
        return glm::mix(top, bottom, fy) + glm::length(p - clamped);
    };
}

// p0 is not appended, so chained curves do not repeat their joints; the caller must already have
// added it. The last step has t = 1 and lands on p1.
void AppendQuad(Contour& out, vec2 p0, vec2 control, vec2 p1, int steps) {
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float u = 1.f - t;
        out.push_back(u * u * p0 + 2.f * u * t * control + t * t * p1);
    }
}

void AppendCubic(Contour& out, vec2 p0, vec2 c0, vec2 c1, vec2 p1, int steps) {
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float u = 1.f - t;
        out.push_back(u * u * u * p0 + 3.f * u * u * t * c0 + 3.f * u * t * t * c1 +
                      t * t * t * p1);
    }
}

}  // namespace sprites
