/*
 * Makes the running game visible to scripted play: named sections write its state as JSON into a
 * dump, and named conditions tell a script when a wait is over. The callbacks defined here keep no
 * pointers between runs; each looks up the state machine, the player or the gateway in the current
 * engine when it is called, so it reports what exists at that moment. Where an object is missing
 * they write a fallback or nothing, and a wait on the gateway does not hold.
 */
#include "game/debug/GameScripting.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonWriter.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/audio/AudioController.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/EnumMember.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <array>
#include <string>
#include <string_view>

namespace atl::game {
namespace {

// The name check of the `state` condition walks the values from 0 to this one, so a state placed
// after Restart would be refused as unknown until this constant moves.
constexpr int kLastGameState = static_cast<int>(GameState::Restart);

/// The running state machine, never created here.
GameController* FindController() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    // Searches the engine's objects instead of asking the game context, so the result does not
    // depend on a manager having registered. With several matches the first one is used.
    auto found = engine->FindObjectsOfType<GameController>();
    return found.empty() ? nullptr : found.front();
}

// Null without an engine or a player controller; the `player` section then writes nothing and
// `language` falls back to the device's.
PlayerController* FindPlayer() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    auto found = engine->FindObjectsOfType<PlayerController>();
    return found.empty() ? nullptr : found.front();
}

// Null without an engine or a gateway. The `gateway` section and both halves of the `answered`
// condition test for that before they read any calls.
RTDBConnection* FindGateway() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    auto found = engine->FindObjectsOfType<RTDBConnection>();
    return found.empty() ? nullptr : found.front();
}

/// "FUNCTION" or "FUNCTION:N": the function's name and the calls of it the
/// wait needs (1 without a count); "*": no call needs to have been sent (0);
/// false for a bad count.
bool ParseAnswered(std::string_view name, std::string_view& function, std::int64_t& count) {
    function = name;
    count = 1;
    if (name == "*") {
        count = 0; // nothing needs to have been sent
        return true;
    }
    // The last colon separates the count, so a name may contain colons itself: "a:b:3" gives "a:b"
    // and 3, while "a:b" is refused because "b" is no number.
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos) return !name.empty();
    function = name.substr(0, colon);
    const std::string_view digits = name.substr(colon + 1);
    // Nine digits at most keep the count at or below 999999999, so the sum below cannot overflow
    // and needs no check of its own.
    if (function.empty() || digits.empty() || digits.size() > 9) return false;
    count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        // Each digit shifts the earlier ones up: "12" gives 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
        count = count * 10 + (c - '0');
    }
    // "FUNCTION:0" is refused, so a parsed count of 0 can only come from "*"; the `answered`
    // condition relies on that.
    return count > 0;
}

// Serves both the `gameState` section and the `state` condition, so a script waits for the same
// name that the dump shows.
std::string_view CurrentStateName() {
    const GameController* controller = FindController();
    return GameStateName(controller ? controller->GetGameState() : GameState::None);
}

/// The preferences the game keeps, with their types.
struct PrefKey {
    std::string_view key;
    // Chooses the reader in the `prefs` section: GetString when true, GetInt when false.
    bool isText;
};
constexpr std::array<PrefKey, 4> kPrefs{{
    {LoadingSceneHandler::kAgreeTermOfUse, false},
    {GlobalDefine::LoginMethodName, true},
    {"BGM", false},
    {"SE", false},
}};

// Keeps the order of the items; an empty list gives an empty array, so the key written before it
// still gets a value.
template <class T> void WriteList(json::JsonBuilder& out, const std::vector<T>& items) {
    out.BeginArray();
    for (const auto& item : items)
        json::WriteValue(out, item);
    out.EndArray();
}

} // namespace

// An absent user, record or egg is written as null, so those keys stay in the output and a reader
// can tell "not there" from a renamed key.
void WritePlayerSection(json::JsonBuilder& out, const PlayerController& player) {
    out.BeginObject();
    out.Key("user");
    if (player.GameUser)
        json::WriteValue(out, *player.GameUser);
    else
        out.Null();
    out.Key("record");
    if (player.PlayerData)
        json::WriteValue(out, *player.PlayerData);
    else
        out.Null();

    out.Key("map");
    out.BeginObject();
    // Without a map the object stays empty, which differs from a map without tiles: that one has
    // its id, its size and an empty `tiles` array.
    if (const MapData* map = player.PlayerMapData.get()) {
        out.Key("id");
        out.Int(map->MapID);
        out.Key("size");
        out.BeginObject();
        out.Key("x");
        out.Int(map->MapSize.x);
        out.Key("y");
        out.Int(map->MapSize.y);
        out.EndObject();
        out.Key("tiles");
        out.BeginArray();
        for (const auto& tile : map->TileDatas) {
            // Empty entries are skipped, so a place in the output is not an index into TileDatas:
            // tile, null, tile comes out as two elements.
            if (tile) json::WriteValue(out, *tile);
        }
        out.EndArray();
    }
    out.EndObject();

    out.Key("egg");
    if (player.PlayerEggData)
        json::WriteValue(out, *player.PlayerEggData);
    else
        out.Null();

    out.Key("animals");
    out.BeginArray();
    for (const auto& animal : player.PlayerAnimalDatas) {
        if (animal) json::WriteValue(out, *animal);
    }
    out.EndArray();

    out.Key("trash");
    out.BeginArray();
    // Each entry of the map becomes an object, not a key: kind 3 with 2 taps gives a `trashid` of
    // 3 and a `clickcount` of 2.
    for (const auto& [kind, taps] : player.TrashData) {
        out.BeginObject();
        out.Key("trashid");
        out.Int(kind);
        out.Key("clickcount");
        out.Int(taps);
        out.EndObject();
    }
    out.EndArray();

    out.Key("mail");
    WriteList(out, player.MailData);

    out.Key("rewards");
    out.BeginObject();
    out.Key("unlock");
    WriteList(out, player.DNAUnlockData);
    out.Key("rank");
    WriteList(out, player.DNARankData);
    out.EndObject();

    out.Key("timeZoneDiff");
    out.Int(player.TimeZoneDiff);
    out.Key("showWallet");
    out.Bool(player.ShowWallet);
    out.Key("showPurchaseAmber");
    out.Bool(player.ShowPurchaseAmber);
    out.Key("showWithdraw");
    out.Bool(player.ShowWithdraw);
    out.EndObject();
}

