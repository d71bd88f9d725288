#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

using namespace atl::engine;

namespace {

struct Shot {
    SDL_Surface* surface = nullptr;
    ~Shot() {
        if (surface) SDL_FreeSurface(surface);
    }
    /// RGB at (x, y), y from the bottom.
    [[nodiscard]] std::array<int, 3> At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch;
        const std::uint32_t c = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
    }
};

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer_ = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 200, .height = 100}, &error);
        ASSERT_TRUE(renderer_) << error;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        file_ = std::filesystem::path(ATOLL_BINARY_DIR) / (std::string("sdl_renderer_") + info->name() + ".png");
    }

    void Take(Shot& shot) {
        ASSERT_TRUE(renderer_->SaveScreenshot(file_));
        SDL_Surface* raw = IMG_Load(file_.string().c_str());
        ASSERT_TRUE(raw);
        shot.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }

    Engine engine_;  // for Resources
    std::unique_ptr<SdlRenderer> renderer_;
    std::filesystem::path file_;
};

TEST_F(SdlRendererTest, RunsWithoutADisplayOnTheSoftwareRenderer) {
    EXPECT_EQ(renderer_->driverName(), "software");
    EXPECT_EQ(renderer_->window(), nullptr);
}

TEST_F(SdlRendererTest, FilledSpritesLandWhereTheyArePlacedWithYUp) {
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    SpriteDraw lowerLeft{.position = {0, 0}, .size = {20, 10}, .pivot = {0, 0}, .tint = {1, 0, 0, 1}};
    renderer_->DrawSprite(lowerLeft);
    SpriteDraw centred{.position = {150, 50}, .size = {20, 20}, .tint = {0, 0, 1, 0.5f}};
    renderer_->DrawSprite(centred);
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(5, 5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(5, 95), (std::array<int, 3>{0, 0, 0}));     // y up: the top stays clear
    EXPECT_EQ(shot.At(25, 5), (std::array<int, 3>{0, 0, 0}));
    const auto blue = shot.At(150, 50);                             // half transparent over black
    EXPECT_NEAR(blue[2], 128, 2);
    EXPECT_EQ(shot.At(165, 50), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SdlRendererTest, PicturesAreTintedAndMirrored) {
    auto amber = Resources::Load<Texture>("UI/Amber");
    ASSERT_TRUE(amber);
    EXPECT_EQ(renderer_->TextureSize(*amber), (Vec2{64, 64}));
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    // The amber gem is a pentagon pointing up: its tip row is only filled in
    // the middle. Flipped vertically, the tip points down.
    renderer_->DrawSprite({.texture = amber.get(), .position = {50, 50}, .size = {64, 64}, .tint = {1, 1, 1, 1}});
    renderer_->DrawSprite({.texture = amber.get(), .position = {150, 50}, .size = {64, 64}, .tint = {0, 1, 1, 1}, .flipY = true});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    const auto plain = shot.At(50, 50);
    EXPECT_GT(plain[0], 200);  // #ffb703
    EXPECT_GT(plain[1], 150);
    const auto tinted = shot.At(150, 50);
    EXPECT_EQ(tinted[0], 0);   // red multiplied away
    EXPECT_GT(tinted[1], 150);
    EXPECT_EQ(shot.At(50, 24)[0] > 100, true);    // wide bottom edge of the upright gem
    EXPECT_EQ(shot.At(150, 76)[1] > 100, true);   // same edge, now at the top
    EXPECT_EQ(shot.At(125, 24)[1], 0);            // the flipped gem's tip corner is empty
}

TEST_F(SdlRendererTest, SvgPicturesAreRasterisedAtTheDrawnSizeWithinABudget) {
    std::string error;
    renderer_ = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 200, .height = 100, .svgRastersPerFrame = 1}, &error);
    ASSERT_TRUE(renderer_) << error;
    auto amber = Resources::Load<Texture>("UI/Amber");
    auto draw = [&](float size) {
        renderer_->DrawSprite({.texture = amber.get(), .position = {100, 50}, .size = {size, size}, .tint = {1, 1, 1, 1}});
    };
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    draw(64);   // the natural size needs no raster of its own
    draw(96);
    draw(48);   // over this frame's budget: scaled from the nearest raster
    renderer_->EndFrame();
    EXPECT_EQ(renderer_->svgRasters(), 1u);
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    draw(96);   // kept
    draw(48);   // made now
    renderer_->EndFrame();
    EXPECT_EQ(renderer_->svgRasters(), 2u);
    Shot shot;
    Take(shot);
    // Inside the fill the colour is exactly the picture's #ffb703.
    EXPECT_EQ(shot.At(100, 45), (std::array<int, 3>{255, 183, 3}));
}

