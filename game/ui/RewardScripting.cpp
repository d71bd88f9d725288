/*
 * Writes the open reward screens into the state dump with explicit key, value, begin and end
 * calls. RegisterRewardScreensScripting registers a callback per section; each finds its screen
 * through Open and writes nothing when there is none. The section writers then walk the screen's
 * entries and add the player's and the tables' values. Every key must be followed by exactly one
 * value and every begin by its end on each path, which is why entries are skipped before their
 * object is begun. Section names, field names and their order match those of
 * RegisterRewardScreensDump, so a change to the format concerns both.
 */
#include "game/ui/RewardScripting.hpp"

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

/// The sections' rank: after the main screen's counters, before the labels.
constexpr int kRank = engine::DumpRank::Screens + 9;

// Yields null without a controller, without an open screen under `tag`, or when the screen is not
// a `Screen`. The dynamic cast makes a wrong pairing of tag and class give null instead of a bad
// pointer.
template <class Screen> const Screen* Open(UITAG tag) {
    const UIController* manager = UIController::Find();
    return manager ? dynamic_cast<const Screen*>(manager->FindOpen(tag)) : nullptr;
}

// Gives an empty string for a label that is gone, so the key written before the call still gets
// its value.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

// Null counts as not shown. The flag read is the object's own, so a hidden parent does not make
// this false.
bool Shown(const engine::GameObject* object) {
    return object && object->activeSelf();
}

// Writes the key together with a complete object, leaving the nesting as it was. It must be called
// while an object is open, between two finished fields.
void Reward(JsonBuilder& out, RewardType type, std::int32_t qty) {
    out.Key("reward");
    out.BeginObject();
    out.Key("type");
    out.String(EnumName(type));
    out.Key("qty");
    out.Int(qty);
    out.EndObject();
}

