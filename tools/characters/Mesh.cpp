/*
 * Turns surfaces described by functions into triangle meshes with colours, joint weights and
 * normals. A caller lists sample positions along and around a shape and hands them over with
 * functions for point, colour and skin; each surface is appended as a separate part, and the final
 * build adds normals and evens out the weights. Coarser detail levels keep a subset of the same
 * samples, so the outline still passes through points of the full shape. Morph targets come from
 * running a whole build again with another shape, which works only if the triangles stay the same.
 * The rest is the shared maths for colours, easing, curves and rings.
 */
#include "tools/characters/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace characters {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kColorSide = 1e-4f;  // how far to either side of an edge a colour is looked up
// Neighbouring samples whose colours differ by more than this (in any linear channel) lie on an
// edge between colours, which every detail level keeps.
constexpr float kColorStep = 0.08f;

}  // namespace

// Ends the program and does not return, so code after a failed check can rely on the condition.
void Fail(const std::string& message) {
    std::fprintf(stderr, "make_characters: %s\n", message.c_str());
    std::exit(1);
}

Skin Skin::One(int j) {
    Skin s;
    s.joint[0] = j;
    s.weight[0] = 1.0f;
    return s;
}

// A share of 0.25 gives joint a 0.75 and joint b 0.25. Shares outside 0 to 1 are clamped here, not
// in Mix.
Skin Skin::Two(int a, int b, float towardsB) {
    return Mix(One(a), One(b), std::clamp(towardsB, 0.0f, 1.0f));
}

// Adds up weights per joint, so a joint found on both sides takes one slot: joint 2 alone, mixed
// half way with joints 2 and 3 at 0.5 each, gives 0.75 and 0.25.
Skin Skin::Mix(const Skin& a, const Skin& b, float towardsB) {
    std::map<int, float> sum;
    for (int i = 0; i < 4; ++i) {
        if (a.weight[i] > 0.0f) sum[a.joint[i]] += a.weight[i] * (1.0f - towardsB);
        if (b.weight[i] > 0.0f) sum[b.joint[i]] += b.weight[i] * towardsB;
    }
    std::vector<std::pair<int, float>> list(sum.begin(), sum.end());
    // Strongest first, since only four slots exist and the weakest must be the ones dropped. Ties
    // keep the map's order, lower joint first, so the result is repeatable. Build later scales
    // what is left back to a sum of 1.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return x.second > y.second; });
    Skin out;
    for (std::size_t i = 0; i < list.size() && i < 4; ++i) {
        out.joint[i] = list[i].first;
        out.weight[i] = list[i].second;
    }
    return out;
}

// Makes count + 1 samples, because both ends are included. The count must be above zero.
Samples Even(int count, float a, float b) {
    Samples s;
    for (int i = 0; i <= count; ++i) {
        const float t = a + (b - a) * static_cast<float>(i) / static_cast<float>(count);
        s.push_back({t, t});
    }
    return s;
}

// Leaves out u = 1, because Surface joins the last column to the first: a count of 4 gives 0,
// 0.25, 0.5 and 0.75.
Samples Around(int count) {
    Samples s;
    for (int i = 0; i < count; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(count);
        s.push_back({u, u});
    }
    return s;
}

// Splits the range at the colour edges and samples each piece by itself, so an inner edge appears
// twice at one position with its colour read from either side. From 0 to 1 with an edge at 0.5 and
// 4 per unit, the positions are 0, 0.25, 0.5, 0.5, 0.75 and 1. Edges on or outside the ends are
// dropped.
Samples Banded(float a, float b, const std::vector<float>& edges, float perUnit) {
    std::vector<float> cuts{a};
    for (float e : edges)
        if (e > a && e < b) cuts.push_back(e);
    cuts.push_back(b);
    std::sort(cuts.begin(), cuts.end());
    Samples s;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const float from = cuts[k], to = cuts[k + 1];
        // Rounding up, with at least one step, keeps the spacing at or below 1 / perUnit even in a
        // narrow piece.
        const int n = std::max(1, static_cast<int>(std::ceil((to - from) * perUnit)));
        for (int i = 0; i <= n; ++i) {
            const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
            float colorAt = t;
            // Only ends shared by two pieces are nudged; the outer ends have no colour on the
            // other side to avoid.
            if (i == 0 && k > 0) colorAt = t + kColorSide;
            if (i == n && k + 2 < cuts.size()) colorAt = t - kColorSide;
            s.push_back({t, colorAt});
        }
    }
    return s;
}