TEST_F(SdlRendererTest, AnSvgDrawnOutOfItsProportionsIsRasterisedOnceAtTheDrawnSize) {
    // Left half red, right half blue, a 40 × 20 picture drawn 150 × 30 (the
    // sides stretched by 3.75 and 1.5): SDL_image alone would keep the
    // aspect and give 60 × 30.
    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / "sdl_renderer_halves.svg";
    {
        std::ofstream out(file);
        out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
               R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>)"
               R"(<rect x="20" y="0" width="20" height="20" fill="#0000ff"/></svg>)";
    }
    const Texture halves{.path = "halves", .file = file};
    auto frame = [&] {
        renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
        renderer_->DrawSprite({.texture = &halves, .position = {25, 35}, .size = {150, 30}, .pivot = {0, 0},
                               .tint = {1, 1, 1, 1}});
        renderer_->EndFrame();
    };
    frame();
    EXPECT_EQ(renderer_->svgRasters(), 1u);
    frame();
    // Kept and copied pixel for pixel, not filtered again.
    EXPECT_EQ(renderer_->svgRasters(), 1u);
    EXPECT_EQ(renderer_->lastFrameCounts().copies, 1u);
    EXPECT_EQ(renderer_->lastFrameCounts().filtered, 0u);
    EXPECT_EQ(renderer_->rasterBytes(), static_cast<std::size_t>((150 + 2) * (30 + 2) * 4) +
                                             static_cast<std::size_t>((40 + 2) * (20 + 2) * 4))
        << "the raster at the drawn size, and the picture at its own";
    Shot shot;
    Take(shot);
    // The whole rectangle x 25…175, y 35…65 is covered, red to x 100, blue
    // after; the outermost columns fade across the filter's half pixel.
    for (const int y : {35, 50, 64}) {
        EXPECT_EQ(shot.At(27, y), (std::array<int, 3>{255, 0, 0})) << y;
        EXPECT_EQ(shot.At(98, y), (std::array<int, 3>{255, 0, 0})) << y;
        EXPECT_EQ(shot.At(102, y), (std::array<int, 3>{0, 0, 255})) << y;
        EXPECT_EQ(shot.At(172, y), (std::array<int, 3>{0, 0, 255})) << y;
        EXPECT_GT(shot.At(25, y)[0], 128) << y;
        EXPECT_GT(shot.At(174, y)[2], 128) << y;
    }
    for (const auto& [x, y] : {std::pair{24, 50}, {175, 50}, {100, 34}, {100, 65}}) {
        EXPECT_EQ(shot.At(x, y), (std::array<int, 3>{0, 0, 0})) << x << ", " << y << " lies outside";
    }
}

TEST_F(SdlRendererTest, RotatesAboutThePivotCounterClockwise) {
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    // A bar 60 wide and 10 tall, pivot at its left end, turned a quarter:
    // it now points up from (100, 30).
    renderer_->DrawSprite({.position = {100, 30}, .size = {60, 10}, .pivot = {0, 0.5f}, .rotation = 90, .tint = {1, 0, 0, 1}});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(100, 80)[0], 255);   // on the bar, near its far end
    EXPECT_EQ(shot.At(140, 30)[0], 0);     // where it lay before turning
    EXPECT_EQ(shot.At(100, 20)[0], 0);     // nothing below the pivot
}

