// Frame cost of the engine core: an empty frame, and a frame in which 10,000
// objects each run one small Update.

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"

#include <benchmark/benchmark.h>

using namespace atl::engine;

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        if (angle > 360.0f) angle -= 360.0f;
        transform().SetLocalRotationZ(angle);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithObjects(benchmark::State& state) {
    Engine engine;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        GameObject::Create("spinner")->AddComponent<Spinner>();
    }
    engine.Step(1.0f / 60.0f);  // Start runs once
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
