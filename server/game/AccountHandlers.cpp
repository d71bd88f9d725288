// The account: first login, the player record, language, tutorial, deletion.

#include "records/tables/GlobalDefine.hpp"
#include "server/game/Handlers.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace atl::server {

using game::GlobalDefine;

namespace {

// Compares as integers, so a number from the client is cast to the enum only once it is known to
// be listed.
bool IsTextLanguage(std::int32_t value) {
    return std::any_of(GlobalDefine::Languages.begin(), GlobalDefine::Languages.end(),
                       [&](game::SystemLanguage l) { return static_cast<std::int32_t>(l) == value; });
}

} // namespace

// Builds a new player with the starting balances and stores the row together with its tiles,
// animal, trash and welcome mail, all through the call's transaction. The row is saved twice:
// first before the objects stored under the same uid, then again after the recount. Callers need
// not save it again.
PlayerRow CreateAccount(CallContext& call, game::SystemLanguage language) {
    const auto& tables = call.rules.tables;
    const auto& data = *tables.all.data;
    PlayerRow row;
    row.uid = std::string(call.uid);
    game::PlayerData& p = row.info;
    p.langguage = language;
    p.amber = 500;
    p.seed = 50;
    p.food = 50;
    p.battery = GlobalDefine::max_gameboy_battery;
    p.tilequota = 20;
    p.animalquota = 20;
    row.state.createtime = call.now;
    row.user.userid = row.uid;
    {
        const std::chrono::sys_seconds at{std::chrono::seconds{call.now}};
        // Rounds down to midnight UTC, so the remainder is a time of day: 1700000000 gives
        // 2023-11-14T22:13:20Z. That text takes 20 characters and fits the buffer.
        const auto day = std::chrono::floor<std::chrono::days>(at);
        const std::chrono::year_month_day ymd{day};
        const std::chrono::hh_mm_ss time{at - day};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                      static_cast<int>(time.seconds().count()));
        row.user.createtime = text;
    }
    ApplyDailyResets(call.rules, row, call.now);
    call.tx.SavePlayer(row);

    // Three tiles of the first kind beside the nest, in the order in which
    // the client proposes free cells; the first is planted with a short first
    // wait so that a new player harvests within the first minute.
    if (!data.constanttile.empty()) {
        // The table's order matters here: whichever kind stands first becomes the starter. An
        // empty table just leaves the account without tiles, as it does for animals below.
        const game::TileTableData& kind = data.constanttile.front();
        const std::pair<int, int> cells[] = {{0, 1}, {1, 0}, {1, 1}};
        bool first = true;
        for (auto [dx, dy] : cells) {
            game::TileData tile = NewTile(call, kind, GlobalDefine::DefaultTileCoordinate.x + dx,
                                          GlobalDefine::DefaultTileCoordinate.y + dy);
            if (first) {
                tile.isgeneratingfood = true;
                tile.startfoodtime = call.now;
                tile.waitfoodtime = 30;
                first = false;
            }
            call.tx.PutTile(call.uid, tile);
        }
    }
    // One starter animal of the first species.
    if (!data.constantanimal.empty()) {
        // The null stands where CheckEgg passes the egg's table entry, as this animal hatched from
        // none.
        game::AnimalData animal = NewAnimal(call, data.constantanimal.front(), nullptr);
        call.tx.PutAnimal(call.uid, animal);
        EarnDnaUnlocks(call, animal);
    }
    // Every kind of trash lies on the beach from the start.
    for (const auto& kind : data.constanttrash) {
        game::TrashData trash;
        trash.playerid = row.playerid;
        trash.trashid = kind.id;
        trash.isavailable = true;
        call.tx.PutTrash(call.uid, trash);
    }
    // The 100 amber is attached to the mail and is not part of the 500 the row starts with.
    game::PlayerMailData welcome;
    welcome.subjecttid = kWelcomeSubjectId;
    welcome.contenttid = kWelcomeBodyId;
    welcome.isreward = true;
    welcome.rewardtype = static_cast<std::int32_t>(game::RewardType::Amber);
    welcome.rewardqty = 100;
    welcome.starttime = call.now;
    call.tx.PutMail(call.uid, welcome);

    // Runs after the tiles and the animal are stored, so it can count them; the save that follows
    // keeps the result.
    RecountObjects(call, row);
    call.tx.SavePlayer(row);
    return row;
}

namespace handlers {

// Finds the player or creates one on the first call. All three numbers must be present and valid
// even for an existing player, although only the language is used, and only for a new account.
void Login(CallContext& c) {
    const auto language = c.args.Int("language");
    if (!language || !c.args.Int("deeplinksource") || !c.args.Int("recommendationsource")) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) {
        // An unknown language falls back to English instead of blocking the first login;
        // UpdateLanguage refuses the same value.
        row = CreateAccount(c, IsTextLanguage(*language) ? static_cast<game::SystemLanguage>(*language)
                                                         : game::SystemLanguage::English);
    } else {
        // Keeps the day's resets, so that later reads agree with this answer.
        c.tx.SavePlayer(*row);
    }
    // The last argument is true here and in DeleteAccount, which both write to the store; the
    // handlers that only read pass false.
    AnswerPlayer(c, *row, {.info = true, .user = true}, true);
}

// Never creates an account, so a call before the first login is refused, and it saves nothing.
void GetPlayerInfo(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    AnswerPlayer(c, *row, {.info = true}, false);
}

void RefreshUser(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    // The client's own refresh keeps the refills and resets it shows, so the
    // store holds what the player sees.
    SaveAndAnswer(c, *row, {.info = true, .user = true});
}

// Repeating the call is harmless: the flag is simply set to true again.
void CloseTutorial(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    row->info.istutorialdisplayed = true;
    SaveAndAnswer(c, *row, {.info = true});
}

// The language is checked before the player is loaded, and the stored value changes only when both
// succeed.
void UpdateLanguage(CallContext& c) {
    const auto language = c.args.Int("language");
    if (!language || !IsTextLanguage(*language)) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    row->info.langguage = static_cast<game::SystemLanguage>(*language);
    SaveAndAnswer(c, *row, {.info = true});
}

void DeleteAccount(CallContext& c) {
    // Only the row's existence matters, so it is read straight from the transaction, without the
    // LoadPlayer helper.
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    c.tx.DeleteAccount(c.uid);
    // The resultcode 1 is also what makes the router delete the sign-in user.
    AnswerText(c, "{\"resultcode\":1}", 1, true);
}

} // namespace handlers

} // namespace atl::server
