#pragma once

// What every handler shares: the design tables looked up by id, the
// settings, the call in progress and the rules used by several families
// (daily resets, rewards, missions, answers). Internal to server/game.

#include "records/tables/TableServerRespond.hpp"
#include "server/game/CallArgs.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/Store.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace atl::server {

/// The design tables, read once at start and never changed.
struct RuleTables {
    game::TableServerRespond all;
    std::map<std::int32_t, const game::TileTableData*> tiles;
    std::map<std::int32_t, const game::EggTableData*> eggs;
    std::map<std::int32_t, const game::AnimalTableData*> animals;
    std::map<std::int32_t, const game::DNATableData*> dna;
    std::map<std::int32_t, const game::MissionTableData*> missions;
    std::map<std::int32_t, const game::MerchandiseTableData*> merchandise;
    std::map<std::int32_t, const game::DNAUnlockRewardTableData*> unlockRewards;
    std::map<std::int32_t, const game::DNACountRewardTableData*> rankRewards;
    std::map<std::int32_t, const game::TrashTableData*> trash;

    /// Answers of the table getters that never change, by function name.
    std::map<std::string, std::string, std::less<>> constantAnswers;

    /// Indexes `all` and writes the constant answers; call once after
    /// filling it (the pointers point into it).
    void Index();
    /// The calendar: the first daily bonus record's rewards (empty without one).
    [[nodiscard]] const std::vector<game::RewardSturcture>& Calendar() const;
};

/// One random generator for the rules, shared by the worker threads.
class RuleRandom {
public:
    explicit RuleRandom(std::uint64_t seed);
    /// Uniform in [min, max].
    std::int32_t Int(std::int32_t min, std::int32_t max);
    /// Uniform in [min, max].
    float Float(float min, float max);

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

/// The rules' fixed context: tables, settings, clock, randomness.
struct GameRules {
    explicit GameRules(std::uint64_t seed) : random(seed) {}

    RuleTables tables;
    GameServiceSettings settings;
    std::shared_ptr<const engine::Clock> clock;
    mutable RuleRandom random;

    [[nodiscard]] std::int64_t NowSeconds() const;
};

/// The call in progress.
struct CallContext {
    CallContext(const GameRules& r, StoreTransaction& t, std::string_view u, const CallArgs& a,
                std::int64_t n)
        : rules(r), tx(t), uid(u), args(a), now(n) {}

    const GameRules& rules;
    StoreTransaction& tx;
    std::string_view uid;
    const CallArgs& args;
    /// Server seconds of the call; one reading for the whole call.
    std::int64_t now = 0;

    /// The answer object's text and code. An answer record is kept in
    /// `render` and written out only after the transaction ended, so the
    /// store's writer does not wait on the serialisation.
    std::string answer;
    std::function<std::string()> render;
    int resultcode = 0;