// Edges are added as rings and then doubled. Removing duplicates first means a value given both
// ways yields two samples, not more, and the exact comparison works because the edges went in
// unchanged.
Samples Rings(std::vector<float> values, const std::vector<float>& edges) {
    for (float e : edges) values.push_back(e);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    Samples s;
    for (float v : values) {
        if (std::find(edges.begin(), edges.end(), v) != edges.end()) {
            s.push_back({v, v - kColorSide});
            s.push_back({v, v + kColorSide});
        } else {
            s.push_back({v, v});
        }
    }
    return s;
}

// Picks the samples a coarser level keeps. Level 1 aims at every second one and level 2 at every
// fourth, spread evenly between those that must stay. The indices come back ascending.
std::vector<std::size_t> DetailIndices(const Samples& samples, int level, bool wraps,
                                       const std::vector<bool>& stays) {
    const std::size_t n = samples.size();
    std::vector<std::size_t> out;
    if (level <= 0 || n < 3) {
        for (std::size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    const std::size_t step = std::size_t{1} << level;
    // The samples that must stay, in order; a wrapping run ends where it began.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const bool end = i == 0 || (!wraps && i + 1 == n);
        if (end || (i < stays.size() && stays[i])) kept.push_back(i);
    }
    // The index n stands for sample 0 one turn later. It closes the last gap and is never output.
    if (wraps) kept.push_back(n);
    const bool oneRun = kept.size() == 2;
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const std::size_t a = kept[k], gap = kept[k + 1] - a;
        // The gap divided by the step, rounded to nearest. A gap of 7 with step 2 gives 4
        // segments, and the offsets kept are 0, 2, 4 and 5.
        std::size_t segments = std::max<std::size_t>(1, (gap + step / 2) / step);
        // With nothing fixed in between, a closed run keeps four columns so a tube still has
        // volume. An open one keeps a ring between its ends; two poles alone would make no
        // triangles.
        if (oneRun) segments = std::max<std::size_t>(segments, wraps ? 4 : 2);
        // More segments than samples in the gap would output an index twice.
        segments = std::min(segments, gap);
        for (std::size_t j = 0; j < segments; ++j)
            out.push_back(a + (j * gap + segments / 2) / segments);
    }
    // The loop outputs only the start of each gap, so an open run still needs its last sample.
    if (!wraps) out.push_back(n - 1);
    return out;
}

namespace {

// The full samples a kept one stands for: from half way to the kept sample before it to half
// way to the one after, but never across to the other copy of a repeated ring. `first` and
// `last` may run past the ends of a wrapping run.
struct Span {
    long first, last;
};
// x / 2 rounded down, also below 0.
long Half(long x) {
    // Plain division rounds towards zero and would make -3 / 2 equal -1, where the spans need -2.
    return x >= 0 ? x / 2 : -((1 - x) / 2);
}
std::vector<Span> Spans(const Samples& samples, const std::vector<std::size_t>& kept, bool wraps) {
    const long n = static_cast<long>(samples.size()), count = static_cast<long>(kept.size());
    std::vector<Span> out;
    for (long k = 0; k < count; ++k) {
        const long a = static_cast<long>(kept[k]);
        const bool hasBefore = wraps || k > 0, hasAfter = wraps || k + 1 < count;
        // A wrapping run's first sample has the last kept one as its neighbour, a turn earlier.
        // With 12 samples and 0, 3, 6 and 9 kept, the one before 0 is 9 - 12 = -3, and the span of
        // 0 is -1 to 1.
        const long before =
            k > 0 ? static_cast<long>(kept[k - 1]) : static_cast<long>(kept.back()) - n;
        const long after =
            k + 1 < count ? static_cast<long>(kept[k + 1]) : static_cast<long>(kept.front()) + n;
        const auto at = [&](long i) {
            return samples[static_cast<std::size_t>((i % n + n) % n)].at;
        };
        Span span{a, a};
        // Starting one past the half-way point keeps neighbouring spans from sharing a sample. At
        // the ends of an open run the span stops at the sample itself, so it stays inside the
        // grid.
        if (hasBefore && at(before) != at(a)) span.first = Half(before + a) + 1;
        if (hasAfter && at(after) != at(a)) span.last = Half(a + after);
        out.push_back(span);
    }
    return out;
}

}  // namespace

