/*
 * Holds the rule helpers that handlers call: table indexes and prebuilt constant answers, random
 * draws, clock and calendar arithmetic, resets, rewards, mission counting and the ways a call is
 * answered. A player's row enters through LoadPlayer, which brings its resets and seed refills up
 * to the call's time in memory; the handler then changes the row and hands it to SaveAndAnswer,
 * which writes and answers it. Nothing reaches the store without a put or save on the call's
 * transaction, and those writes are kept if the call ends with commit set. RuleTables::Index has
 * to run before the lookup maps are used.
 */
#include "server/game/GameRules.hpp"

#include "engine/core/Clock.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <utility>
#include <algorithm>
#include <chrono>
#include <limits>

namespace atl::server {

using game::GlobalDefine;
using game::RewardState;

// Needs `all.data` to be filled. The maps hold addresses of the vectors' elements, so replacing or
// resizing those vectors afterwards leaves dangling pointers. When an id occurs twice in a table,
// the later record wins.
void RuleTables::Index() {
    const game::TableServerRespondData& d = *all.data;
    for (const auto& r : d.constanttile)
        tiles[r.id] = &r;
    for (const auto& r : d.constantegg)
        eggs[r.id] = &r;
    for (const auto& r : d.constantanimal)
        animals[r.id] = &r;
    for (const auto& r : d.constantdna)
        dna[r.id] = &r;
    for (const auto& r : d.constantdailymission)
        missions[r.id] = &r;
    for (const auto& r : d.constantmerchandise)
        merchandise[r.id] = &r;
    for (const auto& r : d.constantdnaunlockreward)
        unlockRewards[r.id] = &r;
    for (const auto& r : d.constantdnacountreward)
        rankRewards[r.id] = &r;
    for (const auto& r : d.constanttrash)
        trash[r.id] = &r;

    // Copies one table into an otherwise empty respond and serialises it, so the table getters can
    // send ready text instead of writing the same JSON on every call.
    auto only = [&](const char* function, auto member) {
        game::TableServerRespond respond;
        respond.resultcode = game::ServerRespondCode::Success;
        (respond.data.emplace().*member) = d.*member;
        constantAnswers[function] = json::Write(respond);
    };
    using D = game::TableServerRespondData;
    only("getConstantTileFromServer", &D::constanttile);
    only("getConstantEggFromServer", &D::constantegg);
    only("getConstantDNAFromServer", &D::constantdna);
    only("getConstantAnimalFromServer", &D::constantanimal);
    only("getConstantItemFromServer", &D::constantitem);
    only("getConstantDailyMissionFromServer", &D::constantdailymission);
    only("getConstantDailyBonusFromServer", &D::constantdailybonus);
}

// Returns a reference, so the empty case needs a vector that outlives the call; hence the static
// one.
const std::vector<game::RewardSturcture>& RuleTables::Calendar() const {
    static const std::vector<game::RewardSturcture> none;
    const auto& bonus = all.data->constantdailybonus;
    if (bonus.empty() || !bonus.front().RewardSturctures) return none;
    return *bonus.front().RewardSturctures;
}

// A seed of 0 asks the system for a random one. Another value starts the engine in a fixed state,
// which makes its sequence repeatable.
RuleRandom::RuleRandom(std::uint64_t seed) : engine_(seed ? seed : std::random_device{}()) {}

// An empty or reversed range gives `min` without a draw, because the distribution requires min <=
// max. The lock is needed because drawing changes the shared engine.
std::int32_t RuleRandom::Int(std::int32_t min, std::int32_t max) {
    if (max <= min) return min;
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::int32_t>(min, max)(engine_);
}

float RuleRandom::Float(float min, float max) {
    // Written as a negation so that a NaN bound also takes this exit instead of reaching the
    // distribution.
    if (!(max > min)) return min;
    std::lock_guard lock(mutex_);
    // The distribution excludes its upper end, so the end is moved to the next float above `max`;
    // Float(0, 1) can then return 1 itself.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(engine_);
}

// Without a configured clock the system clock is used. Flooring rounds down before 1970 as well,
// which matches the rounding of UtcDay.
std::int64_t GameRules::NowSeconds() const {
    const auto now = clock ? clock->UtcNow() : std::chrono::system_clock::now();
    return std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
}

// Dropping `render` matters: a record left there by an earlier Answer would replace this text when
// the answer is taken. With `commit` false, whatever the handler already wrote in the transaction
// is rolled back.
void Refuse(CallContext& call, int code) {
    call.answer = "{\"resultcode\":" + std::to_string(code) + "}";
    call.render = nullptr;
    call.resultcode = code;
    call.commit = false;
}

// Clears `render` so that `text` is what gets sent. Answer relies on this order: it calls here
// first and sets its own render function afterwards.
void AnswerText(CallContext& call, std::string text, int code, bool commit) {
    call.answer = std::move(text);
    call.render = nullptr;
    call.resultcode = code;
    call.commit = commit;
}

// C++ division rounds toward zero, so negative seconds are rounded down by hand: -1 gives -((1 +
// 86399) / 86400) = -1, the day before 1970-01-01, and not day 0.
std::int64_t UtcDay(std::int64_t seconds) {
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

std::int64_t UtcWeek(std::int64_t seconds) {
    // Weeks start on Monday: 1970-01-05 was the first Monday.
    const std::int64_t day = UtcDay(seconds) - 4;
    // Rounds down like UtcDay. 1970-01-01 is day 0, so `day` is -4 and the week is -((4 + 6) / 7)
    // = -1; 1970-01-05 starts week 0.
    return day >= 0 ? day / 7 : -((-day + 6) / 7);
}

std::int64_t UtcMonth(std::int64_t seconds) {
    const std::chrono::sys_days day{std::chrono::days{UtcDay(seconds)}};
    const std::chrono::year_month_day ymd{day};
    // Counts months from year 0, so January 1970 gives 1970 * 12 + 0 = 23640. Consecutive months
    // differ by one across a year's end too: December 2023 is 24287 and January 2024 is 24288.
    return static_cast<std::int64_t>(static_cast<int>(ymd.year())) * 12 + static_cast<unsigned>(ymd.month()) -
           1;
}

std::int32_t AddClamped(std::int32_t a, std::int64_t b) {
    // The sum is formed in 64 bits, so it can pass the 32-bit limits before it is clamped:
    // 2147483647 + 1 stays 2147483647 instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

namespace {

std::int32_t* MissionCounterOf(game::PlayerData& p, int mission) {
    switch (mission) {
    case 1:
        return &p.mission1counter;
    case 2:
        return &p.mission2counter;
    case 3:
        return &p.mission3counter;
    case 4:
        return &p.mission4counter;
    case 5:
        return &p.mission5counter;
    default:
        return nullptr;
    }
}

// Accepts the same numbers as MissionCounterOf. CountMission depends on that: it tests the counter
// pointer and then dereferences the state without a test of its own.
RewardState* MissionStateOf(game::PlayerData& p, int mission) {
    switch (mission) {
    case 1:
        return &p.mission1checkerstate;
    case 2:
        return &p.mission2checkerstate;
    case 3:
        return &p.mission3checkerstate;
    case 4:
        return &p.mission4checkerstate;
    case 5:
        return &p.mission5checkerstate;
    default:
        return nullptr;
    }
}

} // namespace

std::int32_t* MissionCounter(game::PlayerData& p, int mission) {
    return MissionCounterOf(p, mission);
}
RewardState* MissionState(game::PlayerData& p, int mission) {
    return MissionStateOf(p, mission);
}

// Each reset has its own stamp in the row's state, so repeating the call within the same day does
// not reset anything again. Stamps are compared for inequality, so a clock set back to another day
// triggers the resets as well.
void ApplyDailyResets(const GameRules& rules, PlayerRow& row, std::int64_t now) {
    const std::int64_t today = UtcDay(now);
    game::PlayerData& p = row.info;
    PlayerState& s = row.state;
    if (s.missionday != today) {
        // Clears the state along with the count, so a mission reward still waiting from an earlier
        // day is gone after the reset.
        for (int m = 1; m <= 5; ++m) {
            *MissionCounterOf(p, m) = 0;
            *MissionStateOf(p, m) = RewardState::None;
        }
        s.missionday = today;
    }
    if (s.bonusday != today) {
        const auto calendar = static_cast<std::int32_t>(rules.tables.Calendar().size());
        // Starts the calendar over once its last entry is passed: with 7 entries, a counter of 7
        // goes back to 0. An empty calendar keeps the counter at 0 and offers no bonus.
        if (p.dailybonuscounter >= calendar || p.dailybonuscounter < 0) p.dailybonuscounter = 0;
        p.dailybonuscheckerstate = calendar > 0 ? RewardState::Available : RewardState::None;
        s.bonusday = today;
    }
    if (s.batteryday != today) {
        // Tops up to the daily maximum but leaves a larger stock, for example from rewards, as it
        // is.
        p.battery = std::max(p.battery, GlobalDefine::max_gameboy_battery);
        s.batteryday = today;
    }
    if (s.withdrawday != today) {
        p.withdrawdailybalance = rules.settings.withdrawDaily;
        s.withdrawday = today;
    }
    // Weeks and months are stamped separately because they need not turn together; a month can
    // begin in the middle of a week.
    if (s.withdrawweek != UtcWeek(now)) {
        p.withdrawweeklybalance = rules.settings.withdrawWeekly;
        s.withdrawweek = UtcWeek(now);
    }
    if (s.withdrawmonth != UtcMonth(now)) {
        p.withdrawmonthlybalance = rules.settings.withdrawMonthly;
        s.withdrawmonth = UtcMonth(now);
    }
    ApplySeedRefill(p, now);
    p.lastupdatetime = now;
    p.OnAfterRead();
}

void ApplySeedRefill(game::PlayerData& p, std::int64_t now) {
    constexpr auto period = static_cast<std::int64_t>(GlobalDefine::SeedUpdateSecond);
    constexpr std::int64_t amount = GlobalDefine::SeedUpdateAmount;
    constexpr std::int64_t cap = GlobalDefine::max_refill_seed;
    const double stored = p.seedupdatesecond;
    // A record without a refill time (made before refills existed) or one
    // ahead of the clock starts counting now rather than paying for time
    // nobody waited.
    if (!(stored > 0) || stored > static_cast<double>(now)) {
        p.seedupdatesecond = static_cast<double>(now);
        return;
    }
    // While the player holds the cap no refill time is saved up: the first
    // refill after spending comes one period after the spending.
    if (p.seed >= cap) {
        p.seedupdatesecond = static_cast<double>(now);
        return;
    }
    const auto last = static_cast<std::int64_t>(stored);
    const std::int64_t periods = (now - last) / period;
    // No whole period has passed. The refill time stays untouched, so the seconds waited so far
    // still count at the next call.
    if (periods <= 0) return;
    // Division rounded up: with a cap of 10, 3 seeds and an amount of 4, it takes (7 + 3) / 4 = 2
    // refills to reach the cap.
    const std::int64_t needed = (cap - p.seed + amount - 1) / amount;
    // Comparing periods before multiplying keeps a long absence from producing a huge product, and
    // cuts the last refill off at the cap.
    if (periods >= needed) {
        p.seed = static_cast<std::int32_t>(cap);
        p.seedupdatesecond = static_cast<double>(now);
        return;
    }
    // Fewer periods than needed have passed, so this sum stays below the cap.
    p.seed = AddClamped(p.seed, periods * amount);
    // The next refill keeps the period's phase: a read between two refills
    // neither delays nor hastens it.
    p.seedupdatesecond = static_cast<double>(last + periods * period);
}

// The resets change the loaded copy alone; they are stored when a handler saves the row. An
// account without a row is passed on as none.
std::optional<PlayerRow> LoadPlayer(CallContext& call) {
    auto row = call.tx.LoadPlayer(call.uid);
    if (row) ApplyDailyResets(call.rules, *row, call.now);
    return row;
}

// Rewards are not held to the refill cap or the daily battery maximum. Item and None leave the
// record unchanged.
void GrantReward(game::PlayerData& info, game::RewardType type, std::int32_t qty) {
    switch (type) {
    case game::RewardType::Amber:
        info.amber = AddClamped(info.amber, qty);
        break;
    case game::RewardType::Food:
        info.food = AddClamped(info.food, qty);
        break;
    case game::RewardType::Seed:
        info.seed = AddClamped(info.seed, qty);
        break;
    case game::RewardType::Battery:
        info.battery = AddClamped(info.battery, qty);
        break;
    case game::RewardType::Item:
    case game::RewardType::None:
        break;
    }
}

void CountMission(const GameRules& rules, game::PlayerData& info, game::MissionType type,
                  std::int32_t amount) {
    if (amount <= 0) return;
    // The mission's table id doubles as its slot number in the player record, so ids outside 1 to
    // 5 find no counter and are skipped.
    for (const auto& [id, mission] : rules.tables.missions) {
        if (mission->missiontype != type) continue;
        std::int32_t* counter = MissionCounterOf(info, id);
        RewardState* state = MissionStateOf(info, id);
        // A mission that is already Available or beyond is left alone, so further events cannot
        // reopen it. Otherwise the count stops at the goal: 4 plus 3 with a goal of 5 gives 5 and
        // makes the reward Available.
        if (!counter || *state != RewardState::None) continue;
        *counter = std::min(AddClamped(*counter, amount), std::max(mission->missionqty, 0));
        if (*counter >= mission->missionqty) *state = RewardState::Available;
    }
    info.OnAfterRead();
}

// Call after the tiles or animals of the transaction have been changed and before the row is
// saved; the counts are set in the row but not written here.
void RecountObjects(CallContext& call, PlayerRow& row) {
    row.info.tilenumber = static_cast<std::int32_t>(call.tx.Tiles(call.uid).size());
    row.info.animalnumber = static_cast<std::int32_t>(call.tx.Animals(call.uid).size());
}

void EarnDnaUnlocks(CallContext& call, const game::AnimalData& animal) {
    const std::int32_t parts[] = {animal.dnabody, animal.dnafoot, animal.dnahead,
                                  animal.dnahorn, animal.dnaface, animal.dnahand,
                                  animal.dnawing, animal.dnafin,  animal.dnatail};
    auto known = call.tx.Rewards(call.uid, RewardList::Unlock);
    for (std::int32_t part : parts) {
        if (part <= 0 || !call.rules.tables.unlockRewards.contains(part)) continue;
        // An entry in whatever state counts as seen, so a reward that was already claimed is not
        // made Available again.
        const bool seen =
            std::any_of(known.begin(), known.end(), [&](const auto& r) { return r.rewardid == part; });
        if (seen) continue;
        game::PlayerRewardData entry{part, RewardState::Available};
        call.tx.PutReward(call.uid, RewardList::Unlock, entry);
        // Keeps the local list in step with the store, so a part that sits in two slots of the
        // same animal is entered once.
        known.push_back(entry);
    }
}

bool IsWalletAddress(std::string_view text) {
    // One rule for the game and the server: the client checks with it before it sends.
    return game::WalletAddress::IsValid(text);
}

} // namespace atl::server

#include "records/player/PlayerDataServerRespond.hpp"

namespace atl::server {

// Takes an id from the transaction but does not store the tile; the caller has to put it.
game::TileData NewTile(CallContext& call, const game::TileTableData& kind, std::int32_t x, std::int32_t y) {
    game::TileData tile;
    tile.id = call.tx.NewObjectId();
    tile.tileid = kind.id;
    tile.coorx = x;
    tile.coory = y;
    tile.level = 1;
    auto& random = call.rules.random;
    tile.viewindex = random.Int(0, std::max(kind.maxview, 0));
    // At most 4 are drawn, which stays within the five slots of the pointer arrays below. Without
    // decoration kinds the count is 0 and Int(1, maxdeco) is not reached.
    const int decorations = kind.maxdeco > 0 ? random.Int(0, 4) : 0;
    // The three arrays run in parallel: one index addresses the id and both coordinates of the
    // same decoration.
    std::int32_t* ids[] = {&tile.tileobj1id, &tile.tileobj2id, &tile.tileobj3id, &tile.tileobj4id,
                           &tile.tileobj5id};
    float* xs[] = {&tile.tileobj1posx, &tile.tileobj2posx, &tile.tileobj3posx, &tile.tileobj4posx,
                   &tile.tileobj5posx};
    float* ys[] = {&tile.tileobj1posy, &tile.tileobj2posy, &tile.tileobj3posy, &tile.tileobj4posy,
                   &tile.tileobj5posy};
    for (int i = 0; i < decorations; ++i) {
        *ids[i] = random.Int(1, kind.maxdeco);
        *xs[i] = random.Float(-1.0f, 1.0f);
        *ys[i] = random.Float(-1.0f, 1.0f);
    }
    return tile;
}

game::AnimalData NewAnimal(CallContext& call, const game::AnimalTableData& species,
                           const game::EggTableData* egg) {
    game::AnimalData animal;
    animal.id = call.tx.NewObjectId();
    animal.animalid = species.id;
    animal.level = 1;
    animal.talent = egg ? call.rules.random.Float(egg->mintalent, egg->maxtalent) : 1.0f;
    animal.friendship = 0;
    animal.satietyvalue = GlobalDefine::max_satiety_value;
    animal.healthvalue = animal.IsNFT() ? GlobalDefine::max_nft_health_value : GlobalDefine::max_health_value;
    animal.isalive = true;
    // Other skin types do not get DNA parts, so their slots keep the default values.
    if (species.skintype != game::AnimalSkinType::Custom) return animal;

    // The order has to follow AnimalSlotType, whose values 1 to 9 are index + 1 in the loop below;
    // swapping two entries would put parts into the wrong slots.
    std::int32_t* slots[] = {&animal.dnabody, &animal.dnafoot, &animal.dnahead,
                             &animal.dnahorn, &animal.dnaface, &animal.dnahand,
                             &animal.dnawing, &animal.dnafin,  &animal.dnatail};
    // A slot carries a part with the chance rate ÷ the egg's highest rate, so
    // the egg's strongest slots always do; the part is drawn among the DNA
    // parts of that slot.
    float highest = 0;
    if (egg && egg->SlotRate) {
        for (const auto& [slot, rate] : *egg->SlotRate)
            highest = std::max(highest, rate);
    }
    for (int index = 0; index < 9; ++index) {
        const auto slot = static_cast<game::AnimalSlotType>(index + 1);
        std::vector<std::int32_t> parts;
        for (const auto& [id, part] : call.rules.tables.dna) {
            if (part->bodypart == slot) parts.push_back(id);
        }
        if (parts.empty()) continue;
        // The DNA map is ordered by id, so without an egg the slot gets its part with the lowest
        // id.
        if (!egg) {
            *slots[index] = parts.front();
            continue;
        }
        float rate = 0;
        if (egg->SlotRate) {
            for (const auto& [s, r] : *egg->SlotRate) {
                if (s == slot) rate = r;
            }
        }
        // Guards the division below, and keeps a slot with rate 0 empty even when the draw is
        // exactly 0.
        if (highest <= 0 || rate <= 0) continue;
        // With a highest rate of 50, a slot of rate 20 has the ratio 0.4: a draw of 0.5 leaves it
        // empty, a draw of 0.3 goes on to pick a part.
        if (call.rules.random.Float(0.0f, 1.0f) > rate / highest) continue;
        *slots[index] = parts[static_cast<std::size_t>(
            call.rules.random.Int(0, static_cast<std::int32_t>(parts.size()) - 1))];
    }
    animal.OnAfterRead();
    return animal;
}

// Copies each requested record into the respond, because it is serialised after the transaction,
// when the handler's own row and parts no longer exist.
void AnswerPlayer(CallContext& call, const PlayerRow& row, const PlayerParts& parts, bool commit) {
    game::PlayerDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    auto& data = respond.data.emplace();
    if (parts.info) data.playerinfo = std::make_shared<game::PlayerData>(row.info);
    if (parts.user) data.gameuser = std::make_shared<game::GameUserData>(row.user);
    if (parts.tile) data.playertile = std::make_shared<game::TileData>(*parts.tile);
    if (parts.egg) data.playeregg = std::make_shared<game::EggData>(*parts.egg);
    if (parts.animal) data.playeranimal = std::make_shared<game::AnimalData>(*parts.animal);
    Answer(call, std::move(respond), commit);
}

void SaveAndAnswer(CallContext& call, PlayerRow& row, const PlayerParts& parts) {
    // Saved first, since SavePlayer takes the row by mutable reference; the answer then shows the
    // row as it stands after the save.
    call.tx.SavePlayer(row);
    AnswerPlayer(call, row, parts, true);
}

} // namespace atl::server
