#include "engine/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

using detail::TweenState;

// Summed float frame times drift (twenty-five steps of 0.02 fall short of 0.5
// by a hair); a tween due within this margin finishes in that frame.
constexpr double kDueEpsilon = 1e-6;

struct TweenList {
    std::vector<std::shared_ptr<TweenState>> tweens;
    // Made during the tween step; they join the list when the step ends so
    // they first advance in the next one.
    std::vector<std::shared_ptr<TweenState>> incoming;
    bool stepping = false;
    std::uint64_t generation = 0;
};

TweenList& L() {
    static TweenList list;
    return list;
}

// World::Reset drops the world's objects; tweens of the old world go with
// them.
void DropStaleWorld() {
    TweenList& l = L();
    if (l.generation == World::generation()) return;
    for (auto& s : l.tweens) s->active = false;
    for (auto& s : l.incoming) s->active = false;
    if (!l.stepping) l.tweens.clear();
    l.incoming.clear();
    l.generation = World::generation();
}

bool TargetGone(const TweenState& s) {
    return s.hasTarget && !s.target;
}

float Eased(const TweenState& s, float t) {
    return s.customEase ? s.customEase(t) : Evaluate(s.ease, t);
}

bool Reversed(const TweenState& s, int loop) {
    return s.loopType == LoopType::Yoyo && loop % 2 == 1;
}

// Writes the value `loopTime` seconds into loop number `loop`.
void ApplyAt(TweenState& s, int loop, double loopTime) {
    float t = s.duration > 0.0f ? static_cast<float>(loopTime / s.duration) : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (Reversed(s, loop)) t = 1.0f - t;
    s.apply(Eased(s, t));
}

void Start(TweenState& s) {
    s.started = true;
    s.delayLeft = 0.0;
    s.capture(s.relative);
}

// The tween is over: it leaves the list, then its callback runs (which may
// start or kill tweens, this one included).
void Finish(TweenState& s) {
    s.active = false;
    auto onComplete = std::move(s.onComplete);
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    if (onComplete) onComplete();
}

void JumpToEnd(TweenState& s) {
    if (!s.started) Start(s);
    const int last = s.loops < 0 ? s.completedLoops : std::max(s.loops, 1) - 1;
    s.completedLoops = last + 1;
    s.elapsed = s.duration;
    ApplyAt(s, last, s.duration);
}

void Advance(TweenState& s, double dt) {
    if (!s.started) {
        if (s.delayLeft > kDueEpsilon) {
            s.delayLeft -= dt;
            if (s.delayLeft > kDueEpsilon) return;
            dt = std::max(0.0, -s.delayLeft);  // the rest of the frame goes to the tween
        }
        Start(s);
    }
    const int lastLoop = s.loops < 0 ? -1 : std::max(s.loops, 1) - 1;
    if (s.duration <= kDueEpsilon) {
        // Zero length: a finite tween ends at once; an endless one runs one
        // loop per step instead of spinning.
        if (lastLoop >= 0) {
            JumpToEnd(s);
        } else {
            ApplyAt(s, s.completedLoops++, s.duration);
        }
    } else {
        s.elapsed += dt;
        // Each wrap keeps the overshoot, so a loop's length does not drift
        // with the frame rate.
        while (s.elapsed + kDueEpsilon >= s.duration && s.completedLoops != lastLoop) {
            s.elapsed = std::max(0.0, s.elapsed - s.duration);
            ++s.completedLoops;
        }
        if (s.completedLoops == lastLoop && s.elapsed + kDueEpsilon >= s.duration) {
            JumpToEnd(s);
        } else {
            ApplyAt(s, s.completedLoops, s.elapsed);
        }
    }
    const bool done = lastLoop >= 0 && s.completedLoops > lastLoop;
    if (s.onUpdate) {
        // The callback may replace itself: it runs from here, and goes back
        // unless it did.
        TweenCallback onUpdate = std::move(s.onUpdate);
        s.onUpdate = nullptr;
        onUpdate();
        if (!s.onUpdate && s.active) s.onUpdate = std::move(onUpdate);
    }
    if (done && s.active) Finish(s);
}

