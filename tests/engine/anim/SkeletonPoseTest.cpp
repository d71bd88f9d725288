// UpdateWorldTransform leaves bones whose inputs did not change since the
// last call; these tests hold its results to a pose computed from scratch
// every time, through changes of single values deep in and at the top of the
// tree, values set back to what they were, and whole animations.

#include "engine/anim/AnimationState.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/anim/SkeletonJson.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// A root, a body with two branches, one of them three deep.
constexpr const char* kTree = R"({
  "bones": [{"name": "root"},
            {"name": "body", "parent": "root", "y": 10, "rotation": 5},
            {"name": "arm", "parent": "body", "x": 20, "rotation": -30},
            {"name": "hand", "parent": "arm", "x": 12, "scaleX": 1.5},
            {"name": "finger", "parent": "hand", "x": 4},
            {"name": "tail", "parent": "body", "x": -15, "y": 2}],
  "slots": [],
  "animations": {
    "wave": {"duration": 1.0, "bones": {
      "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.2, "y": 0.9}, {"time": 1, "x": 1, "y": 1}]},
      "hand": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 40}, {"time": 1, "angle": 0}]}}},
    "still": {"duration": 1.0, "bones": {
      "tail": {"rotate": [{"time": 0, "angle": 10}, {"time": 1, "angle": 10}]}}}
  }
})";

std::shared_ptr<const SkeletonData> TreeData() {
    auto r = SkeletonJson::Read(kTree, "tree.json");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

// The pose from the local values alone, computed here bone by bone.
std::vector<Bone> FromScratch(const Skeleton& skeleton) {
    std::vector<Bone> bones = skeleton.bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        const float r = b.rotation * std::numbers::pi_v<float> / 180;
        const float la = std::cos(r) * b.scaleX, lb = -std::sin(r) * b.scaleY;
        const float lc = std::sin(r) * b.scaleX, ld = std::cos(r) * b.scaleY;
        const int parent = skeleton.data().bones[i].parent;
        if (parent < 0) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld, b.worldX = b.x, b.worldY = b.y;
            continue;
        }
        const Bone& p = bones[static_cast<std::size_t>(parent)];
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
        b.a = p.a * la + p.b * lc, b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc, b.d = p.c * lb + p.d * ld;
    }
    return bones;
}

void ExpectSamePose(const Skeleton& skeleton, const std::string& when) {
    const std::vector<Bone> expected = FromScratch(skeleton);
    const auto& bones = skeleton.bones();
    // A value left stale is off by far more than rounding.
    constexpr float kTolerance = 1e-4f;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const std::string where = when + ", bone " + skeleton.data().bones[i].name;
        EXPECT_NEAR(bones[i].a, expected[i].a, kTolerance) << where;
        EXPECT_NEAR(bones[i].b, expected[i].b, kTolerance) << where;
        EXPECT_NEAR(bones[i].c, expected[i].c, kTolerance) << where;
        EXPECT_NEAR(bones[i].d, expected[i].d, kTolerance) << where;
        EXPECT_NEAR(bones[i].worldX, expected[i].worldX, kTolerance) << where;
        EXPECT_NEAR(bones[i].worldY, expected[i].worldY, kTolerance) << where;
    }
}

TEST(SkeletonPose, FollowsEveryChangeOfALocalValue) {
    auto data = TreeData();
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    struct Change {
        const char* bone;
        float Bone::*value;
        float to;
    };
    // Each changes one value and keeps it; some set a value back to what it was before.
    const Change changes[] = {
        {"finger", &Bone::x, 6},        {"hand", &Bone::rotation, 25},  {"arm", &Bone::scaleY, 0.5f},
        {"body", &Bone::x, 3},          {"root", &Bone::rotation, 90},  {"tail", &Bone::y, -4},
        {"root", &Bone::rotation, 0},   {"hand", &Bone::scaleX, 1.5f},  {"body", &Bone::scaleX, -1},
        {"finger", &Bone::rotation, 1}, {"arm", &Bone::scaleY, 1},      {"body", &Bone::x, 0},
    };
    for (const Change& change : changes) {
        const int bone = skeleton.FindBone(change.bone);
        ASSERT_GE(bone, 0) << change.bone;
        skeleton.bones()[static_cast<std::size_t>(bone)].*change.value = change.to;
        skeleton.UpdateWorldTransform();
        ExpectSamePose(skeleton, std::string("after ") + change.bone + " to " + std::to_string(change.to));
        // A second call with nothing changed keeps the pose.
        skeleton.UpdateWorldTransform();
        ExpectSamePose(skeleton, std::string("again after ") + change.bone);
    }
}

TEST(SkeletonPose, AParentTurnedMovesTheChildrenThatStayedStill) {
    auto data = TreeData();
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    const Bone fingerBefore = skeleton.bones()[4];
    const Bone tailBefore = skeleton.bones()[5];
    skeleton.bones()[2].rotation += 90;  // the arm: the hand and finger move, the tail does not
    skeleton.UpdateWorldTransform();
    EXPECT_NE(skeleton.bones()[4].worldX, fingerBefore.worldX);
    EXPECT_NE(skeleton.bones()[4].a, fingerBefore.a);
    EXPECT_EQ(skeleton.bones()[5].worldX, tailBefore.worldX);
    EXPECT_EQ(skeleton.bones()[5].worldY, tailBefore.worldY);
    ExpectSamePose(skeleton, "after the arm turned");
}

TEST(SkeletonPose, AnimationsPoseAsFromScratchFrameAfterFrame) {
    auto data = TreeData();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "wave", true);
    // Frames of a loop, a switch to an animation that keys only the tail
    // (the rest goes back to the setup pose), and back.
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 40) state.SetAnimation(0, "still", true);
        if (frame == 60) state.SetAnimation(0, "wave", true);
        state.Update(1.0f / 30);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        ExpectSamePose(skeleton, "frame " + std::to_string(frame));
    }
}

TEST(SkeletonPose, KeysFoundFromTheFrameBeforeMatchAFreshSearch) {
    auto data = TreeData();
    Skeleton kept(data);
    AnimationState state(data);
    auto entry = state.SetAnimation(0, "wave", true);
    // Small steps, a loop wrapping, a jump back, a jump over several keys,
    // another animation on the same track and back, exactly on a key.
    struct Step {
        const char* animation;  // null: keep playing
        float trackTime;
    };
    const Step steps[] = {{nullptr, 0.01f}, {nullptr, 0.2f},  {nullptr, 0.49f}, {nullptr, 0.5f},
                          {nullptr, 0.97f}, {nullptr, 1.03f}, {nullptr, 0.3f},  {nullptr, 2.9f},
                          {"still", 0.4f},  {"wave", 0.75f},  {nullptr, 0.1f},  {nullptr, 0.0f}};
    for (const Step& step : steps) {
        if (step.animation) entry = state.SetAnimation(0, step.animation, true);
        entry->SetTrackTime(step.trackTime);
        state.Apply(kept);
        Skeleton fresh(data);
        AnimationState once(data);
        once.SetAnimation(0, entry->animation().name, true)->SetTrackTime(step.trackTime);
        once.Apply(fresh);
        const std::string when = entry->animation().name + " at " + std::to_string(step.trackTime);
        for (std::size_t i = 0; i < kept.bones().size(); ++i) {
            EXPECT_EQ(kept.bones()[i].rotation, fresh.bones()[i].rotation) << when;
            EXPECT_EQ(kept.bones()[i].scaleX, fresh.bones()[i].scaleX) << when;
            EXPECT_EQ(kept.bones()[i].scaleY, fresh.bones()[i].scaleY) << when;
        }
    }
}

} // namespace
