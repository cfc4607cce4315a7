#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct PageImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

PageImage LoadPage(const fs::path& file) {
    PageImage page;
    int channels = 0;
    if (stbi_uc* data = stbi_load(file.c_str(), &page.width, &page.height, &channels, 4)) {
        page.rgba.assign(data, data + static_cast<std::size_t>(page.width) * page.height * 4);
        stbi_image_free(data);
    }
    return page;
}

int OnGrid(int v) {
    return (v + UIAtlas::kGrid - 1) / UIAtlas::kGrid * UIAtlas::kGrid;
}

// Every sprite of the generated set sits in a slot of its own on the grid,
// ringed by copies of its own edge, so that no mip level the page keeps
// mixes two sprites and a sprite's edge filters as if clamped; the floor
// that 3D surfaces repeat stays a file of its own.
TEST(SpriteAtlasTest, GeneratedPagesGiveEverySpriteASlotOfItsOwnOnTheGrid) {
    const fs::path folder = GameFolders::ShippedAssetDir() / "sprites";
    std::ifstream in(folder / "manifest.json");
    ASSERT_TRUE(in);
    const nlohmann::json manifest = nlohmann::json::parse(in);
    EXPECT_EQ(manifest["atlas"]["mipLevels"], kAtlasMipLevels);
    std::vector<PageImage> pages;
    for (const auto& file : manifest["atlas"]["pages"]) pages.push_back(LoadPage(folder / file));
    ASSERT_FALSE(pages.empty());

    struct Slot {
        std::string name;
        int page, x0, y0, x1, y1;
    };
    std::vector<Slot> slots;
    for (const auto& [name, e] : manifest["sprites"].items()) {
        SCOPED_TRACE(name);
        if (!e.contains("page")) {
            EXPECT_EQ(name, "gym_floor");
            EXPECT_TRUE(fs::exists(folder / e["file"].get<std::string>()));
            continue;
        }
        const int page = e["page"], x = e["x"], y = e["y"], w = e["width"], h = e["height"];
        ASSERT_LT(static_cast<std::size_t>(page), pages.size());
        const PageImage& p = pages[static_cast<std::size_t>(page)];
        const int g = UIAtlas::kGrid;
        EXPECT_EQ(x % g, 0);
        EXPECT_EQ(y % g, 0);
        EXPECT_EQ(p.width % g, 0);
        EXPECT_EQ(p.height % g, 0);
        const Slot slot{
            name, page, x - g, y - g, x - g + OnGrid(w + 2 * g), y - g + OnGrid(h + 2 * g)};
        ASSERT_GE(slot.x0, 0);
        ASSERT_GE(slot.y0, 0);
        ASSERT_LE(slot.x1, p.width);
        ASSERT_LE(slot.y1, p.height);
        for (const Slot& other : slots)
            EXPECT_FALSE(other.page == slot.page && other.x0 < slot.x1 && slot.x0 < other.x1 &&
                         other.y0 < slot.y1 && slot.y0 < other.y1)
                << "overlaps " << other.name;
        slots.push_back(slot);
        int wrong = 0;
        for (int sy = slot.y0; sy < slot.y1; ++sy)
            for (int sx = slot.x0; sx < slot.x1; ++sx) {
                const std::uint8_t* edge =
                    p.At(std::clamp(sx, x, x + w - 1), std::clamp(sy, y, y + h - 1));
                wrong += !std::equal(edge, edge + 4, p.At(sx, sy));
            }
        EXPECT_EQ(wrong, 0);
        // Marked opaque exactly when no pixel of it lets anything through.
        bool opaque = true;
        for (int sy = y; sy < y + h; ++sy)
            for (int sx = x; sx < x + w; ++sx) opaque = opaque && p.At(sx, sy)[3] == 255;
        EXPECT_EQ(e.value("opaque", false), opaque);
    }
    EXPECT_GT(slots.size(), 40u);
    EXPECT_TRUE(manifest["sprites"]["loading_bg"].value("opaque", false));
}