TEST_F(SdlRendererTest, TextIsAlignedAndWrappedInsideItsRectangle) {
    auto inkIn = [](const Shot& shot, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += shot.At(x, y)[0] > 128 ? 1 : 0;
        }
        return n;
    };
    TextFormat f;
    f.size = 16;
    f.alignment = TextAnchor::UpperRight;
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    renderer_->DrawText({.text = "Hi", .format = f, .rect = {0, 0, 200, 100}, .color = {1, 1, 1, 1}});
    f.alignment = TextAnchor::LowerLeft;
    renderer_->DrawText({.text = "Hi", .format = f, .rect = {0, 0, 200, 100}, .color = {1, 1, 1, 1}});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_GT(inkIn(shot, 170, 75, 200, 100), 20);  // upper right
    EXPECT_GT(inkIn(shot, 0, 0, 30, 25), 20);       // lower left
    EXPECT_EQ(inkIn(shot, 40, 0, 160, 100), 0);     // nothing between

    // Wrapped into a narrow column: two lines, one under the other.
    f.alignment = TextAnchor::UpperLeft;
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    renderer_->DrawText({.text = "WWW WWW", .format = f, .rect = {0, 0, 60, 100}, .color = {1, 1, 1, 1}});
    renderer_->EndFrame();
    Shot wrapped;
    Take(wrapped);
    EXPECT_GT(inkIn(wrapped, 0, 80, 60, 100), 20);   // first line
    EXPECT_GT(inkIn(wrapped, 0, 58, 60, 78), 20);    // second line
    EXPECT_EQ(inkIn(wrapped, 60, 0, 200, 100), 0);   // nothing past the column
}

TEST_F(SdlRendererTest, MissingPictureDrawsNothingAndSaysSo) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Texture ghost{"Nothing/Here", "/nonexistent/picture.png"};
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    renderer_->DrawSprite({.texture = &ghost, .position = {100, 50}, .size = {50, 50}, .tint = {1, 1, 1, 1}});
    renderer_->EndFrame();
    Log::SetSink({});
    EXPECT_EQ(renderer_->TextureSize(ghost), (Vec2{0, 0}));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("/nonexistent/picture.png"), std::string::npos);
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(100, 50), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SdlRendererTest, ScreenshotIntoAMissingFolderFailsWithAnError) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    renderer_->EndFrame();
    EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent/folder/shot.png"));
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot write"), std::string::npos);
}

