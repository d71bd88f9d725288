/*
 * Sends requests to named server functions and brings each answer back to its callback on the main
 * loop. A request method builds a payload and passes it to Send, which records the call as pending
 * and attaches a completion notice. That notice, on whatever thread it runs, moves the call to the
 * finished table and posts one drain, and the drain turns finished calls into event arguments and
 * runs the callbacks. The two tables and the drain flag are shared between threads under one
 * mutex, while the rest of the state belongs to the main loop. Init must come first, since a
 * request made earlier is answered at once with NotInit.
 */
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/WalletAddress.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace atl::game {

using backend::CallPayload;
using backend::CallTask;
using engine::Log;


/// The two call tables and their lock. Held through a shared pointer so that
/// completion notices, which may arrive after the gateway is gone, hold only
/// a weak reference and find nothing instead of a dangling gateway.
struct RTDBConnection::Tables {
    // One tracked call. The entry owns a reference to the task, so the answer can still be read
    // when the drain gets to it, and it moves whole from the pending to the finished table.
    struct Entry {
        std::shared_ptr<CallTask> task;
        RTDBCallback callback;
        /// Sent through SendInBackground.
        bool background = false;
    };

    // Guards every other member of this struct. It is not recursive, so nothing that may lock it
    // again, such as a callback, may run while it is held.
    mutable std::mutex mutex;
    /// Calls sent and not finished, by call identifier.
    std::unordered_map<std::uint64_t, Entry> RegistedCallback;
    /// Calls finished and not handed over, in the order they finished.
    std::vector<Entry> CompletedCallback;
    /// Where the drain is posted (set on the main loop when a call is sent).
    std::weak_ptr<engine::MainLoopDispatcher> mainLoop;
    // Written once by the gateway's constructor, before any call can be sent.
    engine::ObjectId owner;
    /// A drain is posted and has not taken its snapshot yet.
    bool drainPosted = false;

    // Moves a pending call to the end of the finished table and posts a drain unless one is
    // already on its way. If calls 5 and 4 finish in that order before the drain runs, the table
    // holds 5, 4; the first posts the drain, the second finds drainPosted set, and one drain hands
    // over both.
    void MoveToCompleted(const std::shared_ptr<CallTask>& task) {
        std::shared_ptr<engine::MainLoopDispatcher> target;
        engine::ObjectId gateway;
        {
            std::lock_guard lock(mutex);
            auto it = RegistedCallback.find(task->Id());
            // A repeated notice, or one that arrives after the destructor emptied the tables,
            // finds no entry and must not post a drain.
            if (it == RegistedCallback.end()) return;
            CompletedCallback.push_back(std::move(it->second));
            RegistedCallback.erase(it);
            // Tested and set under the lock, so two workers finishing together cannot both post.
            // If the dispatcher is gone the flag stays false, and the next completion tries again.
            if (!drainPosted) {
                target = mainLoop.lock();
                drainPosted = target != nullptr;
                gateway = owner;
            }
        }
        // Posted outside the lock; the drain finds the gateway by id, so a
        // gateway destroyed meanwhile is simply not found.
        if (target) {
            // DispatchFinished locks the same mutex, so posting with the lock held would deadlock
            // if the drain ever ran inside Post.
            target->Post([gateway] {
                if (auto* g = engine::Object::Find<RTDBConnection>(gateway)) g->DispatchFinished();
            });
        }
    }
};

namespace {

std::string Decimal(std::int32_t value) { return std::to_string(value); }

} // namespace

// The base is already built at this point, so id() can be read, and the tables exist before their
// owner is filled in.
RTDBConnection::RTDBConnection() : tables_(std::make_shared<Tables>()) { tables_->owner = id(); }

RTDBConnection::~RTDBConnection() {
    // Release the callbacks here, on the destroying thread, rather than on
    // whichever worker happens to drop the last reference to the tables.
    std::unordered_map<std::uint64_t, Tables::Entry> pending;
    std::vector<Tables::Entry> finished;
    {
        // The two locals outlive this block, so whatever the callbacks captured is destroyed with
        // the mutex free. A captured object whose destructor asks the gateway something would
        // otherwise lock it twice.
        std::lock_guard lock(tables_->mutex);
        pending.swap(tables_->RegistedCallback);
        finished.swap(tables_->CompletedCallback);
    }
}

void RTDBConnection::Init() {
    Log::Debug("RTDBConnection Init");
    // The client is chosen only here: one passed to UseFunctions after Init is not used until Init
    // runs again. It is set before isInit, because Send uses functionref without a further check.
    functionref = functions_ ? functions_ : backend::Functions::DefaultInstance();
    isInit = true;
}

bool RTDBConnection::IsWaiting() const {
    // Both tables are read under one lock, so a call being moved from one to the other cannot slip
    // between the two tests.
    std::lock_guard lock(tables_->mutex);
    return !tables_->RegistedCallback.empty() || !tables_->CompletedCallback.empty();
}

bool RTDBConnection::IsWaitingForPlayer() const {
    std::lock_guard lock(tables_->mutex);
    // The pending table yields key and entry pairs, the finished one bare entries, hence the small
    // wrapper in the first search. With only a background GetServerTime out, IsWaiting is true and
    // this is false.
    const auto foreground = [](const Tables::Entry& entry) { return !entry.background; };
    return std::any_of(tables_->RegistedCallback.begin(), tables_->RegistedCallback.end(),
                       [&](const auto& pending) { return foreground(pending.second); }) ||
           std::any_of(tables_->CompletedCallback.begin(), tables_->CompletedCallback.end(), foreground);
}

// Marks calls through a depth count that RegisterCallback reads, not through a parameter on every
// request. Only calls made before `send` returns are marked; a request made by a callback in a
// later drain is a foreground call unless it is wrapped again.
void RTDBConnection::SendInBackground(const std::function<void(RTDBConnection&)>& send) {
    if (!send) return;
    // A counter rather than a flag, so that nesting works: an inner use goes from 1 to 2 and back
    // to 1, and what the outer one sends afterwards is still background.
    ++backgroundDepth_;
    try {
        send(*this);
    } catch (...) {
        // Without this step an exception from `send` would leave every later request marked as
        // background.
        --backgroundDepth_;
        throw;
    }
    --backgroundDepth_;
}

void RTDBConnection::RegisterCallback(const std::shared_ptr<CallTask>& task, RTDBCallback callback) {
    std::lock_guard lock(tables_->mutex);
    // The background mark is fixed here, at sending time. An identifier that is already pending
    // has its entry replaced, and the earlier callback is then never run.
    tables_->RegistedCallback.insert_or_assign(task->Id(),
                                               Tables::Entry{task, std::move(callback), backgroundDepth_ > 0});
}

// Takes the same path as the notice attached by Send. If both arrive for one call, the second
// finds nothing pending and does nothing.
void RTDBConnection::OnCompleteTask(const std::shared_ptr<CallTask>& task) { tables_->MoveToCompleted(task); }

// Runs one callback and contains whatever it throws. An empty callback is allowed and means the
// caller does not want the answer; `taskId` serves only the log lines.
void RTDBConnection::Invoke(const RTDBCallback& callback, const GeneralEventArgs& args, std::uint64_t taskId) {
    if (!callback) return;
    // A failing callback must not stop the drain nor leak into the frame loop.
    try {
        callback(this, args);
    } catch (const std::exception& e) {
        Log::Error("RTDBConnection: callback of task " + std::to_string(taskId) + " failed: " + e.what());
    } catch (...) {
        Log::Error("RTDBConnection: callback of task " + std::to_string(taskId) + " failed");
    }
}

// Sorts a task into failed, still pending or successful. For task 7 a success gives the text, Code
// Success and "Task 7: SUCCESS"; a failure leaves Result empty and gives "Task 7: TASK FAULTED OR
// CANCELED".
void RTDBConnection::HandleResult(const CallTask& task, const RTDBCallback& callback) {
    const std::string id = std::to_string(task.Id());
    // Failure is tested first, so a failed task takes this branch whatever IsCompleted reports for
    // it.
    if (task.IsFaulted() || task.IsCanceled()) {
        for (const auto& error : task.InnerErrors()) {
            // Only errors of the Function kind are logged, but the status passed on below comes
            // from the first error of any kind.
            if (error.kind == backend::InnerErrorKind::Function) Log::Debug(Log::Outside(error.ToString()));
        }
        GeneralEventArgs args;
        args.Code = static_cast<std::int32_t>(RTDBResult::FaultedOrCanceled);
        args.ErrorMessage = "Task " + id + ": TASK FAULTED OR CANCELED";
        // A call that ended without any recorded error leaves ErrorStatus empty, so callbacks must
        // not count on it being filled.
        if (!task.InnerErrors().empty()) args.ErrorStatus = task.InnerErrors().front().status;
        Invoke(callback, args, task.Id());
        return;
    }
    if (!task.IsCompleted()) return; // still pending: nothing to hand over

    GeneralEventArgs args;
    args.Result = task.ResultText();
    args.Code = static_cast<std::int32_t>(RTDBResult::Success);
    args.ErrorMessage = "Task " + id + ": SUCCESS";
    // Answers carry the player's account with its wallet addresses: those
    // are written only masked.
    Log::Debug("HandleResult: " + Log::Outside(WalletAddress::MaskAll(args.Result)));
    Invoke(callback, args, task.Id());
    // Read only after the call's own callback has run, so a handler which that callback installs
    // already sees this answer. It is reached as well when the callback was empty or threw,
    // because Invoke absorbs the exception.
    if (GeneralErrorHandleCallback) {
        try {
            GeneralErrorHandleCallback(args.Result);
        } catch (const std::exception& e) {
            Log::Error("RTDBConnection: general result handler failed on task " + id + ": " + e.what());
        } catch (...) {
            Log::Error("RTDBConnection: general result handler failed on task " + id);
        }
    }
}

// Works in three steps: copy the finished table under the lock, run the callbacks without it, then
// remove the copied entries under the lock again.
void RTDBConnection::DispatchFinished() {
    std::vector<Tables::Entry> snapshot;
    {
        std::lock_guard lock(tables_->mutex);
        // A call finishing after this point posts the next drain (also when
        // this one hands nothing over).
        tables_->drainPosted = false;
        // The finished entries stay in the table, so IsWaiting remains true and a later drain can
        // still hand them over.
        if (!isInit) return;
        // A copy, because workers may append to the table, and so reallocate it, while the
        // callbacks run without the lock.
        snapshot = tables_->CompletedCallback;
    }
    if (snapshot.empty()) return;
    // The handled entries stay in the finished table while their callbacks
    // run, so IsWaiting() stays true until the frame's hand-over is done.
    for (const auto& entry : snapshot) HandleResult(*entry.task, entry.callback);
    {
        // Only this loop removes finished entries and workers only append,
        // so the snapshot is still the front of the table.
        std::lock_guard lock(tables_->mutex);
        auto& completed = tables_->CompletedCallback;
        // Erases by count, not the whole table. With 5, 4 in the snapshot and 6 finishing during
        // the callbacks, the table is 5, 4, 6; removing two leaves 6 for the drain that its
        // completion posted.
        completed.erase(completed.begin(), completed.begin() + static_cast<std::ptrdiff_t>(snapshot.size()));
    }
}

// The callback runs inside the caller's request, before that returns, unlike the answers from a
// drain. Nothing is counted or tracked, and 0 stands in for the task identifier. A GetFXRate made
// too early gets "GetFXRate: NOT INIT".
bool RTDBConnection::AnswerNotInit(std::string_view operation, const RTDBCallback& callback) {
    if (isInit) return false;
    GeneralEventArgs args;
    args.Code = static_cast<std::int32_t>(RTDBResult::NotInit);
    args.ErrorMessage = std::string(operation) + ": NOT INIT";
    Invoke(callback, args, 0);
    return true;
}

// The common path of all requests. `operation` appears only in the NotInit message; `function` is
// the name called on the server and the key in SentCalls.
void RTDBConnection::Send(std::string_view operation, std::string_view function, std::optional<CallPayload> payload,
                          RTDBCallback callback) {
    if (AnswerNotInit(operation, callback)) return;
    // Counted before the call is made, so calls that fail later are included. The map's
    // transparent comparator allows the lookup by view, and a string is built only for the first
    // call of a function.
    if (auto counted = sentCalls_.find(function); counted != sentCalls_.end())
        ++counted->second;
    else
        sentCalls_.emplace(function, 1);
    auto reference = functionref->GetHttpsCallable(function);
    // Without a payload the overload taking no argument is used, which is not the same request as
    // one with an empty payload.
    auto task = payload ? reference.Call(std::move(*payload)) : reference.Call();
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        // Workers read this handle in MoveToCompleted, hence the lock. With no current engine the
        // earlier handle is kept; if none was ever set, no drain is posted and finished calls wait
        // until DispatchFinished is called some other way.
        std::lock_guard lock(tables_->mutex);
        tables_->mainLoop = engine->mainLoopHandle();
    }
    // Registered before the notice is attached: a call that is already done
    // runs its notice at once and must find itself pending (its callback
    // still waits for the main loop's drain).
    RegisterCallback(task, std::move(callback));
    std::weak_ptr<Tables> tables = tables_;
    task->ContinueWith([tables](const std::shared_ptr<CallTask>& finished) {
        // The locked pointer keeps the tables alive for the whole move, even if the gateway is
        // destroyed on the main loop meanwhile.
        if (auto alive = tables.lock()) alive->MoveToCompleted(finished);
    });
}

