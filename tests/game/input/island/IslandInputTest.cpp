/*
 * Runs the island input against a fully built world: scripted gestures and pointer events go
 * through the engine's input systems, and the checks read the camera, the tiles and the backend
 * calls that result. The fixture adds the systems, the tests add their tiles, and only then does
 * Build create the island with its camera control and click receiver. One test plays a text script
 * that writes state dumps to a temporary folder and reads them back as JSON; the other scripts
 * pointer events by frame number.
 */
#include "tests/game/world/WorldFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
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
#include "game/input/InputConnections.hpp"
#include "game/input/InputDumpSections.hpp"
#include "game/input/WorldMapClickReceiver.hpp"
#include "game/ui/UIConnections.hpp"
#include "game/ui/UIController.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace atl::test {
namespace {

using engine::Vec2;

/// The island as the game builds it, with the camera control and the click
/// receiver the main scene gets, driven by scripts and real pointers.
class IslandInputTest : public WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        input = &engine.AddSystem(std::make_unique<engine::InputSystem>(engine));
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        auto& render = engine.AddSystem(
            std::make_unique<engine::RenderSystem>(engine, std::make_unique<engine::NullRenderer>()));
        render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
        // These hold static state that outlives the fixture; without the resets here and in
        // TearDown, a test would start with what an earlier one in the same process left.
        game::CameraControl::ResetStatus();
        game::UIController::ResetStatus();
        game::UIConnections::Reset();
        game::RegisterInputDumpSections(dump);
        // The test name in the path keeps the dumps of different tests apart; TearDown deletes the
        // folder with everything in it.
        folder = std::filesystem::temp_directory_path() /
                 ("atoll-island-input-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        game::UIConnections::Reset();
        game::CameraControl::ResetStatus();
        game::UIController::ResetStatus();
        WorldTest::TearDown();
    }

    void Build() {
        BuildIsland();
        game::SetUpIslandInput();
        // The control is there only once SetUpIslandInput has run, so the lookup cannot come
        // earlier.
        control = game::CameraControl::Find();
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
        // Steps of 0.05 s until the script quits or fails, about 600 of them for the default 30 s.
        // The time is counted here, so a script without `quit` still ends the loop.
        for (float t = 0; t < seconds && !runner.quitByScript() && !runner.failed(); t += 0.05f)
            engine.Step(0.05f);
        ASSERT_FALSE(runner.failed()) << runner.failure();
    }

    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(folder / name);
        return nlohmann::json::parse(in);
    }

    /// The camera of a dump is where it may rest: its view inside the normal
    /// area and its size within the zoom limits.
    static void ExpectWithinLimits(const nlohmann::json& camera, const std::string& when) {
        const auto& view = camera["view"];
        const auto& area = camera["area"];
        const double eps = 1e-3;
        EXPECT_GE(view["x"].get<double>(), area["x"].get<double>() - eps) << when;
        EXPECT_GE(view["y"].get<double>(), area["y"].get<double>() - eps) << when;
        // The far edges need a check of their own: a view at 2 with width 10 fits an area from 0
        // to 12, but not one that ends at 11, although its near edge is inside both.
        EXPECT_LE(view["x"].get<double>() + view["width"].get<double>(),
                  area["x"].get<double>() + area["width"].get<double>() + eps)
            << when;
        EXPECT_LE(view["y"].get<double>() + view["height"].get<double>(),
                  area["y"].get<double>() + area["height"].get<double>() + eps)
            << when;
        // In `zoomLimits`, x is the smallest size and y the largest.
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
    // Taken after Build, when the camera has been fitted, so that the differences below come from
    // the gestures alone.
    const engine::Vec3 start = control->basePosition();
    const float startSize = control->_camera->orthographicSize();
    // Quoted so that a temporary folder with a space in its path stays one argument of the script.
    const auto file = [this](const char* name) { return "\"" + (folder / name).string() + "\""; };
    // All gestures act on one camera, each starting from where the last one came to rest. That is
    // why each dump is compared with the one before it: pan with the start, pinch out with pan,
    // pinch in with pinch out, wheel with pinch in.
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
    // A pinch factor below 1, here 0.4, makes the camera size larger and shows more of the island;
    // the factor 3 makes it smaller again.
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
    // The drags below aim at pixels worked out before their events play, so the camera has to
    // stand still; the two seconds let it come to rest first.
    control->StopControl = true;
    Step(2);
    const auto screen = [this](game::Vec2Int c) {
        return control->_camera->WorldToScreenPoint(game::TileBuilder::GetTilePosition(c)).xy();
    };
    // Straight onto the cell, over no other on the way.
    const auto drag = [&](game::Vec2Int from, game::Vec2Int to) {
        // The next frame to run. With 100 frames done, the press comes in frame 101, the move in
        // 103 and the release in 105. The half second stepped afterwards has to cover them all, or
        // the release would fall into the next drag.
        const auto frame = engine.frameCount() + 1;
        using engine::PointerAction;
        using engine::ScriptedPointerEvent;
        input->Script({ScriptedPointerEvent::AtFrame(frame, PointerAction::Down, screen(from)),
                       ScriptedPointerEvent::AtFrame(frame + 2, PointerAction::Move, screen(to)),
                       ScriptedPointerEvent::AtFrame(frame + 4, PointerAction::Up, screen(to))});
        Step(0.5f);
    };
    drag({12, 12}, {12, 13});
    const auto moves = CallsTo("moveTileFromServer");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(moves[0].data.has_value());
    // The backend gets each value as text, and the tile by its record id, not by its old cell.
    const backend::CallPayload expected = {
        {"authaccount", "acc"}, {"tileid", "a"}, {"finalcoorx", "12"}, {"finalcoory", "13"}};
    EXPECT_EQ(*moves[0].data, expected);
    EXPECT_EQ(a->Coordinate(), (game::Vec2Int{12, 13}));
    EXPECT_EQ(ui->gameMode(), game::GameMode::TileMove) << "releasing a dragged tile keeps the mode";

    // Starts from (12, 13), where the first drag left the tile. CallsTo covers the whole test, so
    // a count still at 1 means that this drag sent nothing.
    drag({12, 13}, {13, 12});
    EXPECT_EQ(CallsTo("moveTileFromServer").size(), 1u) << "b's cell is taken";
    drag({12, 13}, {10, 10});
    EXPECT_EQ(CallsTo("moveTileFromServer").size(), 1u) << "the nest's cell is never a tile's";
    // A refused cell must not move the tile locally either.
    EXPECT_EQ(a->Coordinate(), (game::Vec2Int{12, 13}));
}

} // namespace
} // namespace atl::test
