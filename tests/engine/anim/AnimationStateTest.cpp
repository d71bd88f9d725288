/*
 * Plays small JSON animations through AnimationState and checks both the notifications and the
 * resulting pose. Time flows from Update to the track entries, which send start, event, complete
 * and end; Apply then writes the pose at the current time into a Skeleton, and
 * UpdateWorldTransform chains the bones. Most tests call these steps by hand, while the
 * SkeletonAnimation tests let the engine's Step drive them. The expected numbers come from the key
 * times in the one JSON text at the top.
 */
#include "engine/anim/AnimationState.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// Swing gives no duration, so it lasts until its last key at 0.5 s. Hold and grab state theirs;
// hold's 1.0 s runs on past its last key at 0.6 s, and the last value is kept until the end. Key
// values are offsets from the setup pose, so an angle of 30 on the arm's 5 gives 35.
constexpr const char* kArm = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "y": 10, "rotation": 5},
            {"name": "hand", "parent": "arm", "x": 20}],
  "slots": [{"name": "hand", "bone": "hand", "attachment": "open"}],
  "skins": {"default": {"hand": {"open": {"picture": "P/Open", "width": 10, "height": 10},
                                 "fist": {"picture": "P/Fist", "width": 8, "height": 8}}}},
  "events": {"tick": {}},
  "animations": {
    "swing": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}},
              "events": [{"time": 0.25, "name": "tick"}]},
    "hold": {"duration": 1.0, "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                              {"time": 0.2, "x": 10, "y": 0, "curve": "stepped"},
                                                              {"time": 0.6, "x": 0, "y": 4}]}}},
    "grab": {"duration": 0.3, "slots": {"hand": {"attachment": [{"time": 0.1, "name": "fist"}, {"time": 0.2, "name": null}]}},
             "bones": {"hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.3, "x": 2, "y": 3}]}}}
  }
})";

