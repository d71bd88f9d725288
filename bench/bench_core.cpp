// Frame cost of the engine core: an empty frame, a frame in which 10,000
// objects each run one small Update, and finding the components of one type
// among 10,000 objects (the registry against a walk of the whole tree, what
// the lookup cost before the registry).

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

/// One pose of a 30-bone chain: every bone turns, then every bone's world
/// position and rotation are read (what drawing a skeleton does).
void BM_PoseBoneChain(benchmark::State& state) {
    Engine engine;
    std::vector<Transform*> bones;
    Transform* parent = nullptr;
    for (int i = 0; i < 30; ++i) {
        auto* bone = GameObject::Create("bone", parent);
        bone->transform().SetLocalPosition({0.5f, 0, 0});
        bones.push_back(&bone->transform());
        parent = bones.back();
    }
    float angle = 0;
    for (auto _ : state) {
        angle += 0.5f;
        for (Transform* bone : bones) bone->SetLocalRotationZ(angle);
        float sum = 0;
        for (Transform* bone : bones) {
            const Vec3 p = bone->position();
            sum += p.x + p.y + bone->rotationZ() + bone->lossyScale().x;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PoseBoneChain)->Unit(benchmark::kMicrosecond);

struct Marker : Component {};

/// 10,000 objects in a tree 3 deep (100 roots of 10 of 10), one in 100 with a Marker.
void BuildForest() {
    int n = 0;
    for (int r = 0; r < 100; ++r) {
        auto* root = GameObject::Create("root");
        for (int a = 0; a < 10; ++a) {
            auto* mid = GameObject::Create("mid", &root->transform());
            for (int b = 0; b < 10; ++b) {
                auto* leaf = GameObject::Create("leaf", &mid->transform());
                leaf->AddComponent<Spinner>();
                if (++n % 100 == 0) leaf->AddComponent<Marker>();
            }
        }
    }
}

void BM_FindObjectsOfType(benchmark::State& state) {
    Engine engine;
    BuildForest();
    for (auto _ : state) benchmark::DoNotOptimize(engine.FindObjectsOfType<Marker>());
}
BENCHMARK(BM_FindObjectsOfType)->Unit(benchmark::kMicrosecond);

void BM_WalkWholeTreeForOneType(benchmark::State& state) {
    Engine engine;
    BuildForest();
    for (auto _ : state) {
        std::vector<Marker*> found;
        for (Scene* scene : engine.loadedScenes()) {
            for (GameObject* root : scene->GetRootGameObjects()) root->GetComponentsInChildren(found);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WalkWholeTreeForOneType)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
