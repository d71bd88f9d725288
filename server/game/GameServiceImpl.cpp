// OpenGameService: the function table, the checks every call goes through,
// and the operator's commands.

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "records/tables/DesignTables.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/game/Handlers.hpp"
#include "server/store/SqliteStore.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace atl::server {

namespace {

using Handler = void (*)(CallContext&);

// One row of the dispatch table. Begin finds it by name, the handler is run with a CallContext,
// and the mode decides which kind of transaction it gets. Names are string literals, so views of
// them stay valid for the whole run.
struct FunctionEntry {
    std::string_view name;
    Handler handler;
    /// Read: the handler only reads (runs beside other readers).
    TxMode mode;
};

// The mode has consequences beyond the transaction: Submit runs Read functions on the calling
// thread and queues Write functions, and WritesStore reports it to callers. A handler that puts or
// saves anything has to be listed with W.
constexpr TxMode R = TxMode::Read;
constexpr TxMode W = TxMode::Write;

// Every server function, in catalogue order.
constexpr FunctionEntry kFunctions[] = {
    {"getServerTimeFromServer", handlers::GetServerTime, R},
    {"getFXRateFromServer", handlers::GetFXRate, R},
    {"getConstantTileFromServer", handlers::GetConstantTile, R},
    {"getConstantEggFromServer", handlers::GetConstantEgg, R},
    {"getConstantDNAFromServer", handlers::GetConstantDNA, R},
    {"getConstantAnimalFromServer", handlers::GetConstantAnimal, R},
    {"getConstantItemFromServer", handlers::GetConstantItem, R},
    {"getConstantDailyMissionFromServer", handlers::GetConstantDailyMission, R},
    {"getConstantDailyBonusFromServer", handlers::GetConstantDailyBonus, R},
    {"getConstantLocalization", handlers::GetConstantLocalization, R},
    {"getAllConstantFromServer", handlers::GetAllConstant, R},
    {"loginFromServer", handlers::Login, W},
    {"buyTileFromServer", handlers::BuyTile, W},
    {"moveTileFromServer", handlers::MoveTile, W},
    {"tileLevelUpFromServer", handlers::TileLevelUp, W},
    {"animalLevelUpFromServer", handlers::AnimalLevelUp, W},
    {"buyEggFromServer", handlers::BuyEgg, W},
    {"checkEggFromServer", handlers::CheckEgg, W},
    {"setTileProduceFromServer", handlers::SetTileProduce, W},
    {"collectFoodFromServer", handlers::CollectFood, W},
    {"setAnimalProduceFromServer", handlers::SetAnimalProduce, W},
    {"collectAmberFromServer", handlers::CollectAmber, W},
    {"startPlayGameboyFromServer", handlers::StartPlayGameboy, W},
    {"getGameboyRewardFromServer", handlers::GetGameboyReward, W},
    {"getDailyMissionRewardFromServer", handlers::GetDailyMissionReward, W},
    {"getDailyBonusRewardFromServer", handlers::GetDailyBonusReward, W},
    {"getPlayerInfoFromServer", handlers::GetPlayerInfo, R},
    {"getPlayerTileFromServer", handlers::GetPlayerTile, R},
    {"getPlayerAnimalFromServer", handlers::GetPlayerAnimal, R},
    {"getPlayerEggFromServer", handlers::GetPlayerEgg, R},
    {"removeTileFromServer", handlers::RemoveTile, W},
    {"removeAnimalFromServer", handlers::RemoveAnimal, W},
    {"importETHWalletFromServer", handlers::ImportETHWallet, W},
    {"importThunderWalletFromServer", handlers::ImportThunderWallet, W},
    {"withdrawKRVFromAmberFromServer", handlers::WithdrawKRVFromAmber, W},
    {"buyAmberFromServer", handlers::BuyAmber, R},
    {"getEstimatedGasPriceFromServer", handlers::GetEstimatedGasPrice, R},
    {"closeTutorialFromServer", handlers::CloseTutorial, W},
    {"refreshUserFromServer", handlers::RefreshUser, W},
    {"buyItem", handlers::BuyMerchandise, W},
    {"buyTileQuota", handlers::BuyTileQuota, W},
    {"buyAnimalQuota", handlers::BuyAnimalQuota, W},
    {"getShowWalletVersionFromServer", handlers::GetShowWalletVersion, R},
    {"updateLanguage", handlers::UpdateLanguage, W},
    {"claimUnlockDNAReward", handlers::ClaimUnlockDNAReward, W},
    {"claimRankDNAReward", handlers::ClaimRankDNAReward, W},
    {"getPlayerUnlockRewardState", handlers::GetPlayerUnlockRewardState, R},
    {"getPlayerRankRewardState", handlers::GetPlayerRankRewardState, R},
    {"deleteAccount", handlers::DeleteAccount, W},
    {"getMessages", handlers::GetMessages, R},
    {"readTextMessage", handlers::ReadTextMessage, W},
    {"claimMessageReward", handlers::ClaimMessageReward, W},
    {"claimIdleReward", handlers::ClaimIdleReward, R},
    {"claimTrash", handlers::ClaimTrash, W},
    {"refreshTrash", handlers::RefreshTrash, R},
    {"helloauthget", handlers::HelloAuthGet, R},
};

/// Functions that need no store at all: answered without a transaction.
bool NeedsNoStore(Handler handler) {
    // A handler listed here is run with a NoStore, so it must not touch `call.tx`, not even
    // through LoadPlayer; the first access would throw. A handler that starts to use the store has
    // to leave this list.
    return handler == handlers::GetServerTime || handler == handlers::GetFXRate ||
           handler == handlers::GetEstimatedGasPrice || handler == handlers::GetShowWalletVersion ||
           handler == handlers::HelloAuthGet || handler == handlers::BuyAmber ||
           handler == handlers::ClaimIdleReward || handler == handlers::GetConstantTile ||
           handler == handlers::GetConstantEgg || handler == handlers::GetConstantDNA ||
           handler == handlers::GetConstantAnimal || handler == handlers::GetConstantItem ||
           handler == handlers::GetConstantDailyMission || handler == handlers::GetConstantDailyBonus;
}

/// Content ids of the operator's texts start here, far above the design
/// tables' own ids.
constexpr std::int32_t kOperatorTextIds = 90000000;
/// Longest operator mail subject or body, in bytes.
constexpr std::size_t kMaxMailText = 4000;

/// A transaction that is never used: for the functions that touch no store.
class NoStore final : public StoreTransaction {
public:
    // Being noreturn lets the overrides below have a result type without returning a value.
    // Throwing makes a handler wrongly listed in NeedsNoStore fail at its first store access
    // instead of working on made-up data.
    [[noreturn]] static void Misuse() { throw std::logic_error("this function has no store transaction"); }
    std::optional<PlayerRow> LoadPlayer(std::string_view) override { Misuse(); }
    void SavePlayer(PlayerRow&) override { Misuse(); }
    std::vector<std::string> AllPlayers() override { Misuse(); }
    void DeleteAccount(std::string_view) override { Misuse(); }
    std::vector<game::TileData> Tiles(std::string_view) override { Misuse(); }
    std::optional<game::TileData> Tile(std::string_view, std::string_view) override { Misuse(); }
    void PutTile(std::string_view, const game::TileData&) override { Misuse(); }
    void DeleteTile(std::string_view, std::string_view) override { Misuse(); }
    std::vector<game::AnimalData> Animals(std::string_view) override { Misuse(); }
    std::optional<game::AnimalData> Animal(std::string_view, std::string_view) override { Misuse(); }
    void PutAnimal(std::string_view, const game::AnimalData&) override { Misuse(); }
    void DeleteAnimal(std::string_view, std::string_view) override { Misuse(); }
    std::optional<game::EggData> Egg(std::string_view) override { Misuse(); }
    void PutEgg(std::string_view, const game::EggData&) override { Misuse(); }
    void DeleteEgg(std::string_view) override { Misuse(); }
    std::vector<game::PlayerMailData> Mails(std::string_view) override { Misuse(); }
    std::optional<game::PlayerMailData> Mail(std::string_view, std::int64_t) override { Misuse(); }
    void PutMail(std::string_view, game::PlayerMailData&) override { Misuse(); }
    std::vector<game::PlayerRewardData> Rewards(std::string_view, RewardList) override { Misuse(); }
    void PutReward(std::string_view, RewardList, const game::PlayerRewardData&) override { Misuse(); }
    std::vector<game::TrashData> Trash(std::string_view) override { Misuse(); }
    void PutTrash(std::string_view, const game::TrashData&) override { Misuse(); }
    void AddWithdrawal(std::string_view, const game::WithdrawData&) override { Misuse(); }
    std::vector<game::WithdrawData> Withdrawals(std::string_view) override { Misuse(); }
    std::int32_t AddText(game::ContentData&, std::int32_t) override { Misuse(); }
    std::vector<game::ContentData> Texts() override { Misuse(); }
    std::string NewObjectId() override { Misuse(); }
    std::optional<bool> Maintenance() override { Misuse(); }
    void SetMaintenance(bool) override { Misuse(); }
};

// Runs a call in three steps: Begin checks it and may answer at once, RunIn executes the handler
// inside a store transaction, and Finish turns the transaction's status into the outcome. Call
// does all three on the calling thread, while Submit hands the last step to `post`. The
// maintenance flag and its time of checking are atomics because calls on several threads read and
// refresh them.
class GameServiceImpl final : public GameService {
public:
    GameServiceImpl(std::unique_ptr<Store> store, std::unique_ptr<GameRules> rules)
        : store_(std::move(store)), rules_(std::move(rules)) {
        // Built once here and not changed afterwards, so lookups need no lock. The keys are views
        // of the names in the static table.
        for (std::size_t i = 0; i < std::size(kFunctions); ++i)
            index_.emplace(kFunctions[i].name, i);
        // The configured flag is the starting value and has to be set first: the refresh replaces
        // it when the store holds a flag, and leaves it standing when there is none or the read
        // fails.
        maintenance_.store(rules_->settings.maintenance);
        RefreshMaintenance();
    }

