// Physics: a frame's fixed step with 200 colliders (trash, a moving herd,
// a few falling crates), and one pointer routed to the world through the
// router. The herd either has colliders that follow the agents' transforms,
// as on the island, or rides kinematic bodies: Box2D solves each moving body
// as an island of its own and times every island with the system clock,
// which is most of that variant's cost.

#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/input/PointerRouter.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace atl::engine;

class Tappable final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    int events = 0;
    void OnPointerDown(const PointerEventData&) override { ++events; }
    void OnPointerUp(const PointerEventData&) override { ++events; }
    void OnDrag(const PointerEventData&) override { ++events; }
};

struct World {
    Engine engine;
    PointerRouter* router = nullptr;
    std::vector<Transform*> herd;

    /// `herdBodies`: the animals ride kinematic bodies; otherwise their
    /// colliders simply follow the transforms the agents move (the island's way).
    explicit World(bool herdBodies) {
        Screen::SetSize(1280, 720);
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->SetOrthographicSize(12);
        router = &engine.AddSystem(std::make_unique<PointerRouter>(engine));
        // The catch-all collider behind the island.
        auto* back = GameObject::Create("WorldClick");
        back->transform().SetPosition({0, 0, 100});
        back->AddComponent<BoxCollider2D>(Vec2{60, 40});
        back->AddComponent<Tappable>();
        // 134 static boxes (trash, nests, bubbles), 60 animals, and 5 falling
        // crates of the mini-game on dynamic bodies.
        for (int i = 0; i < 5; ++i) {
            auto* go = GameObject::Create("Crate");
            go->transform().SetPosition({static_cast<float>(i) * 2.0f - 4, 14, 0});
            go->AddComponent<BoxCollider2D>(Vec2{1, 1});
            go->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic)->SetVelocity({0, -3});
        }
        for (int i = 0; i < 134; ++i) {
            auto* go = GameObject::Create("Trash");
            const float x = static_cast<float>(i % 14) * 3.6f - 24;
            const float y = static_cast<float>(i / 14) * 2.7f - 12;
            go->transform().SetPosition({x, y, y});
            go->AddComponent<BoxCollider2D>(Vec2{1.2f, 1.0f});
            go->AddComponent<SpriteRenderer>()->SetSortingOrder(2);
            go->AddComponent<Tappable>();
        }
        for (int i = 0; i < 60; ++i) {
            auto* go = GameObject::Create("Animal");
            const float x = static_cast<float>(i % 10) * 4.0f - 20;
            const float y = static_cast<float>(i / 10) * 3.0f - 9;
            go->transform().SetPosition({x, y, y});
            go->AddComponent<CircleCollider2D>(0.6f);
            if (herdBodies) go->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
            go->AddComponent<SpriteRenderer>()->SetSortingOrder(3);
            go->AddComponent<Tappable>();
            herd.push_back(&go->transform());
        }
        engine.Step(0.02f);
    }

    /// The herd walks as agents move it: the transforms change every frame.
    void MoveHerd(float t) {
        for (std::size_t i = 0; i < herd.size(); ++i) {
            const Vec3 p = herd[i]->position();
            const float dir = (i % 2 == 0 ? 1.0f : -1.0f) * 0.05f;
            herd[i]->SetPosition({p.x + dir * std::cos(t), p.y + dir * std::sin(t), p.z});
        }
    }
};

// The frame with one fixed step (0.02 s frames): transforms carried to Box2D, the step, contacts.
void BM_Physics200CollidersStep(benchmark::State& state) {
    World world(state.range(0) != 0);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        world.MoveHerd(t);
        world.engine.Step(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(PhysicsSystem2D::For(world.engine).colliderCount());
}
BENCHMARK(BM_Physics200CollidersStep)->ArgName("herdBodies")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One pointer move routed to the world: camera to world, the point query and
// the front-most pick, then OnDrag to the captured collider.
void BM_PointerRoutedToTheWorld(benchmark::State& state) {
    World world(false);
    world.router->ProcessPointer(0, {640, 360}, PointerPhase::Began);
    float x = 0;
    for (auto _ : state) {
        x = x > 600 ? 0 : x + 7;
        world.router->ProcessPointer(0, {340 + x, 360}, PointerPhase::Moved);
    }
}
BENCHMARK(BM_PointerRoutedToTheWorld)->Unit(benchmark::kMicrosecond);

// Both: what a frame of play with a finger down costs the physics layer.
void BM_Physics200CollidersStepAndOnePointer(benchmark::State& state) {
    World world(state.range(0) != 0);
    world.router->ProcessPointer(0, {640, 360}, PointerPhase::Began);
    float t = 0;
    float x = 0;
    for (auto _ : state) {
        t += 0.02f;
        x = x > 600 ? 0 : x + 7;
        world.MoveHerd(t);
        world.engine.Step(0.02f);
        world.router->ProcessPointer(0, {340 + x, 360}, PointerPhase::Moved);
    }
}
BENCHMARK(BM_Physics200CollidersStepAndOnePointer)->ArgName("herdBodies")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