TEST_F(SdlRendererTest, SurfaceFollowsTheFrameSize) {
    renderer_->BeginFrame(320, 240, {0, 1, 0, 1});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.surface->w, 320);
    EXPECT_EQ(shot.surface->h, 240);
    EXPECT_EQ(shot.At(319, 239), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(SdlRendererTest, TextMetricsGrowWithSizeAndWrap) {
    TextFormat f;
    f.size = 20;
    const TextMetrics one = renderer_->MeasureText("harvest the field", f, 0);
    EXPECT_EQ(one.lines, 1);
    f.size = 40;
    const TextMetrics big = renderer_->MeasureText("harvest the field", f, 0);
    EXPECT_NEAR(big.width, 2 * one.width, one.width * 0.1f);
    const TextMetrics wrapped = renderer_->MeasureText("harvest the field", f, big.width * 0.6f);
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_NEAR(wrapped.height, 2 * big.height, 1);
    EXPECT_LE(wrapped.width, big.width * 0.6f);
}

TEST(SdlRendererWindow, OpensAResizableWindowAndReadsItsFrameBack) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
    std::string error;
    auto r = SdlRenderer::Create({.target = SdlTarget::Window, .width = 320, .height = 200}, &error);
    ASSERT_TRUE(r) << error;
    ASSERT_NE(r->window(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(r->window()) & SDL_WINDOW_RESIZABLE, 0u);
    // 320 × 200 is taller than the canvas's 16:9: the frame is 320 × 180
    // between bars of 10 pixels above and below.
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 180);
    EXPECT_EQ(r->framePlacement(), (FramePlacement{0, 10, 320, 180}));
    r->BeginFrame(320, 180, {0, 0, 1, 1});
    r->DrawSprite({.position = {0, 0}, .size = {40, 40}, .pivot = {0, 0}, .tint = {1, 0, 0, 1}});
    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / "sdl_renderer_window.png";
    ASSERT_TRUE(r->SaveScreenshot(file));
    r->EndFrame();
    Shot shot;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_TRUE(raw);
    shot.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    // The whole window is read back, bars included; the frame's corner is 10 pixels up.
    ASSERT_EQ(shot.surface->h, 200);
    EXPECT_EQ(shot.At(10, 5), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(10, 15), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(10, 48), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(300, 180), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(shot.At(300, 195), (std::array<int, 3>{0, 0, 0}));
    r.reset();
    Screen::SetSize(1280, 720);
}

TEST(FontLibrary, FindsAFacePerLanguageGroupKindAndStyle) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        FontLibrary fonts;
        struct Case {
            Font font;
            FontStyle style;
            const char* fileHas;
            int index;
        };
        // Noto CJK collections hold one face per region: JP 0, KR 1, SC 2, TC 3.
        const Case cases[] = {
            {{FontGroup::Default, FontKind::Content}, FontStyle::Normal, "NotoSans-Regular", 0},
            {{FontGroup::Default, FontKind::Title}, FontStyle::Bold, "NotoSans-Bold", 0},
            {{FontGroup::Default, FontKind::Number}, FontStyle::Normal, "DejaVuSans", 0},
            {{FontGroup::Thai, FontKind::Arial}, FontStyle::Normal, "LiberationSans-Regular", 0},
            {{FontGroup::Chinese, FontKind::Content}, FontStyle::Normal, "NotoSansCJK-Regular", 3},
            {{FontGroup::Japanese, FontKind::Title}, FontStyle::Normal, "NotoSansCJK-Regular", 0},
            {{FontGroup::Korean, FontKind::Button}, FontStyle::Bold, "NotoSansCJK-Bold", 1},
            {{FontGroup::Thai, FontKind::Label}, FontStyle::Normal, "NotoSansThai-Regular", 0},
        };
        for (const Case& c : cases) {
            const FontFace& face = fonts.Face(c.font, c.style);
            EXPECT_NE(face.file.find(c.fileHas), std::string::npos) << face.file;
            EXPECT_EQ(face.index, c.index) << face.file;
            EXPECT_FALSE(face.syntheticBold) << face.file;
        }
        // A Thai word in a Latin label is drawn with a Thai face.
        TextFormat latin;
        latin.size = 20;
        const auto runs = fonts.Runs("Hi ถึง ok", latin);
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[1].text, "ถึง ");
        EXPECT_TRUE(runs[1].thai);
        EXPECT_NE(runs[0].font, runs[1].font);
        EXPECT_EQ(runs[0].font, runs[2].font);
    }
    TTF_Quit();
}

} // namespace