    CallOutcome Call(std::string_view function, std::string_view data, std::string_view uid) override {
        // Lives on this stack frame and is captured by reference, which works because Run gives
        // back the final status before this function returns. For the same reason the caller's uid
        // needs no copy.
        PendingCall call;
        call.uid = uid;
        if (auto answered = Begin(function, data, call)) return std::move(*answered);
        std::string error;
        const StoreStatus status = store_->Run(
            call.entry->mode, [&](StoreTransaction& tx) { return RunIn(call, tx); }, &error);
        return Finish(call, status, error);
    }

    void Submit(std::string_view function, std::string_view data, std::string_view uid, const Post& post,
                Answered done) override {
        // Shared, because a queued write and its completion run after this function has returned.
        // Parsed arguments own their text and the entry is static, so `data` and `function` need
        // not outlive the call.
        auto call = std::make_shared<PendingCall>();
        call->ownedUid = uid;
        // The view has to point at the copy in its final place. Moving the PendingCall later could
        // move a short string's characters and leave the view dangling; the shared pointer keeps
        // the object where it is.
        call->uid = call->ownedUid;
        if (auto answered = Begin(function, data, *call)) {
            // Early answers also go through `post`, so `done` runs where the caller chose for
            // every path. The lambda is mutable so that the captured outcome can be moved out.
            post([outcome = std::move(*answered), done = std::move(done)]() mutable { done(std::move(outcome)); });
            return;
        }
        if (call->entry->mode == TxMode::Read) {
            // Nothing to wait for but the read itself.
            std::string error;
            // Runs on the calling thread, which waits for the read. Only the finishing, with its
            // serialisation, is posted.
            const StoreStatus status = store_->Run(
                TxMode::Read, [&](StoreTransaction& tx) { return RunIn(*call, tx); }, &error);
            post([call, status, error = std::move(error), done = std::move(done)]() mutable {
                done(Finish(*call, status, error));
            });
            return;
        }
        // The answer is rendered where `post` runs it, not on the store's
        // writer, which goes on with the next write of its group.
        store_->Submit(
            TxMode::Write, [this, call](StoreTransaction& tx) { return RunIn(*call, tx); },
            [call, post, done = std::move(done)](StoreStatus status, std::string error) mutable {
                // Called by the store with the transaction's final status. It just forwards that
                // status, so Finish and the caller's `done` run under `post` as well.
                post([call = std::move(call), status, error = std::move(error),
                      done = std::move(done)]() mutable { done(Finish(*call, status, error)); });
            });
    }

