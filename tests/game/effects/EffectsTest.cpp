#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioController.hpp"
#include "game/effects/AnimatorHooks.hpp"
#include "game/effects/GeneralFunction.hpp"
#include "game/effects/ResourceEffect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace atl::game {
namespace {

using engine::GameObject;
using engine::Vec3;

/// Runs sequences for the objects it moves (as a tile runs its ground's pop-in).
class Runner final : public engine::Component {};

// Checks each axis on its own, so a failure names the axis that is off; the distance between the
// points may exceed the tolerance slightly.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("atoll-game-effects-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetDataDirOverride(dataDir_);
        engine::Prefs::Reload();
        engine::Screen::SetSize(1280, 720);
        engine_.emplace();
        engine_->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::None));
        RegisterEffectTemplates(engine_->resources());
        engine::Random::InitState(1234);
    }
    void TearDown() override {
        engine_.reset();
        engine::Paths::SetDataDirOverride({});
        engine::Prefs::Reload();
        std::filesystem::remove_all(dataDir_);
    }

    void Run(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(dt);
    }

    /// A 1280×720 canvas with the effect stretched over it.
    ResourceEffect& MakeEffect() {
        // The canvas is remembered in canvas_ for CounterAt, which dereferences it; call this
        // before placing any counter.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        canvas_ = canvas;
        return *ResourceEffect::Create(canvas->transform());
    }

    /// A counter icon at a canvas point (centre).
    engine::RectTransform* CounterAt(engine::Vec2 centre) {
        GameObject* icon = GameObject::Create("Icon", &canvas_->transform());
        auto* rect = icon->AddComponent<engine::RectTransform>();
        // Both anchors sit in the canvas's bottom left corner, so the anchored position is the
        // canvas point itself, such as (1100, 680).
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetSizeDelta({52, 52});
        rect->SetAnchoredPosition(centre);
        return rect;
    }

    std::filesystem::path dataDir_;
    std::optional<engine::Engine> engine_;
    engine::Ref<GameObject> canvas_;
};

// ---- GeneralFunction ----

TEST_F(EffectsTest, ShuffleKeepsTheListAndItsElements) {
    std::vector<int> one{7};
    // The list is shuffled in place and returned by reference, so the addresses must match; lists
    // of one and of no elements must come through unharmed.
    EXPECT_EQ(&GeneralFunction::ShuffleList(one), &one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    EXPECT_TRUE(GeneralFunction::ShuffleList(none).empty());

    std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g", "h"};
    auto sorted = names;
    auto& shuffled = GeneralFunction::ShuffleList(names);
    EXPECT_EQ(&shuffled, &names);
    EXPECT_NE(names, sorted); // 1 in 40320 to stay in order by chance; fixed seed
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, sorted);
}

// Every order comes up about equally often: the last element moves too and
// no position is favoured.
TEST_F(EffectsTest, ShuffleGivesEveryOrderEvenly) {
    // Three elements have 6 orders, so 6000 rounds give about 1000 each, and 150 either way is
    // allowed. If the last element never moved, only two orders would turn up and the size check
    // would fail.
    std::map<std::array<int, 3>, int> seen;
    constexpr int kRounds = 6000;
    for (int i = 0; i < kRounds; ++i) {
        std::array<int, 3> list{0, 1, 2};
        GeneralFunction::ShuffleList(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, kRounds / 6, 150) << order[0] << order[1] << order[2];
    }
}