std::shared_ptr<const SkeletonData> ArmData() {
    auto r = SkeletonJson::Read(kArm, "arm.json");
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

// Records notifications as "kind:animation@trackTime".
struct Recorder {
    std::vector<std::string> lines;
    // The listeners hold this recorder's address, so it must not move or go away while the state
    // sends notifications.
    void Attach(AnimationState& state) {
        state.onStart.AddListener([this](TrackEntry& e) { Add("start", e); });
        state.onComplete.AddListener([this](TrackEntry& e) { Add("complete", e); });
        state.onEnd.AddListener([this](TrackEntry& e) { Add("end", e); });
        state.onEvent.AddListener([this](TrackEntry& e, const EventData& ev) { Add(ev.name, e); });
    }
    void Add(const std::string& kind, const TrackEntry& e) {
        char time[32];
        // Two decimals hide float rounding, so lines can be compared as text. The time is the
        // entry's time when the listener is called, not the time of the key.
        std::snprintf(time, sizeof time, "%.2f", e.trackTime());
        lines.push_back(kind + ":" + e.animation().name + "@" + time);
    }
};

TEST(AnimationState, CompletesAfterExactlyItsDuration) {
    auto data = ArmData();
    AnimationState state(data);
    int completions = 0;
    auto entry = state.SetAnimation(0, "swing", false);
    ASSERT_TRUE(entry);
    entry->onComplete.AddListener([&](TrackEntry&) { ++completions; });
    // 0.1 s frames: 0.5 s is reached in the fifth, although five 0.1f do not sum to 0.5 exactly.
    for (int frame = 1; frame <= 4; ++frame) {
        state.Update(0.1f);
        EXPECT_EQ(completions, 0) << "frame " << frame;
    }
    state.Update(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(entry->IsComplete());
    // Five more frames, a whole second length of the animation, would show a completion sent
    // again.
    for (int frame = 0; frame < 5; ++frame) state.Update(0.1f);
    EXPECT_EQ(completions, 1) << "a played-once entry completes once";
}

TEST(AnimationState, CompletesInTheFrameThatReachesTheDurationAtCommonFrameRates) {
    // Summed in float, 1/60 s sixty times falls short of 1 s; the frame that
    // should reach the end still completes the animation.
    struct Case {
        const char* animation;
        bool loop;
        float frame;
        int frames;
    };
    // The frame count is the duration divided by the frame time: 1.0 s at 1/60 s is 60, 0.3 s at
    // 0.02 s is 15, and 0.5 s at 1/30 s is 15.
    const Case cases[] = {{"hold", false, 1 / 60.0f, 60}, {"hold", true, 1 / 60.0f, 60}, {"grab", false, 0.02f, 15},
                          {"hold", false, 0.02f, 50}, {"swing", false, 1 / 30.0f, 15}};
    auto data = ArmData();
    for (const Case& c : cases) {
        AnimationState state(data);
        // 0 means not completed and -1 completed during the current Update; the loop then swaps -1
        // for the frame number, which the listener doesn't know.
        int completedIn = 0;
        state.SetAnimation(0, c.animation, c.loop)->onComplete.AddListener([&](TrackEntry&) {
            if (completedIn == 0) completedIn = -1;
        });
        // Two spare frames let a late completion show up with its frame number instead of as a
        // plain 0.
        for (int frame = 1; frame <= c.frames + 2 && completedIn == 0; ++frame) {
            state.Update(c.frame);
            if (completedIn == -1) completedIn = frame;
        }
        EXPECT_EQ(completedIn, c.frames) << c.animation << " at " << c.frame << " s per frame";
    }
}

TEST(AnimationState, LoopingCompletesAtEveryLoopEndAndSendsEventsEachLoop) {
    auto data = ArmData();
    AnimationState state(data);
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "swing", true);
    for (int i = 0; i < 12; ++i) state.Update(0.1f);  // 1.2 s: two loops and a bit
    // The tick at 0.25 s is reached by the third frame and so shows 0.30; in the second loop it is
    // due at 0.75 s and shows 0.80.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start:swing@0.00", "tick:swing@0.30", "complete:swing@0.50",
                                                   "tick:swing@0.80", "complete:swing@1.00"}));
    // One long frame crossing two loop ends reports both.
    rec.lines.clear();
    // From 1.2 to 2.2 s the entry passes a tick at 1.25, an end at 1.5, a tick at 1.75 and an end
    // at 2.0. They arrive in that order, all showing the time at the end of the frame.
    state.Update(1.0f);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"tick:swing@2.20", "complete:swing@2.20", "tick:swing@2.20",
                                                   "complete:swing@2.20"}));
}

TEST(AnimationState, QueuedAnimationStartsAtItsDelay) {
    auto data = ArmData();
    AnimationState state(data);
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "swing", false);
    // A positive delay counts from the start of the entry before, so hold cuts the swing off at
    // 0.2 s.
    auto hold = state.AddAnimation(0, "hold", true, 0.2f);
    ASSERT_TRUE(hold);
    state.Update(0.1f);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "swing");
    EXPECT_FALSE(hold->started());
    state.Update(0.15f);  // 0.25 s: hold began at 0.2 and has played 0.05
    EXPECT_EQ(state.GetCurrent(0), hold.get());
    EXPECT_NEAR(hold->trackTime(), 0.05f, 1e-6f);
    // The swing stopped at 0.2: its tick at 0.25 never came.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start:swing@0.00", "end:swing@0.20", "start:hold@0.05"}));
}

TEST(AnimationState, QueueWithoutDelayFollowsTheEndOfTheEntryBefore) {
    auto data = ArmData();
    {
        AnimationState state(data);
        state.SetAnimation(0, "swing", false);
        // A delay of 0 means the end of the entry before: the swing's 0.5 s, reached in the fifth
        // frame.
        auto next = state.AddAnimation(0, "grab", false, 0);
        for (int i = 0; i < 4; ++i) state.Update(0.1f);
        EXPECT_FALSE(next->started());
        state.Update(0.1f);
        EXPECT_EQ(state.GetCurrent(0), next.get());
        EXPECT_NEAR(next->trackTime(), 0.0f, 1e-5f);
    }
    {
        // Behind a loop: the end of the loop playing when it was queued.
        AnimationState state(data);
        state.SetAnimation(0, "hold", true);
        // 1.3 s is inside the second loop, which ends at 2.0 s.
        state.Update(1.3f);
        auto next = state.AddAnimation(0, "swing", false, -0.1f);  // 0.1 s before that end
        // Now at 1.8 s, still short of the start at 1.9 s.
        state.Update(0.5f);
        EXPECT_FALSE(next->started());
        state.Update(0.2f);  // 2.0 s: the loop ended at 2.0, the swing began at 1.9
        EXPECT_EQ(state.GetCurrent(0), next.get());
        EXPECT_NEAR(next->trackTime(), 0.1f, 1e-5f);
    }
}