    bool Healthy(std::string* reason) override { return store_->Healthy(reason); }
    void CloseBy(std::chrono::steady_clock::time_point deadline) override { store_->CloseBy(deadline); }

    bool SetMaintenance(bool on, std::string* error) override {
        const StoreStatus status = store_->Run(
            TxMode::Write,
            [&](StoreTransaction& tx) {
                tx.SetMaintenance(on);
                return true;
            },
            error);
        // On failure the cached flag keeps its value, so calls continue to follow what was last
        // known from the store.
        if (status != StoreStatus::Ok) return false;
        // Updated after the store has accepted the change, so this service follows the new flag
        // from the next call on instead of waiting for the recheck.
        maintenance_.store(on);
        // Restarts the recheck interval, since the cached flag has just been brought in line with
        // the store.
        checkedAt_.store(SteadyMs());
        return true;
    }

    bool SendMail(const OperatorMail& mail, std::string* error) override {
        // Lets each check fail in one line; `error` may be null, in which case the reason is
        // dropped.
        auto fail = [&](std::string why) {
            if (error) *error = std::move(why);
            return false;
        };
        if (mail.to.empty()) return fail("no recipient");
        if (mail.title.empty() || mail.body.empty()) return fail("a mail needs a title and a body");
        // The limit counts bytes, not characters, so text outside ASCII reaches it with fewer
        // letters.
        if (mail.title.size() > kMaxMailText || mail.body.size() > kMaxMailText) {
            return fail("title and body are limited to " + std::to_string(kMaxMailText) + " bytes");
        }
        // Accepts 0 up to Battery's value, since the number is stored in the mail as it is given.
        if (mail.rewardType < 0 || mail.rewardType > static_cast<int>(game::RewardType::Battery)) {
            return fail("unknown reward type " + std::to_string(mail.rewardType));
        }
        if (mail.rewardQty < 0) return fail("a reward quantity cannot be negative");
        // Set inside the transaction when the recipient does not exist. It tells that case apart
        // from a store failure, as both end without StoreStatus::Ok.
        std::string missing;
        // Read once before the transaction, so that all copies of the mail carry the same start
        // time.
        const std::int64_t now = rules_->NowSeconds();
        const StoreStatus status = store_->Run(
            TxMode::Write,
            [&](StoreTransaction& tx) {
                std::vector<std::string> to;
                // The word "all" is taken as every player, so it cannot address an account of that
                // name. The list is read in the same transaction that writes the mails; with no
                // players the texts are still added and the call succeeds.
                if (mail.to == "all") {
                    to = tx.AllPlayers();
                } else if (tx.LoadPlayer(mail.to)) {
                    to.push_back(mail.to);
                } else {
                    missing = mail.to;
                    // Returning false rolls the transaction back before a text or mail has been
                    // written.
                    return false;
                }
                game::ContentData subject = TextInEveryLanguage(mail.title);
                game::ContentData body = TextInEveryLanguage(mail.body);
                // AddText takes the content by reference, and the loop below reads `subject.id`
                // and `body.id`, so both texts have to be added before the first mail is built.
                // All recipients share the pair: a mail to 500 players adds 2 texts and 500
                // messages.
                tx.AddText(subject, kOperatorTextIds);
                tx.AddText(body, kOperatorTextIds);
                for (const auto& uid : to) {
                    game::PlayerMailData message;
                    message.subjecttid = subject.id;
                    message.contenttid = body.id;
                    // A reward needs both a type and a quantity. With type 1 and quantity 0 the
                    // mail is a plain message, although the type is still recorded.
                    message.isreward = mail.rewardType != 0 && mail.rewardQty > 0;
                    message.rewardtype = mail.rewardType;
                    message.rewardid = mail.rewardId;
                    message.rewardqty = mail.rewardQty;
                    message.starttime = now;
                    tx.PutMail(uid, message);
                }
                return true;
            },
            error);
        // Checked before the status, so that the operator gets the specific reason rather than a
        // bare failure.
        if (!missing.empty()) return fail("no such player: " + missing);
        return status == StoreStatus::Ok;
    }

