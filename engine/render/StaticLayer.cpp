#include "engine/render/StaticLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Tracks of draws not seen for this many frames are dropped, so objects that
// come and go do not pile up.
constexpr std::uint64_t kForgetAfterFrames = 256;

// A texture that a camera draws into changes without its material knowing.
bool Keepable(const DrawItem& draw) {
    const Material* m = draw.material;
    return draw.source && draw.mesh && !draw.skin &&
           (!m || (m->blend == BlendMode::Opaque && !(m->texture && m->texture->framebuffer)));
}

}  // namespace

bool StaticLayer::DrawState::SameShape(const DrawItem& draw) const {
    if (localToWorld != draw.localToWorld || mesh != draw.mesh ||
        meshVersion != draw.mesh->version() || material != draw.material ||
        castShadows != draw.castShadows || firstIndex != draw.firstIndex ||
        indexCount != draw.indexCount)
        return false;
    // A dissolving surface's values cut its shape.
    if (!draw.material || draw.material->shader != MaterialShader::LitDissolve)
        return !draw.material || shader != MaterialShader::LitDissolve;
    return shader == MaterialShader::LitDissolve && floats == draw.material->floats;
}

bool StaticLayer::DrawState::Matches(const DrawItem& draw) const {
    if (!SameShape(draw)) return false;
    if (!draw.material) return true;
    const Material& m = *draw.material;
    return shader == m.shader && baseColor == m.baseColor && texture == m.texture.get() &&
           textureId == (m.texture ? m.texture->id : 0u) && smoothness == m.smoothness &&
           doubleSided == m.doubleSided && floats == m.floats && textureOffsets == m.textureOffsets;
}

void StaticLayer::DrawState::Take(const DrawItem& draw) {
    localToWorld = draw.localToWorld;
    mesh = draw.mesh;
    meshVersion = draw.mesh->version();
    material = draw.material;
    castShadows = draw.castShadows;
    firstIndex = draw.firstIndex;
    indexCount = draw.indexCount;
    if (!draw.material) return;
    const Material& m = *draw.material;
    shader = m.shader;
    baseColor = m.baseColor;
    texture = m.texture.get();
    textureId = m.texture ? m.texture->id : 0u;
    smoothness = m.smoothness;
    doubleSided = m.doubleSided;
    if (floats != m.floats) floats = m.floats;
    if (textureOffsets != m.textureOffsets) textureOffsets = m.textureOffsets;
}

float StaticLayer::ZoomShift(const ViewState& a, const ViewState& b) {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    if (a == b) return 0.0f;
    if (a.view != b.view || a.rect != b.rect || a.clearColor != b.clearColor ||
        a.clear != b.clear || a.size != b.size || a.light != b.light || a.quality != b.quality)
        return kFar;
    // A zoom scales the projection's two focal terms and nothing else; a
    // point at the edge of the screen moves by the scale's change, those
    // nearer the middle by less.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (column != row || column > 1)
                if (a.projection[column][row] != b.projection[column][row]) return kFar;
    float shift = 0.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float from = a.projection[axis][axis], to = b.projection[axis][axis];
        const float least = std::min(std::abs(from), std::abs(to));
        if (least <= 0.0f || (from < 0.0f) != (to < 0.0f)) return kFar;
        const float halfPixels = 0.5f * a.rect[axis + 2] * static_cast<float>(a.size[axis]);
        shift = std::max(shift, std::abs(to - from) / least * halfPixels);
    }
    return shift;
}

StaticLayer::Use StaticLayer::Update(const CameraView& view, glm::ivec2 targetSize,
                                     const RenderQuality& quality) {
    ++frame_;
    const ViewState current{view.view,  view.projection, view.rect,  view.clearColor,
                            view.clear, targetSize,      view.light, quality};
    viewSteady_ = ZoomShift(current, view_) <= kZoomShiftPixels * 0.1f;
    if (viewSteady_) {
        steadyFrames_ = std::min(steadyFrames_ + 1, kSettleFrames);
    } else {
        movedFrames_ = steadyFrames_ ? 1 : std::min(movedFrames_ + 1, 2);
        steadyFrames_ = 0;
    }
    view_ = current;

    // Sort the draws, following each keepable one from frame to frame.
    still_.clear();
    moving_.clear();
    stillCasters_.clear();
    movingCasters_.clear();
    stillKeys_.clear();
    stillCasterKeys_.clear();
    keepable_ = false;
    for (std::uint32_t i = 0; i < view.draws.size(); ++i) {
        const DrawItem& draw = view.draws[i];
        if (!Keepable(draw)) {
            moving_.push_back(i);
            movingCasters_.push_back(i);
            continue;
        }
        keepable_ = true;
        const Key key{draw.source, draw.firstIndex};
        auto [it, fresh] = tracks_.try_emplace(key);
        Track& track = it->second;
        if (fresh || track.seenFrame == frame_ || !track.state.Matches(draw)) {
            // New, changed, or a second draw under the same key this frame:
            // it starts settling again.
            if (fresh || track.seenFrame == frame_ || !track.state.SameShape(draw))
                track.shapeChangedFrame = frame_;
            track.state.Take(draw);
            track.changedFrame = frame_;
        }
        track.seenFrame = frame_;
        if (frame_ - track.shapeChangedFrame >= kSettleFrames) {
            stillCasters_.push_back(i);
            stillCasterKeys_.push_back(key);
        } else {
            movingCasters_.push_back(i);
        }
        if (frame_ - track.changedFrame >= kSettleFrames) {
            still_.push_back(i);
            stillKeys_.push_back(key);
        } else {
            moving_.push_back(i);
        }
    }
    if (frame_ % kForgetAfterFrames == 0)
        std::erase_if(tracks_, [this](const auto& entry) {
            return frame_ - entry.second.seenFrame > kForgetAfterFrames;
        });

    if (still_.empty()) {
        built_ = false;
        return Use::Plain;
    }
    // A draw that changed since the picture was drawn is settling again, so
    // it is not among this frame's still ones: the same lists mean the same
    // draws, unchanged.
    if (built_ && ZoomShift(current, builtView_) <= kZoomShiftPixels && builtKeys_ == stillKeys_ &&
        builtCasterKeys_ == stillCasterKeys_)
        return Use::Reuse;
    built_ = false;
    // A view that moves every frame would rebuild every frame, which costs
    // more than drawing plainly: wait until it holds still for a frame.
    return viewSteady_ ? Use::Rebuild : Use::Plain;
}

void StaticLayer::Built() {
    built_ = true;
    builtKeys_ = stillKeys_;
    builtCasterKeys_ = stillCasterKeys_;
    builtView_ = view_;
}

}  // namespace engine
