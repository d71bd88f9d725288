#pragma once

#include "engine/anim/AnimationState.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/ui/Graphic.hpp"
#include "records/player/AnimalData.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace atl::game {

/// A skeleton drawn inside a rectangle of the interface: the animal
/// portraits and the level-up bursts of the level-up panels. The root bone
/// (the feet) stands at the middle of the rectangle's lower edge, and
/// `frameHeight` skeleton pixels fill the rectangle's height.
class UISkeletonGraphic : public engine::Graphic {
public:
    /// Skeleton pixels that fill the rectangle's height.
    float frameHeight = 260;
    /// Where the root stands: 0 the lower edge, 0.5 the middle.
    float rootHeight = 0.12f;

    /// Replaces the skeleton (setup pose, default skin, nothing playing);
    /// null removes it.
    void SetSkeletonData(std::shared_ptr<const engine::SkeletonData> data);
    [[nodiscard]] bool valid() const { return skeleton_.has_value(); }
    [[nodiscard]] const engine::SkeletonData* skeletonData() const {
        return skeleton_ ? &skeleton_->data() : nullptr;
    }
    [[nodiscard]] engine::Skeleton* skeleton() { return skeleton_ ? &*skeleton_ : nullptr; }
    /// Applies `skin` and puts the slots back to the setup pose.
    void SetSkin(std::shared_ptr<const engine::Skin> skin);
    /// Plays `name` on track 0; false when the skeleton has no such animation.
    bool Play(std::string_view name, bool loop);
    /// Queues `name` on track 0 to start `delay` seconds after what plays
    /// now began; false when the skeleton has no such animation.
    bool Queue(std::string_view name, bool loop, float delay);
    /// Name of the animation on track 0, empty when none plays.
    [[nodiscard]] std::string_view currentAnimationName() const;

    void Draw(engine::Renderer& renderer, const engine::Rect& screenRect, float scale) override;

    /// The look of `animal` assembled as "custom-slime": for each of its DNA
    /// parts, the skeleton's skin "<slot>/<part's skin name>" (a name the
    /// skeleton lacks is skipped).
    [[nodiscard]] static std::shared_ptr<engine::Skin> BuildCustomSkin(const engine::SkeletonData& data,
                                                                       const AnimalData& animal);
    /// Shows `animal` as the world does: its species' skeleton
    /// ("AnimalPrefab/Animal<id>", else "AnimalPrefab/Default"), its own look
    /// for a custom species, "idle" looping.
    void ShowAnimal(const AnimalData& animal);

protected:
    void Update() override;

private:
    std::optional<engine::Skeleton> skeleton_;
    std::optional<engine::AnimationState> state_;
};

} // namespace atl::game
