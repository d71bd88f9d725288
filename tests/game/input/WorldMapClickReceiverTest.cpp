/*
 * Drives a WorldMapClickReceiver with scripted pointers in a running engine and checks which calls
 * reach the island behind it. SetUp puts the receiver on a large collider and hands it a
 * FakeIsland, which answers questions from plain fields and writes each command it is sent into
 * one list. A test sets those fields, sends a press, moves and a release, mostly through Tap or
 * Drag, and compares the list. Pointer events are queued for the next frame, so a frame has to run
 * before their effect can be read.
 */
#include "InputTestRig.hpp"

#include "engine/physics/BoxCollider2D.hpp"
#include "game/input/IslandPort.hpp"
#include "game/input/WorldMapClickReceiver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace atl::game {
namespace {

using engine::PointerAction;
using engine::Vec2;
using testing::InputTestRig;

class FakeTile final : public engine::Component {
public:
    Vec2Int coordinate;
};

/// An island of one-unit cells: cell (10, 10) is the world square [0, 1) ×
/// [0, 1), so with the rig's camera its centre is pixel (676, 396).
class FakeIsland final : public IslandPort {
public:
    // Every command the receiver gives, in order. Tests compare the whole list, so an extra call,
    // a missing one or two in the wrong order fails them.
    std::vector<std::string> calls;
    bool tileMove = false;
    bool panelShown = false;
    engine::Component* panelTile = nullptr;

    FakeTile* AddTile(Vec2Int c) {
        auto* tile = engine::GameObject::Create("Tile")->AddComponent<FakeTile>();
        tile->coordinate = c;
        return tile;
    }
    // Pixel at the middle of a cell, right only for the rig's camera at size 5. Cell (5, 5) gives
    // 640 − 4.5 × 72 = 316 and 360 − 324 = 36. A test that changes the zoom has to ask the rig's
    // camera instead.
    static Vec2 ScreenOf(Vec2Int c) {
        return {640 + (static_cast<float>(c.x) - 9.5f) * 72, 360 + (static_cast<float>(c.y) - 9.5f) * 72};
    }
    static std::string Name(Vec2Int c) { return std::to_string(c.x) + "," + std::to_string(c.y); }
    static std::string Name(engine::Component& tile) { return Name(static_cast<FakeTile&>(tile).coordinate); }

    Vec2Int PointToCoordinate(Vec2 w) const override {
        // Floor, not a bare cast: world x −0.5 has to land in column 9, while truncation towards
        // zero would put it in column 10.
        return {static_cast<int>(std::floor(w.x)) + 10, static_cast<int>(std::floor(w.y)) + 10};
    }
    engine::Component* GetTileBuilder(Vec2Int c) const override {
        for (FakeTile* t : engine::FindObjectsOfType<FakeTile>()) {
            if (t->coordinate == c) return t;
        }
        return nullptr;
    }
    Vec2Int TileCoordinate(engine::Component& tile) const override {
        return static_cast<FakeTile&>(tile).coordinate;
    }
    void MoveTile(engine::Component& tile, Vec2Int c) override {
        // Written before the coordinate changes, so that the entry names the cell the tile leaves.
        calls.push_back("move " + Name(tile) + " to " + Name(c));
        static_cast<FakeTile&>(tile).coordinate = c;
    }
    void OnClickAnimation(engine::Component& tile) override { calls.push_back("bounce " + Name(tile)); }
    void OnClickNest() override { calls.push_back("nest"); }
    bool IsTileMoveMode() const override { return tileMove; }
    void SwitchToNormalMode() override {
        tileMove = false;
        calls.push_back("normal mode");
    }
    bool MapInfoIsShow() const override { return panelShown; }
    engine::Component* MapInfoTargetTile() const override { return panelShown ? panelTile : nullptr; }
    void MapInfoShow(engine::Component& tile) override {
        panelShown = true;
        panelTile = &tile;
        calls.push_back("panel " + Name(tile));
    }
    void MapInfoClose() override {
        panelShown = false;
        panelTile = nullptr;
        calls.push_back("close");
    }
};

class WorldMapClickReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("World map");
        go->transform().SetPosition({0, 0, 50}); // behind everything else
        // Wider than the view at size 5 (about 17.8 by 10 units), so a press anywhere on the
        // screen can reach the receiver.
        go->AddComponent<engine::BoxCollider2D>(Vec2{40, 40});
        receiver = go->AddComponent<WorldMapClickReceiver>();
        receiver->SetIsland(&island);
        a = island.AddTile({10, 11});
        b = island.AddTile({11, 11});
    }

    void Tap(Vec2 at, int holdFrames = 1) { Drag({at}, holdFrames); }
    /// Presses at the first point, moves through the others one frame each, holds, releases.
    void Drag(const std::vector<Vec2>& path, int holdFrames = 1) {
        // The path needs at least one point, since front() and back() of an empty vector are
        // undefined. Tap passes just one, so the loop is skipped: down, the held frames, up in the
        // same place.
        rig.Pointer(PointerAction::Down, path.front());
        rig.Frame();
        for (std::size_t i = 1; i < path.size(); ++i) {
            rig.Pointer(PointerAction::Move, path[i]);
            rig.Frame();
        }
        rig.Frames(holdFrames);
        rig.Pointer(PointerAction::Up, path.back());
        rig.Frame();
    }
    void Open(engine::Component& tile) {
        island.panelShown = true;
        island.panelTile = &tile;
    }

    InputTestRig rig;
    FakeIsland island;
    WorldMapClickReceiver* receiver = nullptr;
    FakeTile* a = nullptr;
    FakeTile* b = nullptr;
    static constexpr Vec2Int kEmpty{5, 5};
};