namespace {

/// A 40 × 20 picture: the left half red, the right half blue.
/// A picture of its own per test: ctest runs tests in parallel processes, and
/// one writing the file while another loads it would read half a picture.
std::shared_ptr<const Texture> TwoColourAtlas() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto file =
        std::filesystem::path(ATOLL_BINARY_DIR) / (std::string("sdl_renderer_atlas_") + info->name() + ".png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect left{0, 0, 20, 20};
    const SDL_Rect right{20, 0, 20, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    return std::make_shared<const Texture>(Texture{"Test/Atlas", file});
}

TEST_F(SdlRendererTest, AnAtlasRegionDrawsOnlyThatPartOfThePicture) {
    const auto atlas = TwoColourAtlas();
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    // The right (blue) half, stretched over 40 × 40; the whole picture beside it.
    renderer_->DrawSprite({.texture = atlas.get(), .position = {50, 50}, .size = {40, 40}, .tint = {1, 1, 1, 1},
                           .source = Rect{20, 0, 20, 20}});
    renderer_->DrawSprite({.texture = atlas.get(), .position = {150, 50}, .size = {40, 20}, .tint = {1, 1, 1, 1}});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(35, 50), (std::array<int, 3>{0, 0, 255}));  // left edge of the region: still blue
    EXPECT_EQ(shot.At(65, 50), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(shot.At(140, 50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(160, 50), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(SdlRendererTest, TrianglesFillBetweenTheirCornersWithYUp) {
    const auto atlas = TwoColourAtlas();
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    // A green triangle with its right angle at the lower left of the frame.
    const Vertex corners[] = {{{0, 0}, {0, 0}, {0, 1, 0, 1}}, {{60, 0}, {0, 0}, {0, 1, 0, 1}}, {{0, 60}, {0, 0}, {0, 1, 0, 1}}};
    const std::uint32_t one[] = {0, 1, 2};
    renderer_->DrawTriangles({nullptr, corners, one});
    // A quad textured with the atlas's left (red) half, from two triangles.
    const Vertex quad[] = {{{120, 20}, {0, 1}}, {{160, 20}, {0.5f, 1}}, {{160, 80}, {0.5f, 0}}, {{120, 80}, {0, 0}}};
    const std::uint32_t two[] = {0, 1, 2, 0, 2, 3, 7, 8};  // a stray pair of indices is ignored
    renderer_->DrawTriangles({atlas.get(), quad, two});
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(10, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(shot.At(50, 50), (std::array<int, 3>{0, 0, 0}));  // beyond the long side
    EXPECT_EQ(shot.At(10, 90), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(140, 50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(170, 50), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SdlRendererTest, ClipsNestAsTheirOverlapAndANewFrameStartsUnclipped) {
    const SpriteDraw everything{.position = {0, 0}, .size = {200, 100}, .pivot = {0, 0}, .tint = {1, 1, 1, 1}};
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    renderer_->PushClipRect({20, 10, 100, 50});
    renderer_->DrawSprite({.position = {0, 0}, .size = {200, 100}, .pivot = {0, 0}, .tint = {1, 0, 0, 1}});  // x 20…120
    renderer_->PushClipRect({80, 0, 100, 100});  // overlap: x 80…120, y 10…60
    renderer_->DrawSprite(everything);
    renderer_->PopClipRect();
    renderer_->PushClipRect({150, 0, 10, 10});
    renderer_->PushClipRect({0, 80, 10, 10});  // no overlap: nothing shows
    renderer_->DrawSprite(everything);
    renderer_->PopClipRect();
    renderer_->PopClipRect();
    renderer_->PopClipRect();
    renderer_->PopClipRect();  // one too many: harmless
    renderer_->EndFrame();
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(100, 30), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(shot.At(30, 30), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shot.At(100, 70), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(5, 85), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(155, 5), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(130, 30), (std::array<int, 3>{0, 0, 0}));

    renderer_->PushClipRect({0, 0, 10, 10});  // left over from a frame that did not pop
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    EXPECT_FALSE(renderer_->clipRect());
    renderer_->DrawSprite(everything);
    renderer_->EndFrame();
    Shot next;
    Take(next);
    EXPECT_EQ(next.At(150, 80), (std::array<int, 3>{255, 255, 255}));
}

} // namespace

namespace {

TEST_F(SdlRendererTest, SeeThroughFillsOnTheSurfaceGiveTheSamePixelsAsSdlsBlending) {
    // The same picture twice: once drawn into the kept layer (SDL's own
    // blending), once straight onto the frame (the renderer's own loop).
    auto paint = [&] {
        for (int i = 0; i < 10; ++i) {
            const float v = static_cast<float>(i) / 9.0f;
            renderer_->DrawSprite({.position = {static_cast<float>(i) * 20, 0}, .size = {20, 100}, .pivot = {0, 0},
                                   .tint = {v, 1 - v, v * 0.5f, 1}});
        }
        renderer_->DrawSprite({.position = {3.4f, 7.6f}, .size = {150.3f, 60.2f}, .pivot = {0, 0}, .tint = {0, 0, 0, 0.55f}});
        renderer_->DrawSprite({.position = {41, 13}, .size = {97, 81}, .pivot = {0, 0}, .tint = {0.9f, 0.3f, 0.7f, 0.2f}});
        renderer_->PushClipRect({100, 0, 30, 50});
        renderer_->DrawSprite({.position = {0, 0}, .size = {200, 100}, .pivot = {0, 0}, .tint = {1, 1, 1, 0.8f}});
        renderer_->PopClipRect();
    };
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    ASSERT_TRUE(renderer_->BeginBackground({0, 0, 0, 1}));
    paint();
    renderer_->EndBackground();
    ASSERT_TRUE(renderer_->DrawBackground());
    renderer_->EndFrame();
    Shot sdl;
    Take(sdl);
    renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
    paint();
    renderer_->EndFrame();
    Shot own;
    Take(own);
    int different = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) different += sdl.At(x, y) != own.At(x, y);
    }
    EXPECT_EQ(different, 0);
    EXPECT_NE(own.At(50, 40), own.At(50, 90));  // the shade did darken something
}

} // namespace

namespace {

/// A PNG's pixels as ARGB8888, row by row from the top.
std::vector<std::uint32_t> ReadPng(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return pixels;
}

/// The frame of a ground of static pictures, the camera brought to x = 0.49,
/// y = −0.21 either in one go or by panning there a few pixels a frame.
std::vector<std::uint32_t> GroundFrame(bool panned) {
    Engine engine;
    Screen::SetSize(320, 200);
    auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 320, .height = 200});
    SdlRenderer* raw = sdl.get();
    auto& render = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(sdl)));
    auto* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(1.0f);  // 100 px per unit
    const auto grass = Resources::Load<Texture>("Image/Tile/Grass");
    for (int row = -3; row <= 3; ++row) {
        for (int col = -4; col <= 4; ++col) {
            auto* tile = GameObject::Create("tile");
            // A third of a pixel off the grid: float rounding never decides which pixel an edge is in.
            tile->transform().SetPosition({static_cast<float>(col) * 0.8f + (row % 2) * 0.4f + 0.0033f,
                                           static_cast<float>(row) * 0.5f + 0.0033f, 0});
            tile->transform().SetLocalScale({0.25f, 0.25f, 1});
            tile->AddComponent<SpriteRenderer>(grass)->SetStatic(true);
            auto* pebble = GameObject::Create("pebble");
            pebble->transform().SetPosition({static_cast<float>(col) * 0.8f + 0.1333f, static_cast<float>(row) * 0.5f - 0.0667f, 0});
            auto* sr = pebble->AddComponent<SpriteRenderer>();
            sr->SetSize(Vec2{0.05f, 0.03f});
            sr->SetColor({0.3f, 0.3f, 0.35f, 1});
            sr->SetStatic(true);
            sr->SetSortingOrder(1);
        }
    }
    engine.Step(0.016f);
    if (panned) {
        for (int i = 1; i <= 7; ++i) {
            camera->transform().SetPosition({0.07f * static_cast<float>(i), -0.03f * static_cast<float>(i), 0});
            engine.Step(0.016f);
        }
        EXPECT_EQ(render.backgroundScrolls(), 7u);
        EXPECT_EQ(render.backgroundBuilds(), 1u);
    } else {
        camera->transform().SetPosition({0.49f, -0.21f, 0});
        engine.Step(0.016f);
    }
    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / (panned ? "sdl_pan_a.png" : "sdl_pan_b.png");
    EXPECT_TRUE(raw->SaveScreenshot(file));
    auto pixels = ReadPng(file);
    Screen::SetSize(1280, 720);
    return pixels;
}

TEST(SdlRendererPan, AGroundPannedIntoPlaceLooksAsIfDrawnThereAtOnce) {
    const auto panned = GroundFrame(true);
    const auto direct = GroundFrame(false);
    ASSERT_EQ(panned.size(), direct.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < panned.size(); ++i) different += panned[i] != direct[i];
    EXPECT_EQ(different, 0u);
}

} // namespace

namespace {

/// The pictures a frame of parts shows, drawn by the renderer's own blits or
/// by SDL's copies: turned, mirrored, tinted, see-through, stretched, at the
/// picture's size and at a size between raster steps, and half off the frame.
std::vector<std::uint32_t> PartsFrame(bool ownBlits, SdlRenderer::DrawCounts* counts = nullptr) {
    auto renderer = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 320, .height = 200});
    EXPECT_TRUE(renderer);
    renderer->SetOwnBlits(ownBlits);
    const auto amber = Resources::Load<Texture>("UI/Amber");
    const auto grass = Resources::Load<Texture>("Image/Tile/Grass");
    auto frame = [&] {
        renderer->BeginFrame(320, 200, {0.2f, 0.3f, 0.4f, 1});
        renderer->DrawSprite({.texture = grass.get(), .position = {160, 100}, .size = {300, 180}, .tint = {1, 1, 1, 1}});
        renderer->DrawSprite({.texture = amber.get(), .position = {40, 50}, .size = {64, 64}, .tint = {1, 1, 1, 1}});
        renderer->DrawSprite({.texture = amber.get(), .position = {110, 50}, .size = {64, 64}, .rotation = 30,
                              .tint = {1, 1, 1, 1}, .varyingSize = true});
        renderer->DrawSprite({.texture = amber.get(), .position = {180, 50}, .size = {64, 64}, .rotation = 180,
                              .tint = {1, 1, 1, 1}, .flipY = true, .varyingSize = true});
        renderer->DrawSprite({.texture = amber.get(), .position = {250, 60}, .size = {75, 61}, .rotation = -12,
                              .tint = {0.4f, 1, 0.8f, 0.6f}, .flipX = true, .varyingSize = true});
        renderer->DrawSprite({.texture = amber.get(), .position = {60, 140}, .size = {83, 83}, .tint = {1, 1, 1, 0.5f},
                              .varyingSize = true});
        renderer->DrawSprite({.texture = amber.get(), .position = {150, 150}, .size = {50, 50}, .pivot = {0, 1},
                              .rotation = 75, .tint = {1, 1, 1, 1}, .varyingSize = true});
        renderer->DrawSprite({.texture = amber.get(), .position = {315, 190}, .size = {64, 64}, .rotation = 5,
                              .tint = {1, 1, 1, 1}, .varyingSize = true});
        renderer->EndFrame();
    };
    frame();
    frame();  // every raster made by now
    if (counts) *counts = renderer->lastFrameCounts();
    const auto file = std::filesystem::path(ATOLL_BINARY_DIR) / (ownBlits ? "sdl_parts_own.png" : "sdl_parts_sdl.png");
    EXPECT_TRUE(renderer->SaveScreenshot(file));
    auto pixels = ReadPng(file);
    return pixels;
}

