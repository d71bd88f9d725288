// Missions, daily bonus, DNA unlock and rank rewards and the mini-game.

#include "game/player/PlayerController.hpp"

#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerAnswer.hpp"
#include "game/player/PlayerPorts.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/RewardDataServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"

#include <algorithm>

namespace atl::game {

namespace {

// Answers reward questions from the controller's local lists and sends the claims, whose answers
// bring a new player record or new reward lists. Missions and the daily bonus live in PlayerData,
// while unlock and rank rewards are kept in DNAUnlockData and DNARankData, searched by reward id
// with None for an unknown one. Claims for missions and the daily bonus are checked locally before
// anything is sent, and their page is refreshed only after the answer has been taken. When an
// unlock or rank claim fails, both lists are fetched again, which overwrites marks set ahead of
// the answer.
RewardState StateIn(const std::vector<PlayerRewardData>& list, std::int32_t rewardid) {
    for (const PlayerRewardData& entry : list) {
        if (entry.rewardid == rewardid) return entry.rewardstate;
    }
    return RewardState::None;
}

// Updates every entry with this id, so a duplicate cannot keep an old state, and appends a new
// entry when there is none. After the call StateIn finds the given state.
void SetStateIn(std::vector<PlayerRewardData>& list, std::int32_t rewardid, RewardState state) {
    bool found = false;
    for (PlayerRewardData& entry : list) {
        if (entry.rewardid == rewardid) {
            entry.rewardstate = state;
            found = true;
        }
    }
    if (!found) list.push_back({rewardid, state});
}

// Does nothing while no screens port is filled; the records have already changed by then.
void RefreshPage(std::string_view uiTag) {
    if (auto* screens = CurrentPort<PlayerScreensPort>()) screens->UpdatePage(uiTag);
}

} // namespace

// Mission ids count from 1, so id 1 reads index 0. Ids below 1 are refused before the cast, as a
// negative index would turn into a huge unsigned one. An id past the end gives 0.
std::int32_t PlayerController::GetMissionCounter(std::int32_t id) const {
    const auto& counters = PlayerData->MissionCounter;
    if (id < 1 || static_cast<std::size_t>(id - 1) >= counters.size()) return 0;
    return counters[static_cast<std::size_t>(id - 1)];
}

RewardState PlayerController::GetMissionRewardState(std::int32_t id) const {
    const auto& states = PlayerData->MissionRewardState;
    // The bound is the counters' length, as the two lists are built together;
    // a list shorter than that still answers None rather than reading past it.
    if (id < 1 || static_cast<std::size_t>(id - 1) >= PlayerData->MissionCounter.size() ||
        static_cast<std::size_t>(id - 1) >= states.size()) {
        return RewardState::None;
    }
    return states[static_cast<std::size_t>(id - 1)];
}

// Looks at missions 1 to 5 only. A shorter list needs no special case, since ids beyond it answer
// None.
bool PlayerController::GetMissionRewardRedDotState() const {
    for (std::int32_t id = 1; id <= 5; ++id) {
        if (GetMissionRewardState(id) == RewardState::Available) return true;
    }
    return false;
}

// True means the claim was sent, not that it was paid; the new record arrives in
// ClaimMissionRewardRespond. Any state other than Available sends nothing.
bool PlayerController::ClaimMissionReward(std::int32_t id) {
    if (GetMissionRewardState(id) != RewardState::Available) return false;
    RTDBConnection::Get().GetDailyMissionReward(id, Callback(&PlayerController::ClaimMissionRewardRespond));
    return true;
}

void PlayerController::ClaimMissionRewardRespond(RTDBConnection*, const GeneralEventArgs& result) {
    if (TakePlayerInfo(result)) RefreshPage("UIMission");
}

// True when there is nothing to claim now, the opposite of the condition under which
// ClaimDailyBonus sends its request. A state of None therefore also gives true.
bool PlayerController::GetDailyBonusClaimState() const {
    return PlayerData->dailybonuscheckerstate != RewardState::Available;
}

bool PlayerController::ClaimDailyBonus() {
    if (PlayerData->dailybonuscheckerstate != RewardState::Available) return false;
    RTDBConnection::Get().GetDailyBonusReward(Callback(&PlayerController::ClaimDailyBonusRespond));
    return true;
}

void PlayerController::ClaimDailyBonusRespond(RTDBConnection*, const GeneralEventArgs& result) {
    if (TakePlayerInfo(result)) RefreshPage("UIDailyBonus");
}

RewardState PlayerController::GetUnlockRewardState(std::int32_t rewardid) const {
    return StateIn(DNAUnlockData, rewardid);
}

void PlayerController::SetUnlockRewardState(std::int32_t rewardid, RewardState rewardState) {
    SetStateIn(DNAUnlockData, rewardid, rewardState);
}

// Counts entries in any state but None, so a reward still waiting and one already taken both add
// to the total that GetIndexReddotState compares with the rank condition.
std::int32_t PlayerController::GetUnlockCount() const {
    return static_cast<std::int32_t>(std::count_if(DNAUnlockData.begin(), DNAUnlockData.end(), [](const auto& e) {
        return e.rewardstate != RewardState::None;
    }));
}

RewardState PlayerController::GetRankRewardState(std::int32_t rewardid) const { return StateIn(DNARankData, rewardid); }

void PlayerController::SetRankRewardState(std::int32_t rewardid, RewardState rewardState) {
    SetStateIn(DNARankData, rewardid, rewardState);
}

// Walks the table in its own order and returns the first reward not yet Checked. With 1 Checked
// and 2 Available it returns 2; once all are Checked it returns the last id, and for an empty
// table 0. Callers must therefore still check the state of the id they get.
std::int32_t PlayerController::GetNextRankReward() const {
    std::int32_t last = 0;
    for (const auto& [id, record] : TableController::Get().DNACountRewardTable) {
        if (GetRankRewardState(id) != RewardState::Checked) return id;
        last = id;
    }
    return last;
}

bool PlayerController::GetIndexReddotState() const {
    const bool available = std::any_of(DNAUnlockData.begin(), DNAUnlockData.end(),
                                       [](const auto& e) { return e.rewardstate == RewardState::Available; });
    const std::int32_t next = GetNextRankReward();
    const DNACountRewardTableData* rank = TableController::Get().DNACountRewardTable.TryGet(next);
    // With a condition of 10 and 9 unlocked, only waiting unlock rewards can light the dot. The
    // same happens when the table has no record for the id.
    if (!rank || GetUnlockCount() < rank->conditionrank) return available;
    // Once the condition is met, any state but Checked lights the dot, even None for a rank the
    // list does not hold yet. When all ranks are taken, `next` is the last one, already Checked,
    // so the rank part stays dark.
    return available || GetRankRewardState(next) != RewardState::Checked;
}

// Refuses without battery and sends nothing. The battery is not lowered here; the record in the
// answer brings its new value.
bool PlayerController::StartPlayGameboy() {
    if (PlayerData->battery <= 0) return false;
    RTDBConnection::Get().StartPlayGameboy(Callback(&PlayerController::StartPlayGameboyRespond));
    return true;
}

// Caps the value from above only; anything under the limit is sent unchanged.
void PlayerController::GetGameboyReward(std::int32_t seed) {
    RTDBConnection::Get().GetGameboyReward(std::min(seed, GlobalDefine::max_gameboy_reward),
                                                 Callback(&PlayerController::GetGameboyRewardRespond));
}

void PlayerController::StartPlayGameboyRespond(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerInfo(result);
}

void PlayerController::GetGameboyRewardRespond(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerInfo(result);
}

// Swaps in the server's list whole, dropping states set locally through SetUnlockRewardState. A
// failed answer leaves the list alone. The size is logged before the move, since the source
// vector's contents cannot be relied on afterwards.
void PlayerController::GetUnlockRewardResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<RewardDataServerRespond>(result);
    if (!answer) return;
    engine::Log::Debug("Unlock reward entries: " + std::to_string(answer->data->playerreward.size()));
    DNAUnlockData = std::move(answer->data->playerreward);
}

