#pragma once

#include <stb_image.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// A screenshot read back for checks a person would make by eye: what colour
// covers a box of the screen.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // Empty when the file cannot be read.
    static Picture Load(const std::filesystem::path& file) {
        Picture picture;
        int channels = 0;
        if (stbi_uc* data =
                stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4)) {
            picture.rgba.assign(
                data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
            stbi_image_free(data);
        }
        return picture;
    }

    glm::ivec3 At(int x, int y) const {  // from the top left
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Share of the pixels of a box (from the top left) that pass a test.
    template <class Test>
    float Share(int x0, int y0, int x1, int y1, Test test) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (test(At(x, y))) ++hits;
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    }
};

// Whether this machine can draw the game offscreen (Mesa's EGL); checked once
// by asking the game for a screenshot of its first frame.
inline bool OffscreenGLAvailable() {
    static const bool available = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idletrainer-gl-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        const std::filesystem::path dir = pattern;
        const auto shot = dir / "probe.png";
        std::filesystem::remove(shot);
        const std::string command = std::string(IDLETRAINER_EXE) +
                                    " --headless --seconds 0.02 --data-dir " + dir.string() +
                                    " --screenshot " + shot.string() + " >/dev/null 2>&1";
        const bool ok = std::system(command.c_str()) == 0 && std::filesystem::exists(shot);
        std::filesystem::remove_all(dir);
        return ok;
    }();
    return available;
}
