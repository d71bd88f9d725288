/*
 * Checks the arithmetic of the island's staggered grid and the names under which its templates and
 * pictures are found. The grid tests call static functions without an engine: from coordinate to
 * position, from point to cell, and there and back over 26 × 26 cells. The loader tests need a
 * live engine, because the loader's functions take just an id and look in an engine's resources;
 * SetUp registers the world's templates there first.
 */
#include "engine/core/Engine.hpp"
#include "game/world/ImageLoader.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/WorldSetup.hpp"

#include "engine/core/Resources.hpp"

#include <gtest/gtest.h>

namespace atl::test {
namespace {

using game::TileBuilder;
using game::Vec2Int;

struct PositionCase {
    int x, y;
    float wx, wy;
};

// Columns lie 3.625 apart and rows 2.72, and odd columns are raised by half a row, 1.36. So (3, 2)
// is at x = 3 × 3.625 = 10.875 and y = 2 × 2.72 + 1.36 = 6.8. Column -1 is odd as well and is
// raised, not lowered.
TEST(TileGeometry, TilePositionsOfTheStaggeredGrid) {
    const PositionCase cases[] = {
        {0, 0, 0, 0}, {1, 0, 3.625f, 1.36f}, {2, 3, 7.25f, 8.16f}, {-1, 0, -3.625f, 1.36f}, {-2, -1, -7.25f, -2.72f},
        {3, 2, 10.875f, 6.8f},
    };
    for (const auto& c : cases) {
        const auto p = TileBuilder::GetTilePosition(c.x, c.y);
        EXPECT_NEAR(p.x, c.wx, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.wy, 1e-4) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.z, p.y) << "depth follows height so that lower tiles are drawn in front";
    }
}

struct PointCase {
    float x, y;
    Vec2Int expected;
};

TEST(TileGeometry, PointsMapToTheCellThatHoldsThem) {
    // Most points lie close to a border. A cell reaches 1.8125 to either side of its centre and
    // 1.36 up and down, so x = 1.80 is still column 0 and 1.82 is column 1. Column 1 is raised, so
    // its rows meet at 2.72, between 2.70 and 2.75.
    const PointCase cases[] = {
        {3.625f, 1.36f, {1, 0}}, {0, 1.35f, {0, 0}}, {0, 1.37f, {0, 1}}, {1.82f, 0, {1, 0}},
        {1.80f, 0, {0, 0}},      {3.625f, 2.70f, {1, 0}}, {3.625f, 2.75f, {1, 1}},
        // Truncation toward zero: just left of column 0 and below row 0 still count as 0.
        {-3.0f, 0, {0, 0}}, {0, -2.0f, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileBuilder::PointToCoordinate(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(TileGeometry, EveryTilePositionMapsBackToItsCoordinate) {
    // Starts at 0 because truncation toward zero does not bring negative coordinates back
    // reliably.
    for (int x = 0; x <= 25; ++x) {
        for (int y = 0; y <= 25; ++y) {
            const auto p = TileBuilder::GetTilePosition(x, y);
            ASSERT_EQ(TileBuilder::PointToCoordinate(p.x, p.y), (Vec2Int{x, y}));
            // And a point near each corner of the cell stays inside it.
            ASSERT_EQ(TileBuilder::PointToCoordinate(p.x + 1.8f, p.y + 1.35f), (Vec2Int{x, y}));
            // In column or row 0 truncation would also accept points beyond the cell's edge, so
            // the lower corner proves something just from 1 up.
            if (x > 0 && y > 0) {
                ASSERT_EQ(TileBuilder::PointToCoordinate(p.x - 1.8f, p.y - 1.35f), (Vec2Int{x, y}));
            }
        }
    }
}

TEST(TileGeometry, ResourceAndObjectNames) {
    // Both numbers are padded to two digits: 3 and 1 give 0301, 12 and 4 give 1204.
    EXPECT_EQ(TileBuilder::GroundPath(3, 1), "TilePrefabs/Tile0301");
    EXPECT_EQ(TileBuilder::DecorationPath(12, 4), "TileObjectPrefab/TileObject1204");
    EXPECT_EQ(game::MapBuilder::CoordinateToTag(2, 5), 1003005);
    EXPECT_FLOAT_EQ(TileBuilder::GetTileX(), 3.625f);
    // This is half the distance between two rows, the amount by which odd columns are raised.
    EXPECT_FLOAT_EQ(TileBuilder::GetTileY(), 1.36f);
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { game::RegisterWorldTemplates(engine); }
    engine::Engine engine;
};

TEST_F(ImageLoaderTest, IdsArePaddedAsTheirFoldersName) {
    using game::ImageLoader;
    EXPECT_EQ(ImageLoader::IdPath(ImageLoader::AnimalPrefabPath, "Animal", 7, 4), "AnimalPrefab/Animal0007");
    EXPECT_EQ(ImageLoader::IdPath(ImageLoader::TileIconPath, "TileIcon", 3, 2), "TileIcon/TileIcon03");
    EXPECT_EQ(ImageLoader::IdPath(ImageLoader::EggIconPath, "EggIcon", 1001, 2), "EggIcon/EggIcon1001");
    // The width is a minimum: 12345 keeps its five digits at width 4, as 1001 keeps four at width
    // 2 above.
    EXPECT_EQ(ImageLoader::IdPath(ImageLoader::TrashPrefabPath, "Trash", 12345, 4), "TrashPrefab/Trash12345");
}

TEST_F(ImageLoaderTest, FoundResourcesAndTheirDefaults) {
    using game::ImageLoader;
    // A missing resource becomes the text "(none)", so it fails as a readable mismatch and not as
    // a null access.
    auto templatePath = [](const ImageLoader::Prefab& p) { return p ? p->path : std::string("(none)"); };
    auto picturePath = [](const ImageLoader::Picture& p) { return p ? p->path : std::string("(none)"); };
    EXPECT_EQ(templatePath(ImageLoader::GetEggPrefabByID(1003)), "EggPrefab/Egg1003");
    EXPECT_EQ(templatePath(ImageLoader::GetEggPrefabByID(12)), "EggPrefab/Default");
    EXPECT_EQ(templatePath(ImageLoader::GetAnimalPrefabByID(2002001)), "AnimalPrefab/Animal2002001");
    EXPECT_EQ(templatePath(ImageLoader::GetAnimalPrefabByID(7)), "AnimalPrefab/Default");
    EXPECT_EQ(templatePath(ImageLoader::GetAnimalTombstone()), "AnimalPrefab/Animal_Tombstone");
    EXPECT_EQ(templatePath(ImageLoader::GetTrashPrefabByID(2)), "TrashPrefab/Trash0002");
    EXPECT_EQ(templatePath(ImageLoader::GetTrashPrefabByID(99)), "TrashPrefab/Default");
    EXPECT_EQ(picturePath(ImageLoader::GetTileIconByID(3)), "TileIcon/TileIcon03");
    EXPECT_EQ(picturePath(ImageLoader::GetTileIconByID(77)), "TileIcon/Default");
    EXPECT_EQ(picturePath(ImageLoader::GetEggIconByID(1002)), "EggIcon/EggIcon1002");
    EXPECT_EQ(picturePath(ImageLoader::LoadDailyReward(game::RewardType::Amber)), "DailyBonusPicture/Amber");
    // A reward without a picture of its own takes the folder's default, like an unknown id.
    EXPECT_EQ(picturePath(ImageLoader::LoadDailyReward(static_cast<game::RewardType>(42))), "DailyBonusPicture/Default");
}

TEST_F(ImageLoaderTest, TombstoneHasNoFallback) {
    // An engine with only the animals' fallback: an unknown animal takes it,
    // the missing tombstone does not.
    engine::Engine bare;
    // The fixture's engine is alive too and has the tombstone, so the null below also shows that
    // the loader looks in the engine made last.
    bare.resources().RegisterTemplate(game::ImageLoader::AnimalPrefabPath + "Default",
                                      [](engine::Transform* parent) { return engine::GameObject::Create("Default", parent); });
    EXPECT_EQ(game::ImageLoader::GetAnimalTombstone(), nullptr);
    const auto animal = game::ImageLoader::GetAnimalPrefabByID(2002001);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->path, "AnimalPrefab/Default");
}

} // namespace
} // namespace atl::test
