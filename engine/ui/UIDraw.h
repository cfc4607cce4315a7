#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Builds the interface's draw batches for the current frame: every canvas
// in order, every visible graphic in hierarchy order (`out` starts empty).
// What lies wholly under an opaque image over the whole screen is left out,
// and the first batch then says that it covers the screen. The platform
// hands it to the render pipeline as its interface source.
void BuildUIBatches(std::vector<UIBatch>& out);

// The sprites of a generated (or artist-made) folder: manifest.json lists
// each sprite's place on an atlas page (or its own file) and 9-slice border.
class SpriteLibrary {
public:
    // A PNG named after a sprite in `replacements` (an artist's) takes the
    // sprite's place, as a texture of its own. Without `readPixels` (a run
    // that never draws) no image is decoded: the sprites get their sizes,
    // borders and textures of the right size that hold nothing.
    static bool LoadFolder(const std::filesystem::path& folder,
                           const std::filesystem::path& replacements = {}, bool readPixels = true);
    // Whether the folder's manifest lists that sprite, without loading any
    // image.
    static bool Exists(const std::filesystem::path& folder, const std::string& name);
    // Empty (a solid rectangle) with one error line for an unknown name.
    static SpriteRef Get(const std::string& name);
    static void Clear();
};

// TrueType fonts for Text: DejaVu, from the system.
class Fonts {
public:
    static std::filesystem::path FileFor(bool bold);
    // One line in white glyphs (tinted when drawn) at a pixel size; with
    // `outlinePixels` above 0, the glyphs grown by that outline. Empty for an
    // empty text or a missing font.
    static TextureRef Render(const std::string& text, bool bold, int pixels, int outlinePixels = 0);
    // Where the characters of that line sit in its image (without outline):
    // for each character (UTF-8 code point), its left and right edge in
    // pixels from the image's left; and the baseline's depth below the
    // image's top. Empty for an empty text or a missing font.
    struct LineLayout {
        struct Character {
            float left = 0.0f;
            float right = 0.0f;
            bool visible = false;  // false: white space
        };
        std::vector<Character> characters;
        float baseline = 0.0f;
    };
    static LineLayout Layout(const std::string& text, bool bold, int pixels);
    // Closes every font opened so far (they reopen on the next use), so that
    // a leak-checked run ends clean.
    static void CloseAll();
};

}  // namespace engine