TEST(SdlRendererOwnBlits, TurnedMirroredAndTintedPicturesLookAsSdlDrawsThem) {
    Engine engine;
    SdlRenderer::DrawCounts counts;
    const auto own = PartsFrame(true, &counts);
    const auto sdl = PartsFrame(false);
    ASSERT_EQ(own.size(), sdl.size());
    // The upright picture, the half turn (both mirrors) and the ground
    // (stretched out of its proportions to a raster of its drawn size) are
    // copied; the parts turned about their centre are copied from their kept
    // turned pictures; the others filtered.
    EXPECT_EQ(counts.copies, 3u);
    EXPECT_EQ(counts.turnedCopies, 3u);
    EXPECT_EQ(counts.filtered, 2u);
    EXPECT_EQ(counts.sdl, 0u);
    // Filtering differs from SDL's only along edges: a shade on average, and
    // few pixels by more than a little.
    double total = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = std::abs(static_cast<int>((own[i] >> shift) & 0xFF) - static_cast<int>((sdl[i] >> shift) & 0xFF));
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 48;
    }
    const double mean = total / (3.0 * static_cast<double>(own.size()));
    EXPECT_LT(mean, 1.5);
    EXPECT_LT(static_cast<double>(far), 0.01 * static_cast<double>(own.size()));
}

