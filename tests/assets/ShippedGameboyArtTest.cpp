// The mini-game's pictures: every one its template draws is there, the
// ground strip repeats along the course without a seam, and the blocks
// stand on their bottom edge (their collision rectangle is the picture's,
// so a block drawn floating would stop the cat in mid-air).

#include "AssetFiles.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace atl::assets_test;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Rasterise(const std::string& resource) {
    const auto file = (AssetRoot() / (resource + ".svg")).string();
    Surface raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

int Channel(const SDL_Surface* s, int x, int y, int c) {
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + c];
}

class ShippedGameboyArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(IMG_Init(0), -1); }
};

TEST_F(ShippedGameboyArt, EveryPictureOfTheTemplateIsThere) {
    for (const char* resource : {"Gameboy/Console", "Gameboy/Sky", "Gameboy/Ground", "Gameboy/Block01",
                                 "Gameboy/Block02", "Gameboy/Block03", "Gameboy/Seed", "Gameboy/CatShadow",
                                 "UI/Seed", "UI/Panel"}) {
        SCOPED_TRACE(resource);
        EXPECT_TRUE(Rasterise(resource));
    }
}

TEST_F(ShippedGameboyArt, TheGroundRepeatsWithoutASeam) {
    const Surface s = Rasterise("Gameboy/Ground");
    ASSERT_TRUE(s);
    ASSERT_EQ(SDL_LockSurface(s.get()), 0);
    int worst = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(Channel(s.get(), 0, y, c) - Channel(s.get(), s->w - 1, y, c)));
    }
    SDL_UnlockSurface(s.get());
    EXPECT_LE(worst, 40);
}

TEST_F(ShippedGameboyArt, BlocksStandOnTheirBottomEdgeAndFillTheirWidth) {
    for (const char* resource : {"Gameboy/Block01", "Gameboy/Block02", "Gameboy/Block03"}) {
        SCOPED_TRACE(resource);
        const Surface s = Rasterise(resource);
        ASSERT_TRUE(s);
        ASSERT_EQ(SDL_LockSurface(s.get()), 0);
        // The lowest opaque row, and how wide the picture is drawn at all.
        int lowest = -1, left = s->w, right = -1;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                if (Channel(s.get(), x, y, 3) < 128) continue;
                lowest = std::max(lowest, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        SDL_UnlockSurface(s.get());
        EXPECT_GE(lowest, s->h - 4) << "drawn down to its bottom edge";
        EXPECT_LE(left, 4);
        EXPECT_GE(right, s->w - 5) << "the rectangle that stops the cat is the one seen";
    }
}

} // namespace