    /// The answer's text, rendered now if it was kept as a record.
    [[nodiscard]] std::string TakeAnswer() {
        if (render) {
            answer = render();
            render = nullptr;
        }
        return std::move(answer);
    }
    /// True when the store is to keep what the handler wrote.
    bool commit = false;
};

/// How handlers end.
void Refuse(CallContext& call, int code = 0);
/// Answers `respond` (a record whose resultcode the handler set) and keeps
/// what was written when `commit`.
template <class Respond> void Answer(CallContext& call, Respond respond, bool commit);
void AnswerText(CallContext& call, std::string text, int code, bool commit);

/// Whole UTC days, weeks and months since 1970 of server seconds.
[[nodiscard]] std::int64_t UtcDay(std::int64_t seconds);
[[nodiscard]] std::int64_t UtcWeek(std::int64_t seconds);
[[nodiscard]] std::int64_t UtcMonth(std::int64_t seconds);

/// The player's row with the day's resets applied (missions, daily bonus,
/// batteries, withdrawal balances) and the seed refills due; none for an
/// account that never logged in. The resets and refills depend only on what
/// is stored and `call.now`, so answering them without saving and saving them
/// later give the same result.
[[nodiscard]] std::optional<PlayerRow> LoadPlayer(CallContext& call);
void ApplyDailyResets(const GameRules& rules, PlayerRow& row, std::int64_t now);
/// The seed refills due at `now`: `SeedUpdateAmount` seeds for every whole
/// `SeedUpdateSecond` since the record's `seedupdatesecond` (the server
/// seconds of the last refill), up to `max_refill_seed`. Seeds at or above
/// the cap stay as they are and hold the refill time at `now`.
void ApplySeedRefill(game::PlayerData& info, std::int64_t now);

/// Adds a reward (Amber, Food, Seed, Battery; Item rewards have no
/// inventory to land in) to the player, saturating at the 32-bit limit.
void GrantReward(game::PlayerData& info, game::RewardType type, std::int32_t qty);
/// Adds `amount` to every mission of `type` that is still counting and
/// marks it Available once its count is reached.
void CountMission(const GameRules& rules, game::PlayerData& info, game::MissionType type,
                  std::int32_t amount);
/// Saturating addition for resources and counters.
[[nodiscard]] std::int32_t AddClamped(std::int32_t a, std::int64_t b);

/// The tile and animal counts of the player record, from the store.
void RecountObjects(CallContext& call, PlayerRow& row);

/// Discovers the DNA parts of `animal`: each part with an unlock reward that
/// had no entry becomes Available.
void EarnDnaUnlocks(CallContext& call, const game::AnimalData& animal);

/// Content ids of the welcome mail's subject and body.
inline constexpr std::int32_t kWelcomeSubjectId = 16001;
inline constexpr std::int32_t kWelcomeBodyId = 16002;

/// A new account's island, resources and welcome mail (first login).
[[nodiscard]] PlayerRow CreateAccount(CallContext& call, game::SystemLanguage language);

/// The counter and state fields of mission 1 … 5; null for another number.
[[nodiscard]] std::int32_t* MissionCounter(game::PlayerData& info, int mission);
[[nodiscard]] game::RewardState* MissionState(game::PlayerData& info, int mission);

/// A new tile of `kind` at (x, y), level 1, with a drawn look and decorations.
[[nodiscard]] game::TileData NewTile(CallContext& call, const game::TileTableData& kind, std::int32_t x,
                                     std::int32_t y);
/// A new animal of `species`, level 1, healthy and fed; its talent and DNA
/// follow `egg` when given (talent 1 and the first part per slot otherwise,
/// for species whose look is built from DNA).
[[nodiscard]] game::AnimalData NewAnimal(CallContext& call, const game::AnimalTableData& species,
                                         const game::EggTableData* egg);

/// The player answer: the records asked for, the others absent.
struct PlayerParts {
    bool info = true;
    bool user = false;
    const game::TileData* tile = nullptr;
    const game::EggData* egg = nullptr;
    const game::AnimalData* animal = nullptr;
};
void AnswerPlayer(CallContext& call, const PlayerRow& row, const PlayerParts& parts, bool commit);
/// Saves the row and answers it (a change the store must keep).
void SaveAndAnswer(CallContext& call, PlayerRow& row, const PlayerParts& parts);

/// Wallet addresses: "0x" and 40 hexadecimal digits.
[[nodiscard]] bool IsWalletAddress(std::string_view text);

} // namespace atl::server

#include "engine/json/JsonWriter.hpp"

template <class Respond> void atl::server::Answer(CallContext& call, Respond respond, bool commit) {
    const int code = static_cast<int>(respond.resultcode);
    // Held by a shared pointer so that the render function stays copyable
    // whatever the record holds; it owns its data, nothing of the transaction.
    auto held = std::make_shared<const Respond>(std::move(respond));
    AnswerText(call, std::string(), code, commit);
    call.render = [held] { return json::Write(*held); };
}