void RegisterGameScripting(engine::StateDump& dump, engine::WaitConditions& conditions) {
    dump.Register("audio", engine::DumpRank::Audio, WriteAudioSection);
    dump.Register("gameState", engine::DumpRank::GameState,
                  [](json::JsonBuilder& out) { out.String(CurrentStateName()); });
    dump.Register("language", engine::DumpRank::Language, [](json::JsonBuilder& out) {
        // The texts follow the player record's language once there is a
        // player controller (it sets the table store's source), else the device's.
        const PlayerController* player = FindPlayer();
        // A player controller whose record has not arrived yet also gets the device's language;
        // the test of PlayerData keeps the null record from being read.
        const SystemLanguage language =
            player && player->PlayerData ? player->PlayerData->langguage : DeviceLanguage::Get();
        out.String(EnumName(language));
    });
    dump.Register("player", engine::DumpRank::Player, [](json::JsonBuilder& out) {
        if (const PlayerController* player = FindPlayer()) WritePlayerSection(out, *player);
    });
    // After the player's records and the server's copy of them.
    dump.Register("gateway", engine::DumpRank::Player + 2, [](json::JsonBuilder& out) {
        const RTDBConnection* gateway = FindGateway();
        if (!gateway) return;
        out.BeginObject();
        out.Key("waiting");
        out.Bool(gateway->IsWaiting());
        out.Key("sent");
        out.BeginObject();
        for (const auto& [function, count] : gateway->SentCalls()) {
            out.Key(function);
            out.Int(count);
        }
        out.EndObject();
        out.EndObject();
    });
    dump.Register("prefs", engine::DumpRank::Prefs, [](json::JsonBuilder& out) {
        out.BeginObject();
        for (const PrefKey& pref : kPrefs) {
            // An unset key is left out, so a reader never takes a default value for a stored one.
            if (!engine::Prefs::HasKey(pref.key)) continue;
            out.Key(pref.key);
            if (pref.isText)
                out.String(engine::Prefs::GetString(pref.key));
            else
                out.Int(engine::Prefs::GetInt(pref.key));
        }
        out.EndObject();
    });

    conditions.Register(
        "answered",
        {.check = [](std::string_view name) -> std::string {
             std::string_view function;
             std::int64_t count = 0;
             if (ParseAnswered(name, function, count)) return {};
             return "\"" + std::string(name) + "\" is not FUNCTION or FUNCTION:COUNT";
         },
         .holds =
             [](std::string_view name) {
                 std::string_view function;
                 std::int64_t count = 0;
                 const RTDBConnection* gateway = FindGateway();
                 // The waiting test comes before any count, so two sent calls do not satisfy
                 // "FUNCTION:2" while an answer is still awaited. The name is parsed again because
                 // this callback gets only the raw text.
                 if (!gateway || !ParseAnswered(name, function, count) || gateway->IsWaiting()) return false;
                 if (count == 0) return true;
                 const auto& sent = gateway->SentCalls();
                 const auto found = sent.find(function);
                 // More calls than asked for also satisfy the wait: 3 sent calls meet a count of
                 // 2. A function that was never sent has no entry and does not hold.
                 return found != sent.end() && found->second >= count;
             },
         .describe = [] {
             const RTDBConnection* gateway = FindGateway();
             if (!gateway) return std::string("there is no gateway");
             std::string sent;
             for (const auto& [function, count] : gateway->SentCalls())
                 sent += (sent.empty() ? "" : ", ") + function + ":" + std::to_string(count);
             return std::string(gateway->IsWaiting() ? "answers are awaited; " : "nothing is awaited; ") +
                    "sent: " + (sent.empty() ? std::string("nothing") : sent);
         }});
    conditions.Register(
        "state", {.check = [](std::string_view name) -> std::string {
                      // Compares with the names GameStateName gives, so the spelling must match
                      // exactly, including case.
                      for (int i = 0; i <= kLastGameState; ++i) {
                          if (GameStateName(static_cast<game::GameState>(i)) == name) return {};
                      }
                      // This list is written by hand, unlike the check above, so a new or renamed
                      // state has to be changed here too.
                      return "unknown state \"" + std::string(name) +
                             "\" (None, Init, LoginAccount, LoginRTDB, ServerMaintain, InitPlayerData, "
                             "InitTable, TransferScene, InitScene, Gameplay, Restart)";
                  },
                  .holds = [](std::string_view name) { return CurrentStateName() == name; },
                  .describe = [] { return "the state is " + std::string(CurrentStateName()); }});
}

} // namespace atl::game