// Reads the account when the request is built, so a call already sent keeps the account it was
// sent with after a new Login.
std::pair<std::string, std::optional<std::string>> RTDBConnection::AuthEntry() const {
    return {"authaccount", AuthAccount};
}

// Builds the one-member payload for requests that need nothing beyond the account.
void RTDBConnection::SendAuthOnly(std::string_view operation, std::string_view function, RTDBCallback callback) {
    Send(operation, function, CallPayload{AuthEntry()}, std::move(callback));
}

// In this and the following requests the first string only labels the NotInit answer, while the
// second must match the server's function name and is what SentCalls counts under.
void RTDBConnection::GetServerTime(RTDBCallback callback) {
    SendAuthOnly("GetServerTime", "getServerTimeFromServer", std::move(callback));
}
void RTDBConnection::GetFXRate(RTDBCallback callback) {
    SendAuthOnly("GetFXRate", "getFXRateFromServer", std::move(callback));
}
void RTDBConnection::GetConstantTile(RTDBCallback callback) {
    SendAuthOnly("GetConstantTile", "getConstantTileFromServer", std::move(callback));
}
void RTDBConnection::GetConstantEgg(RTDBCallback callback) {
    SendAuthOnly("GetConstantEgg", "getConstantEggFromServer", std::move(callback));
}
void RTDBConnection::GetConstantDNA(RTDBCallback callback) {
    SendAuthOnly("GetConstantDNA", "getConstantDNAFromServer", std::move(callback));
}
void RTDBConnection::GetConstantAnimal(RTDBCallback callback) {
    SendAuthOnly("GetConstantAnimal", "getConstantAnimalFromServer", std::move(callback));
}
void RTDBConnection::GetConstantItem(RTDBCallback callback) {
    SendAuthOnly("GetConstantItem", "getConstantItemFromServer", std::move(callback));
}
void RTDBConnection::GetConstantDailyMission(RTDBCallback callback) {
    SendAuthOnly("GetConstantDailyMission", "getConstantDailyMissionFromServer", std::move(callback));
}
void RTDBConnection::GetConstantDailyBonus(RTDBCallback callback) {
    SendAuthOnly("GetConstantDailyBonus", "getConstantDailyBonusFromServer", std::move(callback));
}
// This server function has no FromServer suffix, unlike those of the other GetConstant requests.
void RTDBConnection::GetConstantLocalization(RTDBCallback callback) {
    SendAuthOnly("GetConstantLocalization", "getConstantLocalization", std::move(callback));
}
void RTDBConnection::GetAllConstant(RTDBCallback callback) {
    SendAuthOnly("GetAllConstant", "getAllConstantFromServer", std::move(callback));
}