    bool WritesStore(std::string_view function) const override {
        const auto found = index_.find(function);
        // An unknown name counts as not writing; the call itself is turned down later, in Begin.
        return found != index_.end() && kFunctions[found->second].mode == TxMode::Write;
    }

    std::vector<std::string> Functions() const override {
        std::vector<std::string> names;
        for (const auto& entry : kFunctions)
            names.emplace_back(entry.name);
        return names;
    }

    // The transaction reference is valid during `work` only, so callers have to copy out what they
    // want to keep. `work` has no way to report failure through its result; false here means that
    // the store did not complete the read.
    bool ReadStore(const std::function<void(StoreTransaction&)>& work, std::string* error) override {
        const StoreStatus status = store_->Run(
            TxMode::Read,
            [&](StoreTransaction& tx) {
                work(tx);
                return true;
            },
            error);
        return status == StoreStatus::Ok;
    }

private:
    /// One call between its checks and its answer.
    struct PendingCall {
        // Null until Begin has found the function; RunIn and Call dereference it without a test,
        // so Begin has to come first. It points into the static table.
        const FunctionEntry* entry = nullptr;
        // Kept here because the handler's CallContext holds a reference to it, and the handler may
        // run long after Begin has returned.
        CallArgs args;
        // Views the caller's text in Call and `ownedUid` in Submit.
        std::string_view uid;
        /// The user's id when the call outlives its caller's text (Submit).
        std::string ownedUid;
        // Taken in Begin, not when the handler starts: a write that waits in the queue past
        // midnight is still judged by the day on which it arrived.
        std::int64_t now = 0;
        // Filled by RunIn and moved out by Finish, so Finish can be used once per call.
        CallOutcome outcome;
        /// The answer's record, written out once the transaction is over.
        std::function<std::string()> render;
    };

