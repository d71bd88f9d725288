#pragma once

// One function per server function, by family. Each reads its arguments
// from the call, checks the rules, writes through the call's transaction and
// sets the answer. Internal to server/game.

#include "server/game/GameRules.hpp"

namespace atl::server::handlers {

// Tables, time and misc (MiscHandlers.cpp).
void GetServerTime(CallContext& c);
void GetFXRate(CallContext& c);
void GetConstantTile(CallContext& c);
void GetConstantEgg(CallContext& c);
void GetConstantDNA(CallContext& c);
void GetConstantAnimal(CallContext& c);
void GetConstantItem(CallContext& c);
void GetConstantDailyMission(CallContext& c);
void GetConstantDailyBonus(CallContext& c);
void GetConstantLocalization(CallContext& c);
void GetAllConstant(CallContext& c);
void GetEstimatedGasPrice(CallContext& c);
void GetShowWalletVersion(CallContext& c);
void HelloAuthGet(CallContext& c);

// The account (AccountHandlers.cpp).
void Login(CallContext& c);
void GetPlayerInfo(CallContext& c);
void RefreshUser(CallContext& c);
void CloseTutorial(CallContext& c);
void UpdateLanguage(CallContext& c);
void DeleteAccount(CallContext& c);

// Tiles (TileHandlers.cpp).
void BuyTile(CallContext& c);
void MoveTile(CallContext& c);
void TileLevelUp(CallContext& c);
void SetTileProduce(CallContext& c);
void CollectFood(CallContext& c);
void GetPlayerTile(CallContext& c);
void RemoveTile(CallContext& c);

// Eggs and animals (AnimalHandlers.cpp).
void AnimalLevelUp(CallContext& c);
void BuyEgg(CallContext& c);
void CheckEgg(CallContext& c);
void SetAnimalProduce(CallContext& c);
void CollectAmber(CallContext& c);
void GetPlayerAnimal(CallContext& c);
void GetPlayerEgg(CallContext& c);
void RemoveAnimal(CallContext& c);

// Rewards and missions (RewardHandlers.cpp).
void StartPlayGameboy(CallContext& c);
void GetGameboyReward(CallContext& c);
void GetDailyMissionReward(CallContext& c);
void GetDailyBonusReward(CallContext& c);
void ClaimUnlockDNAReward(CallContext& c);
void ClaimRankDNAReward(CallContext& c);
void GetPlayerUnlockRewardState(CallContext& c);
void GetPlayerRankRewardState(CallContext& c);
void ClaimIdleReward(CallContext& c);

// Mail and trash (MailTrashHandlers.cpp).
void GetMessages(CallContext& c);
void ReadTextMessage(CallContext& c);
void ClaimMessageReward(CallContext& c);
void ClaimTrash(CallContext& c);
void RefreshTrash(CallContext& c);

// Wallet and purchases (WalletHandlers.cpp).
void ImportETHWallet(CallContext& c);
void ImportThunderWallet(CallContext& c);
void WithdrawKRVFromAmber(CallContext& c);
void BuyAmber(CallContext& c);
void BuyMerchandise(CallContext& c);
void BuyTileQuota(CallContext& c);
void BuyAnimalQuota(CallContext& c);

} // namespace atl::server::handlers
