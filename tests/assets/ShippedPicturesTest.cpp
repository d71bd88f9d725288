// Every shipped SVG rasterises with the game's image loader at the natural
// size its root states, stays inside what that rasteriser draws, and the
// pictures the island asks for by id exist. Ground pictures cover their whole
// grid cell, so neighbouring tiles meet without water showing between them.

#include "AssetFiles.hpp"

#include "records/tables/EnumMember.hpp"
#include "records/tables/RewardType.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace atl::assets_test;

namespace {

// Lets unique_ptr release surfaces through SDL, on early returns and failed assertions too.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// The picture at natural size, as 32-bit RGBA.
Surface Rasterise(const std::string& resource) {
    const auto file = (AssetRoot() / (resource + ".svg")).string();
    Surface raw(IMG_Load(file.c_str()));
    // Null tells the caller that loading failed; the reason can then be had from IMG_GetError.
    if (!raw) return nullptr;
    // The conversion makes a new surface and raw is freed on return. RGBA32 fixes the byte order
    // as R, G, B, A on every platform, which the pixel reads below count on.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Rows are pitch bytes apart, which may be more than four times the width. Within a row, pixel 2
// has its alpha at byte 2 * 4 + 3 = 11. There is no range check, so x and y must lie inside the
// picture.
Uint8 AlphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    return row[x * 4 + 3];
}

// A size of -1 means that the attribute was not found, which the checks for a size above 0 then
// report.
struct RootSize {
    double width = -1, height = -1;
    std::string viewBox;
};

// Only the first svg tag is searched, so sizes on shapes inside the drawing do not count. The tag
// may run over several lines. A size with a unit, such as "370px", does not match, because the
// closing quote must follow the digits, and so counts as missing.
RootSize ReadRoot(const std::string& text) {
    RootSize r;
    std::smatch m;
    const std::regex svgTag(R"re(<svg\b[^>]*>)re");
    if (!std::regex_search(text, m, svgTag)) return r;
    const std::string tag = m.str();
    std::smatch a;
    if (std::regex_search(tag, a, std::regex(R"re(\bwidth="([0-9.]+)")re"))) r.width = std::stod(a[1]);
    if (std::regex_search(tag, a, std::regex(R"re(\bheight="([0-9.]+)")re"))) r.height = std::stod(a[1]);
    if (std::regex_search(tag, a, std::regex(R"re(\bviewBox="([^"]*)")re"))) r.viewBox = a[1];
    return r;
}

// Writes a number as a viewBox would: to_string gives six decimals, so 370 goes from "370.000000"
// through "370." to "370", and 362.5 ends as "362.5". The cut stops at the point, so zeros before
// it stay.
std::string Number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

class ShippedPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(IMG_Init(0), -1); }
};

TEST_F(ShippedPictures, EverySvgRasterisesAtTheSizeItsRootGivesAndShowsSomething) {
    const auto all = ResourcesUnder("", ".svg");
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GT(all.size(), 150u) << "the island's art is missing from " << AssetRoot();
    for (const auto& resource : all) {
        SCOPED_TRACE(resource);
        const auto text = ReadFile(AssetRoot() / (resource + ".svg"));
        const RootSize root = ReadRoot(text);
        ASSERT_GT(root.width, 0) << "no width on the root";
        ASSERT_GT(root.height, 0) << "no height on the root";
        // The view box must start at 0 0 and have the root's own size, so one drawing unit is one
        // pixel.
        EXPECT_EQ(root.viewBox, "0 0 " + Number(root.width) + " " + Number(root.height));
        const Surface s = Rasterise(resource);
        ASSERT_TRUE(s) << IMG_GetError();
        // A fractional size is rounded up to whole pixels: 362.5 gives 363.
        EXPECT_EQ(s->w, static_cast<int>(std::ceil(root.width)));
        EXPECT_EQ(s->h, static_cast<int>(std::ceil(root.height)));
        ASSERT_EQ(SDL_LockSurface(s.get()), 0);
        int shown = 0;
        // Every second pixel of every second row is enough to tell, and takes a quarter of the
        // reads.
        for (int y = 0; y < s->h; y += 2) {
            for (int x = 0; x < s->w; x += 2) shown += AlphaAt(s.get(), x, y) > 0 ? 1 : 0;
        }
        SDL_UnlockSurface(s.get());
        // A drawing placed outside its view box rasterises to nothing.
        EXPECT_GT(shown, (s->w / 2) * (s->h / 2) / 50) << "hardly anything is drawn";
    }
}

TEST_F(ShippedPictures, UseOnlyWhatTheRasteriserDraws) {
    // Filters, masks, clipping, text, embedded images, styles and references
    // are ignored or drawn wrongly by the rasteriser the game uses.
    const std::regex unsupported(R"re(<(filter|mask|clipPath|text|image|style|use|foreignObject|pattern)\b|\bstyle=")re");
    for (const auto& resource : ResourcesUnder("", ".svg")) {
        SCOPED_TRACE(resource);
        const auto text = ReadFile(AssetRoot() / (resource + ".svg"));
        std::smatch m;
        EXPECT_FALSE(std::regex_search(text, m, unsupported)) << "uses " << m.str();
    }
}

TEST_F(ShippedPictures, GroundOfEveryKindAndViewCoversItsWholeGridCell) {
    // A tile owns 3.625 x 2.72 world units around its position, 362.5 x 272
    // picture pixels; a ground picture must be opaque there or the sea shows
    // through between neighbours.
    const auto& tiles = Tables().constanttile;
    ASSERT_FALSE(tiles.empty());
    for (const auto& kind : tiles) {
        // Views count from 0 and maxview is included, so a maxview of 2 asks for three pictures.
        // Kind 3, view 1 is Tile0301.
        for (int view = 0; view <= kind.maxview; ++view) {
            const std::string resource = "TilePrefabs/Tile" + Padded(kind.id, 2) + Padded(view, 2);
            SCOPED_TRACE(resource);
            const Surface s = Rasterise(resource);
            ASSERT_TRUE(s) << "missing: " << IMG_GetError();
            ASSERT_EQ(s->w, 370);
            ASSERT_EQ(s->h, 280);
            ASSERT_EQ(SDL_LockSurface(s.get()), 0);
            // The spare width is 7.5, half of it 3.75, rounded down to 3; the spare height leaves
            // 4 rows above. The loops therefore cover columns 3 to 365 and rows 4 to 275.
            const int left = static_cast<int>(std::floor((370 - 362.5) / 2));
            const int top = (280 - 272) / 2;
            int holes = 0;
            for (int y = top; y < top + 272; ++y) {
                // Anything below full opacity is a hole, so a softened edge must lie outside the
                // cell.
                for (int x = left; x < left + 363; ++x) holes += AlphaAt(s.get(), x, y) < 255 ? 1 : 0;
            }
            SDL_UnlockSurface(s.get());
            EXPECT_EQ(holes, 0) << "see-through pixels inside the cell";
        }
    }
}

// Looks only for the file and does not decode it; the test that rasterises every SVG does that.
bool Exists(const std::string& resource, const char* extension = ".svg") {
    return std::filesystem::is_regular_file(AssetRoot() / (resource + extension));
}

TEST_F(ShippedPictures, EveryDecorationIdOfEveryKindHasItsPicture) {
    for (const auto& kind : Tables().constanttile) {
        ASSERT_GE(kind.maxdeco, 1);
        // Decorations count from 1, unlike views, which start at 0. Kind 2, decoration 3 is
        // TileObject0203.
        for (int deco = 1; deco <= kind.maxdeco; ++deco) {
            const std::string resource = "TileObjectPrefab/TileObject" + Padded(kind.id, 2) + Padded(deco, 2);
            EXPECT_TRUE(Exists(resource)) << resource;
        }
    }
}

TEST_F(ShippedPictures, TheIslandsPiecesAndIconsExist) {
    const char* pieces[] = {"Island/Water",       "Island/ShoreBottom", "Island/ShoreLeft",  "Island/ShoreRight",
                            "Island/Nest",        "Island/BubbleFood",  "Island/BubbleAmber", "Island/BubbleEgg",
                            "Island/ProgressBack", "Island/ProgressFill", "Island/TileIndicator", "Effect/LevelUp",
                            "Effect/Feed",        "Effect/Sparkle",     "Effect/Poof",       "UI/Food",
                            "UI/Amber",           "UI/Seed",            "UI/Battery",        "TileIcon/Default",
                            "EggIcon/Default",    "DailyBonusPicture/Default", "PurchaseIcon/Default",
                            "MerchandiseIcon/Default"};
    for (const char* p : pieces) EXPECT_TRUE(Exists(p)) << p;
}

TEST_F(ShippedPictures, EveryShopAndBonusIdHasItsOwnIcon) {
    // A missing id would fall back to the folder's Default: the shop would
    // still show something, but every offer the same.
    const auto& t = Tables();
    std::vector<std::string> wanted;
    for (const auto& r : t.constanttile) wanted.push_back("TileIcon/TileIcon" + Padded(r.id, 2));
    for (const auto& r : t.constantegg) wanted.push_back("EggIcon/EggIcon" + Padded(r.id, 2));
    for (const auto& r : t.constantpurchase) wanted.push_back("PurchaseIcon/PurchaseIcon" + Padded(r.id, 2));
    for (const auto& r : t.constantmerchandise) wanted.push_back("MerchandiseIcon/MerchandiseIcon" + Padded(r.id, 2));
    // Reward pictures are named after the enum member, not a padded id. None is left out, so no
    // picture is asked for it.
    for (const auto& member : EnumMembers(atl::game::RewardType{})) {
        if (member.value != atl::game::RewardType::None) wanted.push_back("DailyBonusPicture/" + std::string(member.name));
    }
    // Expecting, not asserting, lists every missing icon in one run.
    for (const auto& resource : wanted) EXPECT_TRUE(Exists(resource)) << resource;
}

TEST_F(ShippedPictures, TheSeaRepeatsWithoutASeam) {
    // Opposite edges of the sea picture must match, or a grid of it shows lines.
    const Surface s = Rasterise("Island/Water");
    ASSERT_TRUE(s);
    ASSERT_EQ(SDL_LockSurface(s.get()), 0);
    const auto* px = static_cast<const Uint8*>(s->pixels);
    auto at = [&](int x, int y, int c) { return static_cast<int>(px[y * s->pitch + x * 4 + c]); };
    int worst = 0;
    // One index serves as the row for the left and right edges and as the column for the top and
    // bottom ones, which covers both pairs in full when the picture is square.
    for (int i = 0; i < s->h; ++i) {
        for (int c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(at(0, i, c) - at(s->w - 1, i, c)));
            worst = std::max(worst, std::abs(at(i, 0, c) - at(i, s->h - 1, c)));
        }
    }
    SDL_UnlockSurface(s.get());
    // The first and last columns become neighbours, not copies, so a small step is allowed. worst
    // is the largest difference in a single channel: red 100 against 130 gives 30 and passes.
    EXPECT_LE(worst, 40);
}

} // namespace