void StepAll() {
    DropStaleWorld();
    TweenList& l = L();
    const float scaled = Time::deltaTime;
    const float unscaled = Time::unscaledDeltaTime;
    l.stepping = true;
    // Kills only flag tweens and new ones wait in `incoming`, so the list
    // does not change under this loop.
    for (std::size_t i = 0; i < l.tweens.size(); ++i) {
        const std::shared_ptr<TweenState> s = l.tweens[i];
        if (!s->active) continue;
        if (TargetGone(*s)) {
            s->active = false;
            continue;
        }
        if (!s->paused) Advance(*s, s->unscaled ? unscaled : scaled);
    }
    l.stepping = false;
    std::erase_if(l.tweens, [](const auto& s) { return !s->active; });
    for (auto& s : l.incoming)
        if (s->active) l.tweens.push_back(std::move(s));
    l.incoming.clear();
}

const FrameSystem tweenStep(FramePhase::Tweens, &StepAll);

void EndTween(TweenState& s, bool complete) {
    if (!s.active) return;
    if (!complete || TargetGone(s)) {
        s.active = false;
        return;
    }
    JumpToEnd(s);
    Finish(s);
}

bool Matches(const TweenState& s, const Object* target) {
    return s.active && !TargetGone(s) && (!target || (s.hasTarget && s.target.get() == target));
}

// Ends the matching tweens (all of them without a target); returns how many.
int EndMatching(const Object* target, bool complete) {
    DropStaleWorld();
    TweenList& l = L();
    int count = 0;
    if (!complete) {
        // Ending without completing only flags the tween: nothing runs that
        // could change the lists.
        for (const auto* list : {&l.tweens, &l.incoming})
            for (const auto& s : *list)
                if (Matches(*s, target)) {
                    s->active = false;
                    ++count;
                }
        return count;
    }
    // OnComplete callbacks may start and kill tweens: they run over a copy.
    std::vector<std::shared_ptr<TweenState>> found;
    for (const auto* list : {&l.tweens, &l.incoming})
        for (const auto& s : *list)
            if (Matches(*s, target)) found.push_back(s);
    for (auto& s : found) EndTween(*s, true);
    return static_cast<int>(found.size());
}

std::size_t CountMatching(const Object* target) {
    DropStaleWorld();
    std::size_t count = 0;
    for (const auto* list : {&L().tweens, &L().incoming})
        for (const auto& s : *list)
            if (Matches(*s, target)) ++count;
    return count;
}

}  // namespace

// ---- Tweens ----------------------------------------------------------------

Tween Tweens::Add(Ref<Object> target, float duration, detail::TweenCapture capture,
                  detail::TweenApply apply) {
    DropStaleWorld();
    TweenList& l = L();
    auto s = std::allocate_shared<TweenState>(RecyclingAllocator<TweenState>());
    s->hasTarget = static_cast<bool>(target);
    s->target = std::move(target);
    s->generation = l.generation;
    s->duration = std::max(duration, 0.0f);
    s->capture = std::move(capture);
    s->apply = std::move(apply);
    (l.stepping ? l.incoming : l.tweens).push_back(s);
    return Tween(std::move(s));
}

int Tweens::Kill(const Object* target, bool complete) {
    return target ? EndMatching(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    return EndMatching(nullptr, complete);
}

bool Tweens::IsTweening(const Object* target) {
    return target && CountMatching(target) > 0;
}

std::size_t Tweens::ActiveCount() {
    return CountMatching(nullptr);
}

// ---- Tween -----------------------------------------------------------------

TweenState* Tween::Live() const {
    if (!state_ || !state_->active || state_->generation != World::generation()) return nullptr;
    return state_.get();
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenState* s = Live()) {
        s->ease = ease;
        s->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction curve) {
    if (TweenState* s = Live()) s->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenState* s = Live(); s && !s->started) {
        s->delay = std::max(seconds, 0.0f);
        s->delayLeft = s->delay;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenState* s = Live()) {
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenState* s = Live()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenState* s = Live(); s && !s->started) s->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (TweenState* s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    if (TweenState* s = Live()) s->onUpdate = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenState* s = Live()) EndTween(*s, complete);
}

void Tween::Pause() {
    if (TweenState* s = Live()) s->paused = true;
}

void Tween::Play() {
    if (TweenState* s = Live()) s->paused = false;
}

bool Tween::IsActive() const {
    return Live() && !TargetGone(*state_);
}

bool Tween::IsPlaying() const {
    return IsActive() && !state_->paused;
}

float Tween::Elapsed() const {
    return state_ ? static_cast<float>(state_->elapsed) : 0.0f;
}

float Tween::Duration() const {
    return state_ ? state_->duration : 0.0f;
}

int Tween::CompletedLoops() const {
    return state_ ? state_->completedLoops : 0;
}

}  // namespace engine