// Adds one surface to the mesh. At detail 0 it uses the grid as given; at coarser levels it first
// evaluates the full grid's colours, then thins the grid and averages those colours. Points and
// skin are evaluated just for the vertices that are kept.
void MeshBuilder::Surface(const Grid& fullGrid, const PointFn& point, const ColorFn& color,
                          const SkinFn& skin) {
    Grid grid = fullGrid;
    // A coarser level's colours: each vertex takes the mean of the full grid's colours it
    // stands for, as a picture's smaller copy does, so a thin band does not tint a whole
    // wider triangle.
    std::vector<glm::vec4> coarseColor;
    if (detail_ > 0) {
        const std::size_t n = fullGrid.along.size(), m = fullGrid.around.size();
        std::vector<glm::vec4> c(n * m);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < m; ++j) {
                const Sample &t = fullGrid.along[i], &u = fullGrid.around[j];
                c[i * m + j] = color(t.colorAt, u.colorAt, point(t.at, u.at));
            }
        // On level 1 the rings and columns on either side of a change of colour stay, so
        // stripes, laces and staves keep their edges. The coarsest level is drawn too small
        // for them to show.
        std::vector<bool> ringStays(n, false), columnStays(m, false);
        if (detail_ == 1) {
            auto differ = [](const glm::vec4& a, const glm::vec4& b) {
                const glm::vec4 d = glm::abs(a - b);
                return std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > kColorStep;
            };
            for (std::size_t i = 0; i < n; ++i) {
                // A pole's columns share one point, so colour differences around it mark no real
                // edge.
                const bool pole =
                    (i == 0 && fullGrid.startPole) || (i + 1 == n && fullGrid.endPole);
                for (std::size_t j = 0; j < m; ++j) {
                    if (i + 1 < n && differ(c[i * m + j], c[(i + 1) * m + j]))
                        ringStays[i] = ringStays[i + 1] = true;
                    const std::size_t k = (j + 1) % m;
                    if (!pole && differ(c[i * m + j], c[i * m + k]))
                        columnStays[j] = columnStays[k] = true;
                }
            }
        }
        const std::vector<std::size_t> rows =
            DetailIndices(fullGrid.along, detail_, false, ringStays);
        const std::vector<std::size_t> columns =
            DetailIndices(fullGrid.around, detail_, true, columnStays);
        grid.along.clear();
        grid.around.clear();
        for (std::size_t i : rows) grid.along.push_back(fullGrid.along[i]);
        for (std::size_t j : columns) grid.around.push_back(fullGrid.around[j]);
        const std::vector<Span> rowSpans = Spans(fullGrid.along, rows, false);
        const std::vector<Span> columnSpans = Spans(fullGrid.around, columns, true);
        const long wrap = static_cast<long>(m);
        for (const Span& r : rowSpans)
            for (const Span& col : columnSpans) {
                // Columns may run past either end of the circle and are wrapped back: with 12
                // columns, -1 reads column 11. Rows do not wrap, so they need no such step.
                glm::vec4 sum(0.0f);
                for (long i = r.first; i <= r.last; ++i)
                    for (long j = col.first; j <= col.last; ++j)
                        sum += c[static_cast<std::size_t>(i) * m +
                                 static_cast<std::size_t>((j % wrap + wrap) % wrap)];
                coarseColor.push_back(
                    sum / static_cast<float>((r.last - r.first + 1) * (col.last - col.first + 1)));
            }
    }
    const std::size_t rings = grid.along.size();
    const std::size_t around = grid.around.size();
    if (rings < 2 || around < 3) Fail("a surface needs two rings of three points");
    // Remembers where this surface starts; the counts are filled in once its vertices and
    // triangles are in.
    Part part{mesh_.position.size(), 0, mesh_.index.size(), 0};

    // Vertex index of (ring, column); a pole ring has one vertex.
    std::vector<std::vector<std::uint32_t>> id(rings);
    // Appends one vertex and returns its index. Skin is stored only when a function is given, so
    // the surfaces of one builder must all have one or all go without; otherwise the skin list no
    // longer lines up with the vertices.
    auto add = [&](std::size_t ring, std::size_t column) {
        const Sample &t = grid.along[ring], &u = grid.around[column];
        const glm::vec3 p = point(t.at, u.at);
        mesh_.position.push_back(p);
        mesh_.color.push_back(coarseColor.empty()
                                  ? color(t.colorAt, u.colorAt, p)
                                  : coarseColor[ring * grid.around.size() + column]);
        if (skin) mesh_.skin.push_back(skin(t.at, u.at, p));
        return static_cast<std::uint32_t>(mesh_.position.size() - 1);
    };
    for (std::size_t i = 0; i < rings; ++i) {
        const bool pole = (i == 0 && grid.startPole) || (i + 1 == rings && grid.endPole);
        if (pole) {
            // The whole ring points at one vertex, so the triangle code below can treat a pole
            // like any other ring.
            id[i].assign(around, add(i, 0));
            continue;
        }
        for (std::size_t j = 0; j < around; ++j) id[i].push_back(add(i, j));
    }
    // Rings or columns repeated at the same place make no triangles between them.
    for (std::size_t i = 0; i + 1 < rings; ++i) {
        if (grid.along[i].at == grid.along[i + 1].at) continue;
        for (std::size_t j = 0; j < around; ++j) {
            const std::size_t k = (j + 1) % around;
            if (grid.around[j].at == grid.around[k].at) continue;
            const std::uint32_t a = id[i][j], b = id[i][k], c = id[i + 1][j], d = id[i + 1][k];
            // The quad is split along the diagonal from b to c. At a pole two corners are the same
            // vertex, and the triangle that would use both is left out. The corner order sets
            // which way the normals face.
            if (a != b) mesh_.index.insert(mesh_.index.end(), {a, b, c});
            if (c != d) mesh_.index.insert(mesh_.index.end(), {b, d, c});
        }
    }
    part.vertexCount = mesh_.position.size() - part.firstVertex;
    part.indexCount = mesh_.index.size() - part.firstIndex;
    parts_.push_back(part);
}

