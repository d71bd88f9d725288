/*
 * Makes the mini-game's screen readable to scripts as a JSON dump section and as named wait
 * conditions. Both sides fetch the screen through Loaded on each call and keep no pointer or state
 * between calls, so a screen that comes or goes is noticed at the next call. A condition travels
 * as text: Read turns it into a Query or rejects it, and Holds tests that Query against the
 * screen. The dump side goes from the game's flags and distances to the course, which WriteCourse
 * adds last.
 */
#include "game/ui/GameboyDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/ui/GameboyCatAnimator.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIGameboy.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace atl::game {
namespace {

/// Beside the settings screen's, after the main screen's counters.
constexpr int kGameboyRank = engine::DumpRank::Screens + 9;

// Only quoted in the message for an unknown name. Nothing ties it to IsName and TakesNumber, so a
// new condition has to be added here as well.
constexpr const char* kNames =
    "ready, playing, over, won, ended, closed, \"block-within N\", \"reward-within N\", \"jump-due N\"";

// A parsed condition. Once Read has returned it, `number` is set exactly when `what` is one of the
// distance names.
struct Query {
    std::string what;
    std::optional<double> number;
};

bool TakesNumber(const std::string& what) {
    return what == "block-within" || what == "reward-within" || what == "jump-due";
}

// Plain names are listed here and the ones with a number come from TakesNumber, so a name belongs
// in just one of the two places.
bool IsName(const std::string& what) {
    for (const char* known : {"ready", "playing", "over", "won", "ended", "closed"}) {
        if (what == known) return true;
    }
    return TakesNumber(what);
}

/// "what" or "what NUMBER"; nothing when it is neither.
std::optional<Query> Read(std::string_view name) {
    Query query;
    const auto space = name.find(' ');
    query.what = std::string(name.substr(0, space));
    // Everything after the first space has to be the number: "block-within 120" gives 120, while
    // "block-within 12x", a second space before the digits, or a lone trailing space is rejected.
    if (space != std::string_view::npos) {
        const std::string_view rest = name.substr(space + 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // from_chars succeeds on a leading number and stops there, so `end` is compared too. It
        // also accepts "inf" and "nan", which isfinite turns away.
        if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value)) return std::nullopt;
        query.number = value;
    }
    // Rejects a mismatch in either direction: "ready 5" has a number it cannot use, and "jump-due"
    // alone lacks the one it needs.
    if (!IsName(query.what) || TakesNumber(query.what) != query.number.has_value()) return std::nullopt;
    return query;
}

/// The mini-game's screen when it was loaded; never loads it.
UIGameboy* Loaded() {
    const UIController* manager = UIController::TryGet();
    return manager ? dynamic_cast<UIGameboy*>(manager->FindLoaded(UITAG::UIGameBoy)) : nullptr;
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

// Tests a query that Read accepted; `game` may be null. The order matters: "closed" comes first
// because it is the one condition that holds without a screen, and after the next test `game` can
// be used freely.
bool Holds(const Query& q, const UIGameboy* game) {
    const bool open = game && game->IsShow();
    if (q.what == "closed") return !open;
    if (!open) return false;
    if (q.what == "ready") return !game->IsStart;
    if (q.what == "playing") return game->Playing();
    if (q.what == "over") return game->IsGameOver;
    if (q.what == "won") return game->IsWin;
    if (q.what == "ended") return game->IsGameOver || game->IsWin;
    // Only the distance names get this far, so the number is set.
    if (!game->Playing()) return false;
    const auto next = q.what == "reward-within" ? game->NextRewardDistance() : game->NextBlockDistance();
    // The limit is inclusive: with N = 50 a block at 50 holds and one at 50.5 does not. With
    // nothing ahead the condition does not hold, whatever N is.
    if (!next || *next > *q.number) return false;
    // "jump-due" is "block-within" with one more demand, that the cat is not already in a jump.
    return q.what != "jump-due" || !game->IsJumping;
}

void WriteCourse(json::JsonBuilder& out, const UIGameboy& game) {
    out.Object("course", [&] {
        out.Sequence("blocks", game.Blocks, [](json::JsonBuilder& out, const auto& ref) {
            const engine::RectTransform* block = ref.Get();
            if (!block) return;
            out.Object([&] {
                out.Field("x", block->anchoredPosition().x);
                out.Field("kind", block->gameObject().name());
            });
        });
        out.Sequence("rewards", game.Rewards, [](json::JsonBuilder& out, const auto& ref) {
            const engine::RectTransform* reward = ref.Get();
            if (!reward) return;
            out.Object([&] {
                out.Field("x", reward->anchoredPosition().x);
                // A caught reward is recognised by its object being inactive; it stays in the list
                // with its x.
                out.Field("caught", !reward->gameObject().activeSelf());
            });
        });
    });
}

} // namespace