TEST_F(EffectsTest, BoomInHidesForTheDelayThenDropsSquashesAndSettlesExactly) {
    GameObject* tile = GameObject::Create("Tile");
    auto* runner = tile->AddComponent<Runner>();
    GameObject* ground = GameObject::Create("Ground", &tile->transform());
    const Vec3 origin{1.5f, -2.0f, 0.25f};
    ground->transform().SetLocalPosition(origin);
    // The tile runs the sequence because the ground is switched off during the delay. The sequence
    // runs to its first wait inside this call, so the ground is hidden before any frame has
    // passed.
    runner->StartCoroutine(GeneralFunction::BoomIn(*ground, 0.4f));

    // 0.05 s frames: hidden through the delay.
    EXPECT_FALSE(ground->activeSelf());
    Run(7); // 0.35 s
    EXPECT_FALSE(ground->activeSelf());
    Run(1); // 0.4 s: shown, high and thin
    ASSERT_TRUE(ground->activeSelf());
    const Vec3 first = ground->transform().localPosition();
    EXPECT_GT(first.y, origin.y + 0.5f);
    EXPECT_LT(ground->transform().localScale().x, ground->transform().localScale().y);

    float lowest = first.y;
    bool squashed = false;
    // 12 more frames are 0.6 s, enough for the whole drop of about 0.5 s. Height and scale are
    // sampled after each one, since the dip and the squash last only a few frames.
    for (int i = 0; i < 12; ++i) {
        Run(1);
        lowest = std::min(lowest, ground->transform().localPosition().y);
        const Vec3 scale = ground->transform().localScale();
        squashed = squashed || scale.x > scale.y;
    }
    // The home height is -2.0, so the bottom is about -2.3; the tolerance covers a lowest point
    // that falls between two samples.
    EXPECT_NEAR(lowest, origin.y - 0.3f, 0.06f); // dips below its place
    EXPECT_TRUE(squashed);
    // About 0.5 s after it appeared it is exactly home.
    EXPECT_EQ(ground->transform().localPosition(), origin);
    // Place and scale are compared exactly: small leftovers from the animation would otherwise
    // leave tiles slightly out of line.
    EXPECT_EQ(ground->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(EffectsTest, BoomInOfADestroyedObjectStops) {
    GameObject* tile = GameObject::Create("Tile");
    auto* runner = tile->AddComponent<Runner>();
    GameObject* ground = GameObject::Create("Ground", &tile->transform());
    runner->StartCoroutine(GeneralFunction::BoomIn(*ground, 0.0f));
    Run(2);
    // The ground goes in mid-drop while the tile that runs the sequence lives on, so the sequence
    // itself has to notice that its object is gone.
    engine_->DestroyImmediate(ground);
    Run(15); // would touch freed memory (sanitizers) if it went on
    EXPECT_EQ(tile->transform().childCount(), 0u);
}

TEST_F(EffectsTest, MoveToReachesTheTargetAtAnEvenPaceWithoutOvershooting) {
    GameObject* holder = GameObject::Create("Holder");
    auto* runner = holder->AddComponent<Runner>();
    GameObject* mover = GameObject::Create("Mover", &holder->transform());
    // With the parent moved, the mover's local and world positions differ by (100, 100), so a move
    // in world space would miss the distances below.
    holder->transform().SetLocalPosition({100, 100, 0}); // local, not world
    const Vec3 target{4, -3, 0};
    runner->StartCoroutine(GeneralFunction::MoveTo(*mover, target, 1.0f));
    std::vector<float> distances;
    for (int i = 0; i < 22; ++i) {
        Run(1);
        distances.push_back(Vec3::Distance(mover->transform().localPosition(), target));
    }
    // 5 units in 1 s: 0.25 per 0.05 s frame, then still at the target.
    EXPECT_NEAR(distances[0], 4.75f, 1e-3f);
    // Index 9 is the state after ten frames: 0.5 s at 5 units a second leaves 2.5 of the 5 units.
    EXPECT_NEAR(distances[9], 2.5f, 1e-3f);
    EXPECT_NEAR(distances[19], 0, 1e-3f);
    EXPECT_EQ(mover->transform().localPosition(), target);

    // With no duration the target is reached inside StartCoroutine, without waiting for a frame
    // and without dividing by zero.
    runner->StartCoroutine(GeneralFunction::MoveTo(*mover, {1, 1, 0}, 0));
    EXPECT_EQ(mover->transform().localPosition(), Vec3(1, 1, 0));
}

// ---- Animation-state hooks ----

TEST_F(EffectsTest, RandomOffsetStartsCopiesOutOfStep) {
    auto clip = std::make_shared<engine::AnimationClip>();
    // At a length of one second, normalized time and seconds are the same number.
    clip->length = 1.0f;
    clip->curves.push_back({});
    auto controller = std::make_shared<engine::AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    // The state's tag names the state to go to: the hook on Start sends the animator into Loop at
    // a random point.
    layer.AddState("Start").tag = "Loop";
    layer.states.back().hooks.push_back(std::make_shared<RandomOffset>());
    layer.AddState("Loop", clip, true);
    layer.AddState("Self").tag = "Self";
    layer.states.back().hooks.push_back(std::make_shared<RandomOffset>());

    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 4; ++i)
        animators.push_back(GameObject::Create("Copy")->AddComponent<engine::Animator>(controller));
    // A frame of no time lets the animators enter their states without advancing the clip, so the
    // times read below are the random offsets themselves.
    Run(1, 0.0f);
    std::vector<float> times;
    for (auto* animator : animators) {
        ASSERT_TRUE(animator->IsInState("Loop"));
        times.push_back(animator->GetCurrentStateInfo().normalizedTime);
        EXPECT_GE(times.back(), 0.0f);
        EXPECT_LE(times.back(), 1.0f);
    }
    std::sort(times.begin(), times.end());
    // After sorting, equal times would stand side by side; finding no such pair means all four
    // copies differ.
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());

    // A tag naming the state itself would re-enter for ever: it is refused.
    ASSERT_TRUE(animators[0]->Play("Self"));
    EXPECT_TRUE(animators[0]->IsInState("Self"));
}

