#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"
#include "tests/picture.h"
#include "tests/world_fixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Labels drawn from the atlas's glyphs, read back from a real frame, against
// the line images SDL_ttf renders for the same text.
class GlyphTextTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        if (!fs::exists(Fonts::FileFor(true))) GTEST_SKIP() << "no DejaVu fonts here";
        WindowOptions options;
        options.headless = true;
        if (!Window::Open(options))
            GTEST_SKIP() << "no offscreen OpenGL here (SDL offscreen driver with Mesa EGL)";
        RenderPipeline::Install();
        RenderPipeline::SetUISource(BuildUIBatches);
        LoadEmptyMainScene();
        Input::screenSize = {540.0f, 960.0f};
        // One unit a pixel, on black.
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<Image>()->color = {0, 0, 0, 1};
        RectOf(canvas)->Stretch(0.0f);
    }
    void TearDown() override {
        Fonts::CloseAll();
        RenderPipeline::Uninstall();
        Window::Close();
        UIAtlas::Clear();
        Input::screenSize = {1080.0f, 1920.0f};
        WorldTest::TearDown();
    }

    // A white label without outline whose box has its top-left corner at a
    // pixel (from the screen's top left).
    Text* Label(const std::string& s, glm::ivec2 topLeft, int width, int size, bool bold,
                Text::HAlign align, bool wrap) {
        GameObject* o = CreateUIObject("label", canvas->transform());
        RectTransform* r = RectOf(o);
        r->Anchor({0, 0}, {topLeft.x, 960 - topLeft.y - 200}, {width, 200});
        r->pivot = {0, 0};
        auto* text = o->AddComponent<Text>();
        text->text = s;
        text->fontSize = size;
        text->bold = bold;
        text->alignment = align;
        text->verticalAlignment = Text::VAlign::Top;
        text->wrap = wrap;
        text->shrinkToFit = false;
        text->outlineWidth = 0;
        text->color = {1, 1, 1, 1};
        return text;
    }

    Picture Shoot() {
        std::string pattern = (fs::temp_directory_path() / "idletrainer-glyphs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        const fs::path file = fs::path(pattern) / "frame.png";
        RenderPipeline::RequestScreenshot(file, 0.0);
        Frames(1);
        Picture picture = Picture::Load(file);
        fs::remove_all(pattern);
        return picture;
    }

    GameObject* canvas = nullptr;
};

// Glyph by glyph, a label puts each pixel where SDL_ttf's line puts it:
// overhangs, line breaks, the trailing space that SDL_ttf aligns with, the
// middle of odd widths. An outline, drawn here in the fill's white, covers
// what SDL_ttf's outlined line covers (its glyphs overlap, so only on the
// whole).
TEST_F(GlyphTextTest, LabelsShowThePixelsOfSdlTtfsOwnLines) {
    struct Case {
        const char* text;
        int size;
        bool bold;
        Text::HAlign align;
        int wrapWidth;  // 0: one line in a box wider than it
        int outline = 0;
    };
    const Case cases[] = {
        {"Level 1", 24, true, Text::HAlign::Left, 0},
        {"AVAWAY To fly", 30, true, Text::HAlign::Left, 0},  // overhangs and pairs
        {"Not enough money", 21, false, Text::HAlign::Left, 0},
        {"Barrel Bob the Magnificent Third", 21, true, Text::HAlign::Left, 300},
        {"Barrel Bob the Magnificent Third", 21, true, Text::HAlign::Center, 300},
        {"Barrel Bob the Magnificent Third", 22, true, Text::HAlign::Center, 301},
        {"Watch a short video to get x5", 26, true, Text::HAlign::Right, 260},
        {"STAMINA 36", 28, true, Text::HAlign::Left, 0, 3},
    };
    ASSERT_EQ(TTF_Init(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.size << " wrapped at "
                                        << c.wrapWidth << " outline " << c.outline);
        const glm::ivec2 at(20, 100);
        const int box = c.wrapWidth > 0 ? c.wrapWidth : 500;
        Text* label = Label(c.text, at, box, c.size, c.bold, c.align, c.wrapWidth > 0);
        label->outlineWidth = static_cast<float>(c.outline);
        label->outlineColor = {1, 1, 1, 1};
        const Picture shot = Shoot();
        ASSERT_EQ(shot.width, 540);

        TTF_Font* font = TTF_OpenFont(Fonts::FileFor(c.bold).c_str(), c.size);
        ASSERT_NE(font, nullptr);
        TTF_SetFontOutline(font, c.outline);
        TTF_SetFontWrappedAlign(font, c.align == Text::HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : c.align == Text::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_LEFT);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* raw = c.wrapWidth > 0
                               ? TTF_RenderUTF8_Blended_Wrapped(font, c.text, white, c.wrapWidth)
                               : TTF_RenderUTF8_Blended(font, c.text, white);
        ASSERT_NE(raw, nullptr);
        SDL_Surface* line = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(raw);
        TTF_CloseFont(font);
        // The outlined line is the plain one grown on every side.
        const glm::ivec2 origin = at - glm::ivec2(c.outline);
        int worst = 0, inked = 0;
        long long total = 0;
        for (int y = 0; y < line->h; ++y) {
            for (int x = 0; x < line->w; ++x) {
                const int want =
                    static_cast<const std::uint8_t*>(line->pixels)[y * line->pitch + x * 4 + 3];
                const int miss = std::abs(want - shot.At(origin.x + x, origin.y + y).x);
                worst = std::max(worst, miss);
                total += miss;
                inked += want > 0;
            }
        }
        SDL_FreeSurface(line);
        EXPECT_GT(inked, 100);
        if (c.outline == 0)
            EXPECT_LE(worst, 2);
        else
            EXPECT_LT(static_cast<double>(total) / inked, 4.0);
        Destroy(label->gameObject());
        Frames(1);
    }
}

}  // namespace
