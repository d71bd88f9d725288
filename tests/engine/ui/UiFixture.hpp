#pragma once

// An engine with the pointer router, a null renderer and one 1280 × 720
// canvas (one canvas unit per pixel), for widget tests.

#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>

namespace atl::engine::testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        events_ = &engine_.AddSystem(std::make_unique<EventSystem>(engine_));
        auto null = std::make_unique<NullRenderer>();
        null_ = null.get();
        render_ = &engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(null)));
        render_->AddPass(std::make_unique<UiRenderPass>(engine_));
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>();
        canvas_ = &go->transform();
    }

    /// An object with a rectangle of `size` whose upper-left corner is at
    /// `topLeft` from its parent's upper-left corner (y down).
    GameObject* Box(const char* name, Transform* parent, Vec2 topLeft, Vec2 size) {
        auto* go = GameObject::Create(name, parent ? parent : canvas_);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({topLeft.x, -topLeft.y});
        return go;
    }

    /// The object hit at a screen point, named ("" for none).
    std::string HitName(Vec2 screen) {
        GameObject* hit = events_->Raycast(screen);
        return hit ? hit->name() : std::string();
    }

    void Tap(Vec2 at) {
        events_->ProcessPointer(0, at, PointerPhase::Began);
        events_->ProcessPointer(0, at, PointerPhase::Ended);
    }

    Engine engine_;
    EventSystem* events_ = nullptr;
    NullRenderer* null_ = nullptr;
    RenderSystem* render_ = nullptr;
    Transform* canvas_ = nullptr;
};

} // namespace atl::engine::testing