TEST_F(EffectsTest, OnEnterDestroyRemovesTheObjectAtTheFinalState) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->length = 0.5f;
    clip->curves.push_back({});
    auto controller = std::make_shared<engine::AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Play", clip, false);
    layer.AddState("End").hooks.push_back(std::make_shared<OnEnterDestroy>());
    layer.AddTransition("Play", "End");
    // The reference turns empty when the object is destroyed, which makes the removal visible
    // without touching freed memory.
    engine::Ref<GameObject> object(GameObject::Create("Poof"));
    object->AddComponent<engine::Animator>(controller);
    Run(9); // 0.45 s
    EXPECT_TRUE(object);
    // 12 frames are 0.6 s, so the 0.5 s clip has ended, the transition to End has been taken and
    // its hook has removed the object.
    Run(3);
    EXPECT_FALSE(object);
}

// ---- ResourceEffect ----

struct IconTrace {
    // Times are seconds since the flight was started; -1 means it has not happened yet.
    double firstSeen = -1;
    double gone = -1;
    Vec3 start;
    // Measured from the point given to PlayAmberEffect, not from the start field, and only during
    // the first 0.5 s in which the icon scatters.
    float farthestFromStart = 0;
    Vec3 last;
};

TEST_F(EffectsTest, FiveAmberIconsScatterFlyToTheCounterAndChimeFiveTimes) {
    AudioController& audio = GameContext::Of(*engine_).MakeCrossScene<AudioController>();
    ResourceEffect& effect = MakeEffect();
    effect.AmberIcon = CounterAt({1100, 680});
    const Vec3 counter = effect.CounterPosition(ResourceKind::Amber);
    ExpectNear(counter, {1100, 680, 0}, 1e-3f, "counter");
    Run(1, 0.0f);
    (void)audio.TakePlayedEffects();

    const Vec3 start{400, 300, 0};
    const double t0 = engine_->time();
    effect.PlayAmberEffect(5, start);
    EXPECT_EQ(effect.flightsInProgress(), 5);
    EXPECT_EQ(effect.transform().childCount(), 0u); // each waits before it shows

    std::map<std::uint64_t, IconTrace> traces;
    std::map<std::uint64_t, engine::Ref<GameObject>> refs;
    for (int frame = 0; frame < 50; ++frame) {
        Run(1);
        const double now = engine_->time() - t0;
        for (std::size_t i = 0; i < effect.transform().childCount(); ++i) {
            GameObject& icon = effect.transform().GetChild(i).gameObject();
            ASSERT_EQ(icon.name(), "FlyingAmber");
            auto& trace = traces[icon.id().bits()];
            refs[icon.id().bits()] = &icon;
            const Vec3 p = effect.PointOf(icon);
            if (trace.firstSeen < 0) {
                trace.firstSeen = now;
                trace.start = p;
            }
            if (now - trace.firstSeen < 0.5)
                trace.farthestFromStart = std::max(trace.farthestFromStart, Vec3::Distance(p, start));
            trace.last = p;
        }
        for (auto& [id, trace] : traces) {
            if (trace.gone < 0 && !refs[id]) trace.gone = now;
        }
    }
    ASSERT_EQ(traces.size(), 5u);
    for (const auto& [id, trace] : traces) {
        EXPECT_LE(trace.firstSeen, 0.5 + 0.051);
        // Seen after its first step of scattering (at most 200·√2 in 0.5 s).
        EXPECT_LE(Vec3::Distance(trace.start, start), 200 * std::sqrt(2.0f) / 0.5f * 0.05f + 1e-3f);
        EXPECT_LE(trace.farthestFromStart, 200 * std::sqrt(2.0f) + 1e-3f);
        ASSERT_GE(trace.gone, 0) << "an icon never ended";
        EXPECT_GE(trace.gone, 1.45 - 1e-6);
        EXPECT_LE(trace.gone, 2.15 + 0.1); // the frame it ends in, and the one its removal shows
        ExpectNear(trace.last, counter, 1e-2f, "reached the counter");
    }
    EXPECT_EQ(effect.flightsInProgress(), 0);
    const auto chimes = audio.TakePlayedEffects();
    ASSERT_EQ(chimes.size(), 5u);
    for (const auto& chime : chimes) {
        EXPECT_EQ(chime.effect, SoundEffect::Bling);
        EXPECT_TRUE(chime.started);
        EXPECT_GE(chime.time - t0, 1.45 - 1e-6);
        EXPECT_LE(chime.time - t0, 2.15 + 0.051);
    }
}