// Text-row images of neighbouring heights share a shelf (the shortest that
// holds them), so labels at many sizes do not each take rows of their own;
// one much shorter or taller starts a shelf.
TEST(SpriteAtlasTest, ImagesOfNeighbouringHeightsShareAShelf) {
    UIAtlas::Clear();
    const float rows = static_cast<float>(UIAtlas::Texture()->height);
    auto shelfOf = [&](int height) {
        const std::vector<std::uint8_t> image(static_cast<std::size_t>(10) * height * 4, 255);
        glm::vec4 uv;
        EXPECT_TRUE(UIAtlas::AddImage(10, height, image.data(), uv));
        return static_cast<int>(std::lround(uv.y * rows));
    };
    const int first = shelfOf(30);  // slots are 48 high
    struct Case {
        int height;
        bool onFirst;
    };
    for (const Case c : {Case{30, true}, Case{22, true}, Case{16, false}, Case{2, false},
                         Case{40, false}, Case{24, true}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(shelfOf(c.height) == first, c.onFirst);
    }
    UIAtlas::Clear();
}

class SpriteFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "idletrainer-sprites-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Log::ClearCapture();
    }
    void TearDown() override {
        SpriteLibrary::Clear();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Png(const char* name, int width, int height) {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 200);
        ASSERT_TRUE(
            stbi_write_png((folder / name).c_str(), width, height, 4, pixels.data(), width * 4));
    }
    fs::path folder;
};

