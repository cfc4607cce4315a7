#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderQuality.h"
#include "engine/render/Scene3D.h"

namespace engine {

// Sorts a screen view's draws into the ones that have stood still for a while
// (the gym's walls, floor and racks) and the ones that move, and says whether
// a picture of the still ones kept from an earlier frame still shows what
// this frame would draw. The renderer then draws only the moving ones over
// that picture.
//
// A draw may be kept when its renderable names itself as its source and it
// is opaque and not textured with a camera's picture; it counts as still once everything that
// shapes its pixels (its matrix, mesh and mesh version, material values, shadow casting, index run)
// has been the same for kSettleFrames drawn frames. A draw whose shape has
// settled (all of that but its colours and texture scrolling) is a still
// caster even while its colours change: its shadow can be kept too. The kept
// picture holds
// while the view (camera, projection, viewport, clear colour, target size),
// the light and the quality stay the same and the still draws are the very
// ones it was drawn from, with the same still casters. A lens that has only
// zoomed, by less than kZoomShiftPixels at the screen's edge, still counts
// as the same: the frame is then drawn through the picture's own lens
// (keptProjection), so a zoom easing to rest stops costing whole frames
// long before its last, invisible steps.
class StaticLayer {
public:
    static constexpr int kSettleFrames = 10;
    // The most a zoom may shift a point on the screen, in pixels, and still
    // show the kept picture. A lens that zooms by less than a tenth of it
    // from one frame to the next holds still enough to build a picture: a
    // zoom that closes a share of its remaining way each frame is then
    // within the shift of where it comes to rest.
    static constexpr float kZoomShiftPixels = 0.5f;

    enum class Use {
        Plain,    // draw everything as usual: nothing is worth keeping now
        Rebuild,  // draw the still set into the kept picture, then the rest
        Reuse,    // the kept picture holds: draw only the rest over it
    };

    // Once per drawn frame of the view, before drawing it.
    Use Update(const CameraView& view, glm::ivec2 targetSize, const RenderQuality& quality);
    // The renderer has drawn the still set of this frame into its picture.
    void Built();
    // The picture is gone (or cannot be trusted): the next frame rebuilds.
    void Forget() { built_ = false; }
    // Some of this frame's draws may be kept and its view has held still
    // for fewer than kSettleFrames frames, since one cut at most: unless
    // something changes, a picture is built once those frames are up.
    bool Settling() const {
        return keepable_ && movedFrames_ <= 1 && steadyFrames_ < kSettleFrames;
    }
    // The lens the kept picture was drawn through; a frame that reuses it
    // is drawn through it too.
    const glm::mat4& keptProjection() const { return builtView_.projection; }

    // Indices into the view's draws, in their order, of this frame's update.
    const std::vector<std::uint32_t>& still() const { return still_; }
    const std::vector<std::uint32_t>& moving() const { return moving_; }
    const std::vector<std::uint32_t>& stillCasters() const { return stillCasters_; }
    const std::vector<std::uint32_t>& movingCasters() const { return movingCasters_; }

private:
    // What a draw's pixels depend on, besides the view and the light.
    struct DrawState {
        glm::mat4 localToWorld{1.0f};
        const Mesh* mesh = nullptr;
        std::uint64_t meshVersion = 0;
        const Material* material = nullptr;
        bool castShadows = false;
        std::uint32_t firstIndex = 0, indexCount = 0;
        // The material's values (a shared material may change in place).
        MaterialShader shader = MaterialShader::Lit;
        glm::vec4 baseColor{0.0f};
        const Texture* texture = nullptr;
        unsigned textureId = 0;
        float smoothness = 0.0f;
        bool doubleSided = false;
        std::map<std::string, float> floats;
        std::map<std::string, glm::vec2> textureOffsets;

        bool Matches(const DrawItem& draw) const;
        // The part that decides where it stands and what shadow it casts.
        bool SameShape(const DrawItem& draw) const;
        // Copies what differs (an unchanged property map is not copied).
        void Take(const DrawItem& draw);
    };
    struct Track {
        DrawState state;
        std::uint64_t changedFrame = 0;
        std::uint64_t shapeChangedFrame = 0;
        std::uint64_t seenFrame = 0;
    };
    struct Key {
        const void* source = nullptr;
        std::uint32_t firstIndex = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.source) ^ (std::size_t{k.firstIndex} * 0x9E3779B9u);
        }
    };
    struct ViewState {
        glm::mat4 view{1.0f}, projection{1.0f};
        glm::vec4 rect{0.0f}, clearColor{0.0f};
        CameraClear clear = CameraClear::SolidColor;
        glm::ivec2 size{0};
        std::optional<LightData> light;
        RenderQuality quality;
        bool operator==(const ViewState&) const = default;
    };
    // How far on the screen, in pixels, the lens of `b` puts a point that
    // `a`'s lens shows, when the two differ by a zoom alone; infinite when
    // anything else differs.
    static float ZoomShift(const ViewState& a, const ViewState& b);

    std::unordered_map<Key, Track, KeyHash> tracks_;
    std::uint64_t frame_ = 0;
    ViewState view_;           // last frame's
    bool viewSteady_ = false;  // this frame's view is last frame's, or zoomed a hair from it
    // Frames in a row whose view was not steady (counted up to 2), and
    // steady frames since the last of them (up to kSettleFrames).
    int movedFrames_ = 0, steadyFrames_ = 0;
    bool keepable_ = false;  // this frame has draws that may be kept
    std::vector<std::uint32_t> still_, moving_, stillCasters_, movingCasters_;
    std::vector<Key> stillKeys_, stillCasterKeys_;  // this frame's
    // The kept picture: drawn from these draws with that view.
    bool built_ = false;
    std::vector<Key> builtKeys_, builtCasterKeys_;
    ViewState builtView_;
};

}  // namespace engine
