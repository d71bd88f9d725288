/*
 * Checks easing curves directly and tweens through the coroutines that carry them. A tween does
 * nothing until a component starts it; after that, Engine::Step advances it by the frame's time.
 * The fixture keeps the moved object apart from the object that runs the coroutines, so that one
 * can be destroyed while the other continues. Expected values follow from elapsed time divided by
 * duration, put through the curve.
 */
#include "engine/anim/Ease.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace atl::engine;

namespace {

class Runner final : public Component {};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    const Ease all[] = {Ease::Linear,  Ease::InQuad,   Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                        Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack, Ease::OutBounce};
    for (Ease e : all) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, -1), 0, 1e-5f) << static_cast<int>(e);
    }
    // By hand: 0.5 squared is 0.25, its mirror image is 1 - 0.25 = 0.75, and the first half of
    // InOutQuad is 2 * 0.25 * 0.25 = 0.125.
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots before it settles
}

class TweenTest : public ::testing::Test {
protected:
    Engine engine_;
    // Members are built in declaration order, so the engine exists before these objects are
    // created.
    GameObject* object_ = GameObject::Create("moved");
    Runner* runner_ = GameObject::Create("runner")->AddComponent<Runner>();
};

TEST_F(TweenTest, MoveToReachesTheTargetExactlyWhenTheTimeIsUp) {
    object_->transform().SetPosition({1, 1, 0});
    runner_->StartCoroutine(Tween::MoveTo(*object_, {3, 5, 0}, 0.3f, Ease::InQuad));
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        engine_.Step(0.02f * 5);  // 0.1 s frames
        xs.push_back(object_->transform().position().x);
    }
    ASSERT_EQ(xs.size(), 4u);
    // One of three frames gives a progress of 1/3, which InQuad squares to 1/9 of the distance of
    // 2, so x is about 1.222. The second frame gives 4/9, about 1.889.
    EXPECT_NEAR(xs[0], 1 + 2 * (1.0f / 9), 1e-4f);
    EXPECT_NEAR(xs[1], 1 + 2 * (4.0f / 9), 1e-4f);
    // Compared exactly, since the last frame must land on the target itself whatever rounding the
    // summed time has. A further frame must not move it on.
    EXPECT_EQ(xs[2], 3);
    EXPECT_EQ(xs[3], 3);
    EXPECT_EQ(object_->transform().position().y, 5);
}

TEST_F(TweenTest, LocalMoveScaleAndFade) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    object_->transform().SetParent(&parent->transform(), false);
    auto* sprite = object_->AddComponent<SpriteRenderer>();
    runner_->StartCoroutine(Tween::MoveTo(*object_, {2, 0, 0}, 0.2f, Ease::Linear, Tween::Space::Local));
    runner_->StartCoroutine(Tween::ScaleTo(*object_, {3, 3, 1}, 0.2f));
    runner_->StartCoroutine(Tween::FadeTo(*sprite, 0, 0.4f));
    engine_.Step(0.1f);
    // Halfway through 0.2 s, local x is 1 of 2 and scale is 2 between 1 and 3. The fade lasts 0.4
    // s, so it has lost only a quarter of its alpha.
    EXPECT_NEAR(object_->transform().localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(object_->transform().localScale().x, 2, 1e-5f);
    EXPECT_NEAR(sprite->color().a, 0.75f, 1e-5f);
    engine_.Step(0.1f);
    // World x is the parent's 10 plus the local target of 2.
    EXPECT_EQ(object_->transform().position().x, 12);
    engine_.Step(0.2f);
    EXPECT_EQ(sprite->color().a, 0);
    EXPECT_EQ(sprite->color().r, 1) << "a fade touches the alpha only";
}

TEST_F(TweenTest, ZeroDurationSetsAtOnceAndADestroyedObjectStopsTheTween) {
    runner_->StartCoroutine(Tween::ScaleTo(*object_, {2, 2, 2}, 0));
    // Holds before any Step, because StartCoroutine runs the first part of a coroutine
    // immediately.
    EXPECT_EQ(object_->transform().localScale().x, 2);

    std::vector<float> values;
    runner_->StartCoroutine(Tween::Value(0, 10, 1, Ease::Linear, [&](float v) { values.push_back(v); }));
    runner_->StartCoroutine(Tween::MoveTo(*object_, {5, 0, 0}, 1));
    engine_.Step(0.5f);
    DestroyImmediate(object_);
    engine_.Step(0.5f);  // the move finds its object gone and ends; the value tween goes on
    engine_.Step(0.5f);
    // The callback fires at 0.5 s and 1 s but not at the start, so there is no leading 0. The
    // third step finds the value tween finished and adds nothing.
    EXPECT_EQ(values, (std::vector<float>{5, 10}));
}

} // namespace