void Missions(JsonBuilder& out, const UIMission& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    out.BeginObject();
    out.Key("entries");
    out.BeginArray();
    for (const auto& ref : screen.MissionComponentList) {
        const UIMissionComponent* entry = ref.Get();
        // Skipping before BeginObject keeps hidden entries out of the array without leaving an
        // empty or unclosed object behind.
        if (!entry || !entry->gameObject().activeSelf()) continue;
        const MissionTableData& mission = entry->CacheData;
        out.BeginObject();
        out.Key("id");
        out.Int(mission.id);
        out.Key("text");
        out.String(TextOf(entry->ContentText));
        out.Key("counter");
        // Read live from the player, and 0 without one. It is not limited to the goal, so a
        // counter of 12 for a goal of 10 is written as 12.
        out.Int(player ? player->GetMissionCounter(mission.id) : 0);
        out.Key("goal");
        out.Int(mission.missionqty);
        out.Key("state");
        out.String(EnumName(entry->ShownState));
        out.Key("claim");
        const engine::Button* button = entry->ClaimButton.Get();
        // The `claim` key is already out, so both branches have to write one value: an object when
        // the button shows, null when it does not. A button that shows but cannot be pressed gives
        // `ready` false.
        if (button && button->gameObject().activeSelf()) {
            out.BeginObject();
            out.Key("ready");
            out.Bool(button->interactable());
            out.EndObject();
        } else {
            out.Null();
        }
        Reward(out, mission.rewardtype, mission.rewardqty);
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

void DailyBonus(JsonBuilder& out, const UIDailyBonus& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    out.BeginObject();
    out.Key("daysClaimed");
    out.Int(player ? player->DailyBonusDay() : 0);
    out.Key("todayOpen");
    // False without a player, so a missing player never reads as an open bonus.
    out.Bool(player && !player->GetDailyBonusClaimState());
    out.Key("days");
    out.BeginArray();
    for (const auto& ref : screen.UIDailyBonusComponents) {
        const UIDailyBonusComponent* day = ref.Get();
        // Days are skipped for a null reference alone; whether the day's object is active is not
        // looked at.
        if (!day) continue;
        out.BeginObject();
        out.Key("day");
        out.Int(day->Day);
        out.Key("state");
        // The order of the tests decides: claimed wins over available, and a day with neither flag
        // is `coming`.
        out.String(day->Claimed ? "claimed" : day->Available ? "claimable" : "coming");
        out.Key("title");
        out.String(TextOf(day->RewardTitle));
        out.Key("button");
        out.String(TextOf(day->ClaimButtonText));
        // Written out here instead of through Reward because a day's reward also carries an `id`
        // between `type` and `qty`.
        out.Key("reward");
        out.BeginObject();
        out.Key("type");
        out.String(EnumName(day->Reward.RewardType));
        out.Key("id");
        out.Int(day->Reward.RewardID);
        out.Key("qty");
        out.Int(day->Reward.RewardQTY);
        out.EndObject();
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

void Index(JsonBuilder& out, const UIIndex& screen) {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    out.BeginObject();
    out.Key("unlockCount");
    out.Int(player ? player->GetUnlockCount() : 0);
    out.Key("entries");
    out.BeginArray();
    for (const auto& ref : screen.Components) {
        const UIIndexComponent* entry = ref.Get();
        if (!entry || !entry->gameObject().activeSelf()) continue;
        out.BeginObject();
        out.Key("id");
        out.Int(entry->CacheData.id);
        out.Key("part");
        // Uses the last skin name, and an empty string when there are none, since back() needs at
        // least one element.
        out.String(entry->SkinNames.empty() ? std::string() : entry->SkinNames.back());
        out.Key("state");
        out.String(EnumName(entry->ShownState));
        out.Key("canClaim");
        const engine::Button* button = entry->RewardButton.Get();
        // True when the button exists, is active and is interactable. The null test has to stay
        // first, because the other two read through the pointer.
        out.Bool(button && button->gameObject().activeSelf() && button->interactable());
        Reward(out, entry->CacheData.rewardtype, entry->CacheData.rewardqty);
        out.EndObject();
    }
    out.EndArray();
    out.Key("rank");
    // Falls back to id 0 without a player; the player test below then gives null regardless of
    // what the table returns.
    const std::int32_t next = player ? player->GetNextRankReward() : 0;
    const DNACountRewardTableData* rank = tables ? tables->DNACountRewardTable.TryGet(next) : nullptr;
    // An if and else rather than an early return, because the closing EndObject of the section
    // must run in both cases.
    if (!player || !rank) {
        out.Null();
    } else {
        out.BeginObject();
        out.Key("id");
        out.Int(next);
        out.Key("condition");
        out.Int(rank->conditionrank);
        out.Key("state");
        // The state comes from the player, while `canClaim` and `complete` come from the screen's
        // own objects, so the dump can show the two disagreeing.
        out.String(EnumName(player->GetRankRewardState(next)));
        out.Key("canClaim");
        const engine::Button* button = screen.RankRewardButton.Get();
        out.Bool(button && button->gameObject().activeSelf() && button->interactable());
        out.Key("complete");
        out.Bool(Shown(screen.RankCompleteLayout.Get()));
        out.Key("text");
        out.String(TextOf(screen.ConditionText));
        Reward(out, rank->rewardtype, rank->rewardqty);
        out.EndObject();
    }
    out.EndObject();
}

} // namespace

// The callbacks hold no captures and search for their screen on each run, so a screen closed
// between two dumps is not read through an old pointer.
void RegisterRewardScreensScripting(engine::StateDump& dump) {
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
        // Must come before BeginObject, so that a closed popup writes nothing at all rather than
        // an unclosed object.
        if (!screen) return;
        out.BeginObject();
        out.Key("url");
        out.String(screen->CampaignUrl);
        out.Key("link");
        const engine::Button* link = screen->LinkButton.Get();
        // Looks for the text below the button's object. Without a button or a label, `link` is an
        // empty string and the key still has a value.
        const auto* label = link ? link->gameObject().GetComponentInChildren<engine::Text>() : nullptr;
        out.String(label ? label->text() : std::string());
        out.EndObject();
    });
}

} // namespace atl::game
