/*
 * Poses small skeletons on game objects and checks the sprite draws that reach a renderer which
 * only records them. Skeleton data read from JSON goes into an animation component, and the render
 * system draws it through the main camera on each Step; one test calls the component's drawing
 * directly. Expected numbers are screen pixels: the view is 1280 by 720 at 100 pixels per unit,
 * and one skeleton unit covers one pixel at scale 1. Screen y grows upwards, as the skeleton's
 * does.
 */
#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// Slot order is drawing order, so back comes before front. The front picture sits 50 + 10 = 60 to
// the right of the root, and the differing sizes keep the two pictures apart.
constexpr const char* kTwoParts = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 50}],
  "slots": [{"name": "back", "bone": "root", "attachment": "back"}, {"name": "front", "bone": "arm", "attachment": "front"}],
  "skins": {"default": {"back": {"back": {"picture": "P/Back", "width": 100, "height": 50}},
                        "front": {"front": {"picture": "P/Front", "x": 10, "width": 20, "height": 10}}}}
})";

class SkeletonDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        auto null = std::make_unique<NullRenderer>();
        // The raw pointer is taken before the move, as the render system owns the renderer from
        // then on.
        null_ = null.get();
        render_ = &engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(null)));
        // The size is half the view height: 720 / (2 * 3.6) = 100.
        GameObject::Create("Main Camera")->AddComponent<Camera>()->SetOrthographicSize(3.6f);  // 100 px per unit
        // The lookup makes a texture for any path without touching a file and keeps the path in
        // it, so that draws can be told apart by picture.
        auto r = SkeletonJson::Read(kTwoParts, "two.json", [](std::string_view path) {
            return std::make_shared<const Texture>(Texture{std::string(path), {}});
        });
        // A failure here ends SetUp, and GoogleTest then skips the test body, so the pointers
        // below are not used while null.
        ASSERT_TRUE(r) << r.error;
        data_ = r.data;
        object_ = GameObject::Create("skeleton");
        // One unit right of the screen's centre: 640 + 100 = 740 across, 360 up.
        object_->transform().SetPosition({1, 0, 0});
        anim_ = object_->AddComponent<SkeletonAnimation>(data_);
    }

    std::vector<std::string> DrawnPictures() const {
        std::vector<std::string> out;
        // Plain coloured sprites have no texture and are listed as "fill".
        for (const auto& s : null_->sprites()) out.push_back(s.texture ? s.texture->path : "fill");
        return out;
    }

    // Gives the first draw with that picture. The reference points into the renderer's list, so
    // read it before drawing again.
    const SpriteDraw& Drawn(const std::string& picture) const {
        for (const auto& s : null_->sprites()) {
            if (s.texture && s.texture->path == picture) return s;
        }
        ADD_FAILURE() << picture << " not drawn";
        // Static, because a reference is returned. The failure above is not fatal, so the test
        // goes on and needs something to read.
        static SpriteDraw none;
        return none;
    }

    Engine engine_;
    NullRenderer* null_ = nullptr;
    RenderSystem* render_ = nullptr;
    std::shared_ptr<const SkeletonData> data_;
    GameObject* object_ = nullptr;
    SkeletonAnimation* anim_ = nullptr;
};

TEST_F(SkeletonDrawingTest, DrawsSlotsInOrderAtTheirBones) {
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnPictures(), (std::vector<std::string>{"P/Back", "P/Front"}));
    const SpriteDraw& back = Drawn("P/Back");
    EXPECT_NEAR(back.position.x, 740, 1e-3f);
    EXPECT_NEAR(back.position.y, 360, 1e-3f);
    EXPECT_NEAR(back.size.x, 100, 1e-3f);
    EXPECT_NEAR(back.size.y, 50, 1e-3f);
    const SpriteDraw& front = Drawn("P/Front");
    EXPECT_NEAR(front.position.x, 800, 1e-3f);  // bone at 50 px, attachment 10 px further
    EXPECT_NEAR(front.size.x, 20, 1e-3f);
    EXPECT_NEAR(front.rotation, 0, 1e-3f);
    EXPECT_FALSE(front.flipX || front.flipY);
    EXPECT_EQ(render_->spritesDrawn(), 2u);
}

