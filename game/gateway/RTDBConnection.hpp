#pragma once

#include "backend/CallPayload.hpp"
#include "backend/CallTask.hpp"
#include "backend/Functions.hpp"
#include "game/common/Singleton.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "game/gateway/RTDBCallback.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace atl::game {

/// The one door to the game server. Every request sends a named server
/// function with an ordered text payload and remembers its callback; the
/// answers arrive on transport workers and are handed to their callbacks on
/// the main loop, once per frame, in the order the calls finished: the first
/// completion after a drain posts the next drain to the engine's main-loop
/// dispatcher, which runs before every Update of the frame.
///
/// Threads: everything here runs on the main loop except the completion
/// notices (OnCompleteTask), which come from transport workers. One lock
/// guards the pending and finished tables; it is never held while a callback
/// runs, so callbacks may send new requests.
///
/// Lifetime: a Singleton created by the accessor that survives scene loads.
/// When it is destroyed (a restart), its pending calls are forgotten: their
/// answers are never delivered and their callbacks are released on the
/// destroying thread.
class RTDBConnection : public Singleton<RTDBConnection> {
public:
    /// The general result handler: sees the text of every successful answer
    /// after that call's own callback.
    using ResultHandler = std::function<void(const std::string& resultText)>;

    RTDBConnection();
    ~RTDBConnection() override;

    /// Set by Init; requests made while false answer at once with NotInit.
    bool isInit = false;
    /// The callable-functions client the calls go through, set by Init: the
    /// one given to UseFunctions, else the default project's. Main loop only.
    std::shared_ptr<backend::Functions> functionref;
    /// The player's account identifier, sent under "authaccount". Set by Login;
    /// never cleared. None until the first Login (travels as no value).
    std::optional<std::string> AuthAccount;
    /// Set by the loading scene, replaced by the screen manager when play begins.
    ResultHandler GeneralErrorHandleCallback;

    /// Writes "RTDBConnection Init", takes its callable-functions client and
    /// starts sending.
    void Init();
    /// The client Init takes instead of the default project's (a test's
    /// scripted transport); null: the default project's.
    void UseFunctions(std::shared_ptr<backend::Functions> functions) { functions_ = std::move(functions); }

    /// True while any call is pending, or finished and not yet handed to its callback.
    [[nodiscard]] bool IsWaiting() const;
    /// The same, counting only the calls that were not sent in the
    /// background: what the busy indicator holds the player's taps for.
    [[nodiscard]] bool IsWaitingForPlayer() const;
    /// Runs `send`; every call it sends is a background call (a clock or
    /// record refresh the player did not ask for). Background calls count for
    /// IsWaiting, so the game flow and scripts still wait for them, but not for
    /// IsWaitingForPlayer: a refresh that happens to be out when the player
    /// taps must not swallow the tap. Main loop only.
    void SendInBackground(const std::function<void(RTDBConnection&)>& send);

    /// Server function name → calls sent to it so far (after Init; a request
    /// answered at once with NotInit is not sent). Main loop only.
    using CallCounts = std::map<std::string, std::int64_t, std::less<>>;
    [[nodiscard]] const CallCounts& SentCalls() const { return sentCalls_; }

    /// Records a sent call and its callback as pending.
    void RegisterCallback(const std::shared_ptr<backend::CallTask>& task, RTDBCallback callback);
    /// Completion notice of a call (any thread): moves a pending call to the
    /// finished table; a call that is not pending is ignored.
    void OnCompleteTask(const std::shared_ptr<backend::CallTask>& task);
    /// Turns a finished call into a GeneralEventArgs and invokes its callback
    /// and, for a successful call, the general result handler. Main loop only.
    void HandleResult(const backend::CallTask& task, const RTDBCallback& callback);
    /// The per-frame drain (posted to the main loop by the first completion
    /// after the last drain): hands every call that finished before this
    /// drain's snapshot to its callback, in completion order. Main loop only.
    void DispatchFinished();

