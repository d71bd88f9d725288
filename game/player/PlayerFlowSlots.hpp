#pragma once

#include "game/player/PlayerController.hpp"

namespace atl::game {

/// Fills the start-up flow's player slots (the sign-in handlers, the mail and
/// trash loads, the tutorial check and the controller's quit guard) with
/// calls on the current PlayerController. A template so that the player
/// layer need not depend on the flow: call it as
/// `ConnectPlayerSlots(FlowConnections::Current())`.
///
/// Every slot looks the controller up when it runs, so after a restart the
/// slots reach the new instance; while none can be had they do nothing.
template <class Slots>
void ConnectPlayerSlots(Slots& slots) {
    auto handler = [](void (PlayerController::*method)(RTDBConnection*, const GeneralEventArgs&)) {
        return [method](RTDBConnection* sender, const GeneralEventArgs& result) {
            if (PlayerController* player = PlayerController::Instance()) (player->*method)(sender, result);
        };
    };
    slots.OnSyncPlayerData = handler(&PlayerController::OnSyncPlayerData);
    slots.OnSyncTileDatas = handler(&PlayerController::OnSyncTileDatas);
    slots.OnSyncEggData = handler(&PlayerController::OnSyncEggData);
    slots.OnSyncAnimalDatas = handler(&PlayerController::OnSyncAnimalDatas);
    slots.GetServerTimeResponed = handler(&PlayerController::GetServerTimeResponed);
    slots.GetShowWalletResponed = handler(&PlayerController::GetShowWalletResponed);
    slots.GetUnlockRewardResponed = handler(&PlayerController::GetUnlockRewardResponed);
    slots.GetRankRewardResponed = handler(&PlayerController::GetRankRewardResponed);
    slots.GetMailData = [] {
        if (PlayerController* player = PlayerController::Instance()) player->GetMailData();
    };
    slots.GetTrashData = [] {
        if (PlayerController* player = PlayerController::Instance()) player->GetTrashData();
    };
    slots.CheckTutorial = [] {
        PlayerController* player = PlayerController::Instance();
        return player != nullptr && player->CheckTutorial();
    };
    slots.ResetPlayerController = [] { PlayerController::ResetStatus(); };
}

} // namespace atl::game
