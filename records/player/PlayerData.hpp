#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/RewardState.hpp"
#include "records/tables/SystemLanguage.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace atl::game {

/// The player's resources and progress as the server last sent them.
struct PlayerData {
    SystemLanguage langguage = SystemLanguage::English;
    /// When the server read the record (server seconds, UTC): the day whose
    /// resets it carries (PlayerController::DailyResetDue).
    std::int64_t lastupdatetime = 0;
    std::int32_t seed = 0;
    std::int32_t food = 0;
    std::int32_t amber = 0;
    std::int32_t battery = 0;
    /// Seed refill timing (not read by the client).
    double seedupdatesecond = 0;
    /// Daily bonus days already claimed; also the index of the next day.
    std::int32_t dailybonuscounter = 0;
    RewardState dailybonuscheckerstate = RewardState::None;
    /// The five mission counters and states, mission 1 first; rebuilt from
    /// the flat fields after every read.
    std::vector<std::int32_t> MissionCounter;
    std::vector<RewardState> MissionRewardState;
    std::int32_t mission1counter = 0;
    RewardState mission1checkerstate = RewardState::None;
    std::int32_t mission2counter = 0;
    RewardState mission2checkerstate = RewardState::None;
    std::int32_t mission3counter = 0;
    RewardState mission3checkerstate = RewardState::None;
    std::int32_t mission4counter = 0;
    RewardState mission4checkerstate = RewardState::None;
    std::int32_t mission5counter = 0;
    RewardState mission5checkerstate = RewardState::None;
    std::int32_t withdrawdailybalance = 0;
    std::int32_t withdrawweeklybalance = 0;
    std::int32_t withdrawmonthlybalance = 0;
    bool istutorialdisplayed = false;
    /// Tiles owned according to the server (not read by the client).
    std::int32_t tilenumber = 0;
    /// Most tiles the player may own; the tile shop checks it and prices the next quota from it.
    std::int32_t tilequota = 0;
    /// Animals owned according to the server (not read by the client).
    std::int32_t animalnumber = 0;
    /// Most animals the player may own; the egg shop checks it and prices the next quota from it.
    std::int32_t animalquota = 0;
    /// The player's referral link (empty when none) and the number of players referred.
    std::string recommendlink;
    std::int32_t recommendcount = 0;

    /// Rebuilds the mission lists and falls back to English for a language
    /// the text table does not carry.
    void OnAfterRead();

    [[nodiscard]] SystemLanguage GetSystemLanguage() const { return langguage; }
    void SetSystemLanguage(SystemLanguage language) { langguage = language; }

    ATOLL_JSON_FIELDS(PlayerData, langguage, lastupdatetime, seed, food, amber, battery, seedupdatesecond,
                      dailybonuscounter, dailybonuscheckerstate, mission1counter, mission1checkerstate,
                      mission2counter, mission2checkerstate, mission3counter, mission3checkerstate, mission4counter,
                      mission4checkerstate, mission5counter, mission5checkerstate, withdrawdailybalance,
                      withdrawweeklybalance, withdrawmonthlybalance, istutorialdisplayed, tilenumber, tilequota,
                      animalnumber, animalquota, recommendlink, recommendcount)
};

} // namespace atl::game
