/*
 * Evaluates colour and number tracks through one shared template, which finds the first key at or
 * after t and blends towards it from the key before.
 */
#include "engine/particles/ParticleCurves.h"

namespace engine {
namespace {

// Linear interpolation between sorted keys; the end keys hold outside them.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        // Here a.time < t <= b.time, so f ends up above 0 and at most 1: keys at 0 and 0.5 with t
        // = 0.2 give 0.4. Of two keys at the same time, the first still applies at that time.
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * f;
    }
    return get(keys.back());
}

}  // namespace

glm::vec4 Gradient::Evaluate(float t) const {
    return Sample(keys, t, glm::vec4(1.0f), [](const Key& k) { return k.color; });
}

Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to) {
    return Gradient{{{0.0f, from}, {1.0f, to}}};
}

float Curve::Evaluate(float t) const {
    return Sample(keys, t, 1.0f, [](const Key& k) { return k.value; });
}

Curve Curve::Linear(float from, float to) {
    return Curve{{{0.0f, from}, {1.0f, to}}};
}

}  // namespace engine
