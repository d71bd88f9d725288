/*
 * Plays gestures on a complete island and checks what the camera, the tiles and the backend calls
 * make of them. Each test first fills in the player's data, then has Build make the island and
 * connect its input; the camera control that turns cells into pixels is there only from then on.
 * Input comes either as a script text, whose results are read back from JSON dumps in a folder of
 * the test's own, or as pointer events tied to frame numbers. The second half runs one press test
 * for each pair of thing and gesture and counts the taps that got through.
 */
#include "tests/game/world/WorldFixture.hpp"

#include "game/world/IslandScripting.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/WorldPointerRaycaster.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/script/Script.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/input/CameraControl.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/input/InputDump.hpp"
#include "game/input/WorldMapClickReceiver.hpp"
#include "game/ui/UIController.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/RobotObject.hpp"

#include <algorithm>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace atl::test {
namespace {

using engine::Vec2;

/// The island as the game builds it, with the camera control and the click
/// receiver the main scene gets, driven by scripts and real pointers.
class IslandInputTest : public WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        // The pixels in the scripts and gestures below are counted on this screen, whose middle is
        // (640, 360).
        engine::Screen::SetSize(1280, 720);
        input = &engine.AddSystem(std::make_unique<engine::InputSystem>(engine));
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        auto& render = engine.AddSystem(
            std::make_unique<engine::RenderSystem>(engine, std::make_unique<engine::NullRenderer>()));
        render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
        game::RegisterInputDump(dump);
        // A parameterised test's name holds a "/": kept, it would make a
        // folder inside a folder, and only the inner one would be removed.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id and the test name together keep test runs that share the temp directory
        // from writing into one folder.
        folder = std::filesystem::temp_directory_path() /
                 ("atoll-island-input-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        WorldTest::TearDown();
    }

    void Build() {
        BuildIsland();
        game::WireInputToIsland(game::GameContext::Of(engine));
        game::SetUpIslandInput();
        // Stays null until the two calls above have run, so nothing that goes through the control,
        // such as Screen or World, can be used before Build.
        control = game::CameraControl::TryGet();
        ASSERT_NE(control, nullptr);
        Step(1.2f); // the areas are fitted around the tiles
    }

    /// Plays a script to its end (at most `seconds` of game time).
    void Play(const std::string& text, float seconds = 30) {
        engine::Script script;
        engine::ScriptError error;
        ASSERT_TRUE(engine::ParseScript(text, (folder / "play.script").string(), conditions, script, error))
            << error.Message();
        auto& runner = engine.AddSystem(
            std::make_unique<engine::ScriptRunner>(engine, std::move(script), dump, conditions));
        // Stops at the script's quit, at a failure or when the time is up, whichever comes first.
        // Running out of time does not count as a failure here, so the limit has to exceed the
        // script's own length: the pan test below waits four times 3 s and has three gestures of
        // 0.5 s, about 13.5 s of the default 30.
        for (float t = 0; t < seconds && !runner.quitByScript() && !runner.failed(); t += 0.05f)
            engine.Step(0.05f);
        ASSERT_FALSE(runner.failed()) << runner.failure();
    }

    nlohmann::json Dump(const std::string& name) {
        // A dump that was never written leaves the stream unreadable, and parse then throws, which
        // ends the test as failed.
        std::ifstream in(folder / name);
        return nlohmann::json::parse(in);
    }

