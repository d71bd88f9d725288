#pragma once

#include "game/common/Singleton.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/gateway/ServerRespondCode.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/EggData.hpp"
#include "records/player/GameUserData.hpp"
#include "records/player/MapData.hpp"
#include "records/player/PlayerData.hpp"
#include "records/player/PlayerMailData.hpp"
#include "records/player/PlayerRewardData.hpp"
#include "records/player/TileData.hpp"
#include "records/player/TrashData.hpp"
#include "records/player/WithdrawServerRespond.hpp"
#include "records/tables/AnimalTableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/RewardState.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game {

class RTDBConnection;

/// The client's copy of the player's state, the game clock, and the one
/// place where that state changes. Every action checks what it can know
/// locally, sends its request through RTDBConnection and changes the records
/// only from the server's answer (the few exceptions are named with their
/// actions). Answers with any code other than Success, failed calls and texts
/// that hold no answer change nothing.
///
/// Tiles and animals are shared with the world's objects, so answers are
/// merged into the existing records (Overwrite) and never replace them. The
/// world, screens and sounds are told of changes through the player's ports
/// (PlayerPorts.hpp) in the game context.
///
/// A Singleton that lives across scene loads. Main loop only.
class PlayerController : public Singleton<PlayerController> {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    std::shared_ptr<game::GameUserData> GameUser = std::make_shared<game::GameUserData>();
    std::shared_ptr<game::PlayerData> PlayerData = std::make_shared<game::PlayerData>();
    std::shared_ptr<MapData> PlayerMapData = std::make_shared<MapData>();
    /// The egg being hatched; null = no egg.
    std::shared_ptr<EggData> PlayerEggData;
    std::vector<std::shared_ptr<AnimalData>> PlayerAnimalDatas;
    std::vector<PlayerRewardData> DNAUnlockData;
    std::vector<PlayerRewardData> DNARankData;
    std::vector<PlayerMailData> MailData;
    /// Trash kind → tap count: the trash lying on the map as far as we know.
    std::map<std::int32_t, std::int32_t> TrashData;
    /// Hours from the device's local clock to the game clock.
    std::int32_t TimeZoneDiff = 0;
    bool ShowWallet = false;
    bool ShowPurchaseAmber = false;
    bool ShowWithdraw = false;
    /// Seconds since the last automatic trash refresh.
    float RefreshTrashTimer = 0;

    /// When the next seed refill is due by the player record (its
    /// `seedupdatesecond` plus `SeedUpdateSecond`); none while the seeds are
    /// at `max_refill_seed` or the record has no refill time. The server
    /// refills; at that time, during play, the controller asks for the record
    /// (RefreshUser) so that the counter rises on its own.
    [[nodiscard]] std::optional<TimePoint> NextSeedRefill() const;
    /// True once the game clock is in a later UTC day than the one the
    /// player record was read in (its `lastupdatetime`, by the server's
    /// clock): the server has the new day's resets (missions, daily bonus,
    /// batteries) waiting, and during play the controller asks for the record
    /// (RefreshUser) so that they show without a restart. False for a record
    /// that names no read time.
    [[nodiscard]] bool DailyResetDue() const;

    // ---- core ----

    /// The device's local date-time now plus TimeZoneDiff hours: the device
    /// clock moved onto UTC by whole hours. Every record time is compared with it.
    [[nodiscard]] TimePoint GameTime() const;
    void AddAmber(std::int32_t count) { PlayerData->amber += count; }
    void AddFood(std::int32_t count) { PlayerData->food += count; }
    void AddSeed(std::int32_t count) { PlayerData->seed += count; }
    void SetGameUserData(std::shared_ptr<game::GameUserData> user);
    /// On the first play: marks the tutorial shown, sends CloseTutorial and
    /// returns true. Otherwise false and nothing is sent.
    bool CheckTutorial();
    void GameUpdate() {}

    /// The number major × 10000 + minor × 100 + patch of a version text
    /// "major.minor.patch"; a missing or unreadable part counts as 0.
    [[nodiscard]] static std::int32_t VersionNumber(std::string_view versionText);
    /// The running application's version text.
    [[nodiscard]] static std::string_view ApplicationVersion();

