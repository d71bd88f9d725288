#pragma once

// The game server's storage, as the operations the game rules need. No SQL
// leaves the implementation, so another database can stand behind the same
// interface.

#include "records/gateway/WithdrawData.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/EggData.hpp"
#include "records/player/GameUserData.hpp"
#include "records/player/PlayerData.hpp"
#include "records/player/PlayerMailData.hpp"
#include "records/player/PlayerRewardData.hpp"
#include "records/player/TileData.hpp"
#include "records/player/TrashData.hpp"
#include "records/tables/ContentData.hpp"
#include "server/store/PlayerState.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::server {

/// Everything kept per account besides its tiles, animals, egg, mail, rewards
/// and trash.
struct PlayerRow {
    std::string uid;
    /// The player's number on this server; assigned when the row is first saved.
    std::int64_t playerid = 0;
    game::PlayerData info;
    game::GameUserData user;
    PlayerState state;
};

/// The two reward lists of the collection index.
enum class RewardList : std::int32_t { Unlock = 1, Rank = 2 };

/// How a store call ended.
enum class StoreStatus {
    Ok,
    /// The work refused: nothing was written.
    RolledBack,
    /// Another writer held the database longer than the busy timeout.
    Busy,
    /// The database failed (disk, corruption); nothing was written.
    Failed,
    /// The store is closing and the work's turn did not come before its
    /// deadline (Store::CloseBy): nothing was written.
    Closed,
};

/// The operations of one transaction. Valid only inside Store::Run's work.
/// A database failure inside an operation ends the transaction: Run rolls
/// everything back and reports Busy or Failed.
class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    [[nodiscard]] virtual std::optional<PlayerRow> LoadPlayer(std::string_view uid) = 0;
    /// Inserts or replaces the row; a new row gets its playerid here.
    virtual void SavePlayer(PlayerRow& row) = 0;
    [[nodiscard]] virtual std::vector<std::string> AllPlayers() = 0;
    /// Removes the account and everything it owns (tiles, animals, egg, mail,
    /// rewards, trash, withdrawals).
    virtual void DeleteAccount(std::string_view uid) = 0;

    [[nodiscard]] virtual std::vector<game::TileData> Tiles(std::string_view uid) = 0;
    [[nodiscard]] virtual std::optional<game::TileData> Tile(std::string_view uid, std::string_view id) = 0;
    virtual void PutTile(std::string_view uid, const game::TileData& tile) = 0;
    virtual void DeleteTile(std::string_view uid, std::string_view id) = 0;

    [[nodiscard]] virtual std::vector<game::AnimalData> Animals(std::string_view uid) = 0;
    [[nodiscard]] virtual std::optional<game::AnimalData> Animal(std::string_view uid,
                                                                 std::string_view id) = 0;
    virtual void PutAnimal(std::string_view uid, const game::AnimalData& animal) = 0;
    virtual void DeleteAnimal(std::string_view uid, std::string_view id) = 0;

    [[nodiscard]] virtual std::optional<game::EggData> Egg(std::string_view uid) = 0;
    virtual void PutEgg(std::string_view uid, const game::EggData& egg) = 0;
    virtual void DeleteEgg(std::string_view uid) = 0;

    /// The mailbox, oldest first.
    [[nodiscard]] virtual std::vector<game::PlayerMailData> Mails(std::string_view uid) = 0;
    [[nodiscard]] virtual std::optional<game::PlayerMailData> Mail(std::string_view uid, std::int64_t id) = 0;
    /// A message whose id is 0 is added and gets its id; otherwise it is replaced.
    virtual void PutMail(std::string_view uid, game::PlayerMailData& mail) = 0;

    [[nodiscard]] virtual std::vector<game::PlayerRewardData> Rewards(std::string_view uid,
                                                                      RewardList list) = 0;
    virtual void PutReward(std::string_view uid, RewardList list, const game::PlayerRewardData& reward) = 0;

    [[nodiscard]] virtual std::vector<game::TrashData> Trash(std::string_view uid) = 0;
    virtual void PutTrash(std::string_view uid, const game::TrashData& trash) = 0;

    /// The withdrawal ledger.
    virtual void AddWithdrawal(std::string_view uid, const game::WithdrawData& withdrawal) = 0;
    [[nodiscard]] virtual std::vector<game::WithdrawData> Withdrawals(std::string_view uid) = 0;

    /// Texts written by the operator (mail subjects and bodies): a new one
    /// gets the next free content id at or above `firstId`.
    virtual std::int32_t AddText(game::ContentData& text, std::int32_t firstId) = 0;
    [[nodiscard]] virtual std::vector<game::ContentData> Texts() = 0;

    /// A new identifier for a tile, an animal or an egg: never handed out twice.
    [[nodiscard]] virtual std::string NewObjectId() = 0;

    /// The operator's maintenance flag; none until it was first set.
    [[nodiscard]] virtual std::optional<bool> Maintenance() = 0;
    virtual void SetMaintenance(bool on) = 0;
};