    /// The camera of a dump is where it may rest: its view inside the normal
    /// area and its size within the zoom limits.
    static void ExpectWithinLimits(const nlohmann::json& camera, const std::string& when) {
        const auto& view = camera["view"];
        const auto& area = camera["area"];
        // Room for rounding: with an area that starts at −10, a view that starts at −10.0005
        // passes and one at −10.002 fails. The far edges are compared as start plus extent, and
        // the zoom limits hold the smallest size in x and the largest in y.
        const double eps = 1e-3;
        EXPECT_GE(view["x"].get<double>(), area["x"].get<double>() - eps) << when;
        EXPECT_GE(view["y"].get<double>(), area["y"].get<double>() - eps) << when;
        EXPECT_LE(view["x"].get<double>() + view["width"].get<double>(),
                  area["x"].get<double>() + area["width"].get<double>() + eps)
            << when;
        EXPECT_LE(view["y"].get<double>() + view["height"].get<double>(),
                  area["y"].get<double>() + area["height"].get<double>() + eps)
            << when;
        EXPECT_GE(camera["size"].get<double>(), camera["zoomLimits"]["x"].get<double>() - eps) << when;
        EXPECT_LE(camera["size"].get<double>(), camera["zoomLimits"]["y"].get<double>() + eps) << when;
    }

    engine::InputSystem* input = nullptr;
    engine::StateDump dump;
    engine::WaitConditions conditions;
    std::filesystem::path folder;
    game::CameraControl* control = nullptr;
};

TEST_F(IslandInputTest, PanPinchAndWheelOnTheIslandRestWithinTheLimits) {
    AddTiles(6, 5);
    Build();
    // Position and size before any gesture, the values that the pan is measured against.
    const engine::Vec3 start = control->basePosition();
    const float startSize = control->_camera->orthographicSize();
    const auto file = [this](const char* name) { return "\"" + (folder / name).string() + "\""; };
    // Every gesture is followed by a wait of 3 s before its dump, because the limits are checked
    // for a camera at rest and it may still be moving when the gesture ends. The camera is not
    // reset in between, so each stage starts from where the one before left it.
    Play("# pan, pinch out and in, then the wheel, each left to settle\n"
         "drag 900 360 300 250 0.5\nwait 3\ndump " +
         file("pan.json") +
         "\n"
         "pinch 640 360 0.4 0.5\nwait 3\ndump " +
         file("pinch-out.json") +
         "\n"
         "pinch 640 360 3 0.5\nwait 3\ndump " +
         file("pinch-in.json") +
         "\n"
         "wheel 300 200 -2\nwait 3\ndump " +
         file("wheel.json") + "\nquit\n");
    const auto pan = Dump("pan.json")["camera"];
    const auto out = Dump("pinch-out.json")["camera"];
    const auto in = Dump("pinch-in.json")["camera"];
    const auto wheel = Dump("wheel.json")["camera"];
    ExpectWithinLimits(pan, "after the pan");
    ExpectWithinLimits(out, "after the pinch out");
    ExpectWithinLimits(in, "after the pinch in");
    ExpectWithinLimits(wheel, "after the wheel");
    EXPECT_GT(pan["position"]["x"].get<double>(), start.x + 1) << "dragging left moves the view right";
    EXPECT_NEAR(pan["size"].get<double>(), startSize, 1e-3);
    // The size is half the height of the view in world units, so a larger one shows more of the
    // island. Pinching to 0.4 has to raise it, pinching to 3 lowers it again, and two wheel steps
    // back raise it once more; each is compared with the stage before, not with the start.
    EXPECT_GT(out["size"].get<double>(), pan["size"].get<double>() + 0.5);
    EXPECT_LT(in["size"].get<double>(), out["size"].get<double>() - 0.5);
    EXPECT_GT(wheel["size"].get<double>(), in["size"].get<double>() + 0.1);
    EXPECT_FALSE(wheel["moving"].get<bool>()) << "at rest";
    EXPECT_EQ(Dump("wheel.json")["gesture"]["island"]["pressed"], false);
}