TEST_F(EffectsTest, ZeroIconsDoNothing) {
    AudioController& audio = GameContext::Of(*engine_).MakeCrossScene<AudioController>();
    ResourceEffect& effect = MakeEffect();
    effect.PlaySeedEffect(0, Vec3{10, 10, 0});
    effect.PlayFoodEffect(-3, Vec3{10, 10, 0});
    Run(60);
    EXPECT_EQ(effect.flightsInProgress(), 0);
    EXPECT_EQ(effect.transform().childCount(), 0u);
    EXPECT_TRUE(audio.playedEffects().empty());
}

TEST_F(EffectsTest, FlightsFromAWorldObjectStartAtItsScreenPoint) {
    ResourceEffect& effect = MakeEffect();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // The camera stands away from the origin, so a conversion that ignored its position would fail
    // the first check.
    cameraObject->transform().SetPosition({3, -1, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();

    GameObject* tile = GameObject::Create("Tile");
    tile->transform().SetPosition({3, -1, 0});
    ExpectNear(effect.ScenePositionToScreenPosition(tile->transform()), {640, 360, 0}, 1e-2f,
               "camera centre");
    // A quarter of 1280 is 320 and three quarters of 720 is 540, counted from the bottom left. The
    // 10 is the distance from the camera at z -10 to the plane z 0.
    tile->transform().SetPosition(camera->ViewportToWorldPoint({0.25f, 0.75f, 10}));
    const Vec3 point = effect.ScenePositionToScreenPosition(tile->transform());
    ExpectNear(point, {320, 540, 0}, 1e-2f, "quarter across, three quarters up");

    effect.PlayFoodEffect(1, tile->transform());
    Run(11); // past the longest wait: shown, scattering from the tile's point
    ASSERT_EQ(effect.transform().childCount(), 1u);
    EXPECT_EQ(effect.transform().GetChild(0).gameObject().name(), "FlyingFood");
    EXPECT_LE(Vec3::Distance(effect.PointOf(effect.transform().GetChild(0).gameObject()), point),
              200 * std::sqrt(2.0f));
}

TEST_F(EffectsTest, CounterComesFromTheFieldThenTheScreensLookupThenTheTop) {
    ResourceEffect& effect = MakeEffect();
    ExpectNear(effect.CounterPosition(ResourceKind::Seed), {640, 680, 0}, 1e-3f, "no counter: top centre");
    struct Screens final : EffectsScreensPort {
        engine::RectTransform* looked = nullptr;
        engine::RectTransform* CounterIcon(ResourceKind kind) const override {
            return kind == ResourceKind::Seed ? looked : nullptr;
        }
    } screens;
    screens.looked = CounterAt({200, 650});
    GameContext::Of(*engine_).Fill<EffectsScreensPort>(screens);
    ExpectNear(effect.CounterPosition(ResourceKind::Seed), {200, 650, 0}, 1e-3f, "screens' lookup");
    effect.SeedIcon = CounterAt({520, 660});
    ExpectNear(effect.CounterPosition(ResourceKind::Seed), {520, 660, 0}, 1e-3f, "own field first");
    ExpectNear(effect.CounterPosition(ResourceKind::Food), {640, 680, 0}, 1e-3f, "food still has none");
}

// A user-interface object moves by its anchored position, a world object by
// its world position (also under a moved parent); both stop once destroyed.
TEST_F(EffectsTest, EffectMoveToMovesUiPointsOrWorldPositionsAndStopsOnDestroy) {
    ResourceEffect& effect = MakeEffect();
    GameObject* icon = GameObject::Create("Icon", &effect.transform());
    auto* rect = icon->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition({100, 100});
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 10, 0});
    GameObject* sparkle = GameObject::Create("Sparkle", &parent->transform());
    // World (0, 0) under a parent at (10, 10) is local (-10, -10); moving the local position to
    // (6, 8) would end in the wrong place.
    sparkle->transform().SetPosition({0, 0, 0});

    effect.StartCoroutine(ResourceEffect::MoveTo(*icon, {400, 500, 0}, 0.5f));
    effect.StartCoroutine(ResourceEffect::MoveTo(*sparkle, {6, 8, 0}, 1.0f));
    // The icon goes from (100, 100) halfway to (400, 500), which is (250, 300); a quarter of the
    // way to (6, 8) is (1.5, 2).
    Run(5); // 0.25 s: half of the icon's way, a quarter of the sparkle's
    ExpectNear(Vec3(rect->anchoredPosition()), {250, 300, 0}, 1e-2f, "icon halfway");
    ExpectNear(sparkle->transform().position(), {1.5f, 2, 0}, 1e-3f, "sparkle a quarter");
    // At 0.55 s the icon has arrived, but the sparkle's one-second move is still running when it
    // is destroyed.
    Run(6);
    ExpectNear(Vec3(rect->anchoredPosition()), {400, 500, 0}, 1e-3f, "icon there");
    engine_->DestroyImmediate(sparkle);
    Run(20); // the sparkle's sequence must not touch it again
    EXPECT_EQ(parent->transform().childCount(), 0u);
    effect.StartCoroutine(ResourceEffect::MoveTo(*icon, {0, 0, 0}, 0));
    ExpectNear(Vec3(rect->anchoredPosition()), {0, 0, 0}, 1e-3f, "no time: at once");
}