// Works on a copy and leaves the builder as it was, so more surfaces can still be added.
MeshData MeshBuilder::Build() const {
    MeshData out = mesh_;
    out.normal.assign(out.position.size(), glm::vec3(0.0f));
    for (const Part& part : parts_) {
        for (std::size_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
            const std::uint32_t a = out.index[i], b = out.index[i + 1], c = out.index[i + 2];
            // The cross product is left at its full length, twice the triangle's area, so large
            // triangles count for more in the smoothed normal.
            const glm::vec3 n =
                glm::cross(out.position[b] - out.position[a], out.position[c] - out.position[a]);
            out.normal[a] += n;
            out.normal[b] += n;
            out.normal[c] += n;
        }
        // Copies of one point (repeated rings, the wrap of a seam) share one normal.
        std::map<std::tuple<float, float, float>, glm::vec3> shared;
        // The sums are kept per part, so surfaces that touch do not smooth into each other.
        // Positions must match exactly to be joined.
        for (std::size_t v = part.firstVertex; v < part.firstVertex + part.vertexCount; ++v) {
            const glm::vec3& p = out.position[v];
            shared[{p.x, p.y, p.z}] += out.normal[v];
        }
        for (std::size_t v = part.firstVertex; v < part.firstVertex + part.vertexCount; ++v) {
            const glm::vec3& p = out.position[v];
            const glm::vec3 n = shared[{p.x, p.y, p.z}];
            const float len = glm::length(n);
            // Where the triangles have no area or cancel out, the normal points up instead of
            // dividing by nearly zero.
            out.normal[v] = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
        }
    }
    for (Skin& s : out.skin) {
        float total = 0.0f;
        for (float w : s.weight) total += w;
        if (total <= 0.0f) Fail("a vertex has no joint influence");
        // Weights add up to 1 from here on, which also makes up for influences dropped in Mix.
        for (float& w : s.weight) w /= total;
    }
    return out;
}

