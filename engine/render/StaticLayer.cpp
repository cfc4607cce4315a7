#include "engine/render/StaticLayer.h"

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

StaticLayer::Use StaticLayer::Update(const CameraView& view, glm::ivec2 targetSize,
                                     const RenderQuality& quality) {
    ++frame_;
    const ViewState current{view.view,  view.projection, view.rect,  view.clearColor,
                            view.clear, targetSize,      view.light, quality};
    viewSteady_ = current == view_;
    if (!viewSteady_) view_ = current;

    // Sort the draws, following each keepable one from frame to frame.
    still_.clear();
    moving_.clear();
    stillCasters_.clear();
    movingCasters_.clear();
    stillKeys_.clear();
    stillCasterKeys_.clear();
    for (std::uint32_t i = 0; i < view.draws.size(); ++i) {
        const DrawItem& draw = view.draws[i];
        if (!Keepable(draw)) {
            moving_.push_back(i);
            movingCasters_.push_back(i);
            continue;
        }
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
    if (built_ && builtView_ == current && builtKeys_ == stillKeys_ &&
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
