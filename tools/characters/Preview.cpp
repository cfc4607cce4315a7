/*
 * Renders posed meshes in software into a sheet of tiles and writes it as a PNG. The constructor
 * paints the backgrounds and clears the depth buffer, Draw rasterises meshes into one tile, Label
 * stamps text over it, and Save encodes the result. Colours stay linear and unclamped in rgb_
 * until Save. Label ignores depth, so it belongs after the Draw calls for its tile, or a later
 * mesh can cover the text.
 */
#include "tools/characters/Preview.h"

#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace characters {

namespace {

glm::vec3 Background(float fy) {
    return glm::mix(glm::vec3(0.30f, 0.42f, 0.62f), glm::vec3(0.12f, 0.16f, 0.24f), fy);
}

}  // namespace

// The gradient restarts in each tile because of the modulo. Depth starts at infinity so the first
// surface on a pixel wins, and it is never reset: repeated Draw calls on one tile hide each other
// by distance.
Sheet::Sheet(int columns, int rows, int tileWidth, int tileHeight)
    : columns_(columns), rows_(rows), tileW_(tileWidth), tileH_(tileHeight) {
    const int w = columns * tileWidth, h = rows * tileHeight;
    rgb_.resize(static_cast<std::size_t>(w) * h);
    depth_.assign(rgb_.size(), std::numeric_limits<float>::infinity());
    for (int y = 0; y < h; ++y) {
        const float fy = static_cast<float>(y % tileHeight) / static_cast<float>(tileHeight);
        for (int x = 0; x < w; ++x) rgb_[static_cast<std::size_t>(y) * w + x] = Background(fy);
    }
}