TEST_F(SdlRendererTest, APartOfVaryingSizeIsRasterisedBySizeStepsAndAtASizeItKeeps) {
    auto amber = Resources::Load<Texture>("UI/Amber");  // 64 × 64
    auto draw = [&](float size) {
        renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
        renderer_->DrawSprite({.texture = amber.get(), .position = {100, 50}, .size = {size, size}, .rotation = 0.01f,
                               .tint = {1, 1, 1, 1}, .varyingSize = true});
        renderer_->EndFrame();
    };
    // A breath from 70 to 100 pixels, a new size every frame: three rasters
    // (the steps of 76, 91 and 108 pixels), not one a frame.
    for (int size = 70; size <= 100; ++size) draw(static_cast<float>(size));
    EXPECT_EQ(renderer_->svgRasters(), 3u);
    EXPECT_EQ(renderer_->lastFrameCounts().filtered, 1u);
    // Held at 80 pixels, it gets a raster of that size and is copied.
    for (int i = 0; i < 11; ++i) draw(80);
    EXPECT_EQ(renderer_->svgRasters(), 3u);
    draw(80.3f);
    EXPECT_EQ(renderer_->svgRasters(), 4u);
    EXPECT_EQ(renderer_->lastFrameCounts().copies, 1u);
    EXPECT_EQ(renderer_->lastFrameCounts().filtered, 0u);
    Shot shot;
    Take(shot);
    EXPECT_EQ(shot.At(100, 45), (std::array<int, 3>{255, 183, 3}));
    EXPECT_GT(renderer_->rasterBytes(), static_cast<std::size_t>(80 * 80 * 4));
}