TEST(AnimationState, AddingToAnEmptyTrackWaitsItsDelayFromNow) {
    auto data = ArmData();
    AnimationState state(data);
    auto entry = state.AddAnimation(0, "swing", false, 0.3f);
    state.Update(0.2f);
    EXPECT_FALSE(entry->started());
    // 0.4 s have passed and the wait was 0.3 s, so the entry starts with the 0.1 s left over.
    state.Update(0.2f);
    EXPECT_TRUE(entry->started());
    EXPECT_NEAR(entry->trackTime(), 0.1f, 1e-5f);
}

TEST(AnimationState, SetAnimationReplacesAndClearTrackEnds) {
    auto data = ArmData();
    AnimationState state(data);
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "swing", false);
    state.AddAnimation(0, "hold", true, 0.1f);
    state.SetAnimation(0, "grab", false);  // drops the queued hold
    // Long enough for the queued hold to have started at 0.1 s; that no line names it shows it was
    // dropped. Grab lasts 0.3 s, but its completion shows the frame's 0.50.
    state.Update(0.5f);
    state.ClearTrack(0);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start:swing@0.00", "end:swing@0.00", "start:grab@0.00",
                                                   "complete:grab@0.50", "end:grab@0.50"}));
}

TEST(AnimationState, AHandlerMayStartTheNextAnimationFromACompletion) {
    auto data = ArmData();
    AnimationState state(data);
    auto entry = state.SetAnimation(0, "grab", false);
    // The handler replaces the current entry while Update is still sending that entry's
    // completion; the new one must survive the rest of the update.
    entry->onComplete.AddListener([&](TrackEntry&) { state.SetAnimation(0, "hold", true); });
    state.Update(0.3f);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "hold");
}

TEST(AnimationState, UnknownAnimationChangesNothing) {
    auto data = ArmData();
    AnimationState state(data);
    state.SetAnimation(0, "swing", true);
    // An unknown name gives nullptr and leaves the track as it was, so callers must check the
    // result before using it.
    EXPECT_EQ(state.SetAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "dance", true, 0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "swing");
}

TEST(AnimationState, PosesBonesWithLinearAndSteppedKeys) {
    auto data = ArmData();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "swing", false);
    state.Update(0.25f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].rotation, 5 + 15, 1e-4f);  // setup plus half of 30

    state.SetAnimation(0, "hold", true);
    struct Case {
        float at;
        float x;
        float y;
    };
    // Linear 0 → 10 over 0.2 s; stepped from 0.2 to 0.6 (holds 10, 0); then the last key.
    const Case cases[] = {{0.1f, 5, 0}, {0.3f, 10, 0}, {0.59f, 10, 0}, {0.8f, 0, 4}, {1.1f, 5, 0}};
    float played = 0;
    for (const Case& c : cases) {
        // The cases give total times, while Update takes the step since the last call.
        state.Update(c.at - played);
        played = c.at;
        state.Apply(skeleton);
        EXPECT_NEAR(skeleton.bones()[1].x, c.x, 1e-3f) << "at " << c.at;
        // Apply starts from the setup y of 10 each time; offsets from earlier calls don't add up.
        EXPECT_NEAR(skeleton.bones()[1].y, 10 + c.y, 1e-3f) << "at " << c.at;
    }
}

