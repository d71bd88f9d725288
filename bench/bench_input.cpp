// Cost of one input frame: the events of a two-finger drag delivered through
// the scripted path (the same queue SDL events take), then the touch list read
// the way the camera and the UI read it.

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace atl::engine;

void BM_InputFrameTwoFingerDrag(benchmark::State& state) {
    const int movesPerFrame = static_cast<int>(state.range(0));
    Engine engine;
    auto& input = engine.AddSystem(std::make_unique<InputSystem>(engine));
    input.Script({ScriptedPointerEvent::AtFrame(1, PointerAction::Down, {100, 100}, 0),
                  ScriptedPointerEvent::AtFrame(1, PointerAction::Down, {300, 100}, 1)});
    engine.Step(0.016f);
    std::uint64_t frame = 1;
    float x = 0;
    std::vector<ScriptedPointerEvent> events;
    for (auto _ : state) {
        ++frame;
        events.clear();
        for (int i = 0; i < movesPerFrame; ++i) {
            x += 1;
            events.push_back(ScriptedPointerEvent::AtFrame(frame, PointerAction::Move, {100 + x, 100}, 0));
            events.push_back(ScriptedPointerEvent::AtFrame(frame, PointerAction::Move, {300 - x, 100}, 1));
        }
        input.Script(events);
        engine.Step(0.016f);
        Vec2 sum;
        for (int i = 0; i < Input::touchCount(); ++i) sum += Input::GetTouch(i).deltaPosition;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_InputFrameTwoFingerDrag)->Arg(1)->Arg(8);

} // namespace

BENCHMARK_MAIN();