void PlayerController::GetRankRewardResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<RewardDataServerRespond>(result);
    if (!answer) return;
    engine::Log::Debug("Rank reward entries: " + std::to_string(answer->data->playerreward.size()));
    DNARankData = std::move(answer->data->playerreward);
}

// Handles the answer to a claim. Success needs no reload here, because the lists already show the
// reward as taken.
void PlayerController::RewardResponed(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug(engine::Log::Outside(result.Result));
    if (TakePlayerInfo(result)) return;
    // The index marked the reward taken as it sent the claim. Refused or
    // lost, the claim paid nothing: the lists as the server keeps them give
    // the reward back its button (instead of a claim that looks made until
    // the index is opened again).
    ReloadRewardStates();
}

// Asks for both lists, as the failed answer does not tell which one the claim belonged to. Each
// answer replaces its own list independently, so one may fail without holding back the other.
// Without a gateway nothing is requested.
void PlayerController::ReloadRewardStates() {
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!gateway) return;
    gateway->SendInBackground([this](RTDBConnection& g) {
        g.GetPlayerUnlockRewardState(Callback(&PlayerController::GetUnlockRewardResponed));
        g.GetPlayerRankRewardState(Callback(&PlayerController::GetRankRewardResponed));
    });
}

} // namespace atl::game
