// The interface widgets: a layout rebuild of a 100-entry list (an entry:
// a panel, an icon, a label and a button, laid out by a vertical group
// under a size fitter), and a frame of that list in a scroll view being
// dragged (pointer move, scroll, layout, hit test and drawing), once on
// the null renderer (the widgets' own cost) and once drawn in software at
// 1280×720; and a button's press with the listeners the screens give it
// (each holds a handle to its screen and the method to call). Run with
//   atoll_bench_ui --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.

#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace atl::engine;

namespace {

struct ListScene {
    Engine engine;
    EventSystem* events = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<LayoutElement*> entries;

    explicit ListScene(bool software) {
        Screen::SetSize(1280, 720);
        events = &engine.AddSystem(std::make_unique<EventSystem>(engine));
        std::unique_ptr<Renderer> renderer;
        if (software) renderer = SdlRenderer::Create({.target = SdlTarget::Surface, .width = 1280, .height = 720});
        else renderer = std::make_unique<NullRenderer>();
        auto& render = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(renderer)));
        render.AddPass(std::make_unique<UiRenderPass>(engine));

        auto* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        auto* view = GameObject::Create("view", &root->transform());
        auto* viewRect = view->AddComponent<RectTransform>();
        viewRect->SetSizeDelta({600, 600});
        view->AddComponent<Image>()->SetColor({1, 0.98f, 0.94f, 1});
        view->AddComponent<RectMask>();
        scroll = view->AddComponent<ScrollRect>();
        auto* c = GameObject::Create("content", &view->transform());
        content = c->AddComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({0, 0});
        auto* group = c->AddComponent<VerticalLayoutGroup>();
        group->SetSpacing(8);
        group->SetPadding({10, 10, 10, 10});
        group->SetChildForceExpandHeight(false);
        c->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        scroll->SetContent(content);
        auto panel = Resources::Load<Texture>("UI/Panel");
        auto icon = Resources::Load<Texture>("UI/Amber");
        auto face = Resources::Load<Texture>("UI/Button");
        for (int i = 0; i < 100; ++i) {
            auto* e = GameObject::Create("entry", &c->transform());
            e->AddComponent<RectTransform>();
            entries.push_back(e->AddComponent<LayoutElement>());
            entries.back()->SetPreferredHeight(84);
            auto* back = e->AddComponent<Image>(panel);
            back->SetType(Image::Type::Sliced);
            back->SetBorder({32, 32, 32, 32});
            auto* pic = GameObject::Create("icon", &e->transform());
            auto* pr = pic->AddComponent<RectTransform>();
            pr->SetAnchors({0, 0.5f}, {0, 0.5f});
            pr->SetSizeDelta({64, 64});
            pr->SetAnchoredPosition({46, 0});
            pic->AddComponent<Image>(icon)->SetRaycastTarget(false);
            auto* label = GameObject::Create("label", &e->transform());
            auto* lr = label->AddComponent<RectTransform>();
            lr->Stretch();
            lr->SetSizeDelta({-200, 0});
            auto* text = label->AddComponent<Text>("Amber ×" + std::to_string(i * 10));
            text->SetFontSize(24);
            text->SetAlignment(TextAnchor::MiddleLeft);
            text->SetRaycastTarget(false);
            auto* buy = GameObject::Create("buy", &e->transform());
            auto* br = buy->AddComponent<RectTransform>();
            br->SetAnchors({1, 0.5f}, {1, 0.5f});
            br->SetSizeDelta({120, 56});
            br->SetAnchoredPosition({-70, 0});
            auto* b = buy->AddComponent<Image>(face);
            b->SetType(Image::Type::Sliced);
            b->SetBorder({30, 30, 30, 30});
            buy->AddComponent<Button>();
        }
        engine.Step(1.0f / 60);
        engine.Step(1.0f / 60);
    }
};

void BM_LayoutRebuild100Entries(benchmark::State& state) {
    ListScene scene(false);
    float h = 84;
    for (auto _ : state) {
        // An entry grows: the fitter, the group and the placement of every
        // graphic are worked out again, as the layout phase does before a frame.
        h = h == 84 ? 90 : 84;
        scene.entries[50]->SetPreferredHeight(h);
        benchmark::DoNotOptimize(UiLayout(scene.engine).size());
    }
}
BENCHMARK(BM_LayoutRebuild100Entries)->Unit(benchmark::kMicrosecond);

void BM_ForceRebuild100Entries(benchmark::State& state) {
    ListScene scene(false);
    float h = 84;
    for (auto _ : state) {
        // The immediate rebuild a screen asks for: the list's groups only.
        h = h == 84 ? 90 : 84;
        scene.entries[50]->SetPreferredHeight(h);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*scene.content);
        benchmark::DoNotOptimize(scene.content->sizeDelta());
    }
}
BENCHMARK(BM_ForceRebuild100Entries)->Unit(benchmark::kMicrosecond);

void DragFrames(benchmark::State& state, bool software) {
    ListScene scene(software);
    scene.events->ProcessPointer(0, {640, 400}, PointerPhase::Began);
    scene.engine.Step(1.0f / 60);
    float y = 400;
    float step = 12;
    for (auto _ : state) {
        // Up and down across the list, as a finger drags it.
        y += step;
        if (y > 640 || y < 100) step = -step;
        scene.events->ProcessPointer(0, {640, y}, PointerPhase::Moved);
        scene.engine.Step(1.0f / 60);
    }
    scene.events->ProcessPointer(0, {640, y}, PointerPhase::Ended);
}

void BM_ScrollListDragFrameNull(benchmark::State& state) { DragFrames(state, false); }
BENCHMARK(BM_ScrollListDragFrameNull)->Unit(benchmark::kMicrosecond);

void BM_ScrollListDragFrameSoftware(benchmark::State& state) { DragFrames(state, true); }
BENCHMARK(BM_ScrollListDragFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Counter : Component {
    int clicks = 0;
    void Click() { ++clicks; }
};

/// A press of a button with `state.range(0)` listeners, each calling a
/// method of a component through a handle that checks it is still there.
void BM_ButtonPress(benchmark::State& state) {
    Engine engine;
    auto* object = GameObject::Create("button");
    object->AddComponent<RectTransform>();
    auto* button = object->AddComponent<Button>();
    auto* counter = object->AddComponent<Counter>();
    for (int i = 0; i < state.range(0); ++i) {
        Ref<Counter> ref(counter);
        void (Counter::*method)() = &Counter::Click;
        button->onClick().AddListener([ref, method] {
            if (Counter* c = ref.Get()) (c->*method)();
        });
    }
    for (auto _ : state) button->Press();
    benchmark::DoNotOptimize(counter->clicks);
}
BENCHMARK(BM_ButtonPress)->Arg(1)->Arg(4);

} // namespace

BENCHMARK_MAIN();