using Calls = std::vector<std::string>;

TEST_F(WorldMapClickReceiverTest, TapOutcomesInNormalMode) {
    struct Case {
        const char* name;
        int panel; // 0 closed, 1 open for a, 2 open for an animal
        Vec2Int at;
        int holdFrames;
        Calls expected;
    };
    // Holding for 12 frames of 0.05 s makes 0.6 s, past the half second that turns a press on b
    // into a long press: b's panel then replaces a's, where a short tap only closes it. The last
    // row presses the nest's cell, which has no tile, for 2 s and still counts as a tap.
    const std::vector<Case> cases = {
        {"closed, tap a tile", 0, {10, 11}, 1, {"panel 10,11", "bounce 10,11"}},
        {"open for a, tap a", 1, {10, 11}, 1, {"panel 10,11", "bounce 10,11"}},
        {"open for a, tap b", 1, {11, 11}, 1, {"close"}},
        {"open for a, long press b", 1, {11, 11}, 12, {"panel 11,11", "bounce 11,11"}},
        {"open for a, tap empty", 1, kEmpty, 1, {"close"}},
        {"closed, tap the nest", 0, {10, 10}, 1, {"nest"}},
        {"open for an animal, tap the nest", 2, {10, 10}, 1, {"nest", "close"}},
        {"open for an animal, tap empty", 2, kEmpty, 1, {"close"}},
        {"closed, tap empty", 0, kEmpty, 1, {}},
        {"closed, long press empty is a tap", 0, {10, 10}, 40, {"nest"}},
    };
    for (const Case& c : cases) {
        island.calls.clear();
        island.panelShown = c.panel != 0;
        // Panel 2 is open with no target tile, which is how the receiver sees an animal's panel.
        island.panelTile = c.panel == 1 ? a : nullptr;
        Tap(FakeIsland::ScreenOf(c.at), c.holdFrames);
        EXPECT_EQ(island.calls, c.expected) << c.name;
        EXPECT_FALSE(receiver->IsMouseDown) << c.name;
        EXPECT_EQ(receiver->CurrentOpenTile.Get(), nullptr) << c.name;
    }
}

TEST_F(WorldMapClickReceiverTest, HoldingOnATileCancelsAfterHalfASecondOnly) {
    rig.Pointer(PointerAction::Down, FakeIsland::ScreenOf({10, 11}));
    rig.Frame();
    EXPECT_EQ(receiver->CurrentOpenTile.Get(), a);
    rig.Frames(8, 0.05f); // 0.4 s held
    EXPECT_FALSE(receiver->TouchCanceled);
    rig.Frames(2, 0.05f);
    EXPECT_TRUE(receiver->TouchCanceled);
    EXPECT_GE(receiver->LongPressSecend, 0.5f);
}

TEST_F(WorldMapClickReceiverTest, DraggingOnAnEmptySpotDoesNothing) {
    const Vec2 from = FakeIsland::ScreenOf(kEmpty);
    Open(*a);
    // The points lie 30 and then 120 pixels from the press. Let go in place, the same press would
    // close the panel, so the empty list is down to the movement.
    Drag({from, from + Vec2{30, 0}, from + Vec2{120, 0}});
    EXPECT_TRUE(island.calls.empty()) << "a drag closes no panel";
}