// Builds the default shape once and every target again in full, and stores the differences.
// Colours and skin come from the default shape alone.
MeshData BuildWithTargets(const std::function<MeshData(const Shape&)>& build,
                          const std::vector<std::pair<std::string, Shape>>& targets) {
    MeshData mesh = build(Shape{});
    for (const auto& [name, shape] : targets) {
        MeshData other = build(shape);
        // Offsets are matched by vertex number, so both builds need the same vertices and
        // triangles. At detail 1 the kept rings depend on colours, so a shape that changes the
        // colours can also end up here.
        if (other.position.size() != mesh.position.size() || other.index != mesh.index)
            Fail("target " + name + " changes the topology");
        MorphTarget target;
        target.name = name;
        target.position.resize(mesh.position.size());
        target.normal.resize(mesh.position.size());
        for (std::size_t i = 0; i < mesh.position.size(); ++i) {
            target.position[i] = other.position[i] - mesh.position[i];
            // A difference of two unit normals, so it is not itself of unit length.
            target.normal[i] = other.normal[i] - mesh.normal[i];
        }
        mesh.targets.push_back(std::move(target));
    }
    return mesh;
}

// Takes 0xRRGGBB in sRGB and returns linear values, the form in which colours are mixed: 0x80
// becomes about 0.216, not 0.5. The mask inside `linear` strips the higher channels, and alpha
// passes through unchanged.
glm::vec4 Hex(unsigned rgb, float alpha) {
    auto linear = [](unsigned c) {
        const float s = static_cast<float>(c & 0xFFu) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return {linear(rgb >> 16), linear(rgb >> 8), linear(rgb), alpha};
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float f) {
    return a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}

// Eases from 0 at edge0 to 1 at edge1, flat at both ends: with edges 0 and 0.2, x = 0.05 gives
// 0.156. The edges must differ.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A squared cosine: 1 at the centre, 0.5 half way out, and 0 from the half width on, without a
// kink at either place.
float Bump(float x, float centre, float halfWidth) {
    const float d = std::abs(x - centre) / halfWidth;
    if (d >= 1.0f) return 0.0f;
    const float c = std::cos(d * kTau * 0.25f);
    return c * c;
}

// The points must come in strictly increasing x, since the secants divide by the steps between
// them.
Curve::Curve(std::initializer_list<glm::vec2> points) : p_(points) {
    const std::size_t n = p_.size();
    std::vector<float> secant(n > 1 ? n - 1 : 0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        secant[i] = (p_[i + 1].y - p_[i].y) / (p_[i + 1].x - p_[i].x);
    slope_.assign(n, 0.0f);
    // Fritsch-Carlson: the secant average, zero at turning points, limited so that no piece
    // overshoots its ends.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (secant[i - 1] * secant[i] <= 0.0f) continue;
        // The harmonic mean leans towards the flatter side: secants of 1 and 3 give 1.5, not 2.
        // That holds back the overshoot next to a steep piece.
        slope_[i] = 2.0f / (1.0f / secant[i - 1] + 1.0f / secant[i]);
    }
    if (n > 1) {
        slope_[0] = secant[0];
        slope_[n - 1] = secant[n - 2];
    }
}

// Outside the points the curve stays at its end values. At least one point is needed.
float Curve::operator()(float x) const {
    if (x <= p_.front().x) return p_.front().y;
    if (x >= p_.back().x) return p_.back().y;
    // The search needs no bounds check, because x is already known to lie below the last point.
    std::size_t i = 1;
    while (p_[i].x < x) ++i;
    const glm::vec2 a = p_[i - 1], b = p_[i];
    // The slopes are per unit of x while s runs from 0 to 1 over the piece, so they are multiplied
    // by its width h.
    const float h = b.x - a.x, s = (x - a.x) / h;
    const float h00 = (1 + 2 * s) * (1 - s) * (1 - s), h10 = s * (1 - s) * (1 - s);
    const float h01 = s * s * (3 - 2 * s), h11 = s * s * (s - 1);
    return h00 * a.y + h10 * h * slope_[i - 1] + h01 * b.y + h11 * h * slope_[i];
}

// Removes the part of the hint that lies along the axis, leaving a direction square to it. The
// hint must not be parallel to the axis, or nothing is left to normalise.
Frame::Frame(const glm::vec3& axisDirection, const glm::vec3& hint) {
    axis = glm::normalize(axisDirection);
    n = glm::normalize(hint - glm::dot(hint, axis) * axis);
    b = glm::cross(axis, n);
}

glm::vec3 Frame::Ring(float u, float rn, float rb) const {
    const float a = u * kTau;
    return std::cos(a) * rn * n + std::sin(a) * rb * b;
}

}  // namespace characters
