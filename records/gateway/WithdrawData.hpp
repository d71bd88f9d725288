#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>
#include <string>

namespace atl::game {

/// One withdrawal of KRV tokens for amber.
struct WithdrawData {
    std::int64_t playerid = 0;
    /// The player's user identifier at the sign-in service; the client does not read it.
    std::string authaccount;
    /// Transaction identifier of the transfer; shown to the player.
    std::string txid;
    std::string walletaddress;
    std::int32_t fromamber = 0;
    float tokrv = 0.0f;
    float fxrate = 0.0f;
    std::int64_t createtime = 0;
    std::int64_t completetime = 0;
    /// Counters of the day, week and month after this withdrawal.
    std::int32_t afterdaily = 0;
    std::int32_t afterweekly = 0;
    std::int32_t aftermonthly = 0;

    ATOLL_JSON_FIELDS(WithdrawData, playerid, authaccount, txid, walletaddress, fromamber, tokrv, fxrate,
                      createtime, completetime, afterdaily, afterweekly, aftermonthly)
};

} // namespace atl::game