TEST_F(IslandInputTest, DraggingATileInMoveModeSendsTheMoveAndNothingOntoAnOccupiedCell) {
    const auto a = AddTile("a", 12, 12);
    AddTile("b", 13, 12);
    Build();
    game::UIController* ui = game::UIController::CreateInActiveScene();
    ASSERT_NE(ui, nullptr);
    ui->SwitchGameMode(game::GameMode::TileMove);
    control->StopControl = true;
    Step(2);
    // Asks the camera as it is at the moment of the call. Both points of a drag are worked out
    // before its events play, so they are right only while the camera stands still.
    const auto screen = [this](game::Vec2Int c) {
        return control->_camera->WorldToScreenPoint(game::TileBuilder::GetTilePosition(c)).xy();
    };
    // Straight onto the cell, over no other on the way.
    const auto drag = [&](game::Vec2Int from, game::Vec2Int to) {
        const auto frame = engine.frameCount() + 1;
        using engine::PointerAction;
        using engine::ScriptedPointerEvent;
        // The frame number is that of the next frame to run. A single move carries the pointer
        // from one cell to the other, so no cell between them is visited and a drag can send one
        // move at most. The step after this has to run at least five frames to reach the release.
        input->Script({ScriptedPointerEvent::AtFrame(frame, PointerAction::Down, screen(from)),
                       ScriptedPointerEvent::AtFrame(frame + 2, PointerAction::Move, screen(to)),
                       ScriptedPointerEvent::AtFrame(frame + 4, PointerAction::Up, screen(to))});
        Step(0.5f);
    };
    drag({12, 12}, {12, 13});
    const auto moves = CallsTo("moveTileFromServer");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(moves[0].data.has_value());
    const backend::CallPayload expected = {
        {"authaccount", "acc"}, {"tileid", "a"}, {"finalcoorx", "12"}, {"finalcoory", "13"}};
    // The whole payload is compared, so an extra field fails as well as a wrong one. The cell
    // travels as two strings, not as numbers.
    EXPECT_EQ(*moves[0].data, expected);
    EXPECT_EQ(a->Coordinate(), (game::Vec2Int{12, 13}));
    EXPECT_EQ(ui->gameMode(), game::GameMode::TileMove) << "releasing a dragged tile keeps the mode";

    // Starts from (12, 13), where the first drag left the tile. CallsTo covers the whole test, so
    // a refused drag shows as a count that stays at 1.
    drag({12, 13}, {13, 12});
    EXPECT_EQ(CallsTo("moveTileFromServer").size(), 1u) << "b's cell is taken";
    // No tile stands on (10, 10), so this refusal comes from the nest and not from the check for
    // an occupied cell.
    drag({12, 13}, {10, 10});
    EXPECT_EQ(CallsTo("moveTileFromServer").size(), 1u) << "the nest's cell is never a tile's";
    EXPECT_EQ(a->Coordinate(), (game::Vec2Int{12, 13}));
}

// ---- presses that start on what stands on the island ----