TEST_F(SkeletonDrawingTest, FollowsBoneRotationAndObjectScale) {
    object_->transform().SetLocalScale({2, 2, 1});
    anim_->skeleton().bones()[1].rotation = 90;
    // Changing a bone's local rotation does not move anything by itself; the world values used for
    // drawing must be worked out again.
    anim_->skeleton().UpdateWorldTransform();
    // Drawn without a frame of the engine in between: draw what is posed.
    null_->BeginFrame(1280, 720, {});
    anim_->DrawWorld(*null_, *Camera::main());
    const SpriteDraw& front = Drawn("P/Front");
    // The bone's offset doubles to 100 along x. The attachment's 10 doubles to 20 and, with the
    // arm turned by 90 degrees, points straight up.
    EXPECT_NEAR(front.position.x, 740 + 100, 1e-3f);
    EXPECT_NEAR(front.position.y, 360 + 20, 1e-3f);
    EXPECT_NEAR(front.rotation, 90, 1e-3f);
    EXPECT_NEAR(front.size.x, 40, 1e-3f);
}

TEST_F(SkeletonDrawingTest, ANegativeXScaleMirrorsTheSkeleton) {
    object_->transform().SetLocalScale({-1, 1, 1});
    engine_.Step(0.016f);
    const SpriteDraw& front = Drawn("P/Front");
    // The 50 of the bone and the 10 of the attachment now count to the left.
    EXPECT_NEAR(front.position.x, 740 - 60, 1e-3f);
    EXPECT_NEAR(front.position.y, 360, 1e-3f);
    // Turned half round and flipped top to bottom: mirrored left to right.
    EXPECT_NEAR(std::abs(front.rotation), 180, 1e-3f);
    // A horizontal flip without rotation would look the same, but this form is the one expected.
    // Half a turn may come out as 180 or -180, hence the absolute value above.
    EXPECT_TRUE(front.flipY);
    EXPECT_FALSE(front.flipX);
}

TEST_F(SkeletonDrawingTest, SortsWithSpritesByDepthAndSkipsWhatIsOffScreen) {
    auto block = [](const char* name, float z) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition({0, 0, z});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSize(Vec2{1, 1});
        return sr;
    };
    // Greater z is farther away and drawn first. The skeleton stands at z 0, so its slots go
    // together between the two blocks.
    block("behind", 1);
    block("in front", -1);
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnPictures(), (std::vector<std::string>{"fill", "P/Back", "P/Front", "fill"}));
    EXPECT_EQ(render_->spritesDrawn(), 4u);

    // Sorting order outranks depth: the skeleton now covers even the block in front of it.
    anim_->SetSortingOrder(1);
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnPictures(), (std::vector<std::string>{"fill", "fill", "P/Back", "P/Front"}));

    // 40 units put it at 640 + 4000 = 4640 pixels, far beyond the right edge at 1280.
    object_->transform().SetPosition({40, 0, 0});
    engine_.Step(0.016f);
    EXPECT_EQ(DrawnPictures(), (std::vector<std::string>{"fill", "fill"}));
}

TEST_F(SkeletonDrawingTest, TheSampleCritterDrawsEveryShownSlot) {
    auto critter = GameObject::Create("critter");
    auto* anim = critter->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->LoadSkeleton("Skeleton/Critter"));
    // The sample keeps head and feet in separate skins, so a complete creature needs them merged
    // into one.
    auto custom = std::make_shared<Skin>("custom-slime");
    custom->AddSkin(*anim->skeletonData()->FindSkin("Head/round"));
    custom->AddSkin(*anim->skeletonData()->FindSkin("Foot/paw"));
    anim->skeleton().SetSkin(custom);
    // Comes after SetSkin, so that the slots pick their setup attachments from the new skin.
    anim->skeleton().SetSlotsToSetupPose();
    anim->SetAnimation(0, "move", true);
    // Hides the fixture's own skeleton, which would otherwise add its two pictures to the count.
    object_->SetActive(false);
    engine_.Step(0.1f);
    EXPECT_EQ(render_->spritesDrawn(), anim->skeletonData()->slots.size());
    EXPECT_EQ(null_->sprites().back().texture->path, "Skeleton/Critter/Eye");
}

} // namespace
