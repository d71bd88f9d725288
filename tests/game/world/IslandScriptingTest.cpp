// Where tap-object aims on the island: trash by kind, and past whatever
// covers an object's middle.

#include "WorldFixture.hpp"

#include "game/world/IslandScripting.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/WorldPointerRaycaster.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/TrashObject.hpp"

namespace atl::test {
namespace {

// Lays trash out by hand, asks LocateIslandObject for a tap point and sends that point through the
// pointer raycaster. The tests can thus check what a tap really hits, not just its coordinates.
class IslandScriptingTest : public WorldTest {
public:
    /// The island of 2 × 2 tiles with trash kinds 1 and 2 lying on it.
    void Island() {
        AddTiles(2, 2);
        AddTrashKind(1, 3);
        AddTrashKind(2, 5);
        // The kinds are rows of the table, while these entries make them the player's. Both must
        // be in place before BuildIsland.
        player->TrashData[1] = 0;
        player->TrashData[2] = 0;
        BuildIsland();
        Step(0.1f);
        ASSERT_EQ(scene->TrashViewDic.size(), 2u);
    }
    // A kind that is not on the island makes `at` throw.
    engine::GameObject* Trash(int kind) const { return scene->TrashViewDic.at(kind).Get(); }
    /// What a tap at `point` reaches.
    const engine::GameObject* Reached(engine::Vec2 point) {
        engine::WorldPointerRaycaster router(engine);
        const engine::Collider2D* hit = router.ColliderAt(point);
        // Null means that no collider lies under the point.
        return hit ? &hit->gameObject() : nullptr;
    }
};

TEST_F(IslandScriptingTest, ATrashIsTappedByItsKindAtItsMiddle) {
    Island();
    // Ten units apart, so neither trash covers the other.
    Trash(1)->transform().SetPosition({30, 20, 20});
    Trash(2)->transform().SetPosition({40, 20, 20});
    Step(0.05f);
    std::string why;
    const auto at = game::LocateIslandObject("trash:1", why);
    ASSERT_TRUE(at) << why;
    EXPECT_FLOAT_EQ(at->x, 30);
    EXPECT_FLOAT_EQ(at->y, 20.4f) << "the middle of its tap area, 0.4 above where it lies";
    EXPECT_EQ(Reached(*at), Trash(1));
    // A failed search gives an empty result and puts its reason in `why`. A well-formed name with
    // an unknown id and a name without an id get different reasons.
    EXPECT_FALSE(game::LocateIslandObject("trash:9", why));
    EXPECT_EQ(why, "no trash of that kind is on the island");
    EXPECT_FALSE(game::LocateIslandObject("trash:", why));
    EXPECT_EQ(why, "names are animal:ID, bubble:ID, bubble:egg, trash:ID, tile:ID or nest");
}

TEST_F(IslandScriptingTest, ATrashLyingPartlyUnderAnotherIsTappedWhereItShows) {
    Island();
    // Trash 2 a little lower, so in front, over most of trash 1.
    Trash(1)->transform().SetPosition({30, 20, 20});
    Trash(2)->transform().SetPosition({30.3f, 19.8f, 19.8f});
    Step(0.05f);
    ASSERT_EQ(Reached({30, 20.4f}), Trash(2)) << "the middle of trash 1 is covered";
    std::string why;
    const auto at = game::LocateIslandObject("trash:1", why);
    ASSERT_TRUE(at) << why;
    EXPECT_EQ(Reached(*at), Trash(1));
    // Trash 2's area spans x 29.8 to 30.8 and y 19.8 to 20.6. It reaches past trash 1 on the right
    // and below, so the free part lies to the left or above. The nearest free point is about 0.2
    // from the middle at (30, 20.4), within the 0.35 allowed below.
    EXPECT_TRUE(at->x < 30.3f - 0.5f || at->y > 19.8f + 0.8f) << "outside trash 2's area: " << at->x << "," << at->y;
    EXPECT_LT((*at - engine::Vec2{30, 20.4f}).Length(), 0.35f) << "as near the middle as the free part allows";
    // Lying exactly under it, it cannot be tapped at all.
    Trash(1)->transform().SetPosition({30.3f, 19.8f, 19.9f});
    // Both now share x and y, and the depth of 19.9 against 19.8 puts trash 1 behind.
    Step(0.05f);
    EXPECT_FALSE(game::LocateIslandObject("trash:1", why));
    EXPECT_EQ(why, "other objects cover it everywhere");
}

TEST_F(IslandScriptingTest, ATileIsTappedInItsCellBesideWhatLiesOnIt) {
    Island();
    // Tile "t1_1" at (11, 11); trash 1 over its middle, trash 2 beside it.
    const engine::Vec3 centre = game::TileBuilder::GetTilePosition(11, 11);
    // A trash's tap area has its middle 0.4 above where it lies, so lowering it by 0.4 puts that
    // middle on the tile's centre.
    Trash(1)->transform().SetPosition({centre.x, centre.y - 0.4f, centre.y - 0.4f});
    Trash(2)->transform().SetPosition({centre.x + 0.6f, centre.y - 0.2f, centre.y - 0.2f});
    Step(0.05f);
    ASSERT_EQ(Reached(centre.xy()), Trash(1)) << "the tile's middle is covered";
    std::string why;
    const auto at = game::LocateIslandObject("tile:t1_1", why);
    ASSERT_TRUE(at) << why;
    EXPECT_EQ(Reached(*at), nullptr) << "the tap reaches the map, not the trash";
    // A free point in a neighbouring cell would reach the map as well, so the cell is checked
    // separately.
    EXPECT_EQ(game::TileBuilder::PointToCoordinate(at->x, at->y), (game::Vec2Int{11, 11}));
    EXPECT_FALSE(game::LocateIslandObject("tile:t9_9", why));
    EXPECT_EQ(why, "no tile of that id is on the island");

    // The nest goes by its bare name, without an id, and is the cell (10, 10).
    const auto nest = game::LocateIslandObject("nest", why);
    ASSERT_TRUE(nest) << why;
    EXPECT_EQ(game::TileBuilder::PointToCoordinate(nest->x, nest->y), (game::Vec2Int{10, 10}));
}

} // namespace
} // namespace atl::test
