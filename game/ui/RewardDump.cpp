/*
 * Writes the state of the open reward screens into the state dump as JSON.
 * RegisterRewardScreensDump hands the dump one callback per section; when run, it looks up its
 * screen through Open and, if that gives null, writes nothing. Otherwise a section writer reads
 * the screen's entries, combines them with live values from the player controller and the tables,
 * and emits fields through nested Object and Sequence lambdas. The code here reads through const
 * pointers, and a missing player, label or button becomes 0, false, an empty string or null.
 */
#include "game/ui/RewardDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIDailyBonus.hpp"
#include "game/ui/UIEventPopup.hpp"
#include "game/ui/UIIndex.hpp"
#include "game/ui/UIMission.hpp"

#include <string>

namespace atl::game {
namespace {

using json::JsonBuilder;

/// The sections' rank: a screen's, after the main screen's counters.
constexpr int kRank = engine::DumpRank::Screens + 9;

// Gives the screen found under `tag`, cast to its concrete class. The result is null without a
// controller, when FindOpen gives null, or when the object found is of another class, so one null
// test covers the three cases for a caller.
template <class Screen>
const Screen* Open(UITAG tag) {
    const UIController* manager = UIController::TryGet();
    return manager ? dynamic_cast<const Screen*>(manager->FindOpen(tag)) : nullptr;
}

// A label that is gone reads as an empty string, so its field stays in the output.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

/// Shown and interactable: what a tap on it would press.
bool Pressable(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->gameObject().activeSelf() && b->interactable();
}

// Adds a `reward` field to the object being written, so it must be called from inside an Object
// lambda. A quantity of 50 gives a `reward` holding the type's name and `qty` 50.
void Reward(JsonBuilder& out, RewardType type, std::int32_t qty) {
    out.Object("reward", [&] {
        out.Field("type", EnumName(type));
        out.Field("qty", qty);
    });
}

// Takes id, goal and reward from the entry's CacheData and the counter from the player, so the
// dump can show a counter that has moved on since the entry was last drawn.
void Missions(JsonBuilder& out, const UIMission& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    out.Object([&] {
        out.Sequence("entries", screen.MissionComponentList, [&](JsonBuilder& out, const auto& ref) {
            const UIMissionComponent* entry = ref.Get();
            // Inactive entries are left out before anything is written for them, so `entries` can
            // be shorter than MissionComponentList.
            if (!entry || !entry->gameObject().activeSelf()) return;
            const MissionTableData& mission = entry->CacheData;
            out.Object([&] {
                out.Field("id", mission.id);
                out.Field("text", TextOf(entry->ContentText));
                // The counter is written as the player holds it, not capped at the goal: 12 of 10
                // shows as `counter` 12 and `goal` 10.
                out.Field("counter", player ? player->GetMissionCounter(mission.id) : 0);
                out.Field("goal", mission.missionqty);
                out.Field("state", EnumName(entry->ShownState));
                const engine::Button* button = entry->ClaimButton.Get();
                // The button's visibility picks between null and an object, and its interactable
                // flag becomes `ready`. A visible but disabled button therefore gives `ready`
                // false, not null.
                if (button && button->gameObject().activeSelf())
                    out.Object("claim", [&] { out.Field("ready", button->interactable()); });
                else
                    out.Field("claim", nullptr);
                Reward(out, mission.rewardtype, mission.rewardqty);
            });
        });
    });
}

void DailyBonus(JsonBuilder& out, const UIDailyBonus& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    out.Object([&] {
        out.Field("daysClaimed", player ? player->DailyBonusDay() : 0);
        // Negates the claim state; without a player it is false rather than open.
        out.Field("todayOpen", player && !player->GetDailyBonusClaimState());
        out.Sequence("days", screen.UIDailyBonusComponents, [](JsonBuilder& out, const auto& ref) {
            const UIDailyBonusComponent* day = ref.Get();
            // Here a null reference is the sole reason to skip; an inactive day is still written.
            if (!day) return;
            out.Object([&] {
                out.Field("day", day->Day);
                // Claimed is tested first, so a day with both flags set reads `claimed`. With
                // neither flag it reads `coming`.
                out.Field("state", day->Claimed ? "claimed" : day->Available ? "claimable" : "coming");
                out.Field("title", TextOf(day->RewardTitle));
                out.Field("button", TextOf(day->ClaimButtonText));
                out.Object("reward", [&] {
                    out.Field("type", EnumName(day->Reward.RewardType));
                    out.Field("id", day->Reward.RewardID);
                    out.Field("qty", day->Reward.RewardQTY);
                });
            });
        });
    });
}

void Index(JsonBuilder& out, const UIIndex& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    out.Object([&] {
        out.Field("unlockCount", player ? player->GetUnlockCount() : 0);
        out.Sequence("entries", screen.Components, [](JsonBuilder& out, const auto& ref) {
            const UIIndexComponent* entry = ref.Get();
            if (!entry || !entry->gameObject().activeSelf()) return;
            out.Object([&] {
                out.Field("id", entry->CacheData.id);
                // The last skin name stands for the part. The empty test must come first, since
                // back() on an empty container is undefined.
                out.Field("part", entry->SkinNames.empty() ? std::string() : entry->SkinNames.back());
                out.Field("state", EnumName(entry->ShownState));
                out.Field("canClaim", Pressable(entry->RewardButton));
                Reward(out, entry->CacheData.rewardtype, entry->CacheData.rewardqty);
            });
        });
        // Without a player the lookup uses 0, but the test below still writes null then, whatever
        // the table holds for 0.
        const std::int32_t next = player ? player->GetNextRankReward() : 0;
        const DNACountRewardTableData* rank = tables ? tables->DNACountRewardTable.TryGet(next) : nullptr;
        if (!player || !rank) {
            out.Field("rank", nullptr);
            // Leaves the lambda early, which skips nothing else because `rank` is the last field
            // of the section.
            return;
        }
        out.Object("rank", [&] {
            out.Field("id", next);
            out.Field("condition", rank->conditionrank);
            out.Field("state", EnumName(player->GetRankRewardState(next)));
            // The button and the complete layout are read separately, so the dump shows what the
            // screen has drawn beside the state the player reports.
            out.Field("canClaim", Pressable(screen.RankRewardButton));
            const engine::GameObject* complete = screen.RankCompleteLayout.Get();
            out.Field("complete", complete && complete->activeSelf());
            out.Field("text", TextOf(screen.ConditionText));
            Reward(out, rank->rewardtype, rank->rewardqty);
        });
    });
}

} // namespace

// The callbacks capture nothing and look their screen up anew on each run, so no screen pointer is
// kept between dumps.
void RegisterRewardScreensDump(engine::StateDump& dump) {
    dump.Register("missions", kRank, [](JsonBuilder& out) {
        if (const auto* screen = Open<UIMission>(UITAG::UIMission)) Missions(out, *screen);
    });
    dump.Register("dailyBonus", kRank, [](JsonBuilder& out) {
        if (const auto* screen = Open<UIDailyBonus>(UITAG::UIDailyBonus)) DailyBonus(out, *screen);
    });
    dump.Register("index", kRank, [](JsonBuilder& out) {
        if (const auto* screen = Open<UIIndex>(UITAG::UIIndex)) Index(out, *screen);
    });
    dump.Register("eventPopup", kRank, [](JsonBuilder& out) {
        const auto* screen = Open<UIEventPopup>(UITAG::UIEventPopup);
        if (!screen) return;
        out.Object([&] {
            out.Field("url", screen->CampaignUrl);
            const engine::Button* link = screen->LinkButton.Get();
            // The button's text is searched for among its children, and a missing button or label
            // gives an empty `link`.
            const auto* label = link ? link->gameObject().GetComponentInChildren<engine::Text>() : nullptr;
            out.Field("link", label ? label->text() : std::string());
        });
    });
}

} // namespace atl::game