    /// The checks every call goes through. An outcome when they answer the
    /// call already (refused, maintenance, a function that needs no store);
    /// none when it is to run in a store transaction (RunIn).
    std::optional<CallOutcome> Begin(std::string_view function, std::string_view data, PendingCall& call) {
        // The checks run in a fixed order: name, syntax, user, maintenance, value length. The
        // first three end with an error status, the last two with status Ok and a result code that
        // the game reads.
        auto found = index_.find(function);
        if (found == index_.end()) return CallOutcome{CallStatus::NotFound, "no such function: " + std::string(function), 0};
        const FunctionEntry& entry = kFunctions[found->second];
        call.entry = &entry;

        std::string parseError;
        // Parsing comes before the user check because `authaccount` is itself one of the parsed
        // members.
        if (CallArgs::Parse(data, call.args, &parseError) != CallArgs::ParseStatus::Ok) {
            return CallOutcome{CallStatus::InvalidArgument, parseError, 0};
        }
        // HelloAuthGet is the one function that runs without naming an account.
        if (entry.handler != handlers::HelloAuthGet) {
            const auto account = call.args.Text("authaccount");
            // The uid is tested for emptiness on its own, because an empty `authaccount` would
            // otherwise equal an empty uid and pass.
            if (!account || call.uid.empty() || *account != call.uid) {
                return CallOutcome{CallStatus::PermissionDenied, "authaccount is not the signed-in user", 0};
            }
        }
        // Applies to every function, HelloAuthGet included, but comes after the user check, so a
        // mismatched account gets its error even during maintenance.
        if (InMaintenance()) return CallOutcome{CallStatus::Ok, "{\"resultcode\":999}", 999};
        // Well-formed but too long counts as a refusal by the rules, not as a malformed request;
        // the text equals what Refuse writes for code 0.
        if (call.args.Oversized()) return CallOutcome{CallStatus::Ok, "{\"resultcode\":0}", 0};

        call.now = rules_->NowSeconds();
        if (NeedsNoStore(entry.handler)) {
            // Stands in for the transaction that CallContext requires. There is nothing to commit,
            // so the handler's `commit` flag is ignored here.
            NoStore none;
            CallContext context{*rules_, none, call.uid, call.args, call.now};
            entry.handler(context);
            // No transaction is being held up, so a kept record is rendered at once.
            return CallOutcome{CallStatus::Ok, context.TakeAnswer(), context.resultcode};
        }
        // From here on `entry`, `args` and `now` are set, which is what RunIn relies on.
        return std::nullopt;
    }