    // The request catalogue. Every request answers through `callback` (which
    // may be empty) on a later frame, or at once with NotInit before Init.
    // Integer arguments travel as decimal text; text arguments unchanged.
    void GetServerTime(RTDBCallback callback);
    void GetFXRate(RTDBCallback callback);
    void GetConstantTile(RTDBCallback callback);
    void GetConstantEgg(RTDBCallback callback);
    void GetConstantDNA(RTDBCallback callback);
    void GetConstantAnimal(RTDBCallback callback);
    void GetConstantItem(RTDBCallback callback);
    void GetConstantDailyMission(RTDBCallback callback);
    void GetConstantDailyBonus(RTDBCallback callback);
    void GetConstantLocalization(RTDBCallback callback);
    void GetAllConstant(RTDBCallback callback);
    /// Stores `authaccount` as AuthAccount (once initialised), then logs in with it.
    void Login(const std::string& authaccount, const std::string& selectedlanguage, std::int32_t deeplinksource,
               std::int32_t recommendationsource, RTDBCallback callback);
    void BuyTile(const std::string& tiletype, std::int32_t tilecoorx, std::int32_t tilecoory, RTDBCallback callback);
    void MoveTile(const std::string& tileid, std::int32_t finalcoorx, std::int32_t finalcoory, RTDBCallback callback);
    void TileLevelUp(const std::string& tileid, RTDBCallback callback);
    void AnimalLevelUp(const std::string& animalid, RTDBCallback callback);
    void BuyEgg(const std::string& eggtype, RTDBCallback callback);
    void CheckEgg(const std::string& eggid, RTDBCallback callback);
    void SetTileProduce(const std::string& tileid, RTDBCallback callback);
    void CollectFood(const std::string& tileid, RTDBCallback callback);
    void SetAnimalProduce(const std::string& animalid, RTDBCallback callback);
    void CollectAmber(const std::string& animalid, RTDBCallback callback);
    void StartPlayGameboy(RTDBCallback callback);
    void GetGameboyReward(std::int32_t rewardseed, RTDBCallback callback);
    void GetDailyMissionReward(std::int32_t missionid, RTDBCallback callback);
    void GetDailyBonusReward(RTDBCallback callback);
    void GetPlayerInfo(RTDBCallback callback);
    void GetPlayerTile(RTDBCallback callback);
    void GetPlayerAnimal(RTDBCallback callback);
    void GetPlayerEgg(RTDBCallback callback);
    void RemoveTile(const std::string& tileid, RTDBCallback callback);
    void RemoveAnimal(const std::string& animalid, RTDBCallback callback);
    void ImportETHWallet(const std::string& walletaddress, RTDBCallback callback);
    void ImportThunderWallet(const std::string& walletaddress, RTDBCallback callback);
    void WithdrawKRVFromAmber(const std::string& requestamber, RTDBCallback callback);
    /// The wallet password travels in the payload only: never logged or stored.
    void BuyAmber(const std::string& itemid, const std::string& userwalletpassword, const std::string& estimatedgas,
                  RTDBCallback callback);
    void GetEstimatedGasPrice(RTDBCallback callback);
    void CloseTutorial(RTDBCallback callback);
    void RefreshUser(RTDBCallback callback);
    void BuyMerchandise(const std::string& id, RTDBCallback callback);
    void BuyTileQuota(RTDBCallback callback);
    void BuyAnimalQuota(RTDBCallback callback);
    void GetShowWalletVersion(RTDBCallback callback);
    void UpdateLanguage(const std::string& languageInt, RTDBCallback callback);
    void ClaimUnlockDNAReward(const std::string& rewardID, RTDBCallback callback);
    void ClaimRankDNAReward(const std::string& rewardID, RTDBCallback callback);
    void GetPlayerUnlockRewardState(RTDBCallback callback);
    void GetPlayerRankRewardState(RTDBCallback callback);
    void DeleteAccount(RTDBCallback callback);
    void GetMessages(RTDBCallback callback);
    void ReadTextMessage(const std::string& messageID, RTDBCallback callback);
    void ClaimMessageReward(const std::string& messageID, RTDBCallback callback);
    void ClaimIdleReward(RTDBCallback callback);
    void ClaimTrash(const std::string& trashid, RTDBCallback callback);
    void RefreshTrash(RTDBCallback callback);
    /// Calls "helloauthget" with no data object at all.
    void TestHttpPost(RTDBCallback callback);

private:
    struct Tables;

    /// Answers NotInit through `callback` and returns true when not initialised.
    bool AnswerNotInit(std::string_view operation, const RTDBCallback& callback);
    /// Sends `function` (after the not-initialised check) and tracks the call.
    void Send(std::string_view operation, std::string_view function, std::optional<backend::CallPayload> payload,
              RTDBCallback callback);
    /// Sends a request whose only payload member is "authaccount".
    void SendAuthOnly(std::string_view operation, std::string_view function, RTDBCallback callback);
    [[nodiscard]] std::pair<std::string, std::optional<std::string>> AuthEntry() const;
    void Invoke(const RTDBCallback& callback, const GeneralEventArgs& args, std::uint64_t taskId);

    std::shared_ptr<Tables> tables_;
    CallCounts sentCalls_;
    /// Inside SendInBackground: the calls registered now are background calls.
    int backgroundDepth_ = 0;
    std::shared_ptr<backend::Functions> functions_;
};

} // namespace atl::game