// A sprite on the first page draws from the interface's own texture (the
// page with the text rows below it), one on a further page from that page;
// an artist's file named after a sprite replaces it, and a sprite on a page
// that is not there is reported and left out.
TEST_F(SpriteFolderTest, PagePlacesArtistsFilesAndMissingPages) {
    Png("atlas_0.png", 32, 16);
    Png("atlas_1.png", 16, 8);
    fs::create_directory(folder / "artist");
    Png("artist/button.png", 3, 5);
    Png("artist/unknown.png", 3, 5);  // no sprite of that name: nothing
    Png("floor.png", 4, 4);
    std::ofstream(folder / "manifest.json") << R"({
      "atlas": {"mipLevels": 3, "pages": ["atlas_0.png", "atlas_1.png"]},
      "sprites": {
        "panel": {"page": 0, "x": 8, "y": 8, "width": 16, "height": 4, "opaque": true,
                  "border": {"left": 1, "top": 2, "right": 3, "bottom": 4}},
        "button": {"page": 0, "x": 8, "y": 0, "width": 8, "height": 8, "opaque": true},
        "badge": {"page": 1, "x": 8, "y": 0, "width": 4, "height": 8},
        "lost": {"page": 4, "x": 0, "y": 0, "width": 4, "height": 4},
        "floor": {"file": "floor.png", "width": 4, "height": 4}
      }
    })";
    ASSERT_TRUE(SpriteLibrary::LoadFolder(folder, folder / "artist"));

    // A page narrower than the text rows sits at their top left.
    const TextureRef& atlas = UIAtlas::Texture();
    EXPECT_EQ(atlas->width, UIAtlas::kDefaultWidth);
    EXPECT_EQ(atlas->height, 16 + UIAtlas::textRows());
    const SpriteRef panel = SpriteLibrary::Get("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->texture, atlas);
    EXPECT_EQ(panel->size, glm::vec2(16, 4));
    const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
    EXPECT_EQ(panel->uvRect, glm::vec4(8 / w, 8 / h, 16 / w, 4 / h));
    EXPECT_EQ(panel->border, glm::vec4(1, 4, 3, 2));  // left, bottom, right, top
    EXPECT_TRUE(panel->opaque);

    const SpriteRef button = SpriteLibrary::Get("button");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->texture, atlas);
    EXPECT_EQ(button->size, glm::vec2(3, 5));
    EXPECT_EQ(button->uvRect, glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(button->opaque);  // nobody vouches for the artist's pixels

    const SpriteRef badge = SpriteLibrary::Get("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->texture->sampling, TextureSampling::Atlas);
    EXPECT_EQ(badge->uvRect, glm::vec4(0.5f, 0.0f, 0.25f, 1.0f));

    EXPECT_EQ(SpriteLibrary::Get("floor")->size, glm::vec2(4, 4));
    EXPECT_EQ(SpriteLibrary::Get("lost"), nullptr);
    EXPECT_TRUE(Log::Contains("Sprite 'lost' is on atlas page 4, which is missing"));

    EXPECT_TRUE(SpriteLibrary::Exists(folder, "panel"));
    EXPECT_TRUE(SpriteLibrary::Exists(folder, "floor"));
    EXPECT_FALSE(SpriteLibrary::Exists(folder, "atlas_0"));
    EXPECT_EQ(SpriteLibrary::Get("unknown"), nullptr);
}

// A run that never draws reads each image's header only: files whose pixel
// data is cut off still give every sprite its size, its border and a
// texture of the image's size; a file that is not there is still reported.
TEST_F(SpriteFolderTest, ARunThatNeverDrawsReadsOnlyTheSizes) {
    fs::create_directory(folder / "artist");
    Png("atlas_0.png", 32, 16);
    Png("floor.png", 4, 6);
    Png("artist/button.png", 3, 5);
    for (const char* name : {"atlas_0.png", "floor.png", "artist/button.png"})
        fs::resize_file(folder / name, 60);  // the header, and a little of the data
    std::ofstream(folder / "manifest.json") << R"({
      "atlas": {"pages": ["atlas_0.png"]},
      "sprites": {
        "panel": {"page": 0, "x": 8, "y": 8, "width": 16, "height": 4,
                  "border": {"left": 1, "top": 2, "right": 3, "bottom": 4}},
        "button": {"page": 0, "x": 8, "y": 0, "width": 8, "height": 8},
        "floor": {"file": "floor.png"},
        "gone": {"file": "gone.png"}
      }
    })";
    ASSERT_TRUE(SpriteLibrary::LoadFolder(folder, folder / "artist", false));

    const SpriteRef panel = SpriteLibrary::Get("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size, glm::vec2(16, 4));
    EXPECT_EQ(panel->border, glm::vec4(1, 4, 3, 2));
    EXPECT_EQ(glm::ivec2(panel->texture->width, panel->texture->height), glm::ivec2(32, 16));
    const SpriteRef floor = SpriteLibrary::Get("floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->size, glm::vec2(4, 6));
    const SpriteRef button = SpriteLibrary::Get("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size, glm::vec2(3, 5));
    EXPECT_EQ(SpriteLibrary::Get("gone"), nullptr);
    std::vector<std::string> unread;
    for (const Log::Line& line : Log::Captured())
        if (line.text.starts_with("cannot load image ")) unread.push_back(line.text);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_TRUE(unread[0].starts_with("cannot load image " + (folder / "gone.png").string()))
        << unread[0];
}

// The text rows grow under the page: the texture keeps its handle, the page
// is read again from its file, and the sprites on it keep their pixels. With
// the file gone the rows stay as they were.
TEST_F(SpriteFolderTest, TextRowsGrowUnderThePage) {
    EXPECT_EQ(UIAtlas::TextRowsFor(0.5f), 256);
    EXPECT_EQ(UIAtlas::TextRowsFor(1.4f), 720);
    Png("atlas_0.png", 32, 16);
    std::ofstream(folder / "manifest.json") << R"({
      "atlas": {"pages": ["atlas_0.png"]},
      "sprites": {"panel": {"page": 0, "x": 8, "y": 8, "width": 16, "height": 4}}
    })";
    ASSERT_TRUE(SpriteLibrary::LoadFolder(folder, {}));
    const TextureRef atlas = UIAtlas::Texture();
    const SpriteRef panel = SpriteLibrary::Get("panel");
    ASSERT_NE(panel, nullptr);
    const int rows = UIAtlas::textRows();
    EXPECT_FALSE(UIAtlas::ReserveTextRows(rows));
    EXPECT_FALSE(UIAtlas::GrowText());  // nothing has missed its place

    const std::uint64_t epoch = UIAtlas::epoch();
    ASSERT_TRUE(UIAtlas::ReserveTextRows(rows + 100));
    EXPECT_NE(UIAtlas::epoch(), epoch);
    EXPECT_EQ(UIAtlas::Texture(), atlas);
    EXPECT_EQ(UIAtlas::textRows(), rows + 104);  // on the grid
    EXPECT_EQ(atlas->height, 16 + rows + 104);
    const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
    EXPECT_EQ(panel->uvRect, glm::vec4(8 / w, 8 / h, 16 / w, 4 / h));

    fs::remove(folder / "atlas_0.png");
    EXPECT_FALSE(UIAtlas::ReserveTextRows(rows * 2));
    EXPECT_EQ(atlas->height, 16 + rows + 104);
    EXPECT_EQ(panel->uvRect, glm::vec4(8 / w, 8 / h, 16 / w, 4 / h));

    // Never taller than the largest texture.
    UIAtlas::Clear();
    ASSERT_TRUE(UIAtlas::ReserveTextRows(100000));
    EXPECT_EQ(UIAtlas::Texture()->height, UIAtlas::kMaxHeight);
}