/// What a press starts on.
enum class Thing { Animal, FoodBubble, AmberBubble, Trash, EggBubble };
/// What the finger does after it went down on it.
enum class Gesture {
    TapInTheMiddle,
    ReleasedJustOff, // down near the edge, up 33 pixels away, outside the object
    OutAndBack,      // 120 pixels away, back, held until the camera rests, up where it went down
    DragAcross,      // 450 pixels across the island
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a new thing is added. The names also become part of the test names, where only letters, digits
// and underscores are allowed.
std::string ThingName(Thing t) {
    switch (t) {
    case Thing::Animal: return "Animal";
    case Thing::FoodBubble: return "FoodBubble";
    case Thing::AmberBubble: return "AmberBubble";
    case Thing::Trash: return "Trash";
    case Thing::EggBubble: return "EggBubble";
    }
    return "?";
}
std::string GestureName(Gesture g) {
    switch (g) {
    case Gesture::TapInTheMiddle: return "TapInTheMiddle";
    case Gesture::ReleasedJustOff: return "ReleasedJustOff";
    case Gesture::OutAndBack: return "OutAndBack";
    case Gesture::DragAcross: return "DragAcross";
    }
    return "?";
}

// GoogleTest finds these by argument-dependent lookup, so they have to stay in the namespace of
// the enums. Without them a failure would show raw values in place of names.
void PrintTo(Thing t, std::ostream* os) { *os << ThingName(t); }
void PrintTo(Gesture g, std::ostream* os) { *os << GestureName(g); }

// Each case runs in the same order: SetUpThing builds an island with one thing to press and
// returns its name, LocateIslandObject turns the name into a world point, the gesture is scripted
// around that point on the screen, and TapsOn tells how many taps arrived.
class WorldPressTest : public IslandInputTest, public ::testing::WithParamInterface<std::tuple<Thing, Gesture>> {
public:
    /// Puts the one thing of the case on a 6 × 5 island (no robot, which
    /// would collect ready produce by itself) and lets it settle. Returns
    /// the `tap-object` name of the thing.
    std::string SetUpThing(Thing thing) {
        AddTiles(6, 5);
        // Made of a kind, a colon and an id. A bubble goes by the id of what it belongs to: the
        // tile, the cow or the egg.
        std::string name;
        switch (thing) {
        case Thing::Animal:
            AddAnimal("cow", 2003001);
            name = "animal:cow";
            break;
        case Thing::FoodBubble: {
            auto tile = player->PlayerMapData->TileDatas[7];
            tile->isgeneratingfood = true;
            tile->waitfoodtime = 60;
            // Started 65 s ago with a wait of 60 s, so the food has been ready for 5 s before the
            // island is even built. The amber below uses the same numbers, and the egg is 100 s
            // past its wait.
            tile->startfoodtime = Now() - 65;
            name = "bubble:" + tile->id;
            break;
        }
        case Thing::AmberBubble: {
            auto cow = AddAnimal("cow", 2003001);
            cow->isgeneratingamber = true;
            cow->waitambertime = 60;
            cow->startambertime = Now() - 65;
            name = "bubble:cow";
            break;
        }
        case Thing::Trash:
            AddTrashKind(1, 1.0f);
            player->TrashData[1] = 0;
            name = "trash:1";
            break;
        case Thing::EggBubble:
            player->PlayerEggData = std::make_shared<game::EggData>();
            player->PlayerEggData->id = "egg";
            player->PlayerEggData->eggid = 1001;
            player->PlayerEggData->waittime = 100;
            player->PlayerEggData->starttime = Now() - 200;
            name = "bubble:egg";
            break;
        }
        // Counts the panels that a tap on an animal would open. It is counted for the other things
        // too, where it shows a press that went through to an animal.
        ports.mapInfoShow = [this](game::AnimalObject&) { ++mapInfoShown; };
        Build();
        // Build has to come first, since the robots to be removed are there only after it.
        for (auto* robot : engine::FindObjectsOfType<game::RobotObject>()) engine::Destroy(&robot->gameObject());
        Step(3.5f); // animals come after 3 s, bubbles within a second, the camera at rest
        return name;
    }

    /// How many taps the thing has had, by what a tap on it does.
    int TapsOn(Thing thing) const {
        switch (thing) {
        case Thing::Animal: return mapInfoShown;
        case Thing::FoodBubble: return static_cast<int>(CallsTo("collectFoodFromServer").size());
        case Thing::AmberBubble: return static_cast<int>(CallsTo("collectAmberFromServer").size());
        case Thing::Trash: return static_cast<int>(CallsTo("claimTrash").size());
        case Thing::EggBubble: return static_cast<int>(CallsTo("checkEggFromServer").size());
        }
        return 0;
    }

    Vec2 Screen(Vec2 world) const { return control->_camera->WorldToScreenPoint({world.x, world.y, 0}).xy(); }
    Vec2 World(Vec2 screen) const { return control->_camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy(); }

