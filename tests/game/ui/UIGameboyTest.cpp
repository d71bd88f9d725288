// The mini-game: its course, the fixed simulation step at any frame rate,
// the jump, the block and seed tests, the three banners, the battery taken
// at the start and the seeds sent at the end, Space and Escape, and what a
// script reads of it.

#include "tests/game/ui/ScreensFixture.hpp"
#include "tests/support/Keys.hpp"

#include "engine/input/InputSystem.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "engine/ui/Text.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/ui/GameboyCatAnimator.hpp"
#include "game/ui/GameboyCatHandle.hpp"
#include "game/ui/GameboyDump.hpp"
#include "game/ui/UIGameboy.hpp"
#include "game/ui/UIMain.hpp"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <cmath>
#include <map>
#include <set>

namespace atl::test {
namespace {

using engine::Rect;
using engine::Vec2;
using game::UIGameboy;
using game::UITAG;
using ::testing::ElementsAre;

// At 8 units a step a jump of 66 steps covers 528 units and is highest after 264, so a press at
// 250 or a little less puts the top of the jump near the block.
constexpr float kJumpFrom = 250;  // the script's distance for a jump

/// One placement of a course, in course order.
struct Placement {
    // Anchored position under the course's root. Both numbers are compared exactly by the default
    // equality, so two courses are equal only if no placement moved at all.
    float x = 0, y = 0;
    bool block = false;
    // The game object's name: one of the three block names, or "Seed".
    std::string kind;
    bool operator==(const Placement&) const = default;
};

// Common ground for the mini-game tests: helpers open and start a game, swap its random course for
// hand-placed boxes, run single steps or whole games, and read back the calls that were sent.
class UIGameboyTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        game::RTDBConnection::Get().Init();
    }
    // The engine takes ownership of the system; the fixture keeps a plain pointer so that tests
    // can feed it key presses.
    void AddSystems(engine::Engine& e) override { input = &e.AddSystem(std::make_unique<engine::InputSystem>(e)); }

    UIGameboy* Game() { return manager->GetController<UIGameboy>(UITAG::UIGameBoy); }
    /// The mini-game opened on a course of `seed`.
    UIGameboy* Open(std::optional<std::uint32_t> seed = 11) {
        // The seed has to be set before Show, because Show builds the course. An empty seed gives
        // a different course at each opening.
        UIGameboy* game = Game();
        game->CourseSeed = seed;
        game->Show();
        return game;
    }
    /// Opened and started with a battery in hand.
    UIGameboy* Started(std::optional<std::uint32_t> seed = 11) {
        // The battery must be there before the press, or the press starts nothing. That first
        // press only starts the game and sends the start call, so a test that wants a jump has to
        // press again.
        Player().PlayerData->battery = 3;
        UIGameboy* game = Open(seed);
        game->OnClickJump();
        EXPECT_TRUE(game->IsStart);
        return game;
    }
    /// A value the call `index` sent.
    std::string Arg(std::size_t index, std::string_view key) const {
        // A missing call, a null value and a missing key come back as three different marker
        // texts, so a failed comparison says which of them happened instead of reading past the
        // end.
        const auto calls = transport->Calls();
        if (index >= calls.size() || !calls[index].data) return "(no call)";
        for (const auto& [k, v] : *calls[index].data)
            if (k == key) return v.value_or("(null)");
        return "(missing)";
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& call : transport->Calls()) out.push_back(call.function);
        return out;
    }
    // Blocks and seeds live in two lists, so the order of the course is rebuilt by sorting on x.
    // Gaps between neighbours are at least 150, which leaves no ties for the sort to order at
    // random.
    static std::vector<Placement> Course(const UIGameboy& game) {
        std::vector<Placement> out;
        for (const auto& ref : game.Blocks) {
            const auto& r = *ref;
            out.push_back({r.anchoredPosition().x, r.anchoredPosition().y, true, r.gameObject().name()});
        }
        for (const auto& ref : game.Rewards) {
            const auto& r = *ref;
            out.push_back({r.anchoredPosition().x, r.anchoredPosition().y, false, r.gameObject().name()});
        }
        std::sort(out.begin(), out.end(), [](const Placement& a, const Placement& b) { return a.x < b.x; });
        return out;
    }
    static Vec2 At(const engine::Ref<engine::GameObject>& object) {
        return object->GetComponent<engine::RectTransform>()->anchoredPosition();
    }
    /// Exactly one simulation step.
    static void OneStep(UIGameboy& game) { game.Simulate(game.UpdateTimer); }

    /// The cat's rectangle in the course's space, scaled about its pivot.
    static Rect CatIn(const UIGameboy& game, float w, float h) {
        const auto* cat = game.Cat->GetComponent<engine::RectTransform>();
        // Blocks and seeds are placed relative to the block root, which moves with the ground
        // root. Taking both positions off brings the cat into their space, but only for the
        // current scroll: once the ground moves, the result is out of date.
        const Vec2 offset = At(game.GroundRoot) + At(game.BlockRoot);
        const Rect r = cat->rect();
        const Vec2 at = cat->anchoredPosition();
        // The rectangle's x and y are offsets from the pivot, so scaling them along with the size
        // shrinks the box about the pivot. An x of -50 and a width of 100 at 0.8 become -40 and
        // 80.
        return {at.x + w * r.x - offset.x, at.y + h * r.y - offset.y, w * r.width, h * r.height};
    }
    /// A block or a seed of the given course box, in place of the course.
    static engine::RectTransform* Place(UIGameboy& game, bool block, Rect box) {
        auto* object = engine::GameObject::Create(block ? "TestBlock" : "TestSeed", &game.BlockRoot->transform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // With the pivot in the lower left corner the anchored position is that corner, so the
        // item covers exactly the given box, in the same space as the result of CatIn.
        rect->SetPivot({0, 0});
        rect->SetSizeDelta(box.size());
        rect->SetAnchoredPosition({box.x, box.y});
        (block ? game.Blocks : game.Rewards).emplace_back(rect);
        return rect;
    }
    // The objects are destroyed before the lists are emptied, since the lists are the way to reach
    // them here. Afterwards only what Place adds can be hit.
    static void ClearCourse(UIGameboy& game) {
        for (auto* list : {&game.Blocks, &game.Rewards}) {
            for (const auto& ref : *list) engine::Destroy(&ref->gameObject());
            list->clear();
        }
    }

    /// Plays frames of `dt` as a script from the dump's distances does: at
    /// the end of a frame, on the ground with the next block within
    /// kJumpFrom, it presses; the press acts in the next frame. `jumps`
    /// false: never presses.
    struct Played {
        bool won = false, over = false;
        // Simulation steps, not frames: this is the number that can be compared between frame
        // rates.
        std::int64_t steps = 0;
        float groundX = 0;
        int rewards = 0;
        int presses = 0;
        bool operator==(const Played&) const = default;
    };
    Played Play(UIGameboy& game, float dt, bool jumps) {
        Played p;
        // The frame limit only keeps a game that never ends from hanging the test run. Normally
        // the loop stops when the game is won or lost.
        for (int frame = 0; frame < 200000 && game.Playing(); ++frame) {
            if (jumps && !game.IsJumping) {
                // The distance is empty once no block lies ahead; the cat then just runs on to the
                // finish.
                const auto next = game.NextBlockDistance();
                if (next && *next <= kJumpFrom) {
                    game.OnClickJump();
                    ++p.presses;
                }
            }
            Frames(1, dt);
        }
        p.won = game.IsWin;
        p.over = game.IsGameOver;
        p.steps = game.StepsRun();
        p.groundX = game.GroundX();
        p.rewards = game.RewardCount();
        return p;
    }

    engine::InputSystem* input = nullptr;
};

