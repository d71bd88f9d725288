// atoll_store_fixture DATA_DIR FIXTURE: puts every player of the game store in
// DATA_DIR into a state a scenario needs and a few minutes of play cannot
// reach (a tile at the highest level, a full slot quota), through the store's
// own interface, between a first run that signed in and the scenario's run.
//
// FIXTURE is a JSON object; each member is merged into the stored records:
//   "record":  { "amber": 10000, "tilequota": 3 }     the player record
//   "tiles":   { "2": { "level": 50 }, "*": {...} }   tiles by id ("*": every tile)
//   "animals": { "4": { "level": 50 } }               animals by id ("*": every animal)
//   "unlock":  { "3101": 2 }                           DNA unlock rewards by id: their state (0 … 2)
//   "rank":    { "1": 2 }                              rank rewards by id: their state
//   "user":    { "ethaddress": "0x…" }                the account (a bound wallet)
//   "mail":    [ { "subjecttid": 13001, … }, … ]      messages added to the mailbox, in order
// A member names fields of the record's JSON (its keys are the server's).
// Exit status 0 when every player was changed, 1 when a record would not take
// the change (an unknown field, a wrong type), 2 for unreadable input.

#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "server/store/SqliteStore.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;
using namespace atl;

/// `record` with the fields of `patch` over it; null (and `why`) when the
/// result is no longer a record of its type.
template <class Record> std::optional<Record> Patched(const Record& record, const Json& patch, std::string& why) {
    Json merged = Json::parse(atl::json::Write(record));
    for (const auto& [key, value] : patch.items()) {
        if (!merged.contains(key)) {
            why = "no field \"" + key + "\"";
            return std::nullopt;
        }
        merged[key] = value;
    }
    auto read = atl::json::Read<Record>(merged.dump());
    if (!read) why = "the fields do not fit the record: " + patch.dump();
    return read;
}

template <class Record> const Json* PatchFor(const Json& fixture, const char* member, const Record& record) {
    if (!fixture.contains(member)) return nullptr;
    const Json& byId = fixture[member];
    if (byId.contains(record.id)) return &byId[record.id];
    if (byId.contains("*")) return &byId["*"];
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: atoll_store_fixture DATA_DIR FIXTURE\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    const Json fixture = in ? Json::parse(in, nullptr, false) : Json();
    if (!fixture.is_object()) {
        std::cerr << argv[2] << ": cannot be read as a JSON object\n";
        return 2;
    }
    for (const auto& [key, value] : fixture.items()) {
        if (key == "mail") {
            if (!value.is_array()) {
                std::cerr << argv[2] << ": mail: expected a list of messages\n";
                return 2;
            }
            continue;
        }
        if ((key != "record" && key != "tiles" && key != "animals" && key != "user" && key != "unlock" &&
             key != "rank") ||
            !value.is_object()) {
            std::cerr << argv[2] << ": " << key
                      << ": expected \"record\", \"tiles\", \"animals\", \"user\", \"unlock\" or \"rank\" with an "
                         "object, or \"mail\" with a list\n";
            return 2;
        }
    }
    // Reward states: a reward id (digits) to a state number.
    std::vector<std::pair<server::RewardList, game::PlayerRewardData>> rewards;
    for (const auto& [member, list] : {std::pair{"unlock", server::RewardList::Unlock},
                                       std::pair{"rank", server::RewardList::Rank}}) {
        if (!fixture.contains(member)) continue;
        for (const auto& [id, state] : fixture[member].items()) {
            const bool digits = !id.empty() && id.size() < 10 &&
                                id.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || !state.is_number_integer() || state.get<int>() < 0 || state.get<int>() > 2) {
                std::cerr << argv[2] << ": " << member << ": " << id << ": expected a reward id and a state 0, 1 or 2\n";
                return 2;
            }
            rewards.push_back({list, {std::stoi(id), static_cast<game::RewardState>(state.get<int>())}});
        }
    }
    std::string error;
    auto store = server::SqliteStore::Open(std::filesystem::path(argv[1]) / "game.sqlite3", &error);
    if (!store) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 2;
    }
    std::string why;
    int players = 0;
    const server::StoreStatus status = store->Run(
        server::TxMode::Write,
        [&](server::StoreTransaction& tx) {
            for (const std::string& uid : tx.AllPlayers()) {
                auto row = tx.LoadPlayer(uid);
                if (!row) continue;
                if (fixture.contains("record") || fixture.contains("user")) {
                    if (fixture.contains("record")) {
                        auto info = Patched(row->info, fixture["record"], why);
                        if (!info) return false;
                        row->info = std::move(*info);
                    }
                    if (fixture.contains("user")) {
                        auto user = Patched(row->user, fixture["user"], why);
                        if (!user) return false;
                        row->user = std::move(*user);
                    }
                    tx.SavePlayer(*row);
                }
                if (fixture.contains("mail")) {
                    for (const Json& fields : fixture["mail"]) {
                        // A new message: the store gives it its id.
                        auto mail = Patched(game::PlayerMailData{}, fields, why);
                        if (!mail) return false;
                        mail->id = 0;
                        tx.PutMail(uid, *mail);
                    }
                }
                for (const auto& tile : tx.Tiles(uid)) {
                    if (const Json* patch = PatchFor(fixture, "tiles", tile)) {
                        auto changed = Patched(tile, *patch, why);
                        if (!changed) return false;
                        tx.PutTile(uid, *changed);
                    }
                }
                for (const auto& [list, reward] : rewards) tx.PutReward(uid, list, reward);
                for (const auto& animal : tx.Animals(uid)) {
                    if (const Json* patch = PatchFor(fixture, "animals", animal)) {
                        auto changed = Patched(animal, *patch, why);
                        if (!changed) return false;
                        tx.PutAnimal(uid, *changed);
                    }
                }
                ++players;
            }
            return true;
        },
        &error);
    if (status == server::StoreStatus::RolledBack) {
        std::cerr << argv[2] << ": " << why << "\n";
        return 1;
    }
    if (status != server::StoreStatus::Ok) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 2;
    }
    std::cout << "atoll_store_fixture: " << players << " player(s) changed\n";
    return 0;
}
