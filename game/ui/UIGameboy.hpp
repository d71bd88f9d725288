#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/render/Rect.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace atl::game {

class GameboyCatAnimator;

/// The mini-game: a side-scrolling runner played inside the screen. The cat
/// stands still while the ground scrolls left; a tap (Space on a desktop)
/// jumps over the blocks and catches the seeds floating above the course. A
/// game costs one battery, which the server takes when the game starts; the
/// seeds caught are sent when the player leaves a finished game.
///
/// Positions are local positions (anchored positions) in canvas units. The
/// simulation runs in fixed steps of `kStepSeconds`, however long the frames
/// are: a slow frame runs several steps, and the end of the game (a block
/// hit, the tenth seed, the end of the course) is tested after every step,
/// so the same presses at the same steps give the same game at any frame
/// rate.
///
/// The template puts `BlockRoot` under `GroundRoot` and `GroundRoot` beside
/// `Cat`, none of them scaled: the collision tests rely on it.
class UIGameboy : public UIControllerBasic {
public:
    /// Seconds of one simulation step.
    static constexpr float kStepSeconds = 0.016f;
    /// The cat's place and the ground's at the start of a game.
    static constexpr engine::Vec2 kCatStart{-180, -100};
    static constexpr engine::Vec2 kGroundStart{-320, -196};
    /// The course is won once the ground's x is below this.
    static constexpr float kFinishX = -26550;
    /// Seeds that win at once.
    static constexpr int kRewardsToWin = 10;
    /// A jump: this many steps up, as many down.
    static constexpr int kJumpRiseSteps = 33;
    /// The most blocks one course holds; later placements are all seeds.
    static constexpr std::size_t kMaxBlocks = 28;

    /// Ground scroll per step; 8 from the start of every game.
    std::int32_t Speed = 6;
    /// The cat's rise (and fall) per jump step.
    std::int32_t JumpSpeed = 6;
    engine::Ref<engine::GameObject> Cat;
    engine::Ref<engine::GameObject> GroundRoot;
    /// Under GroundRoot: the parent of the course's blocks and seeds.
    engine::Ref<engine::GameObject> BlockRoot;
    /// The kinds of block; one is picked at random for each block placed.
    std::vector<std::shared_ptr<const engine::Template>> BlockTemplates;
    /// The seeds caught, "03/10".
    engine::Ref<engine::Text> RewardText;
    /// The lose banner, the win banner and the start prompt.
    engine::Ref<engine::GameObject> Gameover, GameComplete, PressStart;
    /// One seed of the course.
    std::shared_ptr<const engine::Template> RewardTemplate;
    /// The course of this game, in course order (increasing x).
    std::vector<engine::Ref<engine::RectTransform>> Blocks, Rewards;
    bool IsStart = false;
    bool IsGameOver = false;
    bool IsWin = false;
    bool IsJumping = false;
    /// Steps since the jump began.
    std::int32_t JumpStep = 0;
    /// Simulation time owed, in seconds; kept from one game to the next.
    float UpdateTimer = 0.05f;
    /// With a seed every course is built from it (a scripted run plays the
    /// same course at any frame rate); without one each course is new.
    std::optional<std::uint32_t> CourseSeed;

    /// Opens the screen and sets up a new game.
    void Show() override;
    /// A new course, the cat and the ground at their start, the prompt shown.
    void InitGame();
    /// The jump control: starts the game (when the player has a battery),
    /// jumps, or, once the game is over, sends the seeds caught and closes.
    void OnClickJump();
    /// A tap outside the game: before the start it closes the screen, while
    /// playing nothing, after the end it sends the seeds caught and closes.
    void OnClickBackground();
    /// Escape does what a tap outside the game does: it never leaves a
    /// game that is running (the battery is spent) without its seeds.
    bool OnPressEscape() override;
    /// Seeds caught: seeds whose object is inactive.
    [[nodiscard]] int RewardCount() const;
    /// RewardText = RewardCount() as "{0:00}/10".
    void UpdateRewardText();

    /// One frame of the game: the steps owed for `seconds`, each followed by
    /// the tests for its end. Nothing before the start or after the end.
    void Simulate(float seconds);

    /// Playing: started, neither lost nor won.
    [[nodiscard]] bool Playing() const { return IsStart && !IsGameOver && !IsWin; }
    /// Steps run in this game.
    [[nodiscard]] std::int64_t StepsRun() const { return steps_; }
    /// How far the next block ahead is: from the front of the cat's
    /// collision box to the back of the block's, in course units (negative
    /// while the cat is over it). None when every block is behind the cat.
    [[nodiscard]] std::optional<float> NextBlockDistance() const;
    /// The same for the next seed still to catch, with the cat's whole rectangle.
    [[nodiscard]] std::optional<float> NextRewardDistance() const;
    /// The block (its place in `Blocks`) that ended the game, if one did.
    [[nodiscard]] std::optional<std::size_t> HitBlock() const { return hitBlock_; }
    /// The cat's height above where it runs.
    [[nodiscard]] float CatHeight() const;
    [[nodiscard]] float GroundX() const;

    /// What leaving a finished game sends, or sent: the seeds (capped as the
    /// player controller caps them) and the player's seeds when they were
    /// (or would be) sent, so that the seeds after the answer are `seedBefore
    /// + rewardseed`.
    struct Claim {
        bool sent = false;
        std::int32_t rewardseed = 0;
        std::int64_t seedBefore = 0;
    };
    /// None before the end of a game.
    [[nodiscard]] std::optional<Claim> CurrentClaim() const;
    /// The seed this game's course was built from.
    [[nodiscard]] std::uint32_t CourseSeedUsed() const { return courseSeedUsed_; }

    [[nodiscard]] std::string_view ClassName() const override { return "UIGameboy"; }

protected:
    void Update() override;

private:
    /// One step: the ground scrolls, the jump goes on.
    void Step();
    /// The tests after a step: the win, the blocks, the seeds.
    void TestEnd();
    void BuildCourse();
    void SendRewards();
    void SetAnimating(bool on);
    /// The cat's rectangle (scaled about its pivot) in the course's space.
    [[nodiscard]] engine::Rect CatBox(float widthFactor, float heightFactor) const;
    [[nodiscard]] static engine::Rect PlacedBox(const engine::RectTransform& item);
    void PlaySE(std::string_view name) const;

    std::mt19937 course_;
    std::uint32_t courseSeedUsed_ = 0;
    std::int64_t steps_ = 0;
    std::optional<Claim> sent_;
    std::optional<std::size_t> hitBlock_;
};

/// Re-registers the mini-game's template in `resources` so that every copy
/// built from now on has `CourseSeed` = `seed`.
void FixGameboyCourses(engine::Resources& resources, std::uint32_t seed);

} // namespace atl::game