    /// A press point 8 pixels inside an edge of the thing's tap area where a
    /// press reaches it, and a release point 25 pixels outside that edge
    /// where the pointer is over something else. False when there is none.
    bool EdgePoints(const std::string& name, Vec2& inside, Vec2& outside) {
        std::string why;
        const auto middle = game::LocateIslandObject(name, why);
        if (!middle) return false;
        engine::WorldPointerRaycaster raycaster(engine);
        // This collider stands for the thing from here on: an edge point counts only if a pointer
        // there would hit this very one.
        const engine::Collider2D* collider = raycaster.ColliderAt(*middle);
        if (!collider) return false;
        const engine::Bounds b = collider->bounds();
        const Vec2 lo = Screen(b.min().xy());
        const Vec2 hi = Screen(b.max().xy());
        // Tries up to 20 pairs: the bottom, top, left and right edge, each at its middle first and
        // then nearer its ends. With a box from (600, 300) to (680, 380) on the screen, the first
        // pair is (640, 308) inside and (640, 275) outside, 33 pixels apart.
        for (int edge = 0; edge < 4; ++edge) {
            for (float share : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
                const float x = lo.x + (hi.x - lo.x) * share;
                const float y = lo.y + (hi.y - lo.y) * share;
                const Vec2 in = edge == 0 ? Vec2{x, lo.y + 8} : edge == 1 ? Vec2{x, hi.y - 8}
                              : edge == 2 ? Vec2{lo.x + 8, y} : Vec2{hi.x - 8, y};
                const Vec2 out = edge == 0 ? Vec2{x, lo.y - 25} : edge == 1 ? Vec2{x, hi.y + 25}
                               : edge == 2 ? Vec2{lo.x - 25, y} : Vec2{hi.x + 25, y};
                // The bounds are only a box around the collider, and something else may lie on
                // top, so both points are put to the raycaster. The outer one may hit another
                // collider or none. The two results are written only when a pair is found.
                if (raycaster.ColliderAt(World(in)) == collider && raycaster.ColliderAt(World(out)) != collider) {
                    inside = in;
                    outside = out;
                    return true;
                }
            }
        }
        return false;
    }