// Builds 60 courses and checks each gap, height and count. The cap on seeds is 15, so a course has
// 15 + 30 = 45 placements: 28 blocks and 17 seeds, two more seeds than chance alone may place.
TEST_F(UIGameboyTest, ACourseHoldsItsPlacementsAtTheirDistancesAndNeverMoreThan28Blocks) {
    UIGameboy* game = Open();
    const int R = game::GlobalDefine::max_gameboy_reward;
    std::set<std::string> kinds;
    bool sawTheSeedCap = false;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        game->CourseSeed = seed;
        game->InitGame();
        const auto course = Course(*game);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(course.size(), static_cast<std::size_t>(R + 30));
        float before = 0;
        std::size_t blocks = 0;
        int seedsBeforeTheLastBlock = 0, seeds = 0;
        for (const Placement& p : course) {
            // The first gap is measured from 0, the course's origin. Comparing with the floor is
            // exact: even 28 gaps of 1799 and 17 of 799 add up to 63955, far below the point where
            // a float loses whole numbers.
            const float gap = p.x - before;
            before = p.x;
            EXPECT_EQ(gap, std::floor(gap)) << "whole distances";
            if (p.block) {
                ++blocks;
                // Overwritten at each block, so after the loop it holds the number of seeds that
                // came before the last one. Seeds after that block are the forced ones and do not
                // count against the cap.
                seedsBeforeTheLastBlock = seeds;
                EXPECT_GE(gap, 500);
                EXPECT_LE(gap, 1799);
                EXPECT_EQ(p.y, -15);
                kinds.insert(p.kind);
            } else {
                ++seeds;
                EXPECT_GE(gap, 150);
                EXPECT_LE(gap, 799);
                EXPECT_EQ(p.y, 0);
                EXPECT_EQ(p.kind, "Seed");
            }
        }
        // At most R seeds come by chance, so 45 placements always reach the
        // block limit; every placement after it is a seed, past R too.
        EXPECT_EQ(blocks, UIGameboy::kMaxBlocks);
        EXPECT_LE(seedsBeforeTheLastBlock, R);
        EXPECT_EQ(seeds, R + 30 - static_cast<int>(UIGameboy::kMaxBlocks));
        if (seedsBeforeTheLastBlock == R) sawTheSeedCap = true;
    }
    EXPECT_TRUE(sawTheSeedCap) << "some course of 60 places all R seeds before its blocks run out";
    EXPECT_EQ(kinds, (std::set<std::string>{"Block01", "Block02", "Block03"})) << "every kind is drawn";
}

TEST_F(UIGameboyTest, TheSameSeedBuildsTheSameCourseAndAnotherSeedAnother) {
    UIGameboy* game = Open(5);
    const auto first = Course(*game);
    game->InitGame();
    EXPECT_EQ(Course(*game), first);
    game->CourseSeed = 6;
    game->InitGame();
    EXPECT_NE(Course(*game), first);
    // Without a seed each course is new.
    game->CourseSeed.reset();
    game->InitGame();
    const auto fresh = Course(*game);
    game->InitGame();
    EXPECT_NE(Course(*game), fresh);
}

