/*
 * Steps an animator through fixed frame times and checks which state it is in, what its hooks saw
 * and what its curves wrote to the objects. SetUp builds an object with a child sprite and a
 * four-state controller; tests that need other states swap in a smaller controller first. Hooks on
 * the states write to a shared list, start another state or destroy the object, so the order of
 * entries and exits can be compared as text. Time is advanced by explicit Step calls, which makes
 * the expected values plain fractions of the clip lengths.
 */
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// Writes "enter:<state>@<normalized time>" and "exit:<state>" into a shared list.
class RecordingHook final : public AnimatorStateHook {
public:
    explicit RecordingHook(std::vector<std::string>& lines) : lines_(lines) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& state, int layer) override {
        char line[64];
        std::snprintf(line, sizeof line, "enter:%s@%.2f/%d", std::string(state.name).c_str(), state.normalizedTime, layer);
        lines_.emplace_back(line);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& state, int) override {
        lines_.push_back("exit:" + std::string(state.name));
    }

private:
    // Borrowed from the test, which reads the same vector while the controller's states hold the
    // hook.
    std::vector<std::string>& lines_;
};

// Removes the animator's object when its state is entered: a one-shot effect ends itself.
class DestroyOnEnter final : public AnimatorStateHook {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override { Destroy(&animator.gameObject()); }
};

// Plays the state named by the entered state's tag from a point of its cycle.
class PlayTaggedAt final : public AnimatorStateHook {
public:
    explicit PlayTaggedAt(float at) : at_(at) {}
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override {
        // The tag serves as data: it holds the name of the state to go to. Staying on the given
        // layer matters, as the entered state belongs to it.
        animator.Play(state.tag, layer, at_);
    }

private:
    float at_;
};

// The length is in seconds. The clip comes back without curves and non-const, so that the caller
// can add them.
std::shared_ptr<AnimationClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    // appear (0.5 s, once) → at its end → spin (1 s, loop) → trigger "Hide" → vanish (0.25 s) → end → gone
    std::shared_ptr<AnimatorController> Controller() {
        auto appear = Clip("appear", 0.5f);
        ClipCurves& self = appear->curves.emplace_back();
        // Grows evenly over the whole clip, so the scale shows the time played: 0.2 s of 0.5 s
        // gives 0.4.
        self.scale = {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}};
        auto spin = Clip("spin", 1.0f);
        ClipCurves& turn = spin->curves.emplace_back();
        // One full turn per second: 0.1 s gives 36 degrees and 0.25 s gives 90.
        turn.rotation = {{0, 0}, {1, 360}};
        ClipCurves& glow = spin->curves.emplace_back();
        // The path is the name of the child made in SetUp. The curves above leave it empty and so
        // drive the animator's own object.
        glow.path = "Glow";
        // Alpha climbs from 0 to 1 in the first half, so it is 0.5 at 0.25 s, and the stepped key
        // then holds it at 1.
        glow.color = {{0, {1, 1, 1, 0}}, {0.5f, {1, 1, 1, 1}, CurveType::Stepped}, {1, {1, 1, 1, 1}}};
        glow.sprite = {{0, frameA_}, {0.5f, frameB_}};
        auto vanish = Clip("vanish", 0.25f);

        auto controller = std::make_shared<AnimatorController>();
        AnimatorLayer& base = controller->AddLayer("Base");
        // One recorder serves all four states, so their lines land in one list in the order of the
        // calls.
        auto recorder = std::make_shared<RecordingHook>(lines_);
        // The first state added is the one the animator starts in.
        base.AddState({.name = "appear", .tag = "", .clip = appear, .loop = false, .speed = 1, .hooks = {recorder}});
        base.AddState({.name = "spin", .tag = "", .clip = spin, .loop = true, .speed = 1, .hooks = {recorder}});
        base.AddState({.name = "vanish", .tag = "", .clip = vanish, .loop = false, .speed = 1, .hooks = {recorder}});
        // The recorder stands before the destroying hook, so the entry is written down first. With
        // no clip there is nothing to play.
        base.AddState({.name = "gone", .tag = "", .clip = nullptr, .loop = false, .speed = 1,
                       .hooks = {recorder, std::make_shared<DestroyOnEnter>()}});
        // Exit time counts in clip lengths: 1 means the end of appear, at 0.5 s. The empty trigger
        // lets the transition happen by itself.
        base.AddTransition({.from = "appear", .to = "spin", .trigger = "", .exitTime = 1});
        // An empty from means any state. The exit time of 1 does not hold a triggered move back: a
        // test leaves appear by "Hide" after only 0.1 s.
        base.AddTransition({.from = "", .to = "vanish", .trigger = "Hide", .exitTime = 1});
        base.AddTransition({.from = "vanish", .to = "gone", .trigger = "", .exitTime = 1});
        EXPECT_TRUE(controller->Validate().empty());
        return controller;
    }

    void SetUp() override {
        object_ = GameObject::Create("effect");
        glow_ = GameObject::Create("Glow", &object_->transform())->AddComponent<SpriteRenderer>();
        animator_ = object_->AddComponent<Animator>(Controller());
    }

    Engine engine_;
    std::shared_ptr<const Texture> frameA_ = std::make_shared<const Texture>(Texture{"A", {}});
    std::shared_ptr<const Texture> frameB_ = std::make_shared<const Texture>(Texture{"B", {}});
    std::vector<std::string> lines_;
    // These point to objects the fixture does not own. They dangle once the object is destroyed,
    // as in the test of the last state's hook.
    GameObject* object_ = nullptr;
    SpriteRenderer* glow_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(AnimatorTest, MovesOnAtTheEndOfAClipCarryingTheTimeOver) {
    EXPECT_EQ(animator_->GetCurrentStateInfo().name, "appear");
    engine_.Step(0.2f);
    EXPECT_EQ(lines_, (std::vector<std::string>{"enter:appear@0.00/0"}));
    // 0.2 s of 0.5 s is 0.4 of the way from scale 0 to 1.
    EXPECT_NEAR(object_->transform().localScale().x, 0.4f, 1e-5f);
    engine_.Step(0.2f);
    EXPECT_TRUE(animator_->IsInState("appear"));
    engine_.Step(0.2f);  // 0.6 s: appear ended at 0.5, spin has played 0.1
    EXPECT_TRUE(animator_->IsInState("spin"));
    EXPECT_NEAR(animator_->GetCurrentStateInfo().normalizedTime, 0.1f, 1e-5f);
    // The old state's exit comes before the new one's entry, and the entry hook already sees the
    // 0.1 s carried over.
    EXPECT_EQ(lines_, (std::vector<std::string>{"enter:appear@0.00/0", "exit:appear", "enter:spin@0.10/0"}));
    EXPECT_NEAR(object_->transform().localRotationZ(), 36, 1e-3f);
    EXPECT_NEAR(object_->transform().localScale().x, 1, 1e-5f);  // spin does not key the scale: appear's end stays
}