    int mapInfoShown = 0;
};

// A tap on what stands on the island is a press that stays within 50
// pixels of where it went down, wherever it is let go (a finger lifted just
// off a small bubble still taps it). A press that goes further is a pan of
// the camera: it taps nothing, even when the finger comes back over the
// thing before it lifts.
TEST_P(WorldPressTest, ATapStaysWithinFiftyPixelsAndAPanTapsNothing) {
    const auto [thing, gesture] = GetParam();
    const std::string name = SetUpThing(thing);
    std::string why;
    const auto at = game::LocateIslandObject(name, why);
    ASSERT_TRUE(at.has_value()) << name << ": " << why;
    // The middle of the thing, for every gesture but ReleasedJustOff, where EdgePoints replaces it
    // with a point near the edge.
    Vec2 down = Screen(*at);
    using engine::PointerAction;
    using engine::ScriptedPointerEvent;
    const auto frame = engine.frameCount() + 1;
    std::vector<ScriptedPointerEvent> events;
    // Keeps the longest drag on the screen: from x = 600 it runs right to 1050, and from x = 900
    // left to 450.
    const float side = down.x < 640 ? 1.0f : -1.0f; // towards the middle of the screen
    switch (gesture) {
    case Gesture::TapInTheMiddle:
        events = {ScriptedPointerEvent::AtFrame(frame, PointerAction::Down, down),
                  ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Up, down)};
        break;
    case Gesture::ReleasedJustOff: {
        Vec2 up;
        ASSERT_TRUE(EdgePoints(name, down, up)) << name << " has no free edge";
        // Guards the premise of the case: the release has to be off the thing and still within the
        // 50 pixels of a tap. EdgePoints gives 8 + 25 = 33.
        ASSERT_LE((up - down).Length(), 50.0f);
        events = {ScriptedPointerEvent::AtFrame(frame, PointerAction::Down, down),
                  ScriptedPointerEvent::AtFrame(frame + 1, PointerAction::Up, up)};
        break;
    }
    case Gesture::OutAndBack:
        // The furthest point, 120 pixels out, is well past the limit of 50. The release is exactly
        // where the press began, so comparing only those two points would take this for a tap; the
        // way between them has to count.
        events = {ScriptedPointerEvent::AtFrame(frame, PointerAction::Down, down),
                  ScriptedPointerEvent::AtFrame(frame + 2, PointerAction::Move, down + Vec2{60 * side, 0}),
                  ScriptedPointerEvent::AtFrame(frame + 4, PointerAction::Move, down + Vec2{120 * side, 0}),
                  ScriptedPointerEvent::AtFrame(frame + 6, PointerAction::Move, down + Vec2{60 * side, 0}),
                  ScriptedPointerEvent::AtFrame(frame + 8, PointerAction::Move, down),
                  ScriptedPointerEvent::AtFrame(frame + 40, PointerAction::Up, down)};
        break;
    case Gesture::DragAcross:
        // One event per frame: down at 0, then moves at 50, 100 and so on up to 450 pixels. The
        // second move is the first one beyond the limit of 50. The release follows a frame later
        // at the last point.
        for (int i = 0; i <= 9; ++i)
            events.push_back(ScriptedPointerEvent::AtFrame(frame + static_cast<std::uint64_t>(i),
                                                           i == 0 ? PointerAction::Down : PointerAction::Move,
                                                           down + Vec2{50.0f * static_cast<float>(i) * side, 0}));
        events.push_back(ScriptedPointerEvent::AtFrame(frame + 10, PointerAction::Up, down + Vec2{450 * side, 0}));
        break;
    }
    // Taken before the events play, since the drag is judged by how far the camera has moved from
    // here.
    const engine::Vec3 cameraBefore = control->basePosition();
    input->Script(std::move(events));
    // Has to last until the latest release, which OutAndBack puts 40 frames after the press; a
    // shorter step would count the taps while the finger is still down.
    Step(2.5f);
    const bool tap = gesture == Gesture::TapInTheMiddle || gesture == Gesture::ReleasedJustOff;
    // Exactly one, so a tap that is delivered twice fails as surely as one that is lost.
    EXPECT_EQ(TapsOn(thing), tap ? 1 : 0);
    if (thing != Thing::Animal) {
        // In the amber case the cow is on the island as well, so a press that reached both the
        // bubble and its animal would show up here.
        EXPECT_EQ(mapInfoShown, 0) << "the press was the bubble's or the trash's alone";
    }
    if (gesture == Gesture::DragAcross) {
        // The absolute value is needed because the camera goes left or right depending on the side
        // the drag started from.
        EXPECT_GT(std::abs(control->basePosition().x - cameraBefore.x), 1.0f) << "the drag pans the camera";
    }
    const auto* receiver = game::WorldMapClickReceiver::Find();
    ASSERT_NE(receiver, nullptr);
    EXPECT_FALSE(receiver->IsMouseDown) << "the island behind never had the press";
}

// Five things times four gestures make 20 cases, named like Animal_TapInTheMiddle. GoogleTest puts
// that after a slash in the test's name, the slash that SetUp replaces for the folder.
INSTANTIATE_TEST_SUITE_P(Cases, WorldPressTest,
                         ::testing::Combine(::testing::Values(Thing::Animal, Thing::FoodBubble, Thing::AmberBubble,
                                                              Thing::Trash, Thing::EggBubble),
                                            ::testing::Values(Gesture::TapInTheMiddle, Gesture::ReleasedJustOff,
                                                              Gesture::OutAndBack, Gesture::DragAcross)),
                         [](const auto& info) {
                             return ThingName(std::get<0>(info.param)) + "_" + GestureName(std::get<1>(info.param));
                         });

} // namespace
} // namespace atl::test