TEST_F(SdlRendererTest, APartTurnedAgainIsCopiedFromItsKeptTurnedPicture) {
    auto amber = Resources::Load<Texture>("UI/Amber");
    auto frame = [&](float rotation, bool ownBlits = true) {
        renderer_->SetOwnBlits(ownBlits);
        renderer_->BeginFrame(200, 100, {0.1f, 0.2f, 0.3f, 1});
        for (int i = 0; i < 3; ++i) {
            renderer_->DrawSprite({.texture = amber.get(), .position = {40.0f + 60.0f * static_cast<float>(i), 50.3f},
                                   .size = {64, 64}, .rotation = rotation, .tint = {1, 1, 1, 1}, .varyingSize = true});
        }
        renderer_->EndFrame();
    };
    frame(20);
    // One turned picture serves the three, and the next frames while the turn
    // stays within the same half degree.
    EXPECT_EQ(renderer_->turnedCopiesKept(), 1u);
    EXPECT_EQ(renderer_->lastFrameCounts().turnedCopies, 3u);
    frame(20.2f);
    EXPECT_EQ(renderer_->turnedCopiesKept(), 1u);
    frame(21);
    EXPECT_EQ(renderer_->turnedCopiesKept(), 2u);
    EXPECT_GT(renderer_->turnedBytes(), static_cast<std::size_t>(64 * 64 * 4));
    Shot copied;
    Take(copied);
    // The same frame filtered by SDL: the copies land within a pixel, so
    // they differ only along edges.
    frame(21, false);
    Shot sdl;
    Take(sdl);
    int far = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const auto a = copied.At(x, y);
            const auto b = sdl.At(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[static_cast<std::size_t>(c)] - b[static_cast<std::size_t>(c)]));
            far += worst > 64;
        }
    }
    EXPECT_LT(far, 200 * 100 / 50);
    EXPECT_EQ(copied.At(40, 50), sdl.At(40, 50));  // inside: the picture's own colour
    // Unused for two seconds of frames, the turned pictures are let go.
    for (int i = 0; i < 200; ++i) {
        renderer_->BeginFrame(200, 100, {0, 0, 0, 1});
        renderer_->EndFrame();
    }
    EXPECT_EQ(renderer_->turnedCopiesKept(), 0u);
    EXPECT_EQ(renderer_->turnedBytes(), 0u);
}

} // namespace
