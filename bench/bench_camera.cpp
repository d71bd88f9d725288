// The camera and the gestures in one frame with two fingers down and moving
// (a pinch going in and out): the camera control's frame, the island click
// receiver's frame of the press and its hold timer.

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputState.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/input/CameraControl.hpp"
#include "game/input/IslandPort.hpp"
#include "game/input/WorldMapClickReceiver.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace atl;
using engine::Vec2;

/// A grid of 26 × 26 cells with a tile on every other one.
class GridIsland final : public game::IslandPort {
public:
    // Returned for each occupied cell. Null until the rig below sets it, and until then the whole
    // grid reads as empty.
    engine::Component* tile = nullptr;
    game::Vec2Int PointToCoordinate(Vec2 w) const override {
        // Floor, not a plain cast, keeps the cells on both sides of zero apart: x = -1 gives -0.28
        // and so cell -1, where a cast would give 0. The camera's start (45, 34) gives 12.41 and
        // 12.5, which is cell (12, 12).
        return {static_cast<int>(std::floor(w.x / 3.625f)), static_cast<int>(std::floor(w.y / 2.72f))};
    }
    engine::Component* GetTileBuilder(game::Vec2Int c) const override {
        // An odd sum below zero leaves -1, which is not 0 either, so the chequer pattern holds for
        // negative cells too.
        return (c.x + c.y) % 2 == 0 ? tile : nullptr;
    }
    // The cell under the camera's start; 12 + 12 is even, so GetTileBuilder has a tile there as
    // well.
    game::Vec2Int TileCoordinate(engine::Component&) const override { return {12, 12}; }
    void MoveTile(engine::Component&, game::Vec2Int) override {}
    void OnClickAnimation(engine::Component&) override {}
    void OnClickNest() override {}
    bool IsTileMoveMode() const override { return false; }
    void SwitchToNormalMode() override {}
    bool MapInfoIsShow() const override { return false; }
    engine::Component* MapInfoTargetTile() const override { return nullptr; }
    void MapInfoShow(engine::Component&) override {}
    void MapInfoClose() override {}
};

// The source tells the fingers apart: a move must carry the same number as its press to continue
// it.
engine::InputEvent Finger(engine::InputEvent::Type type, std::int64_t source, Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.source = source;
    e.position = at;
    return e;
}

// The engine is declared first, so it exists before the constructor body creates objects. The two
// pointers don't own their components.
struct Island {
    engine::Engine engine;
    GridIsland island;
    game::CameraControl* control = nullptr;
    game::WorldMapClickReceiver* receiver = nullptr;

    Island() {
        engine::Screen::SetSize(1280, 720);
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        // The middle of the 90 × 68 visible area set below, so the view starts well away from its
        // edges.
        cameraObject->transform().SetPosition({45, 34, -100});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5);
        control = cameraObject->AddComponent<game::CameraControl>();
        control->_camera = camera;
        control->origin = {0, 0};
        control->visibleSize = {90, 68};
        // Four units wider than the visible area on each side: from -4 to 94 across and from -4 to
        // 72 up.
        control->BounceOrigin = {-4, -4};
        control->BounceVisibleSize = {98, 76};
        auto* ground = engine::GameObject::Create("WorldMapClickReceiver");
        ground->AddComponent<engine::BoxCollider2D>(Vec2{100, 80});
        receiver = ground->AddComponent<game::WorldMapClickReceiver>();
        receiver->SetIsland(&island);
        // GetTileBuilder hands out a plain Component, so a small collider can serve as the tile.
        island.tile = ground->AddComponent<engine::BoxCollider2D>(Vec2{1, 1});
        engine.Step(1 / 60.0f); // Start
        engine::InputState& input = engine::InputState::Current();
        // The presses come after the step and lie 100 px to each side of the screen's centre,
        // where the pinch below begins.
        input.BeginFrame();
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerDown, 1, {540, 360}));
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerDown, 2, {740, 360}));
        input.EndFrame();
        // The engine isn't stepped again after this, so the receiver's touch calls are made by
        // hand, here and in the timed loop.
        receiver->OnTouchBegin();
    }
};

/// Two moving fingers through the input state alone: what the frame pays
/// before the camera runs, to take off the figure below.
void BM_InputStateTwoMovingFingers(benchmark::State& state) {
    // Needed although only the input state is timed: its constructor puts down the two fingers
    // that the moves continue.
    Island world;
    engine::InputState& input = engine::InputState::Current();
    float phase = 0;
    for (auto _ : state) {
        phase += 0.05f;
        // Runs between 40 and 160 px, so the fingers are 80 to 320 px apart; one pinch in and out
        // takes about 126 frames (2π / 0.05).
        const float spread = 100 + 60 * std::sin(phase);
        // The centre stays within 440 to 840 across and 260 to 460 down, so even at the widest
        // spread both fingers remain on the 1280 × 720 screen.
        const Vec2 centre{640 + 200 * std::sin(phase * 0.3f), 360 + 100 * std::cos(phase * 0.2f)};
        input.BeginFrame();
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerMove, 1, centre - Vec2{spread, 0}));
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerMove, 2, centre + Vec2{spread, 0}));
        input.EndFrame();
        benchmark::DoNotOptimize(input.touchCount());
    }
}
BENCHMARK(BM_InputStateTwoMovingFingers);

/// A frame of the camera and the gestures with two fingers moving (a pinch
/// in and out about a wandering centre), the fingers' input state included.
void BM_CameraAndGesturesTwoFingers(benchmark::State& state) {
    Island world;
    engine::InputState& input = engine::InputState::Current();
    float phase = 0;
    for (auto _ : state) {
        // The same path as in the input-only benchmark. Change both together, or its figure can no
        // longer be subtracted from this one.
        phase += 0.05f;
        const float spread = 100 + 60 * std::sin(phase);
        const Vec2 centre{640 + 200 * std::sin(phase * 0.3f), 360 + 100 * std::cos(phase * 0.2f)};
        input.BeginFrame();
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerMove, 1, centre - Vec2{spread, 0}));
        (void)input.Apply(Finger(engine::InputEvent::Type::FingerMove, 2, centre + Vec2{spread, 0}));
        input.EndFrame();
        // Called directly instead of through engine.Step, so the other systems stay out of the
        // figure. The input frame has to be closed first, as these calls follow the fingers' new
        // positions.
        world.control->Step();
        world.receiver->Tick(1 / 60.0f);
        world.receiver->OnTouchDrag();
        benchmark::DoNotOptimize(world.control->targetPosition);
    }
}
BENCHMARK(BM_CameraAndGesturesTwoFingers);

} // namespace

BENCHMARK_MAIN();
