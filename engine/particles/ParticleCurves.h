#pragma once

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A start value of a particle: a constant, or uniformly random between two
// constants (drawn once per particle at its birth).
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;

    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}

    bool isConstant() const { return min == max; }
    // The value at a fraction t (0..1) of the range.
    float Lerp(float t) const { return min + (max - min) * t; }
    // The largest value a particle can get: the constant itself for a constant.
    float multiplier() const { return std::max(min, max); }
};

// A start colour: a constant, or a random mix of two colours.
struct MinMaxColor {
    glm::vec4 min{1.0f};
    glm::vec4 max{1.0f};

    MinMaxColor() = default;
    MinMaxColor(const glm::vec4& constant) : min(constant), max(constant) {}
    MinMaxColor(const glm::vec4& a, const glm::vec4& b) : min(a), max(b) {}

    glm::vec4 Lerp(float t) const { return min + (max - min) * t; }
};

// Colour over a particle's life (0 at birth, 1 at death), linear between keys.
// Keys are sorted by time; before the first and after the last the end key
// holds. No keys: opaque white.
struct Gradient {
    struct Key {
        float time = 0.0f;
        glm::vec4 color{1.0f};
    };
    std::vector<Key> keys;

    glm::vec4 Evaluate(float t) const;

    // From one colour to another over the whole life.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);
};

// A value over a particle's life, linear between keys sorted by time. No keys:
// 1 throughout.
struct Curve {
    struct Key {
        float time = 0.0f;
        float value = 1.0f;
    };
    std::vector<Key> keys;

    float Evaluate(float t) const;

    static Curve Linear(float from, float to);
};

}  // namespace engine