void RegisterGameboyDump(engine::StateDump& dump) {
    dump.Register("gameboy", kGameboyRank, [](json::JsonBuilder& out) {
        const UIGameboy* game = Loaded();
        if (!game) return;
        out.Object([&] {
            out.Field("open", game->IsShow());
            out.Field("started", game->IsStart);
            out.Field("over", game->IsGameOver);
            out.Field("won", game->IsWin);
            out.Field("jumping", game->IsJumping);
            out.Field("jumpStep", game->JumpStep);
            out.Field("catHeight", game->CatHeight());
            out.Field("groundX", game->GroundX());
            out.Field("steps", game->StepsRun());
            out.Field("rewards", game->RewardCount());
            const engine::Text* text = game->RewardText.Get();
            out.Field("rewardText", text ? text->text() : std::string());
            out.Field("hitBlock", game->HitBlock());
            out.Field("nextBlock", game->NextBlockDistance());
            out.Field("nextReward", game->NextRewardDistance());
            out.Object("banners", [&] {
                out.Field("pressStart", Shown(game->PressStart));
                out.Field("gameover", Shown(game->Gameover));
                out.Field("gameComplete", Shown(game->GameComplete));
            });
            const engine::GameObject* cat = game->Cat.Get();
            const auto* animator = cat ? cat->GetComponentInChildren<GameboyCatAnimator>(true) : nullptr;
            out.Field("animating", animator && animator->animating);
            if (const auto claim = game->CurrentClaim()) {
                out.Object("claim", [&] {
                    out.Field("sent", claim->sent);
                    out.Field("rewardseed", claim->rewardseed);
                    out.Field("seedBefore", claim->seedBefore);
                    // Computed here from the claim, not read from the player: seedBefore 40 and
                    // rewardseed 3 give 43, whether or not the claim was sent.
                    out.Field("seed", claim->seedBefore + claim->rewardseed);
                });
            } else {
                out.Field("claim", nullptr);
            }
            out.Field("courseSeed", game->CourseSeedUsed());
            WriteCourse(out, *game);
        });
    });
}

void RegisterGameboyWaits(engine::WaitConditions& conditions) {
    conditions.Register("gameboy",
                        {.check = [](std::string_view name) -> std::string {
                             if (Read(name)) return {};
                             return "unknown mini-game condition \"" + std::string(name) + "\" (one of " + kNames +
                                    ")";
                         },
                         .holds =
                             [](std::string_view name) {
                                 // Parses the name again on each poll; a name that does not parse
                                 // simply does not hold.
                                 const auto query = Read(name);
                                 return query && Holds(*query, Loaded());
                             },
                         .describe = [] {
                             const UIGameboy* game = Loaded();
                             if (!game || !game->IsShow()) return std::string("the mini-game is not open");
                             // The first match wins, so a screen with both end flags set is
                             // described as won, although "over" holds for it too.
                             std::string state = !game->IsStart  ? "ready"
                                                 : game->IsWin      ? "won"
                                                 : game->IsGameOver ? "over"
                                                                    : "playing";
                             if (game->IsJumping) state += ", jumping";
                             const auto block = game->NextBlockDistance();
                             state += block ? ", next block " + std::to_string(*block) : ", no block ahead";
                             return "the mini-game is " + state;
                         }});
}

} // namespace atl::game