    // Sign-in answers (the flow's state machine sends the requests).
    void OnSyncPlayerData(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnSyncTileDatas(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnSyncEggData(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnSyncAnimalDatas(RTDBConnection* sender, const GeneralEventArgs& result);
    void GetServerTimeResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void GetShowWalletResponed(RTDBConnection* sender, const GeneralEventArgs& result);

    // ---- tiles, egg and animals ----

    /// True when the tile's food production is under way and its time has run out.
    [[nodiscard]] static bool IsFoodReady(const TileData& tile, TimePoint now);
    /// True when the animal's amber production is under way and its time has run out.
    [[nodiscard]] static bool IsAmberReady(const AnimalData& animal, TimePoint now);

    void BuyTile(const TileTableData& tileTableData);
    bool TileLevelUp(const TileData& tileData);
    /// Sets the tile's coordinate at once and tells the server. One move per
    /// tile is out at a time: cells the finger reaches while it is out are
    /// sent as one move to the last of them once it is answered, so the
    /// client always knows the cell the store holds. When the last move is
    /// answered and the store keeps the tile elsewhere (a refused or failed
    /// move), the tile goes back to the store's cell and the world is told
    /// (SyncTile).
    void MoveTile(TileData& tileData, Vec2Int coordinate);
    void RemoveTile(const std::string& id);
    bool BuyEgg(const EggTableData& eggTableData);
    bool CheckEgg();
    /// The same animal when the request was sent, else null.
    AnimalData* AnimalLevelUp(AnimalData& animalData);
    /// Removes the animal from the list at once (by identity) and sends the removal.
    void RemoveAnimal(const AnimalData& animalData);
    bool RemoveAnimal(const std::string& id);
    void SetTileProduce(const TileData& tileData);
    void CollectFood(const TileData& tileData);
    bool SetAnimalProduce(const AnimalData& animalData);
    void CollectAmber(const AnimalData& animalData);
    /// Merges `data` into every animal with its id; appends it when none has it.
    void SetAnimalData(const std::shared_ptr<AnimalData>& data);

    void OnBuyTileRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void TileLevelUpResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void MoveTileResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void RemoveTileRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void BuyEggResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void CheckEggResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void AnimalLevelUpResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void RemoveAnimalRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void SetTileProduceResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void CollectFoodResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void SetAnimalProduceResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void CollectAmberResponed(RTDBConnection* sender, const GeneralEventArgs& result);

    // ---- rewards and progression ----

    [[nodiscard]] std::int32_t GetMissionCounter(std::int32_t id) const;
    [[nodiscard]] RewardState GetMissionRewardState(std::int32_t id) const;
    [[nodiscard]] bool GetMissionRewardRedDotState() const;
    /// Sends the claim of mission `id` (1 … 5) when it is Available; false and nothing sent otherwise.
    bool ClaimMissionReward(std::int32_t id);
    [[nodiscard]] std::int32_t DailyBonusDay() const { return PlayerData->dailybonuscounter; }
    /// True when there is nothing to claim today.
    [[nodiscard]] bool GetDailyBonusClaimState() const;
    /// Sends the claim of today's bonus when it is Available; false and nothing sent otherwise.
    bool ClaimDailyBonus();
    [[nodiscard]] RewardState GetUnlockRewardState(std::int32_t rewardid) const;
    void SetUnlockRewardState(std::int32_t rewardid, RewardState rewardState);
    /// Unlock entries whose state is not None.
    [[nodiscard]] std::int32_t GetUnlockCount() const;
    [[nodiscard]] RewardState GetRankRewardState(std::int32_t rewardid) const;
    void SetRankRewardState(std::int32_t rewardid, RewardState rewardState);
    /// The first rank reward (in table order) not yet Checked; the last one
    /// when all are; 0 for an empty table.
    [[nodiscard]] std::int32_t GetNextRankReward() const;
    /// True when an unlock reward is Available, or when the next rank reward is
    /// earned (enough unlocks for its conditionrank) and not yet Checked.
    [[nodiscard]] bool GetIndexReddotState() const;
    /// Sends the start of a mini-game when a battery is left; false and nothing sent otherwise.
    bool StartPlayGameboy();
    /// Sends the seed reward of a mini-game, capped at max_gameboy_reward.
    void GetGameboyReward(std::int32_t seed);

    void GetUnlockRewardResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void GetRankRewardResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    /// Answer of the index screen's unlock and rank claims.
    void RewardResponed(RTDBConnection* sender, const GeneralEventArgs& result);
    void ClaimMissionRewardRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void ClaimDailyBonusRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void StartPlayGameboyRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    void GetGameboyRewardRespond(RTDBConnection* sender, const GeneralEventArgs& result);

    // ---- mail, trash, wallet and purchases ----

    void GetMailData();
    /// Tells the server the message was read; once it agrees, the message
    /// reads read in MailData too (before the next list arrives).
    void ReadTextMessage(std::int64_t messageID);
    /// Claims the message's reward. On success the player record is the
    /// answer's and the message in MailData is read and carries no reward
    /// any more (the server pays a reward once); `answered` then learns
    /// whether the claim succeeded (also when the call failed).
    void ClaimMessageReward(std::int64_t messaageID, std::function<void(bool success)> answered = {});
    void GetTrashData();
    /// Merges the server's trash list into TrashData, in list order: a known
    /// kind takes the server's tap count while available and is removed when
    /// not; an unknown available kind is added; kinds the list does not
    /// mention stay as they are.
    void SynTrashData(const std::vector<game::TrashData>& serverData);
    /// One tap on a trash kind: the new tap count, 0 for a kind we do not know.
    std::int32_t CollectTrash(std::int32_t trashID);
    void ClaimTrash(std::int32_t trashId);
    [[nodiscard]] std::int32_t GetWithdrawBalance() const;
    /// The amber a withdrawal may ask for now: the allowance
    /// (GetWithdrawBalance), but never more than the amber the player holds,
    /// and 0 when either is used up. The server takes exactly what is asked
    /// and refuses more than the amber held, so asking for the whole
    /// allowance with less amber in hand would only be refused.
    [[nodiscard]] std::int32_t GetWithdrawAmount() const;

    std::optional<WithdrawServerRespond> WithdrawKRVFromAmberResponed(RTDBConnection* sender,
                                                                      const GeneralEventArgs& result);
    bool BuyQuotaRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    bool BuyMerchandiseRespond(RTDBConnection* sender, const GeneralEventArgs& result);
    ServerRespondCode BuyAmberResponed(RTDBConnection* sender, const GeneralEventArgs& result);

    void OnFinishGetMessages(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnFinishReadTextMessage(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnFinishClaimMessage(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnFinishRefreshTrash(RTDBConnection* sender, const GeneralEventArgs& result);
    void OnFinishClaimTrash(RTDBConnection* sender, const GeneralEventArgs& result);

protected:
    /// Makes the table store's texts follow the player's language.
    void OnSingletonAwake() override;
    /// The 600-second trash refresh timer and the seed refills.
    void Update() override;

private:
    using Handler = void (PlayerController::*)(RTDBConnection*, const GeneralEventArgs&);
    /// A gateway callback that runs `handler` on this controller if it still exists.
    [[nodiscard]] std::function<void(RTDBConnection*, const GeneralEventArgs&)> Callback(Handler handler);
    /// Takes the player record of a successful answer; false for any other answer.
    bool TakePlayerInfo(const GeneralEventArgs& result);
    /// The purchase answers: takes the player record on Success and returns the
    /// answer's code, whether or not it carried data (Faulted for a text that
    /// holds no answer), so the shop can tell success from failure.
    ServerRespondCode TakePurchaseAnswer(const GeneralEventArgs& result);
    /// The message `id` in MailData, read and (for a claim) without its reward.
    void MarkMessage(std::int64_t id, bool claimed);
    /// The player answer shared by the produce and collect actions of tiles.
    void TakePlayerAndTile(const GeneralEventArgs& result);
    void TakePlayerAndAnimal(const GeneralEventArgs& result);

    /// Sends the move of tile `id` to `coordinate` and marks it out.
    void SendMove(const std::string& id, Vec2Int coordinate);
    /// The answer to the move of tile `id` that was out.
    void MoveTileAnswered(const std::string& id, const GeneralEventArgs& result);
    /// Asks for the player record when the record says a seed refill is due.
    void RefreshSeedWhenDue(float deltaTime);
    /// Asks for the player record once its day is over (DailyResetDue).
    void RefreshDayWhenDue(float deltaTime);
    /// Sends RefreshUser in the background and takes its record, unless a
    /// newer one arrived meanwhile. False (nothing sent) without a gateway or
    /// while an answer is awaited: a record read before that answer's change
    /// could arrive after it and show the older numbers.
    bool RefreshRecordInBackground();
    /// Asks for the unlock and rank lists again (in the background).
    void ReloadRewardStates();

    /// A tile with a move out: the cell the store holds it in (as far as the
    /// answers tell), and the cell to send once the move out is answered.
    struct TileMove {
        Vec2Int stored;
        std::optional<Vec2Int> next;
    };
    std::map<std::string, TileMove, std::less<>> tileMoves_;
    /// The refill time the last seed refresh was sent for, and the seconds since.
    std::optional<TimePoint> seedRefreshFor_;
    float seedRefreshWait_ = 0;
    /// The record's day (days since 1970, UTC) the last day refresh was sent
    /// for, and the seconds since.
    std::optional<std::int64_t> dayRefreshFor_;
    float dayRefreshWait_ = 0;
};

} // namespace atl::game
