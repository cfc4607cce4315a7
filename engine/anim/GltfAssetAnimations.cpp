// Animation import: glTF channels as clip channels in the engine's space.
#include "engine/anim/GltfAssetImport.h"

namespace engine::gltf {

// Builds one clip per glTF animation, in file order, with its channels converted to the engine's
// mirrored space. ReadChannel does the validation and conversion, fetching key times and values
// through accessors_; ReadAnimations keeps the channels that pass and charges them to keyBudget_,
// which is shared across the animations. The nodes must already be in out_, because channels are
// checked against them and store the target's name. A rejected channel is skipped, and its clip is
// still added, even if left empty.
void Importer::ReadAnimations() {
    bool overBudget = false;
    for (std::size_t a = 0; a < model_.animations.size(); ++a) {
        const tinygltf::Animation& src = model_.animations[a];
        auto clip = std::make_shared<AnimationClip>();
        clip->name = NameOr(src.name, "animation", a);
        for (std::size_t c = 0; c < src.channels.size(); ++c) {
            const std::string where = "animation " + clip->name + " channel " + std::to_string(c);
            AnimationChannel channel;
            if (!ReadChannel(src, src.channels[c], where, channel)) continue;
            // Times and values both count: 10 linear rotation keys cost 10 + 40 = 50.
            const std::size_t keys = channel.times.size() + channel.values.size();
            if (keys > keyBudget_) {
                if (!overBudget)
                    Error(where +
                          " has more keys than a model may hold; it is left out, and so is "
                          "every later channel over the limit");
                overBudget = true;
                // The budget is not charged for a skipped channel, so a smaller one later may
                // still fit. Only the first skip is reported.
                continue;
            }
            keyBudget_ -= keys;
            // ReadChannel guarantees at least one time in ascending order, so back() exists and is
            // the channel's latest key.
            clip->length = std::max(clip->length, channel.times.back());
            clip->channels.push_back(std::move(channel));
        }
        out_.clips.push_back(std::move(clip));
    }
}

// Fills out step by step and returns false at the first fault, after an error line, so out is
// complete only on true.
bool Importer::ReadChannel(const tinygltf::Animation& animation,
                           const tinygltf::AnimationChannel& src, const std::string& where,
                           AnimationChannel& out) const {
    const int node = src.target_node;
    if (node < 0 || static_cast<std::size_t>(node) >= out_.nodes.size()) {
        Error(where + " animates a missing node; it is left out");
        return false;
    }
    out.target = out_.nodes[static_cast<std::size_t>(node)].name;
    if (src.target_path == "translation") {
        out.path = AnimationPath::Translation;
    } else if (src.target_path == "rotation") {
        out.path = AnimationPath::Rotation;
    } else if (src.target_path == "scale") {
        out.path = AnimationPath::Scale;
    } else if (src.target_path == "weights") {
        out.path = AnimationPath::Weights;
    } else {
        Error(where + " animates \"" + src.target_path +
              "\", which is not supported; it is left out");
        return false;
    }
    if (src.sampler < 0 || static_cast<std::size_t>(src.sampler) >= animation.samplers.size()) {
        Error(where + " uses a missing sampler; it is left out");
        return false;
    }
    const tinygltf::AnimationSampler& sampler =
        animation.samplers[static_cast<std::size_t>(src.sampler)];
    if (sampler.interpolation == "STEP") {
        out.interpolation = Interpolation::Step;
    } else if (sampler.interpolation == "CUBICSPLINE") {
        out.interpolation = Interpolation::CubicSpline;
    } else {
        // Any other interpolation name, including an empty one, is read as linear.
        out.interpolation = Interpolation::Linear;
    }
    Values input, output;
    if (!accessors_.Fetch(sampler.input, where + " times", input) ||
        !accessors_.Fetch(sampler.output, where + " values", output))
        return false;
    if (input.components != 1 || input.count == 0) {
        Error(where + " has no key times; it is left out");
        return false;
    }
    for (std::size_t k = 0; k < input.count; ++k) {
        out.times.push_back(static_cast<float>(input.data[k]));
        // Equal neighbouring times are accepted. The finite test is needed because a NaN compares
        // false and would slip past the order test.
        if (!std::isfinite(out.times.back()) || (k > 0 && out.times[k] < out.times[k - 1])) {
            Error(where + " has key times out of order; it is left out");
            return false;
        }
    }
    // A cubic spline stores an in-tangent, a value and an out-tangent per key, so 5 keys take 15
    // slots; 15 rotation slots need 60 floats.
    const std::size_t groups = out.interpolation == Interpolation::CubicSpline ? 3 : 1;
    const std::size_t slots = input.count * groups;
    const std::size_t floats = output.count * static_cast<std::size_t>(output.components);
    switch (out.path) {
        case AnimationPath::Translation:
        case AnimationPath::Scale:
            out.width = 3;
            break;
        case AnimationPath::Rotation:
            out.width = 4;
            break;
        case AnimationPath::Weights:
            // Weights come as plain scalars, so the number of blend shapes is derived: 24 floats
            // over 4 linear keys give a width of 6. slots is not zero here because empty input was
            // rejected above.
            out.width = output.components == 1 && floats % slots == 0
                            ? static_cast<int>(floats / slots)
                            : 0;
            break;
    }
    // A width of 0 must stop here, or the conversion loop below would never advance. The component
    // test catches data whose total happens to match, such as 12 scalars where 4 translations of 3
    // are expected.
    if (out.width == 0 || floats != static_cast<std::size_t>(out.width) * slots ||
        (out.path != AnimationPath::Weights && output.components != out.width)) {
        Error(where + " has values that do not match its key times; it is left out");
        return false;
    }
    out.values.resize(floats);
    for (std::size_t i = 0; i < floats; ++i) out.values[i] = static_cast<float>(output.data[i]);
    const auto width = static_cast<std::size_t>(out.width);
    // Steps over each slot, tangents included: mirroring and scaling are linear, so tangents
    // convert just like values.
    for (std::size_t v = 0; v < floats; v += width) {
        float* value = &out.values[v];
        switch (out.path) {
            case AnimationPath::Translation:
                value[0] = -value[0];
                break;
            case AnimationPath::Rotation:
                // Mirroring X keeps a rotation's x and w and flips y and z, so a turn about Y of
                // (0, 0.707, 0, 0.707) becomes (0, -0.707, 0, 0.707).
                value[1] = -value[1];
                value[2] = -value[2];
                break;
            case AnimationPath::Scale:
                // Scale factors along the axes are the same after a mirror on X.
                break;
            case AnimationPath::Weights:
                // glTF weights run in fractions and the engine's in percent, so 0.25 becomes 25.
                for (std::size_t k = 0; k < width; ++k) value[k] *= 100.0f;
                break;
        }
    }
    return true;
}

}  // namespace engine::gltf