    /// The handler inside the store's transaction; true to commit.
    bool RunIn(PendingCall& call, StoreTransaction& tx) {
        // The context lives as long as this transaction step; what is needed later is moved into
        // `call` below.
        CallContext context{*rules_, tx, call.uid, call.args, call.now};
        call.entry->handler(context);
        call.outcome = {CallStatus::Ok, std::move(context.answer), context.resultcode};
        // The render function is carried over without being called, which leaves serialisation to
        // Finish, after the transaction.
        call.render = std::move(context.render);
        // False makes the store roll back, yet the outcome stays in `call` and is still delivered:
        // a refused purchase, for example, has a valid answer and no writes.
        return context.commit;
    }

    /// The call's answer once its transaction has ended as `status`.
    static CallOutcome Finish(PendingCall& call, StoreStatus status, const std::string& error) {
        switch (status) {
        // A rollback is the normal end of a refusal and of a handler that had nothing to keep, so
        // both statuses deliver the handler's answer.
        case StoreStatus::Ok:
        case StoreStatus::RolledBack:
            if (call.render) call.outcome.result = call.render();
            return std::move(call.outcome);
        // In the remaining cases the handler's outcome is dropped even if it was filled in,
        // because it could report changes that the store did not keep.
        case StoreStatus::Busy:
            return {CallStatus::Unavailable, "the store is busy; try again", 0};
        case StoreStatus::Closed:
            return {CallStatus::Unavailable, "the server is stopping; try again later", 0};
        case StoreStatus::Failed:
            // The detail goes to the log, while the caller receives a general text.
            engine::Log::Error("game store: " + error);
            return {CallStatus::Internal, "the store failed", 0};
        }
        // Reached when the status matches none of the cases above; it gives every path a return
        // value.
        return {CallStatus::Internal, "the store failed", 0};
    }

    static std::int64_t SteadyMs() {
        // The steady clock does not jump when the system time is adjusted, so the recheck interval
        // keeps its length.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static game::ContentData TextInEveryLanguage(const std::string& text) {
        game::ContentData content;
        // The fields are pointers to members, so the loop follows the list in ContentData; a
        // language added there gets the operator's text without a change here.
        for (auto field : game::ContentData::kLanguageFields)
            content.*field = text;
        return content;
    }

    /// The operator's flag, read from the store at most once a second.
    bool InMaintenance() {
        // The interval comes from the `maintenanceRecheck` setting. The call that finds it elapsed
        // performs the store read itself and then goes by the fresh value. Relaxed loads are
        // enough because neither atomic publishes other data.
        if (SteadyMs() - checkedAt_.load(std::memory_order_relaxed) >=
            rules_->settings.maintenanceRecheck.count()) {
            RefreshMaintenance();
        }
        return maintenance_.load(std::memory_order_relaxed);
    }

