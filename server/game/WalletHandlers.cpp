// Wallet binding, amber withdrawals and the shops' purchases.

#include "records/player/WithdrawServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/game/Handlers.hpp"

#include <utility>
#include <algorithm>
#include <random>

namespace atl::server::handlers {

using game::GlobalDefine;

namespace {

/// A transaction id for the ledger: 32 random bytes from the operating
/// system, as hexadecimal after "0x". No blockchain stands behind it.
std::string NewTransactionId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id = "0x";
    // Sixteen rounds add four digits each, 64 in all. The lowest four bits go first, so a value
    // ending in 0x1234 adds "4321".
    for (int i = 0; i < 16; ++i) {
        const unsigned value = device();
        for (int b = 0; b < 4; ++b)
            id += kHex[(value >> (b * 4)) & 0xf];
    }
    return id;
}

// The member pointer selects which address is written, so both wallets share one format check.
// Binding again replaces the earlier address.
void ImportWallet(CallContext& c, std::string game::GameUserData::*field) {
    const auto address = c.args.Text("walletaddress");
    if (!address || !IsWalletAddress(*address)) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    row->user.*field = std::string(*address);
    SaveAndAnswer(c, *row, {.info = true, .user = true});
}

void BuyQuota(CallContext& c, std::int32_t game::PlayerData::*quota) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    const std::int32_t current = row->info.*quota;
    // Its own code, so that the shop can say the slots are at their maximum
    // rather than that the amber was short.
    if (current >= GlobalDefine::max_quota)
        return Refuse(c, static_cast<int>(game::ServerRespondCode::QuotaOverLimit));
    // The price rises by one quota_price per slot owned: at 20 slots the next costs one
    // quota_price, at 21 two. Below 19 the result is negative and refused. The product is taken in
    // 64 bits so that it cannot overflow before the comparison.
    const std::int64_t price = static_cast<std::int64_t>(GlobalDefine::quota_price) * (current - 19);
    if (price < 0 || row->info.amber < price) return Refuse(c);
    row->info.amber -= static_cast<std::int32_t>(price);
    row->info.*quota = current + 1;
    SaveAndAnswer(c, *row, {.info = true});
}

} // namespace

void ImportETHWallet(CallContext& c) {
    ImportWallet(c, &game::GameUserData::ethaddress);
}
void ImportThunderWallet(CallContext& c) {
    ImportWallet(c, &game::GameUserData::thunderaddress);
}

void WithdrawKRVFromAmber(CallContext& c) {
    const auto amount = c.args.Int("requestamber");
    // A negative amount would pass the balance checks below and add amber when subtracted.
    if (!amount || *amount <= 0) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row || row->user.ethaddress.empty() || row->info.amber < *amount) return Refuse(c);
    // A reference into the row, so the deductions made through it are what SavePlayer stores.
    game::PlayerData& p = row->info;
    // The amount must fit all three allowances before any is reduced: with 100 daily, 50 weekly
    // and 500 monthly left, a request for 60 is refused for the week.
    if (*amount > p.withdrawdailybalance || *amount > p.withdrawweeklybalance ||
        *amount > p.withdrawmonthlybalance) {
        return Refuse(c, static_cast<int>(game::ServerRespondCode::WithdrawOverLimit));
    }
    p.amber -= *amount;
    p.withdrawdailybalance -= *amount;
    p.withdrawweeklybalance -= *amount;
    p.withdrawmonthlybalance -= *amount;

    game::WithdrawData withdrawal;
    withdrawal.playerid = row->playerid;
    withdrawal.authaccount = row->uid;
    withdrawal.txid = NewTransactionId();
    withdrawal.walletaddress = row->user.ethaddress;
    withdrawal.fromamber = *amount;
    withdrawal.fxrate = static_cast<float>(c.rules.settings.fxrate);
    // Multiplied as double and narrowed last, because a float cannot hold every whole number above
    // 16777216.
    withdrawal.tokrv = static_cast<float>(static_cast<double>(*amount) * c.rules.settings.fxrate);
    withdrawal.createtime = c.now;
    // Equal to the creation time: the record is entered as already completed.
    withdrawal.completetime = c.now;
    // These record what is left after this withdrawal, so they must be read after the deductions.
    withdrawal.afterdaily = p.withdrawdailybalance;
    withdrawal.afterweekly = p.withdrawweeklybalance;
    withdrawal.aftermonthly = p.withdrawmonthlybalance;
    // The ledger entry and the reduced balances go through the same `tx`; storing one without the
    // other would leave them disagreeing.
    c.tx.AddWithdrawal(c.uid, withdrawal);
    c.tx.SavePlayer(*row);

    game::WithdrawServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    auto& data = respond.data.emplace();
    data.playerinfo = std::make_shared<game::PlayerData>(p);
    data.withdraw = withdrawal;
    Answer(c, std::move(respond), true);
}

void BuyAmber(CallContext& c) {
    // There is no payment system: buying amber is refused and changes nothing.
    Refuse(c);
}

void BuyMerchandise(CallContext& c) {
    const auto id = c.args.Int("itemid");
    if (!id) return Refuse(c);
    auto offer = c.rules.tables.merchandise.find(*id);
    if (offer == c.rules.tables.merchandise.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    // A negative price is refused because subtracting it would add amber. The balance is tested
    // before the reward is granted, so the goods cannot help pay for themselves.
    if (!row || offer->second->price < 0 || row->info.amber < offer->second->price) return Refuse(c);
    row->info.amber -= offer->second->price;
    GrantReward(row->info, offer->second->itemtype, offer->second->itemqty);
    SaveAndAnswer(c, *row, {.info = true});
}

// Passes the counter to raise, so tile and animal slots share one price rule but are priced by
// their own counts.
void BuyTileQuota(CallContext& c) {
    BuyQuota(c, &game::PlayerData::tilequota);
}
void BuyAnimalQuota(CallContext& c) {
    BuyQuota(c, &game::PlayerData::animalquota);
}

} // namespace atl::server::handlers
