// Rewards and progression: the mini-game, daily missions, the daily bonus
// and the collection index.

#include "records/player/RewardDataServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/game/Handlers.hpp"

#include <utility>
#include <algorithm>

namespace atl::server::handlers {

using game::GlobalDefine;
using game::RewardState;

namespace {

// Counts rewards that are Available as well as Checked, so claiming an unlock reward does not
// lower the count. States Available, Checked and None give 2.
std::int32_t UnlockCount(const std::vector<game::PlayerRewardData>& unlocks) {
    return static_cast<std::int32_t>(std::count_if(
        unlocks.begin(), unlocks.end(), [](const auto& r) { return r.rewardstate != RewardState::None; }));
}

/// Every rank reward in table order: Checked once claimed, Available while
/// the discoveries reach its condition, None before.
std::vector<game::PlayerRewardData> RankStates(CallContext& c) {
    const std::int32_t count = UnlockCount(c.tx.Rewards(c.uid, RewardList::Unlock));
    // Only the Checked entries of the stored rank list matter below; whether a rank is available
    // is worked out afresh from the unlock count.
    const auto stored = c.tx.Rewards(c.uid, RewardList::Rank);
    std::vector<game::PlayerRewardData> states;
    for (const auto& rank : c.rules.tables.all.data->constantdnacountreward) {
        const bool claimed = std::any_of(stored.begin(), stored.end(), [&](const auto& r) {
            return r.rewardid == rank.id && r.rewardstate == RewardState::Checked;
        });
        // The claim is tested first, so a claimed rank stays Checked whatever the count is. For an
        // unclaimed rank with conditionrank 10, a count of 9 gives None and 10 gives Available.
        states.push_back({rank.id, claimed                       ? RewardState::Checked
                                   : count >= rank.conditionrank ? RewardState::Available
                                                                 : RewardState::None});
    }
    return states;
}

void AnswerRewards(CallContext& c, std::vector<game::PlayerRewardData> list) {
    game::RewardDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    respond.data.emplace().playerreward = std::move(list);
    Answer(c, std::move(respond), false);
}

} // namespace

// Each start costs one battery and is refused at zero. The open flag is what GetGameboyReward
// later asks for; it is a flag and not a counter, so two starts in a row still allow one reward.
void StartPlayGameboy(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row || row->info.battery <= 0) return Refuse(c);
    row->info.battery -= 1;
    row->state.gameboyopen = true;
    CountMission(c.rules, row->info, game::MissionType::MiniGame, 1);
    SaveAndAnswer(c, *row, {.info = true});
}

void GetGameboyReward(CallContext& c) {
    const auto seed = c.args.Int("rewardseed");
    // Refusing negative amounts keeps the call from lowering the player's seed, as the cap further
    // down limits only the upper side.
    if (!seed || *seed < 0) return Refuse(c);
    auto row = LoadPlayer(c);
    // One reward per started game.
    if (!row || !row->state.gameboyopen) return Refuse(c);
    // The amount comes from the caller, so it is cut to max_gameboy_reward before it is added. A
    // larger claim is not refused, it just earns the maximum.
    row->info.seed = AddClamped(row->info.seed, std::min(*seed, GlobalDefine::max_gameboy_reward));
    row->state.gameboyopen = false;
    SaveAndAnswer(c, *row, {.info = true});
}

void GetDailyMissionReward(CallContext& c) {
    const auto id = c.args.Int("missionid");
    if (!id) return Refuse(c);
    auto mission = c.rules.tables.missions.find(*id);
    if (mission == c.rules.tables.missions.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    // The result points into the player's info, so setting it to Checked below changes the row
    // that is saved. A null result, or a state other than Available, is refused.
    RewardState* state = MissionState(row->info, *id);
    if (!state || *state != RewardState::Available) return Refuse(c);
    *state = RewardState::Checked;
    GrantReward(row->info, mission->second->rewardtype, mission->second->rewardqty);
    row->info.OnAfterRead();
    SaveAndAnswer(c, *row, {.info = true});
}

// The counter is a zero-based index into the calendar: at 0 the first entry is granted and the
// counter becomes 1. Setting the checker state to Checked blocks another claim until it is
// Available again.
void GetDailyBonusReward(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row || row->info.dailybonuscheckerstate != RewardState::Available) return Refuse(c);
    const auto& calendar = c.rules.tables.Calendar();
    const std::int32_t day = row->info.dailybonuscounter;
    // Once the counter has passed the last entry there is nothing left to grant and the call is
    // refused. With 7 entries, 6 is the last day that pays and 7 is refused; the counter does not
    // wrap round here.
    if (day < 0 || day >= static_cast<std::int32_t>(calendar.size())) return Refuse(c);
    const auto& reward = calendar[static_cast<std::size_t>(day)];
    GrantReward(row->info, reward.RewardType, reward.RewardQTY);
    row->info.dailybonuscounter = day + 1;
    row->info.dailybonuscheckerstate = RewardState::Checked;
    SaveAndAnswer(c, *row, {.info = true});
}

void ClaimUnlockDNAReward(CallContext& c) {
    const auto id = c.args.Int("rewardid");
    if (!id) return Refuse(c);
    auto reward = c.rules.tables.unlockRewards.find(*id);
    if (reward == c.rules.tables.unlockRewards.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    // For unlock rewards the stored state decides: the id must be in the player's list as
    // Available. Being in the design table is not enough.
    const auto unlocks = c.tx.Rewards(c.uid, RewardList::Unlock);
    const bool available = std::any_of(unlocks.begin(), unlocks.end(), [&](const auto& r) {
        return r.rewardid == *id && r.rewardstate == RewardState::Available;
    });
    if (!available) return Refuse(c);
    // Marking the reward Checked goes through the same transaction as the player's save, so the
    // claim and the payout belong together. The entry still counts towards the rank rewards.
    c.tx.PutReward(c.uid, RewardList::Unlock, {*id, RewardState::Checked});
    GrantReward(row->info, reward->second->rewardtype, reward->second->rewardqty);
    SaveAndAnswer(c, *row, {.info = true});
}

void ClaimRankDNAReward(CallContext& c) {
    const auto id = c.args.Int("rewardid");
    if (!id) return Refuse(c);
    auto reward = c.rules.tables.rankRewards.find(*id);
    if (reward == c.rules.tables.rankRewards.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    // Uses the computed states, not the stored list, because a rank becomes Available through the
    // unlock count without any row being written for it.
    const auto states = RankStates(c);
    const bool available = std::any_of(states.begin(), states.end(), [&](const auto& r) {
        return r.rewardid == *id && r.rewardstate == RewardState::Available;
    });
    if (!available) return Refuse(c);
    // This stored Checked entry is what RankStates finds on later calls, and so what stops the
    // same rank from being claimed twice.
    c.tx.PutReward(c.uid, RewardList::Rank, {*id, RewardState::Checked});
    GrantReward(row->info, reward->second->rewardtype, reward->second->rewardqty);
    SaveAndAnswer(c, *row, {.info = true});
}

void GetPlayerUnlockRewardState(CallContext& c) {
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    // Sends the stored list as it is, so it holds just the rewards the player has rows for.
    AnswerRewards(c, c.tx.Rewards(c.uid, RewardList::Unlock));
}

void GetPlayerRankRewardState(CallContext& c) {
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    // Unlike the unlock list, this holds an entry for each rank in the table, including those not
    // reached yet.
    AnswerRewards(c, RankStates(c));
}

void ClaimIdleReward(CallContext& c) {
    // There is no idle reward in this game: refused, nothing changes.
    Refuse(c);
}

} // namespace atl::server::handlers
