/*
 * Writes the embedded server's stored records of the signed-in player into the state dump,
 * building the JSON one key and value at a time. The callback finds the account, fills a
 * StoredPlayer inside one store transaction, orders tiles and animals by id, and passes the result
 * to WriteStored. Nothing is written until the transaction has ended, so a failed read can still
 * produce a complete error object. The game service is used by reference on every dump.
 */
#include "app/ServerDumpSection.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonWriter.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "server/game/GameService.hpp"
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
    // The empty text is treated like a missing account, so no lookup is made with an empty id.
    if (!gateway || !gateway->AuthAccount || gateway->AuthAccount->empty()) return std::nullopt;
    return gateway->AuthAccount;
}

/// Ids are decimal counters kept as text: shorter first, then by text, is
/// their order as numbers (and any other id still sorts the same each time).
template <class Record> void SortById(std::vector<Record>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        // Ids "2", "10" and "9" come out as 2, 9, 10: the one-character ids go first, and text
        // order decides only between equal lengths.
        if (a.id.size() != b.id.size()) return a.id.size() < b.id.size();
        return a.id < b.id;
    });
}

// An empty list still gives an array, so a reader of the dump finds [] and not null.
template <class T> void WriteList(json::JsonBuilder& out, const std::vector<T>& items) {
    out.BeginArray();
    for (const auto& item : items)
        json::WriteValue(out, item);
    out.EndArray();
}

/// Everything read in the one transaction, written after it ends.
struct StoredPlayer {
    // Tells a missing player from one whose lists are merely empty.
    std::optional<server::PlayerRow> row;
    std::vector<game::TileData> tiles;
    std::vector<game::AnimalData> animals;
    std::optional<game::EggData> egg;
    std::vector<game::TrashData> trash;
    std::vector<game::PlayerMailData> mail;
    std::vector<game::PlayerRewardData> unlock;
    std::vector<game::PlayerRewardData> rank;
};

// Each Key must be followed by exactly one value, and each Begin needs its End on every path. That
// is why the branches below write Null for a missing part and do not skip it.
void WriteStored(json::JsonBuilder& out, const std::string& uid, const StoredPlayer& stored) {
    out.BeginObject();
    out.Key("uid");
    out.String(uid);
    out.Key("user");
    if (stored.row)
        json::WriteValue(out, stored.row->user);
    else
        out.Null();
    out.Key("record");
    if (stored.row)
        json::WriteValue(out, stored.row->info);
    else
        out.Null();
    out.Key("state");
    if (stored.row)
        json::WriteValue(out, stored.row->state);
    else
        out.Null();
    out.Key("map");
    out.BeginObject();
    out.Key("tiles");
    WriteList(out, stored.tiles);
    out.EndObject();
    out.Key("egg");
    // An egg can be missing for a player that exists, so it is tested separately from the row.
    if (stored.egg)
        json::WriteValue(out, *stored.egg);
    else
        out.Null();
    out.Key("animals");
    WriteList(out, stored.animals);
    out.Key("trash");
    out.BeginArray();
    for (const auto& trash : stored.trash) {
        // Skipped before the object is opened, so an unavailable kind leaves no empty entry in the
        // array.
        if (!trash.isavailable) continue;
        out.BeginObject();
        out.Key("trashid");
        out.Int(trash.trashid);
        out.Key("clickcount");
        out.Int(trash.clickcount);
        out.EndObject();
    }
    out.EndArray();
    out.Key("mail");
    WriteList(out, stored.mail);
    out.Key("rewards");
    out.BeginObject();
    out.Key("unlock");
    WriteList(out, stored.unlock);
    out.Key("rank");
    WriteList(out, stored.rank);
    // Closes "rewards"; the next call closes the object of the whole section.
    out.EndObject();
    out.EndObject();
}

} // namespace

void RegisterServerDump(engine::StateDump& dump, server::GameService& game) {
    dump.Register("server", kServerRank, [&game](json::JsonBuilder& out) {
        const auto uid = SignedInAccount();
        // No key or object has been started yet, so returning here leaves the section without
        // content.
        if (!uid) return;
        StoredPlayer stored;
        std::string error;
        const bool read = game.ReadStore(
            [&](server::StoreTransaction& tx) {
                stored.row = tx.LoadPlayer(*uid);
                // Ends the reading early for an unknown player. The transaction still counts as
                // read, so the section shows the uid with nulls and empty lists, not an error.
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
            out.BeginObject();
            out.Key("uid");
            out.String(*uid);
            out.Key("error");
            // The fallback text keeps the error field from being empty when the failed read gave
            // no reason.
            out.String(error.empty() ? "the store cannot be read" : error);
            out.EndObject();
            return;
        }
        // Done on the copies after the transaction, so sorting does not lengthen it. Mail, trash
        // and rewards keep the store's order.
        SortById(stored.tiles);
        SortById(stored.animals);
        WriteStored(out, *uid, stored);
    });
}

} // namespace atl::app