void RTDBConnection::Login(const std::string& authaccount, const std::string& selectedlanguage,
                           std::int32_t deeplinksource, std::int32_t recommendationsource, RTDBCallback callback) {
    // Checked here as well as in Send, so that a login refused before Init leaves AuthAccount
    // unchanged.
    if (AnswerNotInit("Login", callback)) return;
    // Must precede the payload, because AuthEntry reads this member. The account stays stored even
    // if the login then fails.
    AuthAccount = authaccount;
    Send("Login", "loginFromServer",
         CallPayload{AuthEntry(),
                     {"language", selectedlanguage},
                     {"deeplinksource", Decimal(deeplinksource)},
                     {"recommendationsource", Decimal(recommendationsource)}},
         std::move(callback));
}

// A tile at 3, -1 is sent as "3" and "-1". The payload is ordered, and here the tile type comes
// before the account, whereas MoveTile starts with the account.
void RTDBConnection::BuyTile(const std::string& tiletype, std::int32_t tilecoorx, std::int32_t tilecoory,
                             RTDBCallback callback) {
    Send("BuyTile", "buyTileFromServer",
         CallPayload{{"tiletype", tiletype}, AuthEntry(), {"tilecoorx", Decimal(tilecoorx)},
                     {"tilecoory", Decimal(tilecoory)}},
         std::move(callback));
}

