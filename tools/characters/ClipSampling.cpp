#include <algorithm>
#include <cmath>

#include "tools/characters/Clips.h"
#include "tools/characters/Mesh.h"

namespace characters {

namespace {

constexpr float kFramesPerSecond = 30.0f;

}  // namespace

const Clip& FindClip(const std::vector<Clip>& clips, const std::string& name) {
    for (const Clip& c : clips)
        if (c.name == name) return c;
    Fail("no clip named " + name);
}

Pose PoseAt(const Clip& clip, float time) {
    const std::vector<Key>& k = clip.keys;
    const int n = static_cast<int>(k.size());
    if (n == 1) return k[0].pose;
    // Key i at time T(i); for a loop the keys repeat every `duration`.
    auto keyTime = [&](int i) {
        if (!clip.loop) return k[std::clamp(i, 0, n - 1)].time;
        const int wraps =
            static_cast<int>(std::floor(static_cast<float>(i) / static_cast<float>(n)));
        return k[i - wraps * n].time + static_cast<float>(wraps) * clip.duration;
    };
    auto keyIndex = [&](int i) { return clip.loop ? ((i % n) + n) % n : std::clamp(i, 0, n - 1); };
    if (clip.loop) {
        time = std::fmod(time, clip.duration);
        if (time < 0.0f) time += clip.duration;
    } else {
        time = std::clamp(time, k.front().time, k.back().time);
    }
    // The segment [i, i + 1] holding the time; for a loop it may start at the last key.
    int i = clip.loop ? -1 : 0;
    while (i + 1 < (clip.loop ? n : n - 1) && keyTime(i + 1) <= time) ++i;
    const float t0 = keyTime(i), t1 = keyTime(i + 1);
    const float h = t1 - t0;
    const float s = h > 0.0f ? (time - t0) / h : 0.0f;
    auto tangent = [&](int j, int c) {
        const Key& key = k[keyIndex(j)];
        if (key.hold) return 0.0f;
        if (!clip.loop && (j <= 0 || j >= n - 1)) return 0.0f;
        const float dt = keyTime(j + 1) - keyTime(j - 1);
        return (k[keyIndex(j + 1)].pose.v[c] - k[keyIndex(j - 1)].pose.v[c]) / dt;
    };
    const float h00 = (1 + 2 * s) * (1 - s) * (1 - s), h10 = s * (1 - s) * (1 - s);
    const float h01 = s * s * (3 - 2 * s), h11 = s * s * (s - 1);
    Pose out;
    const Pose &a = k[keyIndex(i)].pose, &b = k[keyIndex(i + 1)].pose;
    for (int c = 0; c < kChannelCount; ++c)
        out.v[c] =
            h00 * a.v[c] + h10 * h * tangent(i, c) + h01 * b.v[c] + h11 * h * tangent(i + 1, c);
    return out;
}

SampledClip SampleClip(const Clip& clip) {
    SampledClip out;
    const int frames = std::max(2, static_cast<int>(std::lround(clip.duration * kFramesPerSecond)));
    for (int f = 0; f <= frames; ++f) {
        const float t = clip.duration * static_cast<float>(f) / static_cast<float>(frames);
        out.times.push_back(t);
        // The last frame of a loop is its first pose again, so the loop closes without a jump.
        out.poses.push_back(Solve(PoseAt(clip, clip.loop && f == frames ? 0.0f : t)));
    }
    return out;
}

}  // namespace characters
