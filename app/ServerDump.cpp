/*
 * Adds a dump section that shows the signed-in player as the embedded server has stored it. On
 * each dump the callback asks the gateway for the account, copies the player's records out of one
 * store transaction, sorts tiles and animals, and only then writes JSON. Reading and writing are
 * kept apart, so a read that fails leaves no half-written section. The callback holds a reference
 * to the game service and not a copy.
 */
#include "app/ServerDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonWriter.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerDump.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/Store.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace atl::app {
namespace {

/// Right after the client's own `player` section.
constexpr int kServerRank = engine::DumpRank::Player + 1;

/// The account the game signed in with: the gateway's "authaccount" (the
/// running gateway, never one created for the dump).
std::optional<std::string> SignedInAccount() {
    const game::RTDBConnection* gateway = game::RTDBConnection::TryGet();
    // An account that is unset or empty counts as nobody signed in.
    if (!gateway || !gateway->AuthAccount || gateway->AuthAccount->empty()) return std::nullopt;
    return gateway->AuthAccount;
}

/// Ids are decimal counters kept as text: shorter first, then by text, is
/// their order as numbers (and any other id still sorts the same each time).
template <class Record> void SortById(std::vector<Record>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        // By text alone "10" would come before "9"; comparing lengths first puts "9" ahead. Equal
        // ids keep the order they were read in.
        if (a.id.size() != b.id.size()) return a.id.size() < b.id.size();
        return a.id < b.id;
    });
}

/// Everything read in the one transaction, written after it ends.
struct StoredPlayer {
    // Empty when the store has no such player; the other members then keep their empty defaults.
    std::optional<server::PlayerRow> row;
    std::vector<game::TileData> tiles;
    std::vector<game::AnimalData> animals;
    std::optional<game::EggData> egg;
    std::vector<game::TrashData> trash;
    std::vector<game::PlayerMailData> mail;
    std::vector<game::PlayerRewardData> unlock;
    std::vector<game::PlayerRewardData> rank;
};

void WriteStored(json::JsonBuilder& out, const std::string& uid, const StoredPlayer& stored) {
    // A null pointer stands for the missing player, so the three row fields below are still
    // written, as null, and the keys of the section stay the same.
    const server::PlayerRow* row = stored.row ? &*stored.row : nullptr;
    out.Object([&] {
        out.Field("uid", uid);
        out.Field("user", row ? &row->user : nullptr);
        out.Field("record", row ? &row->info : nullptr);
        out.Field("state", row ? &row->state : nullptr);
        out.Object("map", [&] { out.Field("tiles", stored.tiles); });
        out.Field("egg", stored.egg);
        out.Field("animals", stored.animals);
        out.Sequence("trash", stored.trash, [](json::JsonBuilder& out, const game::TrashData& trash) {
            // Entries that are not available are skipped, so the list can be shorter than the
            // stored one.
            if (trash.isavailable) game::WriteTrashEntry(out, trash);
        });
        out.Field("mail", stored.mail);
        out.Object("rewards", [&] {
            out.Field("unlock", stored.unlock);
            out.Field("rank", stored.rank);
        });
    });
}

} // namespace

void RegisterServerDump(engine::StateDump& dump, server::GameService& game) {
    dump.Register("server", kServerRank, [&game](json::JsonBuilder& out) {
        const auto uid = SignedInAccount();
        // Returning without writing anything is what leaves the section out of the dump.
        if (!uid) return;
        StoredPlayer stored;
        std::string error;
        const bool read = game.ReadStore(
            [&](server::StoreTransaction& tx) {
                stored.row = tx.LoadPlayer(*uid);
                // With no row there is nothing more to read, but this is not an error: the read
                // still succeeds and WriteStored writes nulls and empty lists.
                if (!stored.row) return;
                stored.tiles = tx.Tiles(*uid);
                stored.animals = tx.Animals(*uid);
                stored.egg = tx.Egg(*uid);
                stored.trash = tx.Trash(*uid);
                stored.mail = tx.Mails(*uid);
                stored.unlock = tx.Rewards(*uid, server::RewardList::Unlock);
                stored.rank = tx.Rewards(*uid, server::RewardList::Rank);
            },
            &error);
        if (!read) {
            out.Object([&] {
                out.Field("uid", *uid);
                out.Field("error", error.empty() ? "the store cannot be read" : error);
            });
            return;
        }
        // Only these two lists are sorted; the others stay in the order the store returned them.
        SortById(stored.tiles);
        SortById(stored.animals);
        WriteStored(out, *uid, stored);
    });
}

} // namespace atl::app
