/*
 * Exposes the mini-game to scripts through one registration call: a "gameboy" section for the
 * state dump and a "gameboy" family of wait conditions. The dump callback writes JSON by hand as
 * key and value pairs, so each key must be followed by exactly one value, null included, and each
 * Begin needs its End. The wait callbacks share Read, which checks and splits the condition's
 * text, and Holds, which evaluates it. Both callbacks' view of the game comes from Loaded at the
 * moment of the call, with nothing cached here.
 */
#include "game/ui/GameboyScripting.hpp"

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

// Help text for a rejected name; keep it in step with the names that IsName accepts.
constexpr const char* kNames =
    "ready, playing, over, won, ended, closed, \"block-within N\", \"reward-within N\", \"jump-due N\"";

// Result of Read. Holds dereferences `number` for the distance names without testing it, so a
// Query built any other way must keep the same pairing.
struct Query {
    std::string what;
    std::optional<double> number;
};

// The names that need a number. Read uses this both to demand one and to refuse one elsewhere.
bool TakesNumber(const std::string& what) {
    return what == "block-within" || what == "reward-within" || what == "jump-due";
}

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
    // Without a space, find returns npos and substr then takes the whole text, so "ready" becomes
    // the name unchanged.
    query.what = std::string(name.substr(0, space));
    if (space != std::string_view::npos) {
        const std::string_view rest = name.substr(space + 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // Three separate failures: no number at all, text left over as in "jump-due 40px", and a
        // value such as "inf" that parses but is no usable distance.
        if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value)) return std::nullopt;
        query.number = value;
    }
    // For "won 3" TakesNumber is false and a number is present, so the two differ and the query is
    // refused; "reward-within" without a number fails the same way.
    if (!IsName(query.what) || TakesNumber(query.what) != query.number.has_value()) return std::nullopt;
    return query;
}

/// The mini-game's screen when it was loaded; never loads it.
UIGameboy* Loaded() {
    // A missing controller, a screen not loaded and a screen of another type all come out as null,
    // which the callers treat as no mini-game.
    const UIController* manager = UIController::TryGet();
    return manager ? dynamic_cast<UIGameboy*>(manager->FindLoaded(UITAG::UIGameBoy)) : nullptr;
}

// Looks at the object's own active flag, not at its parents, so a banner can count as shown while
// the screen around it is closed.
bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

// Writes the key together with its value or null, so that the key stays in the dump when nothing
// is ahead.
void Distance(json::JsonBuilder& out, std::string_view key, std::optional<float> distance) {
    out.Key(key);
    if (distance)
        out.Float(*distance);
    else
        out.Null();
}

// Evaluates a query in stages: without an open screen only "closed" can hold, then the plain flags
// answer for themselves, and the distance names are left for the end, where they also require a
// game in play.
bool Holds(const Query& q, const UIGameboy* game) {
    const bool open = game && game->IsShow();
    if (q.what == "closed") return !open;
    if (!open) return false;
    if (q.what == "ready") return !game->IsStart;
    if (q.what == "playing") return game->Playing();
    if (q.what == "over") return game->IsGameOver;
    if (q.what == "won") return game->IsWin;
    if (q.what == "ended") return game->IsGameOver || game->IsWin;
    if (!game->Playing()) return false;
    // "block-within" and "jump-due" both measure to the next block; only "reward-within" looks at
    // the rewards.
    const auto next = q.what == "reward-within" ? game->NextRewardDistance() : game->NextBlockDistance();
    // For "reward-within 30", a reward at 30 passes and one at 31 does not.
    if (!next || *next > *q.number) return false;
    return q.what != "jump-due" || !game->IsJumping;
}