    void RefreshMaintenance() {
        // Stays empty when the read fails or the store has no flag; in both cases the previous
        // value remains in force.
        std::optional<bool> stored;
        const StoreStatus status = store_->Run(TxMode::Read, [&](StoreTransaction& tx) {
            stored = tx.Maintenance();
            return true;
        });
        if (status == StoreStatus::Ok && stored) maintenance_.store(*stored);
        // Noted after failed reads as well, so a store in trouble is asked again once the interval
        // has passed and not by every call.
        checkedAt_.store(SteadyMs());
    }

    std::unique_ptr<Store> store_;
    // Held on the heap, so its address and the table pointers inside it stay the same when
    // ownership passes to the service.
    std::unique_ptr<GameRules> rules_;
    // Maps a function name to its position in kFunctions.
    std::unordered_map<std::string_view, std::size_t> index_;
    std::atomic<bool> maintenance_{false};
    // SteadyMs value of the last check or of the last successful SetMaintenance.
    std::atomic<std::int64_t> checkedAt_{0};
};

} // namespace

namespace {

/// The service on `store` (the tables first: a folder without them gets no store).
std::unique_ptr<GameService> Open(const GameServiceSettings& settings,
                                  const std::function<std::unique_ptr<Store>(std::string*)>& openStore,
                                  std::string* error) {
    // Loaded before the store is opened, so a wrong tables folder is reported without opening or
    // creating a database.
    game::DesignTablesResult tables = game::DesignTables::Load(settings.tablesDir);
    if (!tables.ok()) {
        if (error) *error = "design tables: " + tables.error;
        return nullptr;
    }
    auto store = openStore(error);
    // The reason has already been written to `error` by `openStore`.
    if (!store) return nullptr;
    // The welcome mail names its texts by content id: without them the new
    // player's first message shows empty lines (the tables' own checks do not
    // know these ids).
    for (std::int32_t id : {kWelcomeSubjectId, kWelcomeBodyId}) {
        // Has to be read before the tables are moved into the rules below. A missing text is
        // logged as a warning and does not stop the service from opening.
        const auto& texts = tables.respond->data->constantlocalization;
        if (std::none_of(texts.begin(), texts.end(), [&](const auto& t) { return t.id == id; })) {
            engine::Log::Warning("design tables: constantlocalization has no text " + std::to_string(id) +
                                 " for the welcome mail");
        }
    }
    auto rules = std::make_unique<GameRules>(settings.randomSeed);
    // The move has to come before Index, which stores pointers into the tables at their final
    // place.
    rules->tables.all = std::move(*tables.respond);
    rules->tables.Index();
    rules->settings = settings;
    rules->clock = settings.clock;
    return std::make_unique<GameServiceImpl>(std::move(store), std::move(rules));
}

} // namespace

std::unique_ptr<GameService> OpenGameService(const GameServiceSettings& settings, std::string* error) {
    return Open(
        settings,
        [&](std::string* why) -> std::unique_ptr<Store> {
            // The store is one SQLite file inside the data folder; failures are reported through
            // `why`, which is the caller's `error` passed on by Open.
            return SqliteStore::Open(settings.dataDir / "game.sqlite3", why);
        },
        error);
}

std::unique_ptr<GameService> OpenGameService(const GameServiceSettings& settings, std::unique_ptr<Store> store,
                                             std::string* error) {
    // Tested before the tables are loaded, so that the missing store is reported as such; Open on
    // its own would return null without a text.
    if (!store) {
        if (error) *error = "no store";
        return nullptr;
    }
    // Moves the store out, so the function can deliver it once, which matches the single call in
    // Open. If the tables fail to load it is not called, and the store is destroyed with the
    // parameter.
    return Open(
        settings, [&](std::string*) { return std::move(store); }, error);
}

} // namespace atl::server