TEST_F(AnimatorTest, AClipEndsExactlyOnTheFrameThatReachesIt) {
    // 0.02 s frames summed in float fall short of 0.5 s after 25 frames.
    for (int i = 0; i < 24; ++i) engine_.Step(0.02f);
    EXPECT_TRUE(animator_->IsInState("appear"));
    // The 25th frame makes 0.5 s on paper, so the end of the clip has to be recognised in spite of
    // the small float shortfall.
    engine_.Step(0.02f);
    EXPECT_TRUE(animator_->IsInState("spin"));
}

TEST_F(AnimatorTest, DrivesChildSpritesAndColoursAndLoops) {
    engine_.Step(0.5f);  // into spin at 0
    engine_.Step(0.25f);
    EXPECT_EQ(glow_->sprite(), frameA_);
    EXPECT_NEAR(glow_->color().a, 0.5f, 1e-5f);
    engine_.Step(0.5f);  // 0.75 s into spin: stepped colour, second frame
    EXPECT_EQ(glow_->sprite(), frameB_);
    EXPECT_NEAR(glow_->color().a, 1, 1e-5f);
    engine_.Step(0.5f);  // 1.25 s: looped to 0.25
    EXPECT_EQ(glow_->sprite(), frameA_);
    EXPECT_NEAR(glow_->color().a, 0.5f, 1e-5f);
    EXPECT_NEAR(object_->transform().localRotationZ(), 90, 1e-3f);
    EXPECT_TRUE(animator_->IsInState("spin"));
}

TEST_F(AnimatorTest, ATriggerTakesAnyStateTransitionAndTheLastStateHookDestroys) {
    engine_.Step(0.1f);
    // Setting the trigger only marks it; the move is made by the next Step.
    animator_->SetTrigger("Hide");
    EXPECT_TRUE(animator_->IsTriggerSet("Hide"));
    engine_.Step(0.1f);
    EXPECT_TRUE(animator_->IsInState("vanish"));
    EXPECT_FALSE(animator_->IsTriggerSet("Hide")) << "a transition uses its trigger up";
    // The triggered state begins with the frame: it has played that frame's 0.1 s.
    EXPECT_NEAR(animator_->GetCurrentStateInfo().normalizedTime, 0.4f, 1e-5f);
    // The Ref turns false once the object is gone, which the raw pointer cannot show.
    Ref<GameObject> object(object_);
    engine_.Step(0.1f);  // 0.2 s of vanish
    EXPECT_TRUE(object);
    engine_.Step(0.1f);  // vanish ends → gone → the hook destroys the object at the end of the frame
    EXPECT_FALSE(object);
    // Vanish starts at 0.00 because a trigger acts at the start of the frame. Gone starts at 0.05
    // because vanish ran 0.3 s of its 0.25 s; a state without a clip counts as one second long
    // here. Destroying the object adds no exit line for gone.
    EXPECT_EQ(lines_, (std::vector<std::string>{"enter:appear@0.00/0", "exit:appear", "enter:vanish@0.00/0",
                                                "exit:vanish", "enter:gone@0.05/0"}));
}