void Sheet::Draw(int column, int row, const std::vector<Drawable>& items, const LocalPose& pose,
                 const View& view) {
    const int width = columns_ * tileW_;
    const int x0 = column * tileW_, y0 = row * tileH_;
    const float yaw = glm::radians(view.yawDegrees), pitch = glm::radians(view.pitchDegrees);
    // Yaw 0 and pitch 0 put the eye on the +z side of the target; yaw 90 moves it to +x. Pitch
    // must stay short of 90 degrees either way, where the view direction would line up with
    // lookAt's up vector.
    const glm::vec3 eye =
        view.target + view.distance * glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                                std::cos(yaw) * std::cos(pitch));
    const glm::mat4 viewMatrix = glm::lookAt(eye, view.target, {0, 1, 0});
    const glm::mat4 proj =
        glm::perspective(glm::radians(view.fovDegrees),
                         static_cast<float>(tileW_) / static_cast<float>(tileH_), 0.1f, 50.0f);
    const glm::mat4 viewProj = proj * viewMatrix;
    const auto skinMatrices = SkinMatrices(pose);
    const glm::vec3 key = glm::normalize(glm::vec3(0.55f, 0.75f, 0.65f));
    const glm::vec3 fill = glm::normalize(glm::vec3(-0.7f, 0.2f, 0.3f));
    const glm::vec3 rimDir = glm::normalize(glm::vec3(0.0f, 0.4f, -1.0f));

    for (const Drawable& item : items) {
        const MeshData& m = *item.mesh;
        std::vector<glm::vec3> pos(m.position.size()), nrm(m.position.size());
        for (std::size_t i = 0; i < m.position.size(); ++i) {
            glm::vec3 p = m.position[i], n = m.normal[i];
            // Blend shapes are added before skinning, since their offsets are relative to the
            // unposed mesh. Targets without a matching weight count as zero.
            for (std::size_t t = 0; t < m.targets.size() && t < item.weights.size(); ++t) {
                p += item.weights[t] * m.targets[t].position[i];
                n += item.weights[t] * m.targets[t].normal[i];
            }
            // Joint matrices replace the placement rather than combine with it, so placement only
            // moves items drawn unskinned. The weights must sum to 1, because the blended w is
            // dropped without a divide.
            glm::mat4 skin = item.placement;
            if (item.skinned && !m.skin.empty()) {
                skin = glm::mat4(0.0f);
                for (int k = 0; k < 4; ++k)
                    skin += m.skin[i].weight[k] * skinMatrices[m.skin[i].joint[k]];
            }
            pos[i] = glm::vec3(skin * glm::vec4(p, 1.0f));
            nrm[i] = glm::normalize(glm::mat3(skin) * n);
        }
        std::vector<glm::vec4> clip(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) clip[i] = viewProj * glm::vec4(pos[i], 1.0f);
        for (std::size_t f = 0; f + 2 < m.index.size(); f += 3) {
            const std::uint32_t ia = m.index[f], ib = m.index[f + 1], ic = m.index[f + 2];
            glm::vec3 s[3];
            const std::uint32_t id[3] = {ia, ib, ic};
            bool behind = false;
            for (int k = 0; k < 3; ++k) {
                const glm::vec4 c = clip[id[k]];
                // w is the distance in front of the eye. One corner too near or behind drops the
                // whole triangle, as there is no clipping and the divide would blow up or mirror
                // the point.
                if (c.w <= 0.01f) behind = true;
                s[k] = glm::vec3((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(tileW_),
                                 (0.5f - c.y / c.w * 0.5f) * static_cast<float>(tileH_), c.w);
            }
            if (behind) continue;
            // Counter-clockwise triangles face the viewer; in image space (y down) their area is
            // negative.
            const float area =
                (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            // Also drops zero-area triangles, which keeps the divisions by area below from
            // dividing by zero.
            if (area >= 0.0f) continue;
            // Clamping the box to the tile stops a mesh from spilling into its neighbours.
            const int minX =
                std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
            const int maxX = std::min(
                tileW_ - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
            const int minY =
                std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
            const int maxY = std::min(
                tileH_ - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
            for (int y = minY; y <= maxY; ++y) {
                for (int x = minX; x <= maxX; ++x) {
                    const float px = static_cast<float>(x) + 0.5f,
                                py = static_cast<float>(y) + 0.5f;
                    // Each weight is the signed area opposite one corner, negative inside like the
                    // area itself. For corners (0,0), (0,4), (4,0) the area is -16, and the pixel
                    // centre (0.5, 0.5) gives -12, -2, -2, so 0.75, 0.125, 0.125 after the
                    // division.
                    float w0 = (s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py);
                    float w1 = (s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py);
                    float w2 = (s[0].x - px) * (s[1].y - py) - (s[1].x - px) * (s[0].y - py);
                    if (w0 > 0.0f || w1 > 0.0f || w2 > 0.0f) continue;
                    w0 /= area;
                    w1 /= area;
                    w2 /= area;
                    // Perspective-correct weights.
                    const float q0 = w0 / s[0].z, q1 = w1 / s[1].z, q2 = w2 / s[2].z;
                    // 1/w, unlike w, varies linearly across the screen. Halfway between corners at
                    // depths 1 and 3, qs is 0.5 + 0.167, so the depth is 1.5 and the weights are
                    // 0.75 and 0.25.
                    const float qs = q0 + q1 + q2;
                    const float depth = 1.0f / qs;
                    const std::size_t at = static_cast<std::size_t>(y0 + y) * width + (x0 + x);
                    // On a tie the earlier surface stays, which settles pixels on an edge shared
                    // by two triangles.
                    if (depth >= depth_[at]) continue;
                    depth_[at] = depth;
                    const float b0 = q0 / qs, b1 = q1 / qs, b2 = q2 / qs;
                    const glm::vec3 n = glm::normalize(b0 * nrm[ia] + b1 * nrm[ib] + b2 * nrm[ic]);
                    const glm::vec4 albedo = b0 * m.color[ia] + b1 * m.color[ib] + b2 * m.color[ic];
                    const glm::vec3 p = b0 * pos[ia] + b1 * pos[ib] + b2 * pos[ic];
                    const glm::vec3 toEye = glm::normalize(eye - p);
                    const float sky = 0.5f + 0.5f * n.y;
                    float light = 0.28f + 0.22f * sky + 0.75f * std::max(0.0f, glm::dot(n, key)) +
                                  0.18f * std::max(0.0f, glm::dot(n, fill));
                    const float rim = std::pow(1.0f - std::max(0.0f, glm::dot(n, toEye)), 3.0f) *
                                      (0.5f + 0.5f * std::max(0.0f, glm::dot(n, -rimDir)));
                    const glm::vec3 half = glm::normalize(key + toEye);
                    const float spec = 0.12f * std::pow(std::max(0.0f, glm::dot(n, half)), 24.0f);
                    // Rim and highlight are added as white, so they show on dark colours too.
                    // Alpha is ignored: everything draws opaque.
                    rgb_[at] = glm::vec3(albedo) * light + glm::vec3(0.25f * rim + spec);
                }
            }
        }
    }
}

void Sheet::Label(int column, int row, const std::string& text) {
    // A quad takes 64 bytes (four 16-byte vertices), so this allows over four quads per character
    // and one spare.
    std::vector<char> buffer(text.size() * 300 + 64);
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr,
                                          buffer.data(), static_cast<int>(buffer.size()));
    const int width = columns_ * tileW_;
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };
    // Vertex must match the layout stb_easy_font writes: three floats, then four colour bytes.
    const auto* v = reinterpret_cast<const Vertex*>(buffer.data());
    const int scale = 2;
    for (int q = 0; q < quads; ++q) {
        const Vertex* a = v + q * 4;
        for (int y = static_cast<int>(a[0].y) * scale; y < static_cast<int>(a[2].y) * scale; ++y)
            for (int x = static_cast<int>(a[0].x) * scale; x < static_cast<int>(a[2].x) * scale;
                 ++x) {
                const int px = column * tileW_ + 6 + x, py = row * tileH_ + 6 + y;
                // Clips to the sheet, not the tile, so long text runs on into the next column.
                if (px < 0 || py < 0 || px >= width || py >= rows_ * tileH_) continue;
                rgb_[static_cast<std::size_t>(py) * width + px] = glm::vec3(1.0f);
            }
    }
}

bool Sheet::Save(const std::string& path) const {
    const int w = columns_ * tileW_, h = rows_ * tileH_;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < rgb_.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // Lighting can push values past 1, so they are clamped before the sRGB curve; linear
            // 0.5 is stored as 188.
            const float lin = std::clamp(rgb_[i][c], 0.0f, 1.0f);
            const float srgb =
                lin <= 0.0031308f ? lin * 12.92f : 1.055f * std::pow(lin, 1.0f / 2.4f) - 0.055f;
            bytes[i * 3 + c] = static_cast<unsigned char>(std::lround(srgb * 255.0f));
        }
    }
    return stbi_write_png(path.c_str(), w, h, 3, bytes.data(), w * 3) != 0;
}

}  // namespace characters
