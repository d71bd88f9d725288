#pragma once

#include "records/tables/SystemLanguage.hpp"
#include "records/tables/Vec2Int.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// Compiled-in game constants and the formulas that turn a table's base value
/// and a level into prices and outputs. None of this comes from the server;
/// the server applies its own copy of the same rules.
///
/// The formulas compute in single precision, in the order written, because
/// the prices the server charges are computed that way: a double-precision
/// result can land on the other side of a whole number.
class GlobalDefine {
public:
    GlobalDefine() = delete;

    /// The languages of the text table, in its column order. A player
    /// language outside this list falls back to English when the player
    /// record is read.
    static constexpr std::array<SystemLanguage, 11> Languages{
        SystemLanguage::ChineseTraditional, SystemLanguage::English,  SystemLanguage::Spanish,
        SystemLanguage::Portuguese,         SystemLanguage::Russian,  SystemLanguage::Japanese,
        SystemLanguage::Korean,             SystemLanguage::Thai,     SystemLanguage::Vietnamese,
        SystemLanguage::Indonesian,         SystemLanguage::ChineseSimplified,
    };

    /// Seed refill period in seconds. The server refills; the client only
    /// asks for the player record when the record says a refill is due.
    static constexpr float SeedUpdateSecond = 300;
    /// Seeds one refill adds.
    static constexpr std::int32_t SeedUpdateAmount = 1;
    /// Refills stop at this many seeds; seeds bought or won above it are kept,
    /// and no refill time is saved up while the player holds this many.
    static constexpr std::int32_t max_refill_seed = 100;
    /// Growth factor of level-up prices.
    static constexpr float pow_of_grow = 1.3f;
    /// Highest level of a tile or an animal.
    static constexpr std::int32_t max_level = 50;
    /// Most tiles on a map (the server's limit; buying is limited by the quota).
    static constexpr std::int32_t max_tile = 50;
    /// Most tile slots and most animal slots a player can buy up to.
    static constexpr std::int32_t max_quota = 50;
    /// The map's cells: 0 ≤ x < MapSize.x and 0 ≤ y < MapSize.y. The client
    /// lets a tile be bought or moved only there, and the server stores tiles
    /// only there, so both always agree on which cells exist.
    static constexpr Vec2Int MapSize{20, 20};
    /// Cap of the seed reward of one mini-game.
    static constexpr std::int32_t max_gameboy_reward = 15;
    /// Mini-game battery capacity.
    static constexpr std::int32_t max_gameboy_battery = 5;
    /// The map's home coordinate: the nest, where the egg lies.
    static constexpr Vec2Int DefaultTileCoordinate{10, 10};
    /// Price step of one more tile or animal quota: quota_price × (quota − 19) amber.
    static constexpr std::int32_t quota_price = 200;
    static constexpr std::int32_t max_satiety_value = 24;
    static constexpr std::int32_t max_health_value = 30;
    static constexpr std::int32_t max_nft_health_value = 3650;
    /// Key of the stored preference that remembers the sign-in method, and its values.
    static constexpr std::string_view LoginMethodName = "LoginMethod";
    static constexpr std::string_view AppleLoginString = "Apple";
    static constexpr std::string_view AnonymouseString = "Anonymous";
    static constexpr std::string_view GoogleLoginString = "Google";
    /// Seconds between the robot's decisions.
    static constexpr std::int32_t robotUpdateTime = 4;
    /// Seconds after which an idle robot walks to a random tile.
    static constexpr std::int32_t robotRandomWalkTime = 15;
    /// Seconds between automatic trash refreshes.
    static constexpr float RefreshTrashTime = 600;

    /// True when `coordinate` is one of the map's cells (see MapSize).
    [[nodiscard]] static constexpr bool IsInsideMap(Vec2Int coordinate) {
        return coordinate.x >= 0 && coordinate.y >= 0 && coordinate.x < MapSize.x && coordinate.y < MapSize.y;
    }

    /// True on a phone or tablet; false on the desktop.
    [[nodiscard]] static bool IsMobilePlatform();

    /// Food of one production cycle of a tile: ceiling((level × 0.15 + 1) × basic).
    [[nodiscard]] static std::int32_t CalculateFoodOutput(std::int32_t basic, std::int32_t level);
    /// Amber of one production cycle of an animal:
    /// ceiling((friendship + 1) × ((level × 0.15 + 1) × 3 × talent)).
    [[nodiscard]] static std::int32_t CalculateAmberOutput(std::int32_t level, float talent, float friendship);
    /// Amber price of the next level: ceiling(pow_of_grow ^ level × basic).
    [[nodiscard]] static std::int32_t CalculateAmberPrice(std::int32_t basic, std::int32_t level);
    /// Food needed to start an animal's amber production: the food output's
    /// product, truncated instead of rounded up.
    [[nodiscard]] static std::int32_t CalculateFoodPrice(std::int32_t basic, std::int32_t level);
    /// Seed needed to plant a tile whose cycle is `CycleTime` minutes:
    /// CycleTime ÷ 5 (whole), at least 1.
    [[nodiscard]] static std::int32_t CalculateSeedPrice(std::int32_t CycleTime);

    /// The UTC time `unixtime` seconds after 1970-01-01 00:00:00 UTC (negative: before it).
    [[nodiscard]] static std::chrono::sys_seconds ConvertToDatetime(std::int64_t unixtime);

    /// Ceiling and truncation to a 32-bit integer. A value that is not finite,
    /// or whose result does not fit, gives the smallest 32-bit integer, as the
    /// processor's own conversion does.
    [[nodiscard]] static std::int32_t CeilToInt(float value);
    [[nodiscard]] static std::int32_t TruncToInt(float value);
};

} // namespace atl::game
