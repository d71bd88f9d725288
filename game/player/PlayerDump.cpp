/*
 * Writes the client's view of the player into the state dump as two sections, `language` and
 * `player`. Registration only stores the writers; each looks up the running controller when it is
 * called, so it shows the state of that moment. The player section reads the controller's records
 * directly and changes none of them.
 */
#include "game/player/PlayerDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/EnumMember.hpp"

namespace atl::game {
namespace {

/// The running player controller, never created here.
PlayerController* FindPlayer() { return PlayerController::TryGet(); }

} // namespace

// Writes just the id and the count. Availability is left out, since the client's map holds no such
// flag and drops kinds that are no longer available.
void WriteTrashEntry(json::JsonBuilder& out, const TrashData& trash) {
    out.Object([&] { out.Fields<&TrashData::trashid, &TrashData::clickcount>(trash); });
}

void WritePlayerSection(json::JsonBuilder& out, const PlayerController& player) {
    out.Object([&] {
        out.Field("user", player.GameUser);
        out.Field("record", player.PlayerData);
        out.Object("map", [&] {
            const MapData* map = player.PlayerMapData.get();
            // Without a map the key stays in the dump as an empty object.
            if (!map) return;
            out.Field("id", map->MapID);
            out.Field("size", map->MapSize);
            out.Sequence("tiles", map->TileDatas, json::SkipEmpty);
        });
        out.Field("egg", player.PlayerEggData);
        out.Sequence("animals", player.PlayerAnimalDatas, json::SkipEmpty);
        // The client keeps trash as id and count pairs, so each is put into a temporary TrashData
        // to share the entry format of WriteTrashEntry.
        out.Sequence("trash", player.TrashData, [](json::JsonBuilder& out, const auto& entry) {
            WriteTrashEntry(out, {.trashid = entry.first, .clickcount = entry.second});
        });
        out.Field("mail", player.MailData);
        out.Object("rewards", [&] {
            out.Field("unlock", player.DNAUnlockData);
            out.Field("rank", player.DNARankData);
        });
        out.Field("timeZoneDiff", player.TimeZoneDiff);
        out.Field("showWallet", player.ShowWallet);
        out.Field("showPurchaseAmber", player.ShowPurchaseAmber);
        out.Field("showWithdraw", player.ShowWithdraw);
    });
}

void RegisterPlayerDump(engine::StateDump& dump) {
    dump.Register("language", engine::DumpRank::Language, [](json::JsonBuilder& out) {
        // The texts follow the player record's language once there is a
        // player controller (it sets the table store's source), else the device's.
        const PlayerController* player = FindPlayer();
        // The controller can exist before its record has arrived, so both are checked before the
        // record's language is read; otherwise the device's language is used.
        const SystemLanguage language =
            player && player->PlayerData ? player->PlayerData->langguage : DeviceLanguage::Get();
        out.Value(EnumName(language));
    });
    dump.Register("player", engine::DumpRank::Player, [](json::JsonBuilder& out) {
        // Writes no value when no controller runs, which leaves the section out.
        if (const PlayerController* player = FindPlayer()) WritePlayerSection(out, *player);
    });
}

} // namespace atl::game