// A renderer that keeps what was uploaded to each texture's first level.
class KeepingRenderer : public NullRenderer {
public:
    TextureRef CreateTexture(int width, int height, const std::uint8_t* rgba,
                             const std::string& name, TextureSampling sampling) override {
        TextureRef texture = NullRenderer::CreateTexture(width, height, rgba, name, sampling);
        Keep(*texture, rgba);
        return texture;
    }
    void UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) override {
        NullRenderer::UpdateTexture(texture, width, height, rgba);
        Keep(texture, rgba);
    }
    static PageImage& Of(const Texture& texture) { return kept[&texture]; }

private:
    static void Keep(const Texture& texture, const std::uint8_t* rgba) {
        PageImage& image = kept[&texture];
        image.width = texture.width;
        image.height = texture.height;
        image.rgba.assign(rgba,
                          rgba + static_cast<std::size_t>(texture.width) * texture.height * 4);
    }
    static inline std::map<const Texture*, PageImage> kept;
};

// The shipped page is drawn at the screen's scale: a table of canvas
// scales, each with the page's scale (never above the shipped page's, nor
// so small that its borders go), the texture's width (the text rows keep
// theirs for the scale), and two flat sprites on the grid whose layout size
// stays, whose uvs cover their pixels at the new scale, and whose slots
// still hold only their own colour as far as bilinear filtering reads
// round them. A new scale remakes the same texture.
class SpritePageScaleTest : public SpriteFolderTest {
protected:
    void SetUp() override {
        SpriteFolderTest::SetUp();
        Renderer::Install(std::make_unique<KeepingRenderer>());
        // Slots of 32x32 on the grid: red at (8, 8) 13x10, blue at (40, 8) 16x16.
        PageImage page{64, 32, std::vector<std::uint8_t>(64 * 32 * 4)};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t red = x < 32 ? 230 : 10;
                std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
                p[0] = red;
                p[1] = 40;
                p[2] = static_cast<std::uint8_t>(240 - red);
                p[3] = 255;
            }
        ASSERT_TRUE(
            stbi_write_png((folder / "atlas_0.png").c_str(), 64, 32, 4, page.rgba.data(), 64 * 4));
        std::ofstream(folder / "manifest.json") << R"({
          "atlas": {"pages": ["atlas_0.png"]},
          "sprites": {"red": {"page": 0, "x": 8, "y": 8, "width": 13, "height": 10},
                      "blue": {"page": 0, "x": 40, "y": 8, "width": 16, "height": 16}}
        })";
    }
    void TearDown() override {
        SpriteFolderTest::TearDown();
        Renderer::Install(nullptr);
        Input::screenSize = {1080.0f, 1920.0f};
    }

    struct Placed {
        const char* name;
        glm::ivec4 rect;  // shipped pixels
        glm::ivec4 slot;
        std::uint8_t red;
    };
    static constexpr Placed kPlaced[] = {{"red", {8, 8, 13, 10}, {0, 0, 32, 32}, 230},
                                         {"blue", {40, 8, 16, 16}, {32, 0, 32, 32}, 10}};

    void ExpectPageAt(float pageScale, int width) {
        const TextureRef atlas = UIAtlas::Texture();
        ASSERT_EQ(atlas->width, width);
        EXPECT_EQ(atlas->height,
                  static_cast<int>(std::lround(32 * pageScale)) + UIAtlas::textRows());
        EXPECT_NEAR(UIAtlas::pageScale().x, pageScale, 0.02f);
        const glm::vec2 scale = UIAtlas::pageScale();
        const glm::vec2 size(atlas->width, atlas->height);
        const PageImage& texels = KeepingRenderer::Of(*atlas);
        for (const Placed& p : kPlaced) {
            SCOPED_TRACE(p.name);
            const SpriteRef sprite = SpriteLibrary::Get(p.name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->texture, atlas);
            EXPECT_EQ(sprite->size, glm::vec2(p.rect.z, p.rect.w));
            const glm::vec4 texelRect = sprite->uvRect * glm::vec4(size, size);
            EXPECT_NEAR(texelRect.x, p.rect.x * scale.x, 1e-3f);
            EXPECT_NEAR(texelRect.y, p.rect.y * scale.y, 1e-3f);
            EXPECT_NEAR(texelRect.z, p.rect.z * scale.x, 1e-3f);
            EXPECT_NEAR(texelRect.w, p.rect.w * scale.y, 1e-3f);
            // Bilinear taps reach half a texel beyond the sprite's edge.
            const int x0 = static_cast<int>(std::floor(texelRect.x - 0.5f));
            const int y0 = static_cast<int>(std::floor(texelRect.y - 0.5f));
            const int x1 = static_cast<int>(std::ceil(texelRect.x + texelRect.z + 0.5f));
            const int y1 = static_cast<int>(std::ceil(texelRect.y + texelRect.w + 0.5f));
            // Those texels lie in the slot, and every texel wholly in the
            // slot is the sprite's colour.
            const int sx0 = static_cast<int>(std::ceil(p.slot.x * scale.x));
            const int sy0 = static_cast<int>(std::ceil(p.slot.y * scale.y));
            const int sx1 = static_cast<int>(std::floor((p.slot.x + p.slot.z) * scale.x));
            const int sy1 = static_cast<int>(std::floor((p.slot.y + p.slot.w) * scale.y));
            EXPECT_GE(x0, sx0);
            EXPECT_GE(y0, sy0);
            EXPECT_LE(x1, sx1);
            EXPECT_LE(y1, sy1);
            int wrong = 0;
            for (int y = sy0; y < sy1; ++y)
                for (int x = sx0; x < sx1; ++x) {
                    const std::uint8_t* t = texels.At(x, y);
                    wrong += t[0] != p.red || t[1] != 40 || t[2] != 240 - p.red || t[3] != 255;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
};

TEST_F(SpritePageScaleTest, ThePageIsDrawnAtTheScreensScale) {
    struct Case {
        float canvasScale, pageScale;
        int width;
    };
    for (const Case c :
         {Case{1.0f, 1.0f, 2048}, Case{1.4f, 1.0f, 2048}, Case{0.75f, 0.75f, 1536},
          Case{0.5f, 0.5f, 1024}, Case{0.3f, 0.3f, 616}, Case{0.1f, UIAtlas::kMinPageScale, 512}}) {
        SCOPED_TRACE(c.canvasScale);
        SpriteLibrary::Clear();
        Input::screenSize = glm::vec2(1080.0f, 1920.0f) * c.canvasScale;
        ASSERT_TRUE(SpriteLibrary::LoadFolder(folder, {}));
        ExpectPageAt(c.pageScale, c.width);
    }

    // A window resize remakes the page at its new scale on the same
    // texture; a frame without canvases leaves it.
    const TextureRef atlas = UIAtlas::Texture();
    const std::uint64_t epoch = UIAtlas::epoch();
    UIAtlas::Fit(0.5f);
    EXPECT_EQ(UIAtlas::Texture(), atlas);
    EXPECT_NE(UIAtlas::epoch(), epoch) << "the glyphs are placed anew";
    ExpectPageAt(0.5f, 1024);
    UIAtlas::Fit(0.0f);
    ExpectPageAt(0.5f, 1024);

    // With its file gone the page stays at its scale, and the frames after
    // do not try to read it again.
    fs::remove(folder / "atlas_0.png");
    Log::ClearCapture();
    UIAtlas::Fit(1.0f);
    UIAtlas::Fit(1.0f);
    EXPECT_FALSE(UIAtlas::ReserveTextRows(UIAtlas::textRows() * 2));
    ExpectPageAt(0.5f, 1024);
    EXPECT_EQ(
        Log::Count("cannot load image " + (folder / "atlas_0.png").string() + ": can't fopen"), 1u);
}

}  // namespace