TEST_F(UIGameboyTest, OpeningAgainBuildsANewGameFromTheStart) {
    UIGameboy* game = Started(3);
    Frames(40);
    // A copy, because Show fills the game's own list anew. The copied references turn empty when
    // their objects are destroyed, which is what the check below relies on.
    const std::vector<engine::Ref<engine::RectTransform>> old = game->Blocks;
    game->Close();
    game->Show();
    EXPECT_FALSE(game->IsStart);
    EXPECT_FALSE(game->IsGameOver || game->IsWin || game->IsJumping);
    EXPECT_EQ(game->JumpStep, 0);
    EXPECT_EQ(game->Speed, 8);
    EXPECT_EQ(At(game->Cat), UIGameboy::kCatStart);
    EXPECT_EQ(At(game->GroundRoot), UIGameboy::kGroundStart);
    EXPECT_EQ(game->RewardText->text(), "00/10");
    EXPECT_TRUE(game->PressStart->activeSelf());
    EXPECT_FALSE(game->Gameover->activeSelf());
    EXPECT_FALSE(game->GameComplete->activeSelf());
    // The old objects are checked only after a frame has passed, as destruction need not be
    // complete when Show returns.
    Frames(1);
    for (const auto& ref : old) EXPECT_FALSE(ref) << "the old course is gone";
    EXPECT_EQ(game->Blocks.size() + game->Rewards.size(), 45u);
}

TEST_F(UIGameboyTest, TheStartTakesABatteryAndWithoutOneNothingRuns) {
    Player().PlayerData->battery = 0;
    UIGameboy* game = Open();
    game->OnClickJump();
    EXPECT_FALSE(game->IsStart);
    EXPECT_TRUE(game->PressStart->activeSelf());
    EXPECT_THAT(Sent(), ::testing::IsEmpty());
    Frames(30);
    EXPECT_EQ(game->StepsRun(), 0);
    EXPECT_EQ(At(game->GroundRoot), UIGameboy::kGroundStart) << "the simulation does not run";

    Player().PlayerData->battery = 1;
    // Puts the game back to its waiting state with the screen still open, so the next press is
    // again a starting press, this time with a battery.
    game->InitGame();
    game->OnClickJump();
    EXPECT_TRUE(game->IsStart);
    EXPECT_FALSE(game->PressStart->activeSelf());
    EXPECT_FALSE(game->IsJumping) << "the press that starts does not jump";
    EXPECT_THAT(Sent(), ElementsAre("startPlayGameboyFromServer"));
    Frames(30);
    EXPECT_GT(game->StepsRun(), 0);
}

struct FrameRate {
    float dt;
};

class UIGameboyFrameRateTest : public UIGameboyTest, public ::testing::WithParamInterface<FrameRate> {};

TEST_P(UIGameboyFrameRateTest, TheGroundScrolls500UnitsASecondInFixedSteps) {
    const float dt = GetParam().dt;
    UIGameboy* game = Started();
    // With no blocks or seeds left, nothing can end the game early or change what is measured.
    ClearCourse(*game);
    const float owed = game->UpdateTimer;
    // About three seconds, rounded to whole frames: 91 frames at 0.033 make 3.003 seconds, which
    // is why the played time is computed again from the frame count.
    const int frames = static_cast<int>(std::lround(3.0f / dt));
    Frames(frames, dt);
    const double played = static_cast<double>(frames) * dt;
    // A step runs each time the time owed reaches 0: at `owed`, then every 16 ms.
    const auto expected = static_cast<std::int64_t>(std::floor((played - owed) / UIGameboy::kStepSeconds)) + 1;
    // With 16 ms owed, 3 seconds give floor(2.984 / 0.016) + 1 = 187 steps, or 1496 units. One
    // step of slack is allowed because the summed frame times are rounded and can fall on either
    // side of a step's moment.
    EXPECT_NEAR(static_cast<double>(game->StepsRun()), static_cast<double>(expected), 1.0);
    // No slack here: the position must follow from the steps that really ran, and whole multiples
    // of 8 are exact in a float.
    EXPECT_EQ(game->GroundX(), UIGameboy::kGroundStart.x - 8.0f * static_cast<float>(game->StepsRun()));
    EXPECT_GT(game->UpdateTimer, 0.0f);
    EXPECT_LE(game->UpdateTimer, UIGameboy::kStepSeconds + 1e-6f);
}

// The cat rises 6 units a step for 33 steps, to 198, and sinks the same way for 33 more. Step 34
// gives 6 * (66 - 34) = 192, step 66 gives 0, and step 67 ends the jump.
TEST_P(UIGameboyFrameRateTest, AJumpRises198UnitsAndLandsAfter66Steps) {
    const float dt = GetParam().dt;
    UIGameboy* game = Started();
    ClearCourse(*game);
    game->OnClickJump();
    ASSERT_TRUE(game->IsJumping);
    EXPECT_EQ(Count("Jump"), 1);
    const std::int64_t from = game->StepsRun();
    float highest = 0;
    for (int i = 0; i < 1000 && game->IsJumping; ++i) {
        Frames(1, dt);
        // Height is seen only at the end of a frame, so on long frames this may miss the top.
        highest = std::max(highest, game->CatHeight());
        ASSERT_GE(game->CatHeight(), 0);
        ASSERT_LE(game->CatHeight(), 198);
        if (game->IsJumping) {
            // While in the air the height follows the steps taken.
            const int s = game->JumpStep;
            EXPECT_EQ(game->CatHeight(), 6.0f * static_cast<float>(s <= 33 ? s : 66 - s)) << "jump step " << s;
        }
    }
    EXPECT_FALSE(game->IsJumping);
    EXPECT_EQ(game->CatHeight(), 0);
    EXPECT_EQ(game->JumpStep, 67) << "66 steps in the air and the one that ends it";
    // At least 67, not exactly: the ground goes on scrolling after the landing, and a long frame
    // can run more steps before control returns here.
    EXPECT_GE(game->StepsRun() - from, 67);
    // Only when a frame is no longer than a step does each step show up at the end of some frame.
    // At 0.1 a frame runs about six steps and can pass over step 33.
    if (dt <= UIGameboy::kStepSeconds) {
        EXPECT_EQ(highest, 198);
    }
}