enum class TxMode {
    /// Reads only: runs beside other readers.
    Read,
    /// May write: takes the write lock at the start (no upgrade deadlocks).
    Write,
};

class Store {
public:
    using Work = std::function<bool(StoreTransaction&)>;

    virtual ~Store() = default;

    /// Runs `work` as one transaction. It is committed (and on disk, as far as
    /// a killed process is concerned) before Run returns Ok when `work`
    /// returns true; rolled back when it returns false (RolledBack) or when a
    /// database operation fails (Busy, Failed, with `error` set). A store may
    /// commit the writes of several callers together: each work is still all
    /// or nothing on its own, never sees a half of another, and its Run
    /// returns only once the commit that holds it is done (a failed commit
    /// fails every work in it). A store may also run a write's `work` again
    /// from the start, in a new transaction, when the first lost a race to
    /// another server (the PostgreSQL store): `work` keeps its effects to the
    /// transaction and sets its results anew on each run.
    virtual StoreStatus Run(TxMode mode, const Work& work, std::string* error = nullptr) = 0;
    /// How Submit answers: the status Run would have returned, and the
    /// error Run would have set (empty when there is none).
    using Done = std::function<void(StoreStatus status, std::string error)>;
    /// Runs `work` as Run does, with the same promises, but answers through
    /// `done` instead of returning, so that no thread of the caller's has to
    /// wait for a write: a store that commits writes in groups then lets any
    /// number of writes in flight join one group. `done` is called exactly
    /// once, only after the commit that holds the work is done (or once the
    /// work has failed), on whichever thread finished it: a thread of the
    /// store's, or the caller's own before Submit returns. It must be quick
    /// and must not wait for another write; it hands the answer on.
    ///
    /// This default runs Run on the caller's thread, which waits there as
    /// Run does: callers must be threads that may block.
    virtual void Submit(TxMode mode, Work work, Done done) {
        std::string error;
        const StoreStatus status = Run(mode, work, &error);
        done(status, std::move(error));
    }
    /// For a server that stops: no write waits past `deadline`. A write still
    /// waiting then (for its turn, or for a lock another process holds) ends
    /// as Closed with nothing written, and so does every write asked for
    /// after it; a write already running is let finish. Reads go on.
    virtual void CloseBy(std::chrono::steady_clock::time_point deadline) = 0;
    /// True when the database answers a read and takes writes. False, with
    /// `reason` set, when it cannot be read, when the last writes failed, when
    /// a write has waited over a second for the database, or when (nothing
    /// having been written lately) a probe cannot take the write lock.
    [[nodiscard]] virtual bool Healthy(std::string* reason = nullptr) = 0;
    /// The schema version the database holds.
    [[nodiscard]] virtual int SchemaVersion() = 0;
};

} // namespace atl::server