// Icons and texts fly over the screens' buttons: they must not catch taps.
TEST_F(EffectsTest, EffectGraphicsLetTapsThrough) {
    ResourceEffect& effect = MakeEffect();
    for (const auto& templ : {effect.Seed, effect.Food, effect.Amber, effect.TextEffect}) {
        ASSERT_TRUE(templ);
        GameObject* copy = engine::Instantiate(templ, &effect.transform());
        std::vector<engine::Graphic*> graphics;
        // Inactive children are included, since a graphic that is switched on later could catch
        // taps just as well.
        copy->GetComponentsInChildren(graphics, true);
        // Without this check a template with no graphics would pass with nothing tested.
        ASSERT_FALSE(graphics.empty()) << templ->path;
        for (auto* graphic : graphics)
            EXPECT_FALSE(graphic->raycastTarget()) << templ->path;
    }
}

TEST_F(EffectsTest, FeedEffectSitsOnTheAnimalAndRemovesItself) {
    ResourceEffect& effect = MakeEffect();
    GameObject* animal = GameObject::Create("Animal");
    animal->transform().SetPosition({5, 2, 0});
    engine::Ref<GameObject> feed(effect.PlayFeedEffect(animal->transform()));
    ASSERT_TRUE(feed);
    EXPECT_EQ(&feed->transform().parent()->gameObject(), animal);
    // The effect is the animal's child, 0.9 above its origin, so it follows the animal and that
    // offset is local.
    EXPECT_EQ(feed->transform().localPosition(), Vec3(0, 0.9f, 0));
    Run(10);
    ASSERT_TRUE(feed);
    EXPECT_GT(feed->transform().localPosition().y, 0.9f); // rising
    // 22 frames are 1.1 s in all; by then the effect has removed itself and left nothing on the
    // animal.
    Run(12);
    EXPECT_FALSE(feed);
    EXPECT_EQ(animal->transform().childCount(), 0u);
}

TEST_F(EffectsTest, TextEffectShowsItsTextThenGoes) {
    ResourceEffect& effect = MakeEffect();
    engine::Ref<GameObject> floating(effect.PlayTextEffect("+120", Vec3{1, 2, 0}));
    ASSERT_TRUE(floating);
    // Although the point given is a world position, the text hangs on the effect's own object and
    // not in the scene.
    EXPECT_EQ(&floating->transform().parent()->gameObject(), &effect.gameObject());
    auto* label = floating->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "+120");
    Run(20);
    EXPECT_TRUE(floating);
    // Still there after 20 frames (1.0 s), gone after 26 (1.3 s).
    Run(6);
    EXPECT_FALSE(floating);
}

TEST_F(EffectsTest, TestButtonSendsTenSeedsFromTheMiddle) {
    AudioController& audio = GameContext::Of(*engine_).MakeCrossScene<AudioController>();
    ResourceEffect& effect = MakeEffect();
    Run(1, 0.0f);
    (void)audio.TakePlayedEffects();
    effect.OnClickTestEffect();
    EXPECT_EQ(effect.flightsInProgress(), 10);
    Run(50);
    EXPECT_EQ(effect.flightsInProgress(), 0);
    EXPECT_EQ(audio.TakePlayedEffects().size(), 10u);
}

} // namespace
} // namespace atl::game
