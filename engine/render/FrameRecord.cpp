/*
 * Gathers figures while the game runs and sums them up as JSON at the end. One shared state holds
 * them: Start clears it and switches it on, Presented adds the GPU's counts, and FrameBusy adds a
 * time sample. Both ignore calls while recording is off. Write only reads the state, so it must
 * come before Stop, which discards everything.
 */
#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RecordState {
    bool on = false;
    FrameRecord::Clock::time_point launched;
    // Empty until the first Presented; Write then puts null in the file.
    std::optional<double> firstFrameMs;
    // One sample per FrameBusy call, counted apart from presented, so the two frame counts in the
    // file can differ.
    std::vector<double> busy;
    long long presented = 0;
    long long drawCalls = 0;
    long long triangles = 0;
    long long renderPasses = 0;
    long long textureBytes = 0;
    long long peakTextureBytes = 0;
};

RecordState& S() {
    static RecordState state;
    return state;
}

// The value below which the given share of the sorted samples lies.
double Percentile(std::vector<double> samples, double share) {
    // The samples come by value, so sorting leaves the recorded order alone.
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    // Rounds to the nearest sample without interpolating: of 5 samples, share 0.5 gives index 2
    // and 0.99 gives index 4.
    const auto at = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

}  // namespace

void FrameRecord::Start(Clock::time_point launched) {
    RecordState& s = S();
    s = RecordState{};
    s.on = true;
    s.launched = launched;
    // An hour at 60 frames a second, so recording does not allocate as it goes.
    s.busy.reserve(60 * 60 * 60);
}

bool FrameRecord::recording() {
    return S().on;
}

void FrameRecord::Presented(const FrameStats& stats) {
    RecordState& s = S();
    if (!s.on) return;
    if (!s.firstFrameMs)
        s.firstFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - s.launched).count();
    ++s.presented;
    s.drawCalls += stats.drawCalls;
    s.triangles += stats.triangles;
    s.renderPasses += stats.renderPasses;
    // Texture memory is a current amount, not work done per frame, so the latest value replaces
    // the last instead of adding up.
    s.textureBytes = stats.textureBytes;
    s.peakTextureBytes = std::max(s.peakTextureBytes, stats.textureBytes);
}

void FrameRecord::FrameBusy(double milliseconds) {
    RecordState& s = S();
    if (s.on) s.busy.push_back(milliseconds);
}

bool FrameRecord::Write(const std::filesystem::path& file) {
    const RecordState& s = S();
    // At least 1, so a recording without a presented frame gives averages of 0 instead of dividing
    // by zero.
    const double frames = static_cast<double>(std::max<long long>(s.presented, 1));
    const nlohmann::json out = {
        {"first_frame_ms", s.firstFrameMs ? nlohmann::json(*s.firstFrameMs) : nlohmann::json()},
        {"frames", s.busy.size()},
        {"frames_presented", s.presented},
        {"frame_busy_median_ms", Percentile(s.busy, 0.5)},
        {"frame_busy_p99_ms", Percentile(s.busy, 0.99)},
        {"draw_calls_per_frame", static_cast<double>(s.drawCalls) / frames},
        {"triangles_per_frame", static_cast<double>(s.triangles) / frames},
        {"render_passes_per_frame", static_cast<double>(s.renderPasses) / frames},
        {"texture_bytes", s.textureBytes},
        {"texture_bytes_peak", s.peakTextureBytes},
        {"renderer", Renderer::Current().DeviceName()},
    };
    std::ofstream stream(file);
    stream << out.dump(2) << '\n';
    // Closing flushes the buffer, so a disk that fills up only at that point still shows in the
    // check below.
    stream.close();
    if (!stream) {
        Log::Error("frame statistics not written: cannot write " + file.string());
        return false;
    }
    return true;
}

void FrameRecord::Stop() {
    S() = RecordState{};
}

}  // namespace engine