TEST_P(UIGameboyFrameRateTest, LeftAloneTheCatRunsIntoTheFirstBlockAtTheSameStep) {
    const float dt = GetParam().dt;
    UIGameboy* game = Started(11);
    // Where the first block's box meets the cat's scaled box, step by step.
    const Rect cat = CatIn(*game, 0.8f, 0.6f);
    const auto& first = *game->Blocks.front();
    const float blockBack = first.anchoredPosition().x + first.rect().x;
    // Boxes that only touch do not hit, hence the floor plus one. A gap of 803 is closed after 101
    // steps; a gap of exactly 800 leaves the boxes touching after 100, so it also takes 101. The
    // cat's box was taken before the first step, while the ground was still at its start.
    const auto expected = static_cast<std::int64_t>(std::floor((blockBack - cat.xMax()) / 8.0f)) + 1;
    const Played p = Play(*game, dt, false);
    EXPECT_TRUE(p.over);
    EXPECT_FALSE(p.won);
    EXPECT_EQ(p.steps, expected);
    EXPECT_EQ(p.groundX, UIGameboy::kGroundStart.x - 8.0f * static_cast<float>(expected));
    EXPECT_EQ(p.rewards, 0) << "the seeds float out of a running cat's reach";
    EXPECT_EQ(game->HitBlock(), std::optional<std::size_t>(0));
    EXPECT_TRUE(game->Gameover->activeSelf());
    EXPECT_FALSE(game->GameComplete->activeSelf());
    EXPECT_EQ(Count("GameOver"), 1);
    EXPECT_FALSE(game->Cat->GetComponent<game::GameboyCatAnimator>()->animating) << "the cat stops";
    // The game stands still after the end.
    Frames(20, dt);
    EXPECT_EQ(game->StepsRun(), expected);
}

// The rates lie below, at and above the 16 ms step, from frames in which no step may run up to
// 0.25, where one frame runs 15 or 16.
INSTANTIATE_TEST_SUITE_P(FrameDurations, UIGameboyFrameRateTest,
                         ::testing::Values(FrameRate{0.01f}, FrameRate{0.016f}, FrameRate{0.033f}, FrameRate{0.1f},
                                           FrameRate{0.25f}),
                         [](const auto& info) {
                             return "dt" + std::to_string(static_cast<int>(std::lround(info.param.dt * 1000))) + "ms";
                         });

// Plays three courses with jumps at four frame rates and compares each run with the one at 0.016.
// The press comes at the end of a frame, so take-off points differ between rates, and with them
// the seeds caught; the number of seeds is therefore not compared.
TEST_F(UIGameboyTest, JumpingFromTheDistancesWinsTheSameCourseTheSameWayAtEveryFrameRate) {
    int caught = 0;
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        std::map<float, Played> byRate;
        // At 0.1 the ground moves about 50 units a frame, so a press comes at some 200 to 250
        // units from the block, still early enough to clear it.
        for (const float dt : {0.01f, 0.016f, 0.033f, 0.1f}) {
            UIGameboy* game = Started(seed);
            byRate[dt] = Play(*game, dt, true);
            game->Close();
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Played& reference = byRate.at(0.016f);
        caught += reference.rewards;
        EXPECT_TRUE(reference.won);
        EXPECT_FALSE(reference.over);
        // A win by seeds comes whenever the last one needed is caught, which may vary with the
        // rate. Only a win at the finish has a step that can be worked out beforehand.
        if (reference.rewards < UIGameboy::kRewardsToWin) {
            // Won at the end of the course: the first step past the finish.
            const auto finish = static_cast<std::int64_t>(
                                    std::floor((UIGameboy::kGroundStart.x - UIGameboy::kFinishX) / 8.0f)) + 1;
            // The ground must be past the finish, not on it: if the distance were 800, step 100
            // would land on the line and step 101 would win.
            EXPECT_EQ(reference.steps, finish);
            EXPECT_LT(reference.groundX, UIGameboy::kFinishX);
        }
        for (const auto& [dt, p] : byRate) {
            EXPECT_TRUE(p.won) << dt;
            EXPECT_FALSE(p.over) << dt;
            if (reference.rewards < UIGameboy::kRewardsToWin) {
                EXPECT_EQ(p.steps, reference.steps) << dt;
                EXPECT_EQ(p.groundX, reference.groundX) << dt;
            }
        }
    }
    EXPECT_GT(caught, 0) << "the jumps over the blocks catch some of the seeds near them";
}