// Writes one complete object, so the caller writes the "course" key first.
void WriteCourse(json::JsonBuilder& out, const UIGameboy& game) {
    out.BeginObject();
    out.Key("blocks");
    out.BeginArray();
    for (const auto& ref : game.Blocks) {
        const engine::RectTransform* block = ref.Get();
        // References whose object is gone are left out, which moves later entries up: if the first
        // of three is gone, the second is written at place 0.
        if (!block) continue;
        out.BeginObject();
        out.Key("x");
        out.Float(block->anchoredPosition().x);
        out.Key("kind");
        out.String(block->gameObject().name());
        out.EndObject();
    }
    out.EndArray();
    out.Key("rewards");
    out.BeginArray();
    for (const auto& ref : game.Rewards) {
        const engine::RectTransform* reward = ref.Get();
        if (!reward) continue;
        out.BeginObject();
        out.Key("x");
        out.Float(reward->anchoredPosition().x);
        out.Key("caught");
        // The flag is inverted: an inactive reward object means caught.
        out.Bool(!reward->gameObject().activeSelf());
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

} // namespace

// The callbacks capture nothing and find the screen when they run, so registration does not need
// the mini-game to be loaded.
void RegisterGameboyScripting(engine::StateDump& dump, engine::WaitConditions& conditions) {
    dump.Register("gameboy", engine::DumpRank::Screens + 9, [](json::JsonBuilder& out) {
        const UIGameboy* game = Loaded();
        // Returns before anything is written, so no object is left half open.
        if (!game) return;
        out.BeginObject();
        out.Key("open");
        out.Bool(game->IsShow());
        out.Key("started");
        out.Bool(game->IsStart);
        out.Key("over");
        out.Bool(game->IsGameOver);
        out.Key("won");
        out.Bool(game->IsWin);
        out.Key("jumping");
        out.Bool(game->IsJumping);
        out.Key("jumpStep");
        out.Int(game->JumpStep);
        out.Key("catHeight");
        out.Float(game->CatHeight());
        out.Key("groundX");
        out.Float(game->GroundX());
        out.Key("steps");
        out.Int(game->StepsRun());
        out.Key("rewards");
        out.Int(game->RewardCount());
        out.Key("rewardText");
        const engine::Text* text = game->RewardText.Get();
        out.String(text ? text->text() : std::string());
        out.Key("hitBlock");
        // Tests for presence, not for a nonzero value: place 0 is a real block and is written as
        // 0.
        if (const auto hit = game->HitBlock())
            out.UInt(*hit);
        else
            out.Null();
        Distance(out, "nextBlock", game->NextBlockDistance());
        Distance(out, "nextReward", game->NextRewardDistance());
        out.Key("banners");
        out.BeginObject();
        out.Key("pressStart");
        out.Bool(Shown(game->PressStart));
        out.Key("gameover");
        out.Bool(Shown(game->Gameover));
        out.Key("gameComplete");
        out.Bool(Shown(game->GameComplete));
        out.EndObject();
        out.Key("animating");
        const engine::GameObject* cat = game->Cat.Get();
        const auto* animator = cat ? cat->GetComponentInChildren<GameboyCatAnimator>(true) : nullptr;
        // False also when the cat or its animator is not there, so the key always has a boolean.
        out.Bool(animator && animator->animating);
        out.Key("claim");
        if (const auto claim = game->CurrentClaim()) {
            out.BeginObject();
            out.Key("sent");
            out.Bool(claim->sent);
            out.Key("rewardseed");
            out.Int(claim->rewardseed);
            out.Key("seedBefore");
            out.Int(claim->seedBefore);
            out.Key("seed");
            // The expected total, from the two numbers above: 12 before and 5 earned give 17.
            out.Int(claim->seedBefore + claim->rewardseed);
            out.EndObject();
        } else {
            out.Null();
        }
        out.Key("courseSeed");
        out.UInt(game->CourseSeedUsed());
        out.Key("course");
        WriteCourse(out, *game);
        out.EndObject();
    });
    conditions.Register("gameboy",
                        {.check = [](std::string_view name) -> std::string {
                             // An empty string means the name is accepted; any other text is the
                             // error message.
                             if (Read(name)) return {};
                             return "unknown mini-game condition \"" + std::string(name) + "\" (one of " + kNames +
                                    ")";
                         },
                         .holds =
                             [](std::string_view name) {
                                 const auto query = Read(name);
                                 // Read comes first, so Holds never sees a query without its
                                 // number.
                                 return query && Holds(*query, Loaded());
                             },
                         .describe = [] {
                             const UIGameboy* game = Loaded();
                             if (!game || !game->IsShow()) return std::string("the mini-game is not open");
                             // Not started is tested before the end flags, and won before over, so
                             // just one word is chosen even if several flags are set.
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