void RTDBConnection::MoveTile(const std::string& tileid, std::int32_t finalcoorx, std::int32_t finalcoory,
                              RTDBCallback callback) {
    Send("MoveTile", "moveTileFromServer",
         CallPayload{AuthEntry(), {"tileid", tileid}, {"finalcoorx", Decimal(finalcoorx)},
                     {"finalcoory", Decimal(finalcoory)}},
         std::move(callback));
}

void RTDBConnection::TileLevelUp(const std::string& tileid, RTDBCallback callback) {
    Send("TileLevelUp", "tileLevelUpFromServer", CallPayload{AuthEntry(), {"tileid", tileid}}, std::move(callback));
}
void RTDBConnection::AnimalLevelUp(const std::string& animalid, RTDBCallback callback) {
    Send("AnimalLevelUp", "animalLevelUpFromServer", CallPayload{AuthEntry(), {"animalid", animalid}},
         std::move(callback));
}
void RTDBConnection::BuyEgg(const std::string& eggtype, RTDBCallback callback) {
    Send("BuyEgg", "buyEggFromServer", CallPayload{{"eggtype", eggtype}, AuthEntry()}, std::move(callback));
}
void RTDBConnection::CheckEgg(const std::string& eggid, RTDBCallback callback) {
    Send("CheckEgg", "checkEggFromServer", CallPayload{{"eggid", eggid}, AuthEntry()}, std::move(callback));
}
void RTDBConnection::SetTileProduce(const std::string& tileid, RTDBCallback callback) {
    Send("SetTileProduce", "setTileProduceFromServer", CallPayload{{"tileid", tileid}, AuthEntry()},
         std::move(callback));
}
void RTDBConnection::CollectFood(const std::string& tileid, RTDBCallback callback) {
    Send("CollectFood", "collectFoodFromServer", CallPayload{{"tileid", tileid}, AuthEntry()}, std::move(callback));
}
void RTDBConnection::SetAnimalProduce(const std::string& animalid, RTDBCallback callback) {
    Send("SetAnimalProduce", "setAnimalProduceFromServer", CallPayload{{"animalid", animalid}, AuthEntry()},
         std::move(callback));
}
void RTDBConnection::CollectAmber(const std::string& animalid, RTDBCallback callback) {
    Send("CollectAmber", "collectAmberFromServer", CallPayload{{"animalid", animalid}, AuthEntry()},
         std::move(callback));
}
void RTDBConnection::StartPlayGameboy(RTDBCallback callback) {
    SendAuthOnly("StartPlayGameboy", "startPlayGameboyFromServer", std::move(callback));
}
// The seed goes out as decimal text, so 41 becomes "41".
void RTDBConnection::GetGameboyReward(std::int32_t rewardseed, RTDBCallback callback) {
    Send("GetGameboyReward", "getGameboyRewardFromServer", CallPayload{{"rewardseed", Decimal(rewardseed)}, AuthEntry()},
         std::move(callback));
}
void RTDBConnection::GetDailyMissionReward(std::int32_t missionid, RTDBCallback callback) {
    Send("GetDailyMissionReward", "getDailyMissionRewardFromServer",
         CallPayload{{"missionid", Decimal(missionid)}, AuthEntry()}, std::move(callback));
}
void RTDBConnection::GetDailyBonusReward(RTDBCallback callback) {
    SendAuthOnly("GetDailyBonusReward", "getDailyBonusRewardFromServer", std::move(callback));
}
void RTDBConnection::GetPlayerInfo(RTDBCallback callback) {
    SendAuthOnly("GetPlayerInfo", "getPlayerInfoFromServer", std::move(callback));
}
void RTDBConnection::GetPlayerTile(RTDBCallback callback) {
    SendAuthOnly("GetPlayerTile", "getPlayerTileFromServer", std::move(callback));
}
void RTDBConnection::GetPlayerAnimal(RTDBCallback callback) {
    SendAuthOnly("GetPlayerAnimal", "getPlayerAnimalFromServer", std::move(callback));
}
void RTDBConnection::GetPlayerEgg(RTDBCallback callback) {
    SendAuthOnly("GetPlayerEgg", "getPlayerEggFromServer", std::move(callback));
}
void RTDBConnection::RemoveTile(const std::string& tileid, RTDBCallback callback) {
    Send("RemoveTile", "removeTileFromServer", CallPayload{AuthEntry(), {"tileid", tileid}}, std::move(callback));
}
void RTDBConnection::RemoveAnimal(const std::string& animalid, RTDBCallback callback) {
    Send("RemoveAnimal", "removeAnimalFromServer", CallPayload{AuthEntry(), {"animalid", animalid}},
         std::move(callback));
}
// The address is sent in full; masking applies only to the log line in HandleResult.
void RTDBConnection::ImportETHWallet(const std::string& walletaddress, RTDBCallback callback) {
    Send("ImportETHWallet", "importETHWalletFromServer", CallPayload{AuthEntry(), {"walletaddress", walletaddress}},
         std::move(callback));
}
void RTDBConnection::ImportThunderWallet(const std::string& walletaddress, RTDBCallback callback) {
    Send("ImportThunderWallet", "importThunderWalletFromServer",
         CallPayload{AuthEntry(), {"walletaddress", walletaddress}}, std::move(callback));
}
// The amount is already text and is passed on without being parsed or range-checked here.
void RTDBConnection::WithdrawKRVFromAmber(const std::string& requestamber, RTDBCallback callback) {
    Send("WithdrawKRVFromAmber", "withdrawKRVFromAmberFromServer",
         CallPayload{AuthEntry(), {"requestamber", requestamber}}, std::move(callback));
}
// The payload holds a password, so any logging added to Send must leave payloads out. The label
// differs from the method name: an early call is answered "BuyAmberFromServer: NOT INIT".
void RTDBConnection::BuyAmber(const std::string& itemid, const std::string& userwalletpassword,
                              const std::string& estimatedgas, RTDBCallback callback) {
    Send("BuyAmberFromServer", "buyAmberFromServer",
         CallPayload{AuthEntry(),
                     {"itemid", itemid},
                     {"userwalletpassword", userwalletpassword},
                     {"estimatedgas", estimatedgas}},
         std::move(callback));
}
void RTDBConnection::GetEstimatedGasPrice(RTDBCallback callback) {
    SendAuthOnly("GetEstimatedGasPrice", "getEstimatedGasPriceFromServer", std::move(callback));
}
void RTDBConnection::CloseTutorial(RTDBCallback callback) {
    SendAuthOnly("CloseTutorial", "closeTutorialFromServer", std::move(callback));
}
void RTDBConnection::RefreshUser(RTDBCallback callback) {
    SendAuthOnly("RefreshUser", "refreshUserFromServer", std::move(callback));
}
// Goes out as buyItem with the identifier under "itemid", so SentCalls and the NotInit message
// show the item name, not the method's.
void RTDBConnection::BuyMerchandise(const std::string& id, RTDBCallback callback) {
    Send("BuyItem", "buyItem", CallPayload{AuthEntry(), {"itemid", id}}, std::move(callback));
}
void RTDBConnection::BuyTileQuota(RTDBCallback callback) {
    SendAuthOnly("BuyTileQuota", "buyTileQuota", std::move(callback));
}
void RTDBConnection::BuyAnimalQuota(RTDBCallback callback) {
    SendAuthOnly("BuyAnimalQuota", "buyAnimalQuota", std::move(callback));
}
void RTDBConnection::GetShowWalletVersion(RTDBCallback callback) {
    SendAuthOnly("GetShowWalletVersion", "getShowWalletVersionFromServer", std::move(callback));
}
// Uses the same "language" member as Login, and the value is passed on as the caller wrote it.
void RTDBConnection::UpdateLanguage(const std::string& languageInt, RTDBCallback callback) {
    Send("UpdateLanguage", "updateLanguage", CallPayload{AuthEntry(), {"language", languageInt}}, std::move(callback));
}
// Sends the same payload shape as ClaimRankDNAReward; only the function name tells the server
// which kind of reward is meant.
void RTDBConnection::ClaimUnlockDNAReward(const std::string& rewardID, RTDBCallback callback) {
    Send("ClaimUnlockDNAReward", "claimUnlockDNAReward", CallPayload{AuthEntry(), {"rewardid", rewardID}},
         std::move(callback));
}
void RTDBConnection::ClaimRankDNAReward(const std::string& rewardID, RTDBCallback callback) {
    Send("ClaimRankDNAReward", "claimRankDNAReward", CallPayload{AuthEntry(), {"rewardid", rewardID}},
         std::move(callback));
}
void RTDBConnection::GetPlayerUnlockRewardState(RTDBCallback callback) {
    SendAuthOnly("GetPlayerUnlockRewardState", "getPlayerUnlockRewardState", std::move(callback));
}
void RTDBConnection::GetPlayerRankRewardState(RTDBCallback callback) {
    SendAuthOnly("GetPlayerRankRewardState", "getPlayerRankRewardState", std::move(callback));
}
// AuthAccount is left as it was, so requests made afterwards still carry the deleted account until
// another Login.
void RTDBConnection::DeleteAccount(RTDBCallback callback) {
    SendAuthOnly("DeleteAccount", "deleteAccount", std::move(callback));
}
void RTDBConnection::GetMessages(RTDBCallback callback) {
    SendAuthOnly("GetMessages", "getMessages", std::move(callback));
}
void RTDBConnection::ReadTextMessage(const std::string& messageID, RTDBCallback callback) {
    Send("ReadTextMessage", "readTextMessage", CallPayload{AuthEntry(), {"messageid", messageID}},
         std::move(callback));
}
// The payload matches ReadTextMessage, so reading and claiming differ only in the function called.
void RTDBConnection::ClaimMessageReward(const std::string& messageID, RTDBCallback callback) {
    Send("ClaimMessageReward", "claimMessageReward", CallPayload{AuthEntry(), {"messageid", messageID}},
         std::move(callback));
}
void RTDBConnection::ClaimIdleReward(RTDBCallback callback) {
    SendAuthOnly("ClaimIdleReward", "claimIdleReward", std::move(callback));
}
void RTDBConnection::ClaimTrash(const std::string& trashid, RTDBCallback callback) {
    Send("ClaimTrash", "claimTrash", CallPayload{AuthEntry(), {"trashid", trashid}}, std::move(callback));
}
void RTDBConnection::RefreshTrash(RTDBCallback callback) {
    SendAuthOnly("RefreshTrash", "refreshTrash", std::move(callback));
}
// The only request that passes no payload, so the account is not sent either. It still needs Init
// and is counted under "helloauthget".
void RTDBConnection::TestHttpPost(RTDBCallback callback) {
    Send("TestHttpPost", "helloauthget", std::nullopt, std::move(callback));
}

} // namespace atl::game