/// A box beside the cat's scaled box and its whole rectangle.
struct BoxCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool block;
    /// The box from the cat's boxes: scaled box s, whole rectangle u.
    Rect (*make)(const Rect& s, const Rect& u);
    // Whether one step with the box in place counts as a hit: the end of the game for a block, a
    // catch for a seed.
    bool hits;
};

class UIGameboyBoxTest : public UIGameboyTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(UIGameboyBoxTest, BlocksMeetTheScaledBoxAndSeedsTheWholeRectangle) {
    const BoxCase& c = GetParam();
    UIGameboy* game = Started();
    // At speed 0 a step still runs all its tests but does not scroll, so the box is tested exactly
    // where it was placed.
    game->Speed = 0;  // the course stays where it is put
    ClearCourse(*game);
    const Rect s = CatIn(*game, 0.8f, 0.6f);
    const Rect u = CatIn(*game, 1, 1);
    engine::RectTransform* item = Place(*game, c.block, c.make(s, u));
    // OneStep passes the time still owed as the frame's length. The timer then reaches 0 exactly
    // once, whatever it held before, and one step runs.
    OneStep(*game);
    if (c.block) {
        EXPECT_EQ(game->IsGameOver, c.hits);
        EXPECT_EQ(game->Gameover->activeSelf(), c.hits);
        EXPECT_EQ(Count("GameOver"), c.hits ? 1 : 0);
    } else {
        // A caught seed is switched off, not destroyed, so the pointer from Place can still be
        // read here.
        EXPECT_EQ(!item->gameObject().activeSelf(), c.hits);
        EXPECT_EQ(game->RewardCount(), c.hits ? 1 : 0);
        EXPECT_EQ(game->RewardText->text(), c.hits ? "01/10" : "00/10");
        EXPECT_EQ(Count("GainSeed"), c.hits ? 1 : 0);
        EXPECT_FALSE(game->IsGameOver);
    }
}