TEST_F(WorldMapClickReceiverTest, ASecondFingerCancelsTheTap) {
    for (const bool secondLiftsFirst : {true, false}) {
        // A tap on an empty cell would close this open panel, so the empty list below shows that
        // no tap got through, whichever finger lifts first.
        Open(*a);
        island.calls.clear();
        const Vec2 at = FakeIsland::ScreenOf(kEmpty);
        rig.Pointer(PointerAction::Down, at, 0);
        rig.Frame();
        rig.Pointer(PointerAction::Down, at + Vec2{200, 0}, 1);
        rig.Frame();
        EXPECT_TRUE(receiver->TouchCanceled);
        rig.Pointer(PointerAction::Up, secondLiftsFirst ? at + Vec2{200, 0} : at, secondLiftsFirst ? 1 : 0);
        rig.Frame();
        EXPECT_EQ(receiver->IsMouseDown, secondLiftsFirst) << "the press is the first finger's";
        rig.Pointer(PointerAction::Up, secondLiftsFirst ? at : at + Vec2{200, 0}, secondLiftsFirst ? 0 : 1);
        rig.Frame();
        EXPECT_FALSE(receiver->IsMouseDown);
        EXPECT_TRUE(island.calls.empty()) << "the panel stays open";
    }
}

TEST_F(WorldMapClickReceiverTest, APressOverTheInterfaceIsIgnored) {
    rig.Panel({0, 0}, {1280, 720});
    Tap(FakeIsland::ScreenOf({10, 11}));
    EXPECT_TRUE(island.calls.empty());
    EXPECT_FALSE(receiver->IsMouseDown);
}

TEST_F(WorldMapClickReceiverTest, ATileDraggedInMoveModeFollowsTheFingerCellByCell) {
    island.tileMove = true;
    // Neighbouring cells, one per frame, so each step sends one move. The fake changes the tile's
    // coordinate at once, which is why the next entry starts from the new cell.
    Drag({FakeIsland::ScreenOf({10, 11}), FakeIsland::ScreenOf({10, 12}), FakeIsland::ScreenOf({9, 12}),
          FakeIsland::ScreenOf({9, 13})});
    EXPECT_EQ(island.calls, (Calls{"move 10,11 to 10,12", "move 10,12 to 9,12", "move 9,12 to 9,13"}));
    EXPECT_EQ(a->coordinate, (Vec2Int{9, 13}));
    EXPECT_TRUE(island.tileMove) << "releasing a dragged tile keeps the mode";
}

TEST_F(WorldMapClickReceiverTest, ADragOntoAForbiddenCellSendsNothing) {
    island.AddTile({20, 10});
    island.AddTile({19, 4});
    struct Case {
        const char* name;
        Vec2Int start, onto;
    };
    for (const Case& c :
         {Case{"occupied", {10, 11}, {11, 11}}, Case{"the nest", {10, 11}, {10, 10}},
          Case{"beyond column 25", {20, 10}, {26, 10}}, Case{"below row 0", {11, 11}, {11, -1}},
          Case{"column 20, past the map's last column", {19, 4}, {20, 4}},
          Case{"row 20, past the map's last row", {19, 4}, {19, 20}}}) {
        island.calls.clear();
        island.tileMove = true;
        auto* tile = island.GetTileBuilder(c.start);
        ASSERT_NE(tile, nullptr) << c.name;
        // A wide camera so that every cell is on the screen.
        rig.camera->SetOrthographicSize(40);
        // At size 40 a unit is 720 / 80 = 9 pixels, which puts cell (26, 10) at x = 640 + 16.5 × 9
        // = 788.5; at size 5 it would be at 1828, off the screen. The points are right only if the
        // size is set before they are asked for.
        const auto screen = [this](Vec2Int cell) {
            return rig.ScreenOf({static_cast<float>(cell.x) - 9.5f, static_cast<float>(cell.y) - 9.5f});
        };
        Drag({screen(c.start), screen(c.onto)});
        EXPECT_TRUE(island.calls.empty()) << c.name;
        EXPECT_EQ(static_cast<FakeTile*>(tile)->coordinate, c.start) << c.name;
        rig.camera->SetOrthographicSize(5);
    }
}

TEST_F(WorldMapClickReceiverTest, TappingAnEmptySpotInMoveModeLeavesIt) {
    island.tileMove = true;
    Tap(FakeIsland::ScreenOf(kEmpty));
    EXPECT_EQ(island.calls, (Calls{"normal mode"}));
    // The tap above put the fake back in normal mode, so move mode has to be set again before the
    // tile is tapped.
    island.tileMove = true;
    island.calls.clear();
    Tap(FakeIsland::ScreenOf({10, 11}));
    EXPECT_TRUE(island.calls.empty()) << "a tap on a tile keeps the mode and opens nothing";
}

} // namespace
} // namespace atl::game
