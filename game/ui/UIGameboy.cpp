/*
 * Runs a one-button side-scroller in which the cat only moves up and down while the ground slides
 * left beneath it. Update feeds frame time to Simulate, which plays it in fixed steps: Step moves
 * the ground and the jump, then TestEnd looks for the finish, hit blocks and caught seeds. The
 * course is drawn from a number seed, so it can be repeated. A caught seed is marked only by its
 * object being inactive, and the score, the win test and the claim all count those objects.
 */
#include "game/ui/UIGameboy.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/ui/GameboyCatAnimator.hpp"
#include "game/ui/UIController.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace atl::game {
namespace {

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

// A missing object reads as position (0, 0), which callers cannot tell from a real one there.
engine::Vec2 PositionOf(const engine::Ref<engine::GameObject>& object) {
    const engine::RectTransform* rect = RectOf(object);
    return rect ? rect->anchoredPosition() : engine::Vec2{};
}

void SetPosition(const engine::Ref<engine::GameObject>& object, engine::Vec2 position) {
    if (engine::RectTransform* rect = RectOf(object)) rect->SetAnchoredPosition(position);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

/// The rectangle about the pivot. Course objects have a size of their own
/// (both anchors at one point): read straight from it, where rect() would
/// work out the placement of every parent up to the canvas, for each of the
/// 45 objects tested at every step.
engine::Rect OwnRect(const engine::RectTransform& item) {
    if (item.anchorMin() != item.anchorMax()) return item.rect();
    const engine::Vec2 size = item.sizeDelta();
    const engine::Vec2 pivot = item.pivot();
    // A size of 100 by 50 with the pivot at (0.5, 0) gives x -50, y 0, width 100, height 50.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

/// Uniform integer in [min, maxExclusive), as the engine's Random draws it.
int Range(std::mt19937& random, int min, int maxExclusive) {
    // The distribution includes both ends, hence the - 1. min must be below maxExclusive, or the
    // distribution's own precondition is broken.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(random);
}

/// Uniform in [0, 1].
float Value(std::mt19937& random) {
    // The distribution leaves out its upper end, so the next float above 1 is used to make 1
    // itself reachable; min then cuts off a result beyond it.
    const float hi = std::nextafter(1.0f, 2.0f);
    return std::min(1.0f, std::uniform_real_distribution<float>(0.0f, hi)(random));
}

} // namespace

// Each call starts a fresh game, even if the screen was already current and the base call did
// nothing.
void UIGameboy::Show() {
    UIControllerBasic::Show();
    InitGame();
}

void UIGameboy::InitGame() {
    IsStart = false;
    IsGameOver = false;
    IsWin = false;
    IsJumping = false;
    JumpStep = 0;
    steps_ = 0;
    sent_.reset();
    hitBlock_.reset();
    SetPosition(Cat, kCatStart);
    SetPosition(GroundRoot, kGroundStart);
    Speed = 8;
    if (engine::Text* text = RewardText.Get()) text->SetText("00/10");
    // The old seeds must go, not just be moved: those caught in the last game are inactive and
    // would count as caught in the new one.
    for (auto* list : {&Blocks, &Rewards}) {
        for (const auto& ref : *list) {
            if (engine::RectTransform* item = ref.Get()) engine::Destroy(&item->gameObject());
        }
        list->clear();
    }
    BuildCourse();
    SetShown(GameComplete, false);
    SetShown(Gameover, false);
    SetShown(PressStart, true);
    SetAnimating(true);
}

void UIGameboy::BuildCourse() {
    // The seed in use is kept even when drawn at random, so the same course can be had again by
    // putting it in CourseSeed.
    courseSeedUsed_ = CourseSeed ? *CourseSeed
                                 : static_cast<std::uint32_t>(engine::Random::Range(0, std::numeric_limits<int>::max()));
    course_.seed(courseSeedUsed_);
    engine::GameObject* root = BlockRoot.Get();
    if (!root) return;
    const int R = GlobalDefine::max_gameboy_reward;
    float d = 0;
    // Makes R + 30 passes. The order of the random draws is part of the course: once R seeds are
    // placed, the short-circuit below skips the draw of Value, so reordering that condition gives
    // another course for the same seed.
    for (int i = -30; i < R; ++i) {
        // Past the most blocks a course may hold, every placement is a seed.
        const bool reward = (static_cast<int>(Rewards.size()) < R && Value(course_) > 0.7f) ||
                            Blocks.size() >= kMaxBlocks;
        const std::shared_ptr<const engine::Template>* pick = &RewardTemplate;
        if (!reward) {
            if (BlockTemplates.empty()) continue;
            pick = &BlockTemplates[static_cast<std::size_t>(Range(course_, 0, static_cast<int>(BlockTemplates.size())))];
        }
        engine::GameObject* made = *pick ? engine::Instantiate(*pick, &root->transform()) : nullptr;
        auto* item = made ? made->GetComponent<engine::RectTransform>() : nullptr;
        // The distance is drawn even when a template is missing, so the rest
        // of the course stays where the seed puts it.
        d += static_cast<float>(reward ? Range(course_, 150, 800) : Range(course_, 500, 1800));
        if (!item) continue;
        // d is a running sum, so both lists are sorted by x, which the distance queries rely on. A
        // seed drawn at 300 followed by a block drawn at 900 puts the block at 1200.
        item->SetAnchoredPosition({d, reward ? 0.0f : -15.0f});
        (reward ? Rewards : Blocks).emplace_back(item);
    }
}

void UIGameboy::OnClickJump() {
    if (!IsStart) {
        PlayerController* player = PlayerController::TryGet();
        // IsStart is set only once the controller has accepted the start. The press that starts a
        // game returns at once and is not also a jump.
        if (player && player->PlayerData && player->StartPlayGameboy()) {
            IsStart = true;
            SetShown(PressStart, false);
            return;
        }
    }
    // Tested before the end of the game, so after the end a press with IsJumping clear only sets
    // it, and a press with it set claims and closes.
    if (!IsJumping) {
        JumpStep = 0;
        IsJumping = true;
        PlaySE("Jump");
        return;
    }
    if (IsGameOver || IsWin) {
        SendRewards();
        Close();
    }
}

void UIGameboy::OnClickBackground() {
    if (!IsStart) {
        Close();  // no battery was taken
        return;
    }
    // During play this does nothing, so a running game cannot be left by the background or by
    // Escape, which comes here too.
    if (!IsGameOver && !IsWin) return;
    SendRewards();
    Close();
}

bool UIGameboy::OnPressEscape() {
    OnClickBackground();
    // The key counts as taken even when nothing closed, so it does not go on to the island.
    return true;
}

void UIGameboy::SendRewards() {
    // One claim per game: the server pays a started game once.
    if (sent_) return;
    PlayerController* player = PlayerController::TryGet();
    if (!player || !player->PlayerData) return;
    const int count = RewardCount();
    // Recorded before the call below, while PlayerData still shows the seeds owned before the
    // reward.
    sent_ = Claim{.sent = true,
                  .rewardseed = std::min(count, GlobalDefine::max_gameboy_reward),
                  .seedBefore = player->PlayerData->seed};
    player->GetGameboyReward(count);
}

// Gives the claim already sent or, after the end of a game, a preview of the one that would be
// sent. Before the start and during play there is none.
std::optional<UIGameboy::Claim> UIGameboy::CurrentClaim() const {
    if (sent_) return sent_;
    if (!IsStart || (!IsGameOver && !IsWin)) return std::nullopt;
    const PlayerController* player = PlayerController::TryGet();
    return Claim{.sent = false,
                 .rewardseed = std::min(RewardCount(), GlobalDefine::max_gameboy_reward),
                 .seedBefore = player && player->PlayerData ? player->PlayerData->seed : 0};
}

int UIGameboy::RewardCount() const {
    int caught = 0;
    for (const auto& ref : Rewards) {
        // A reference whose object is gone is not counted, only one whose object exists and is
        // inactive.
        if (const engine::RectTransform* reward = ref.Get(); reward && !reward->gameObject().activeSelf()) ++caught;
    }
    return caught;
}

void UIGameboy::UpdateRewardText() {
    engine::Text* text = RewardText.Get();
    if (!text) return;
    char shown[24];
    // Three seeds read "03/10", in the same form as the text InitGame sets.
    std::snprintf(shown, sizeof shown, "%02d/10", RewardCount());
    text->SetText(shown);
}

void UIGameboy::Update() {
    UIControllerBasic::Update();
    // Space jumps while the game is the screen in front and no text field
    // has the keyboard.
    if (engine::Input::GetKeyDown(engine::Key::Space) && !engine::Input::keyboardTakenThisFrame()) {
        const UIController* manager = UIController::TryGet();
        // Without a manager there is no front screen to ask for, and the press counts.
        if (!manager || manager->FrontScreen() == this) OnClickJump();
    }
    if (!gameObject().activeInHierarchy()) return;  // the press closed the game
    Simulate(engine::Time::deltaTime());
}

void UIGameboy::Simulate(float seconds) {
    if (!Playing()) return;
    // UpdateTimer is the time left until the next step. With a step of 20 ms, 5 ms left and a
    // frame of 50 ms, it falls to -45; three steps bring it to 15, which carries over to the next
    // frame.
    UpdateTimer -= seconds;
    while (UpdateTimer <= 0) {
        Step();
        UpdateTimer += kStepSeconds;
        // Tested after each step, not once per frame, so a long frame cannot carry the cat past a
        // block unnoticed.
        TestEnd();
        if (!Playing()) {
            // The time after the end is not played, nor owed to the next game.
            while (UpdateTimer <= 0) UpdateTimer += kStepSeconds;
            break;
        }
    }
}

void UIGameboy::Step() {
    ++steps_;
    engine::Vec2 ground = PositionOf(GroundRoot);
    ground.x -= static_cast<float>(Speed);
    SetPosition(GroundRoot, ground);
    if (!IsJumping) return;
    engine::Vec2 cat = PositionOf(Cat);
    // With kJumpRiseSteps at 10, steps 0 to 9 rise, 10 to 19 fall, and step 20 only ends the jump.
    // Rise and fall have equal length and speed, so the cat lands at the height it left; a change
    // to one needs the same change to the other.
    if (JumpStep < kJumpRiseSteps) {
        cat.y += static_cast<float>(JumpSpeed);
        SetPosition(Cat, cat);
    } else if (JumpStep < 2 * kJumpRiseSteps) {
        cat.y -= static_cast<float>(JumpSpeed);
        SetPosition(Cat, cat);
    } else {
        IsJumping = false;
    }
    ++JumpStep;
}

void UIGameboy::TestEnd() {
    // Seeds are caught further down, so the one that completes the winning number ends the game on
    // the following step.
    if (GroundX() < kFinishX || RewardCount() >= kRewardsToWin) {
        PlaySE("Win");
        IsWin = true;
        SetShown(GameComplete, true);
        SetAnimating(false);
        // The collision tests still run for this step.
    }
    // Blocks are tested against a smaller box than seeds, 0.8 of the width and 0.6 of the height,
    // so grazing a block with the cat's edge is no hit.
    const engine::Rect cat = CatBox(0.8f, 0.6f);
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        const engine::RectTransform* block = Blocks[i].Get();
        if (!block || !cat.Overlaps(PlacedBox(*block))) continue;
        // Several blocks can overlap in one step; the sound and hitBlock_ belong to the first.
        if (!IsGameOver) {
            PlaySE("GameOver");
            hitBlock_ = i;
        }
        IsGameOver = true;
        SetShown(Gameover, true);
        SetAnimating(false);
    }
    const engine::Rect whole = CatBox(1, 1);
    bool caught = false;
    for (const auto& ref : Rewards) {
        engine::RectTransform* reward = ref.Get();
        if (!reward || !whole.Overlaps(PlacedBox(*reward))) continue;
        // A caught seed still overlaps on the next steps; this test keeps it from sounding again.
        if (reward->gameObject().activeSelf()) {
            PlaySE("GainSeed");
            reward->gameObject().SetActive(false);
            caught = true;
        }
    }
    if (caught) UpdateRewardText();
}

engine::Rect UIGameboy::CatBox(float widthFactor, float heightFactor) const {
    const engine::RectTransform* cat = RectOf(Cat);
    if (!cat) return {};
    const engine::Rect r = OwnRect(*cat);
    const engine::Vec2 at = cat->anchoredPosition();
    // Into the course's space: the ground and the course's root are the
    // cat's siblings' frames, none of them scaled.
    const engine::Vec2 ground = PositionOf(GroundRoot);
    const engine::Vec2 course = PositionOf(BlockRoot);
    // The factors scale the offsets as well as the size, so the box shrinks towards the pivot: x
    // -50, width 100 at 0.8 becomes x -40, width 80. Subtracting the ground and the root makes it
    // comparable with PlacedBox.
    return {at.x + widthFactor * r.x - ground.x - course.x, at.y + heightFactor * r.y - ground.y - course.y,
            widthFactor * r.width, heightFactor * r.height};
}

engine::Rect UIGameboy::PlacedBox(const engine::RectTransform& item) {
    const engine::Rect r = OwnRect(item);
    const engine::Vec2 at = item.anchoredPosition();
    return {at.x + r.x, at.y + r.y, r.width, r.height};
}

// Finds the first block whose right edge is still beyond the cat's left edge, using the collision
// box of TestEnd. With the cat's right edge at 100, a block starting at 250 gives 150 and one
// starting at 80 gives -20: negative means they already share some x.
std::optional<float> UIGameboy::NextBlockDistance() const {
    const engine::Rect cat = CatBox(0.8f, 0.6f);
    for (const auto& ref : Blocks) {
        const engine::RectTransform* block = ref.Get();
        if (!block) continue;
        const engine::Rect box = PlacedBox(*block);
        if (box.xMax() > cat.x) return box.x - cat.xMax();
    }
    return std::nullopt;
}

std::optional<float> UIGameboy::NextRewardDistance() const {
    const engine::Rect cat = CatBox(1, 1);
    for (const auto& ref : Rewards) {
        const engine::RectTransform* reward = ref.Get();
        // Caught seeds are passed over, so the answer is the next one still to be had.
        if (!reward || !reward->gameObject().activeSelf()) continue;
        const engine::Rect box = PlacedBox(*reward);
        if (box.xMax() > cat.x) return box.x - cat.xMax();
    }
    return std::nullopt;
}

float UIGameboy::CatHeight() const { return PositionOf(Cat).y - kCatStart.y; }

float UIGameboy::GroundX() const { return PositionOf(GroundRoot).x; }

void UIGameboy::SetAnimating(bool on) {
    engine::GameObject* cat = Cat.Get();
    auto* animator = cat ? cat->GetComponentInChildren<GameboyCatAnimator>(true) : nullptr;
    if (!animator) return;
    animator->animating = on;
    // A run already playing is not started again, only let go on.
    if (on && animator->currentAnimationName() != GameboyCatAnimator::RunAnimation)
        animator->Play(GameboyCatAnimator::RunAnimation, true);
}

void UIGameboy::PlaySE(std::string_view name) const { UIController::PlaySE(name); }

} // namespace atl::game