// The cases come in pairs around an edge. Blocks lie inside, against, below or ahead of the scaled
// box, and one reaches a single unit into it; seeds lie inside the whole rectangle, against its
// top or just ahead of it.
INSTANTIATE_TEST_SUITE_P(
    Boxes, UIGameboyBoxTest,
    ::testing::Values(
        BoxCase{"BlockInsideTheScaledBox", true, [](const Rect& s, const Rect&) {
                    return Rect{s.x + 4, s.y + 4, 10, 10};
                }, true},
        BoxCase{"BlockTouchingTheScaledBoxFront", true, [](const Rect& s, const Rect&) {
                    return Rect{s.xMax(), s.y, 20, s.height};
                }, false},
        BoxCase{"BlockUnderTheScaledBoxInTheRectangle", true, [](const Rect& s, const Rect& u) {
                    // Fills the strip between the bottom of the whole rectangle and the bottom of
                    // the scaled box. A test against the whole rectangle would wrongly report a
                    // hit here.
                    return Rect{s.x, u.y, s.width, s.y - u.y};
                }, false},
        BoxCase{"BlockAheadOfTheScaledBoxInTheRectangle", true, [](const Rect& s, const Rect& u) {
                    return Rect{s.xMax(), u.y, u.xMax() - s.xMax(), u.height};
                }, false},
        BoxCase{"BlockReachingIntoTheScaledBoxFromBelow", true, [](const Rect& s, const Rect& u) {
                    return Rect{s.x + 10, u.y, 10, s.y - u.y + 1};
                }, true},
        BoxCase{"SeedInTheRectangleOutsideTheScaledBox", false, [](const Rect& s, const Rect& u) {
                    // Starts one unit to the right of the scaled box and five below the
                    // rectangle's top, so only a test against the whole rectangle can catch it.
                    return Rect{s.xMax() + 1, u.yMax() - 5, 6, 20};
                }, true},
        BoxCase{"SeedTouchingTheRectanglesTop", false, [](const Rect&, const Rect& u) {
                    return Rect{u.x, u.yMax(), u.width, 20};
                }, false},
        BoxCase{"SeedAhead", false, [](const Rect&, const Rect& u) {
                    return Rect{u.xMax() + 1, u.y, 20, 20};
                }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIGameboyTest, TheTenthSeedWinsAtTheNextStepFarFromTheEnd) {
    UIGameboy* game = Started();
    game->Speed = 0;
    ClearCourse(*game);
    const Rect u = CatIn(*game, 1, 1);
    // Nine boxes 2 units wide, side by side along the bottom of the cat's rectangle. They are all
    // caught in the same step, as a step does not stop at the first seed.
    for (int i = 0; i < 9; ++i) Place(*game, false, {u.x + 2.0f * static_cast<float>(i), u.y, 2, 2});
    OneStep(*game);
    EXPECT_EQ(game->RewardCount(), 9);
    // A second step is needed to show that nine are too few, since the win test reads the count
    // left by the step before.
    OneStep(*game);
    EXPECT_FALSE(game->IsWin) << "nine seeds do not win";
    Place(*game, false, {u.x + 40, u.y, 2, 2});
    OneStep(*game);
    EXPECT_EQ(game->RewardText->text(), "10/10");
    EXPECT_FALSE(game->IsWin) << "the seeds are counted after the test for the win";
    OneStep(*game);
    EXPECT_TRUE(game->IsWin);
    EXPECT_TRUE(game->GameComplete->activeSelf());
    EXPECT_FALSE(game->Gameover->activeSelf());
    EXPECT_EQ(Count("Win"), 1);
    // The ground has not reached the finish, so the seeds alone brought the win.
    EXPECT_GT(game->GroundX(), UIGameboy::kFinishX);
    const auto steps = game->StepsRun();
    Frames(10);
    EXPECT_EQ(game->StepsRun(), steps) << "a won game stands still";
}

TEST_F(UIGameboyTest, TheEndOfTheCourseWinsAndABlockInTheSameStepStillCounts) {
    struct Case {
        bool blockThere;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        // The recorded sounds outlive a closed game, so they are cleared to count each case on its
        // own.
        sounds.clear();
        UIGameboy* game = Started();
        ClearCourse(*game);
        // One step from the finish.
        game->GroundRoot->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {UIGameboy::kFinishX + 4, UIGameboy::kGroundStart.y});
        if (c.blockThere) {
            // Taken after the ground was moved, so that the box matches the new scroll. The ground
            // stands 4 units short of the finish and a step is 8, so this step ends 4 past it
            // while the block, already 2 units inside, goes deeper. Winning does not skip the
            // block test.
            const Rect s = CatIn(*game, 0.8f, 0.6f);
            Place(*game, true, {s.xMax() - 2, s.y, 40, 40});  // in the cat's way
        }
        OneStep(*game);
        EXPECT_TRUE(game->IsWin);
        EXPECT_EQ(game->IsGameOver, c.blockThere);
        EXPECT_EQ(game->Gameover->activeSelf(), c.blockThere);
        EXPECT_EQ(Count("GameOver"), c.blockThere ? 1 : 0);
        EXPECT_EQ(Count("Win"), 1);
        game->Close();
    }
}

TEST_F(UIGameboyTest, ASlowFrameTestsEveryStepItRuns) {
    // A frame of a whole second runs 62 steps; a block met in the first of
    // them ends the game there, not 500 units later.
    UIGameboy* game = Started();
    ClearCourse(*game);
    // Makes the first step fall due after 1 ms, so nearly the whole second is still to be
    // simulated when the block is met.
    game->UpdateTimer = 0.001f;
    const Rect s = CatIn(*game, 0.8f, 0.6f);
    // Four units ahead of the scaled box: the first step of 8 carries the block 4 units into it.
    Place(*game, true, {s.xMax() + 4, s.y, 60, 30});
    game->Simulate(1.0f);
    EXPECT_TRUE(game->IsGameOver);
    EXPECT_EQ(game->StepsRun(), 1);
    EXPECT_GT(game->UpdateTimer, 0.0f) << "the rest of the frame is not owed to the next game";
}

TEST_F(UIGameboyTest, AfterTheEndTheJumpControlFirstJumpsThenSendsTheSeedsAndCloses) {
    UIGameboy* game = Started();
    game->Speed = 0;
    ClearCourse(*game);
    const Rect u = CatIn(*game, 1, 1);
    const Rect s = CatIn(*game, 0.8f, 0.6f);
    // The seeds and the block are met in the same step, and all three seeds still count although
    // that step ends the game.
    for (int i = 0; i < 3; ++i) Place(*game, false, {u.x + 2.0f * static_cast<float>(i), u.y, 2, 2});
    Place(*game, true, {s.x, s.y, 10, 10});
    OneStep(*game);
    ASSERT_TRUE(game->IsGameOver);
    ASSERT_EQ(game->RewardCount(), 3);
    ASSERT_FALSE(game->IsJumping);
    // No step runs after the end, so this jump never lands and the cat stays marked as jumping.
    // The next press finds it in that state, and that is what makes it send the seeds and close.
    game->OnClickJump();
    EXPECT_TRUE(game->IsShow()) << "a landed cat only jumps in place";
    EXPECT_THAT(Sent(), ElementsAre("startPlayGameboyFromServer"));
    EXPECT_EQ(Count("Jump"), 1);
    game->OnClickJump();
    EXPECT_FALSE(game->IsShow());
    ASSERT_THAT(Sent(), ElementsAre("startPlayGameboyFromServer", "getGameboyRewardFromServer"));
    EXPECT_EQ(Arg(1, "rewardseed"), "3");
}

TEST_F(UIGameboyTest, TheBackgroundClosesBeforeTheStartWaitsWhilePlayingAndSendsOnceAfterTheEnd) {
    Player().PlayerData->battery = 2;
    UIGameboy* game = Open();
    game->OnClickBackground();
    EXPECT_FALSE(game->IsShow()) << "closed before the start";
    EXPECT_THAT(Sent(), ::testing::IsEmpty()) << "nothing was taken, nothing is sent";

    game = Started();
    game->OnClickBackground();
    EXPECT_TRUE(game->IsShow()) << "a running game is not left";
    EXPECT_TRUE(game->Playing());

    // Without a jump the cat runs into the first block and catches nothing, yet a claim of 0 seeds
    // is sent all the same.
    Play(*game, 0.05f, false);
    ASSERT_TRUE(game->IsGameOver);
    const auto seedBefore = Player().PlayerData->seed;
    game->OnClickBackground();
    EXPECT_FALSE(game->IsShow());
    // The claim is already marked as sent, so the call goes out once only. It can still be read
    // after the game has closed.
    game->OnClickBackground();  // a second tap that reached the closed game
    ASSERT_THAT(Sent(), ElementsAre("startPlayGameboyFromServer", "getGameboyRewardFromServer"));
    EXPECT_EQ(Arg(1, "rewardseed"), "0");
    const auto claim = game->CurrentClaim();
    ASSERT_TRUE(claim);
    EXPECT_TRUE(claim->sent);
    EXPECT_EQ(claim->rewardseed, 0);
    EXPECT_EQ(claim->seedBefore, seedBefore);
}

TEST_F(UIGameboyTest, MoreSeedsThanTheCapAreSentAsTheCap) {
    UIGameboy* game = Started();
    game->Speed = 0;
    ClearCourse(*game);
    const Rect u = CatIn(*game, 1, 1);
    // One seed more than the cap of 15. The text on screen shows the real count, while the claim
    // is cut down to the cap.
    for (int i = 0; i < 16; ++i) Place(*game, false, {u.x + 2.0f * static_cast<float>(i), u.y, 2, 2});
    OneStep(*game);  // all sixteen at once; the win comes at the next step
    OneStep(*game);
    ASSERT_TRUE(game->IsWin);
    EXPECT_EQ(game->RewardText->text(), "16/10");
    EXPECT_EQ(game->CurrentClaim()->rewardseed, game::GlobalDefine::max_gameboy_reward);
    game->OnClickBackground();
    ASSERT_EQ(transport->Calls().size(), 2u);
    EXPECT_EQ(Arg(1, "rewardseed"), std::to_string(game::GlobalDefine::max_gameboy_reward));
}

TEST_F(UIGameboyTest, SpaceJumpsOnlyWhileTheGameIsInFront) {
    UIGameboy* game = Started();
    ClearCourse(*game);
    PressKey(*input, SDLK_SPACE);
    Frames(1);
    EXPECT_TRUE(game->IsJumping) << "Space jumps";
    // Long enough for the 67 steps of the jump, so the second press meets a cat on the ground and
    // only the popup can be what holds it back.
    Frames(80);
    ASSERT_FALSE(game->IsJumping);
    // A message over the game has the keys.
    manager->GetController(UITAG::UITextPopup)->Show();
    PressKey(*input, SDLK_SPACE);
    Frames(1);
    EXPECT_FALSE(game->IsJumping);
}

TEST_F(UIGameboyTest, EscapeIsATapOutsideTheGame) {
    UIGameboy* game = Started();
    PressKey(*input, SDLK_ESCAPE);
    Frames(2);
    EXPECT_TRUE(game->IsShow()) << "Escape does not leave a running game";
    // Runs the game into a block, after which the same key closes the screen and sends the claim.
    Play(*game, 0.05f, false);
    PressKey(*input, SDLK_ESCAPE);
    Frames(2);
    EXPECT_FALSE(game->IsShow());
    EXPECT_THAT(Sent(), ElementsAre("startPlayGameboyFromServer", "getGameboyRewardFromServer"));
}

TEST_F(UIGameboyTest, EnterPressesTheJumpControl) {
    Player().PlayerData->battery = 1;
    UIGameboy* game = Open();
    // Enter goes the same way as a tap on the control: the first press starts the game, the second
    // jumps.
    PressKey(*input, SDLK_RETURN);
    Frames(2);
    EXPECT_TRUE(game->IsStart);
    PressKey(*input, SDLK_RETURN);
    Frames(1);
    EXPECT_TRUE(game->IsJumping);
}

TEST_F(UIGameboyTest, NoLoadingIndicatorWhileTheGameWaitsForItsStart) {
    UIGameboy* game = Started();
    ASSERT_FALSE(transport->PendingIndexes().empty()) << "the start is still out";
    Frames(10);
    EXPECT_EQ(manager->FindOpen(UITAG::UILoading), nullptr);
    // Set by hand so that the background tap closes the game while the start call is still
    // unanswered. The tap adds the reward call to those waiting.
    game->IsGameOver = true;
    game->OnClickBackground();
    Frames(10);
    EXPECT_NE(manager->FindOpen(UITAG::UILoading), nullptr) << "with the game closed the calls show it again";
}

TEST_F(UIGameboyTest, TheMainScreensButtonOpensTheGameOverTheMainScreen) {
    Player().PlayerData->battery = 2;
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    Frames(1);
    main->OnClickGameboy();
    UIGameboy* game = Game();
    ASSERT_TRUE(game->IsShow());
    EXPECT_TRUE(main->IsShow()) << "the game opens over the main screen";
    EXPECT_FALSE(game->IsStart);
    game->OnClickBackground();
    EXPECT_EQ(manager->CheckCurrentUI(), main) << "and leaves it in front again";
}

TEST_F(UIGameboyTest, TheDumpAndTheWaitsFollowTheGame) {
    engine::StateDump dump;
    engine::WaitConditions conditions;
    game::RegisterGameboyDump(dump);
    game::RegisterGameboyWaits(conditions);
    const auto* wait = conditions.Find("gameboy");
    ASSERT_NE(wait, nullptr);
    // The check returns an error text, empty when the condition is well formed. The distance
    // conditions take exactly one number and the others take none.
    for (const char* good : {"ready", "playing", "over", "won", "ended", "closed", "block-within 250",
                             "reward-within 40.5", "jump-due 250"})
        EXPECT_TRUE(wait->check(good).empty()) << good;
    for (const char* bad : {"lost", "block-within", "jump-due x", "ready 3", "block-within 2 3", ""})
        EXPECT_FALSE(wait->check(bad).empty()) << bad;

    EXPECT_FALSE(nlohmann::json::parse(dump.Text()).contains("gameboy")) << "nothing before the screen loads";
    EXPECT_TRUE(wait->holds("closed"));
    UIGameboy* game = Open(11);
    // Parses the dump anew at each call, so what it returns is a snapshot and must be fetched
    // again after the game has moved.
    auto section = [&] { return nlohmann::json::parse(dump.Text()).at("gameboy"); };
    EXPECT_TRUE(wait->holds("ready"));
    EXPECT_FALSE(wait->holds("closed"));
    EXPECT_FALSE(wait->holds("jump-due 100000")) << "no jump is due before the start";
    auto s = section();
    EXPECT_EQ(s.at("open"), true);
    EXPECT_EQ(s.at("started"), false);
    EXPECT_EQ(s.at("banners").at("pressStart"), true);
    EXPECT_EQ(s.at("courseSeed"), 11);
    EXPECT_EQ(s.at("course").at("blocks").size(), game->Blocks.size());
    EXPECT_EQ(s.at("claim"), nullptr);
    const float first = *game->NextBlockDistance();
    EXPECT_FLOAT_EQ(s.at("nextBlock").get<float>(), first);

    Player().PlayerData->battery = 1;
    Player().PlayerData->seed = 40;
    game->OnClickJump();
    EXPECT_TRUE(wait->holds("playing"));
    // Forty units less than the present distance, which is what five steps of 8 cover: false now,
    // true after the loop below.
    const std::string within = "block-within " + std::to_string(first - 8 * 5);
    EXPECT_FALSE(wait->holds(within));
    for (int i = 0; i < 5; ++i) OneStep(*game);  // 40 units
    EXPECT_TRUE(wait->holds(within));
    EXPECT_TRUE(wait->holds("jump-due " + std::to_string(first)));
    game->OnClickJump();
    EXPECT_FALSE(wait->holds("jump-due " + std::to_string(first))) << "not while in the air";
    // The sixth step in all and the first of the jump, which gives a height of 6 and a ground
    // position of -320 - 48 = -368.
    OneStep(*game);
    s = section();
    EXPECT_EQ(s.at("jumping"), true);
    EXPECT_EQ(s.at("catHeight"), 6);
    EXPECT_EQ(s.at("steps"), 6);
    EXPECT_EQ(s.at("groundX"), -320 - 6 * 8);

    // Plays on from the middle of the jump without another press. How the game ends depends on the
    // course, so the checks below fit a win as well as a loss.
    Play(*game, 0.05f, false);
    ASSERT_TRUE(game->IsGameOver || game->IsWin);
    EXPECT_TRUE(wait->holds("ended"));
    EXPECT_FALSE(wait->holds("playing"));
    s = section();
    EXPECT_EQ(s.at("claim").at("sent"), false);
    EXPECT_EQ(s.at("claim").at("rewardseed"), game->RewardCount());
    // The seeds the player held at the start plus those caught, as the claim expects them before
    // it is sent.
    EXPECT_EQ(s.at("claim").at("seed"), 40 + game->RewardCount());
    game->OnClickBackground();
    s = section();
    EXPECT_EQ(s.at("open"), false);
    EXPECT_EQ(s.at("claim").at("sent"), true);
    EXPECT_TRUE(wait->holds("closed"));
    EXPECT_EQ(wait->describe(), "the mini-game is not open");
}

TEST_F(UIGameboyTest, TheCatsHandleAnswersBodiesTaggedGameboy) {
    auto& physics = engine::PhysicsSystem2D::For(engine());
    // Without gravity the cat moves along x only and cannot fall past the walls.
    physics.SetGravity({0, 0});
    auto* cat = engine::GameObject::Create("cat");
    cat->AddComponent<engine::BoxCollider2D>(Vec2{1, 1});
    cat->AddComponent<engine::Rigidbody2D>(engine::RigidbodyType2D::Dynamic)->SetVelocity({5, 0});
    auto* handle = cat->AddComponent<game::GameboyCatHandle>();
    int collided = 0;
    handle->OnCollide = [&] { ++collided; };
    auto wall = [](const char* name, float x, const char* tag) {
        auto* o = engine::GameObject::Create(name);
        o->SetTag(tag);
        o->transform().SetPosition({x, 0, 0});
        o->AddComponent<engine::BoxCollider2D>(Vec2{0.5f, 4});
    };
    wall("Fence", 2, "Player");
    // Thirty steps of 0.02 are 0.6 seconds; at 5 units a second that would cover 3 units, more
    // than the 2 to the middle of the wall.
    for (int i = 0; i < 30; ++i) engine().Step(0.02f);
    EXPECT_EQ(collided, 0) << "another tag only writes its line";
    EXPECT_THAT(log, ::testing::Contains("On collide Fence"));
    // Moves the cat to the other side, away from the fence and again 2 units from the next wall's
    // middle, so the same number of steps is enough.
    cat->transform().SetPosition({-3, 0, 0});
    cat->GetComponent<engine::Rigidbody2D>()->SetVelocity({-5, 0});
    wall("Crate", -5, "Gameboy");
    for (int i = 0; i < 30; ++i) engine().Step(0.02f);
    // One call for the whole contact, not one for each step that the bodies stay together.
    EXPECT_EQ(collided, 1);
    EXPECT_THAT(log, ::testing::Contains("On collide Crate"));
}

} // namespace
} // namespace atl::test