TEST(AnimationState, HigherTrackOverridesWhatItKeysAndSwitchesAttachments) {
    auto data = ArmData();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "swing", true);
    state.SetAnimation(1, "grab", false);
    // At 0.15 s the swing has turned 30 * 0.15 / 0.5 = 9 degrees and grab has scaled x to 1 + 0.15
    // / 0.3 = 1.5. The fist key at 0.1 s has passed, the null key at 0.2 s has not.
    state.Update(0.15f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].rotation, 5 + 9, 1e-4f);  // track 0 keys the arm
    EXPECT_NEAR(skeleton.bones()[2].scaleX, 1.5f, 1e-4f);     // track 1 the hand
    ASSERT_NE(skeleton.slots()[0].attachment, nullptr);
    EXPECT_EQ(skeleton.slots()[0].attachment->name, "fist");
    state.Update(0.1f);
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.slots()[0].attachment, nullptr);  // a null key hides the slot
}

TEST(Skeleton, ChainsBoneTransforms) {
    auto data = ArmData();
    Skeleton skeleton(data);
    skeleton.bones()[1].rotation = 90;  // the arm points up: the hand's 20 px go along +y
    // Changing a bone's local values does not move the world values; they are worked out here. The
    // arm sits at y 10, so the hand comes to 10 + 20 = 30.
    skeleton.UpdateWorldTransform();
    const Bone& hand = skeleton.bones()[2];
    EXPECT_NEAR(hand.worldX, 0, 1e-4f);
    EXPECT_NEAR(hand.worldY, 30, 1e-4f);
    skeleton.bones()[1].scaleX = 2;
    skeleton.bones()[1].rotation = 0;
    skeleton.UpdateWorldTransform();
    // Unrotated, the arm's x scale of 2 stretches the hand's 20 to 40, and the hand takes the same
    // factor over in a.
    EXPECT_NEAR(skeleton.bones()[2].worldX, 40, 1e-4f);
    EXPECT_NEAR(skeleton.bones()[2].a, 2, 1e-4f);
}

TEST(SkeletonAnimation, CompletesOnTheEnginesClockAndPosesInTheSameFrame) {
    Engine engine;
    auto* go = GameObject::Create("arm");
    auto* anim = go->AddComponent<SkeletonAnimation>(ArmData());
    std::vector<std::uint64_t> completedIn;
    auto entry = anim->SetAnimation(0, "swing", false);
    entry->onComplete.AddListener([&](TrackEntry&) { completedIn.push_back(engine.frameCount()); });
    // The swing completes in frame 5; the three frames after it show that it does not complete
    // again and that the pose stays.
    for (int i = 0; i < 8; ++i) engine.Step(0.1f);
    EXPECT_EQ(completedIn, (std::vector<std::uint64_t>{5}));
    EXPECT_NEAR(anim->skeleton().bones()[1].rotation, 35, 1e-4f);  // holds the last pose
    EXPECT_EQ(anim->currentAnimationName(), "swing");
    anim->SetTimeScale(0.5f);
    anim->SetAnimation(0, "swing", false);
    // At half speed 0.2 s play 0.1 s of the swing: 30 * 0.1 / 0.5 = 6 degrees on top of the setup
    // 5.
    engine.Step(0.2f);
    EXPECT_NEAR(anim->skeleton().bones()[1].rotation, 5 + 6, 1e-4f);  // 0.1 s played at half speed
}

} // namespace

namespace {

TEST(SkeletonAnimation, PlayKeepsAnAnimationThatAlreadyPlays) {
    Engine engine;
    auto* anim = GameObject::Create("arm")->AddComponent<SkeletonAnimation>(ArmData());
    TrackEntry* walk = anim->Play("hold", true);
    ASSERT_NE(walk, nullptr);
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.1f);
        EXPECT_EQ(anim->Play("hold", true), walk) << "asked again every frame, it keeps playing";
    }
    // Three steps of 0.1 s add up, so the repeated calls did not restart the entry.
    EXPECT_NEAR(walk->trackTime(), 0.3f, 1e-5f);
    // Asking for the same animation with another loop setting changes the playing entry in place
    // and returns it.
    TrackEntry* once = anim->Play("hold", false);
    EXPECT_EQ(once, walk);
    EXPECT_FALSE(walk->loop());
    TrackEntry* swing = anim->Play("swing", false);
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->animation().name, "swing");
    EXPECT_EQ(swing->trackTime(), 0);
    // An unknown name returns nullptr and the swing stays current.
    EXPECT_EQ(anim->Play("dance", true), nullptr);
    EXPECT_EQ(anim->currentAnimationName(), "swing");
}

} // namespace