TEST_F(AnimatorTest, ATriggerWithoutATransitionFromHereWaits) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer& layer = controller->AddLayer("Base");
    layer.AddState("idle");
    layer.AddState("busy");
    layer.AddState("hit");
    // "Hit" leads out of busy alone, so while the animator is in idle the trigger has to stay set.
    layer.AddTransition("busy", "hit", "Hit");
    layer.AddTransition("idle", "busy", "Work");
    animator_->SetController(controller);
    animator_->SetTrigger("Hit");
    engine_.Step(0.1f);
    EXPECT_TRUE(animator_->IsInState("idle"));
    animator_->SetTrigger("Work");
    engine_.Step(0.1f);
    // "Hit" is still waiting but is not taken in the same frame as "Work"; it needs the next Step.
    EXPECT_TRUE(animator_->IsInState("busy"));
    engine_.Step(0.1f);
    EXPECT_TRUE(animator_->IsInState("hit"));
    // "Work" was used up on the way to busy, so this resets a trigger that is no longer set and
    // must leave it so.
    animator_->ResetTrigger("Work");
    EXPECT_FALSE(animator_->IsTriggerSet("Work"));
}

TEST_F(AnimatorTest, AnEntryHookMayPlayAnotherStateFromAPointOfItsCycle) {
    auto loop = Clip("loop", 2.0f);
    loop->curves.emplace_back().position = {{0, {0, 0, 0}}, {2, {4, 0, 0}}};
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer& layer = controller->AddLayer("Base");
    layer.AddState({.name = "start", .tag = "loop", .clip = nullptr, .loop = false, .speed = 1,
                    .hooks = {std::make_shared<PlayTaggedAt>(0.25f)}});
    layer.AddState("loop", loop, true);
    animator_->SetController(controller);
    engine_.Step(0.1f);
    EXPECT_TRUE(animator_->IsInState("loop"));
    // The hook starts loop at a quarter, then the frame's 0.1 s adds 0.1 / 2 = 0.05 of the
    // two-second clip. At 0.3 of the cycle x is 0.3 * 4 = 1.2.
    EXPECT_NEAR(animator_->GetCurrentStateInfo().normalizedTime, 0.25f + 0.05f, 1e-5f);
    EXPECT_NEAR(object_->transform().localPosition().x, 1.2f, 1e-4f);
}

TEST_F(AnimatorTest, HooksThatEnterEachOtherForeverAreCut) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer& layer = controller->AddLayer("Base");
    // Each state's tag names the other, so every entry asks for the next one and only a limit in
    // the animator can end the frame.
    layer.AddState({.name = "ping", .tag = "pong", .clip = nullptr, .loop = false, .speed = 1,
                    .hooks = {std::make_shared<PlayTaggedAt>(0)}});
    layer.AddState({.name = "pong", .tag = "ping", .clip = nullptr, .loop = false, .speed = 1,
                    .hooks = {std::make_shared<PlayTaggedAt>(0)}});
    animator_->SetController(controller);
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    engine_.Step(0.1f);
    // The sink refers to the local list, so it must be taken out before the list goes out of
    // scope.
    Log::SetSink({});
    // The whole chain gives one warning, not one per entry. Which of the two states remains is
    // left open; there just has to be one.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(animator_->GetCurrentStateInfo().name.empty());
}

TEST_F(AnimatorTest, PlayRefusesAnUnknownState) {
    engine_.Step(0.1f);
    EXPECT_FALSE(animator_->Play("dance"));
    EXPECT_TRUE(animator_->IsInState("appear"));
    EXPECT_TRUE(animator_->Play("spin", 0, 0.5f));
    // No Step lies between Play and this check: Play itself poses the object, at half of a 360
    // degree turn.
    EXPECT_NEAR(object_->transform().localRotationZ(), 180, 1e-3f);
}

TEST(AnimatorController, ValidateNamesBrokenTransitions) {
    AnimatorController controller;
    AnimatorLayer& layer = controller.AddLayer("Base");
    layer.AddState("idle");
    layer.AddTransition("idle", "run", "Go");
    layer.AddTransition("", "idle");
    // Both faults are listed, in the order the transitions were added, so checking does not stop
    // at the first. An empty list means a valid controller.
    EXPECT_EQ(controller.Validate(), (std::vector<std::string>{"layer Base: transition to unknown state run",
                                                               "layer Base: a transition from any state needs a trigger (to idle)"}));
}

} // namespace
