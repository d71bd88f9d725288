// Mail, trash, the withdrawal allowance and the purchase answers.

#include "game/player/PlayerController.hpp"

#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "records/player/MailDataServerRespond.hpp"
#include "game/player/PlayerAnswer.hpp"
#include "game/player/PlayerPorts.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/TrashDataServerRespond.hpp"
#include "game/tables/TableController.hpp"

#include <algorithm>

namespace atl::game {

// Requests mail, trash and rewards through the gateway and folds the answers into the controller's
// own copies: MailData, TrashData and PlayerData. A successful answer replaces the mail list or
// the player record whole, while trash is merged entry by entry; a failed one leaves the mail list
// and the trash counts as they were. Taps on trash are counted locally first, and a claim goes out
// once the count reaches the trash table's threshold. The withdrawal limits are computed from
// PlayerData, so a record must be loaded before they are asked for.
void PlayerController::GetMailData() {
    RTDBConnection::Get().GetMessages(Callback(&PlayerController::OnFinishGetMessages));
}

// Replaces the list whole, so the marks MarkMessage has set last only until the next list arrives;
// from then on the server's own flags count.
void PlayerController::OnFinishGetMessages(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<MailDataServerRespond>(result);
    if (!answer) return;
    MailData = std::move(answer->data->playermessage);
}

void PlayerController::ReadTextMessage(std::int64_t messageID) {
    engine::Ref<PlayerController> self(this);
    RTDBConnection::Get().ReadTextMessage(
        std::to_string(messageID), [self, messageID](RTDBConnection* sender, const GeneralEventArgs& result) {
            // The answer may come after the controller is gone, so the reference is resolved again
            // here and not when the request is sent.
            PlayerController* player = self.Get();
            if (!player) return;
            player->OnFinishReadTextMessage(sender, result);
            // The answer carries no list; the server's word is enough to
            // show the message read until the next list arrives.
            const auto answer = json::Read<ServerRespond>(result.Result);
            if (answer && answer->resultcode == ServerRespondCode::Success) player->MarkMessage(messageID, false);
        });
}

void PlayerController::OnFinishReadTextMessage(RTDBConnection*, const GeneralEventArgs&) {
    // Nothing of the player's record changes; the read mark is set by the caller.
}

// Sends the claim and reports the outcome through `answered`, which may be empty. The callback
// runs on a refused answer too, and also when the controller has gone in the meantime; both cases
// report false.
void PlayerController::ClaimMessageReward(std::int64_t messaageID, std::function<void(bool)> answered) {
    engine::Ref<PlayerController> self(this);
    RTDBConnection::Get().ClaimMessageReward(
        std::to_string(messaageID),
        [self, messaageID, answered = std::move(answered)](RTDBConnection* sender, const GeneralEventArgs& result) {
            PlayerController* player = self.Get();
            const bool success = player && ReadSuccessAnswer<PlayerDataServerRespond>(result).has_value();
            if (player) {
                // The player record is taken before the message is marked and before `answered`
                // runs, so a caller that redraws from the callback already sees the new state.
                player->OnFinishClaimMessage(sender, result);
                if (success) player->MarkMessage(messaageID, true);
            }
            if (answered) answered(success);
        });
}

void PlayerController::OnFinishClaimMessage(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerInfo(result);
}

// Marks the local copy only; nothing is sent. A claimed message also counts as read and loses its
// pending reward, while a plain read leaves the reward flag alone. An id that is not in the list
// changes nothing.
void PlayerController::MarkMessage(std::int64_t id, bool claimed) {
    for (PlayerMailData& mail : MailData) {
        if (mail.id != id) continue;
        mail.isread = true;
        if (claimed) mail.isreward = false;
    }
}

void PlayerController::GetTrashData() {
    RTDBConnection::Get().RefreshTrash(Callback(&PlayerController::OnFinishRefreshTrash));
}

// A failed answer skips the merge but still goes on to the world, which then rebuilds from the
// counts already held. Without a flow port the game counts as not in play and the world is left
// alone.
void PlayerController::OnFinishRefreshTrash(RTDBConnection*, const GeneralEventArgs& result) {
    if (auto answer = ReadSuccessAnswer<TrashDataServerRespond>(result)) SynTrashData(answer->data->playertrash);
    // The world rebuilds its trash from TrashData after every refresh, even a
    // failed one.
    const auto* flow = CurrentPort<PlayerFlowPort>();
    if (auto* world = CurrentPort<PlayerWorldPort>(); world && flow && flow->IsGameplay()) world->forceSyncTrash();
}

// Merges the server's entries into the local id-to-taps map. With {3: 4} held, an available entry
// 3 with 2 clicks sets the count to 2, an unavailable one removes it, and an unavailable entry 5
// is ignored. Kinds the answer does not mention keep their count. The type is written
// game::TrashData because the member of the same name hides it here.
void PlayerController::SynTrashData(const std::vector<game::TrashData>& serverData) {
    for (const game::TrashData& entry : serverData) {
        auto known = TrashData.find(entry.trashid);
        if (known != TrashData.end()) {
            if (entry.isavailable) {
                known->second = entry.clickcount;
            } else {
                TrashData.erase(known);
            }
        } else if (entry.isavailable) {
            TrashData.emplace(entry.trashid, entry.clickcount);
        }
    }
}

// Counts one tap and returns the new total, or 0 for a kind the player does not hold. The count
// rises before the table is consulted, so a tap on a kind without a table record is still kept.
std::int32_t PlayerController::CollectTrash(std::int32_t trashID) {
    auto known = TrashData.find(trashID);
    if (known == TrashData.end()) return 0;
    const std::int32_t taps = ++known->second;
    const TrashTableData* kind = TableController::Get().TrashTable.TryGet(trashID);
    if (!kind) {
        // Without its record we cannot know when it is clean; the tap is kept.
        engine::Log::Warning("Trash kind not in the trash table: " + std::to_string(trashID));
        return taps;
    }
    const float needed = kind->conditiontime;
    auto* world = CurrentPort<PlayerWorldPort>();
    // With 10 taps needed, the fourth tap only reports progress 0.4; the tenth sends the claim,
    // starts the clean-up sequence and reports 1.0. The claim does not depend on the world port,
    // only the display does.
    if (needed <= static_cast<float>(taps)) {
        ClaimTrash(trashID);
        if (world) StartCoroutine(world->CompleteTrash(trashID));
    }
    // A threshold of zero or less is met by the first tap, so progress is given as full instead of
    // dividing by it.
    if (world) world->SetTrashProgress(trashID, needed > 0 ? static_cast<float>(taps) / needed : 1.0f);
    return taps;
}

void PlayerController::ClaimTrash(std::int32_t trashId) {
    RTDBConnection::Get().ClaimTrash(std::to_string(trashId), Callback(&PlayerController::OnFinishClaimTrash));
}

void PlayerController::OnFinishClaimTrash(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<TrashDataServerRespond>(result);
    // A success may come without a player record; the present one is then kept, so PlayerData is
    // not replaced by null.
    if (answer && answer->data->playerinfo) PlayerData = answer->data->playerinfo;
}

// The tightest of the three limits decides: with 500 left for the day, 300 for the week and 900
// for the month, the answer is 300.
std::int32_t PlayerController::GetWithdrawBalance() const {
    return std::min({PlayerData->withdrawdailybalance, PlayerData->withdrawweeklybalance,
                     PlayerData->withdrawmonthlybalance});
}

// Caps the balance by the amber held and keeps it from going below zero: a balance of 300 with 120
// amber gives 120, and a balance of -50 gives 0.
std::int32_t PlayerController::GetWithdrawAmount() const {
    return std::max(0, std::min(GetWithdrawBalance(), PlayerData->amber));
}

// Hands the whole answer back so the caller can act on refusals as well; it is empty only when the
// text could not be read. The player record changes only on a success that carries one.
std::optional<WithdrawServerRespond> PlayerController::WithdrawKRVFromAmberResponed(RTDBConnection*,
                                                                                    const GeneralEventArgs& result) {
    // The withdrawal names the wallet it pays: masked in the log.
    engine::Log::Debug(engine::Log::Outside(WalletAddress::MaskAll(result.Result)));
    auto answer = json::Read<WithdrawServerRespond>(result.Result);
    if (answer && answer->resultcode == ServerRespondCode::Success && answer->data && answer->data->playerinfo) {
        PlayerData = answer->data->playerinfo;
    }
    return answer;
}

// Shared by the three purchase handlers. An unreadable answer becomes Faulted; otherwise the
// server's code is returned as it came, so Success can be reported even when no new record was
// included and PlayerData stayed the same.
ServerRespondCode PlayerController::TakePurchaseAnswer(const GeneralEventArgs& result) {
    auto answer = json::Read<PlayerDataServerRespond>(result.Result);
    if (!answer) return ServerRespondCode::Faulted;
    if (answer->resultcode == ServerRespondCode::Success && answer->data && answer->data->playerinfo) {
        PlayerData = answer->data->playerinfo;
    }
    return answer->resultcode;
}

bool PlayerController::BuyQuotaRespond(RTDBConnection*, const GeneralEventArgs& result) {
    return TakePurchaseAnswer(result) == ServerRespondCode::Success;
}

bool PlayerController::BuyMerchandiseRespond(RTDBConnection*, const GeneralEventArgs& result) {
    return TakePurchaseAnswer(result) == ServerRespondCode::Success;
}

ServerRespondCode PlayerController::BuyAmberResponed(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug(engine::Log::Outside(result.Result));
    return TakePurchaseAnswer(result);
}

} // namespace atl::game
