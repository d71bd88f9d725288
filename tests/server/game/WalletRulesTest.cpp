// Wallet binding, withdrawals, the shops and the quotas.

#include "GameFixture.hpp"

#include "records/gateway/ServerRespondCode.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::server::testing {
namespace {

using game::GlobalDefine;
using WalletRulesTest = GameFixture;

// The prefix and 40 hex digits, in mixed case on purpose: a server that changed the case of the
// letters would fail the verbatim comparison.
const std::string kWallet = "0x" + std::string("0123456789abcdefABCDEF0123456789abcdef01");

// The two calls fill separate fields of the account, ethaddress and thunderaddress, so the same
// address can be bound to both.
TEST_F(WalletRulesTest, WalletAddressesAreCheckedAndStoredVerbatim) {
    Login();
    Json answer = Call("importETHWalletFromServer", {{"walletaddress", kWallet}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["gameuser"]["ethaddress"], kWallet);
    answer = Call("importThunderWalletFromServer", {{"walletaddress", kWallet}});
    EXPECT_EQ(answer["data"]["gameuser"]["thunderaddress"], kWallet);
    // The bad addresses miss the rule by as little as possible: 40 digits without the prefix, 39
    // digits, 41 digits, and the right length with a g at the end. SQL text and an empty string
    // follow.
    for (const std::string& bad :
         {std::string("0123456789abcdef0123456789abcdef01234567"), "0x" + std::string(39, 'a'),
          "0x" + std::string(41, 'a'), "0x" + std::string(39, 'a') + "g",
          std::string("0x'; DROP TABLE players; --"), std::string("")}) {
        SCOPED_TRACE(bad);
        ExpectRefused("importETHWalletFromServer", {{"walletaddress", bad}});
    }
}

// A withdrawal needs a bound wallet, enough amber and room in the allowances. The steps meet these
// limits one after another, so their order matters: the later sums count on the single accepted
// withdrawal of 400.
TEST_F(WalletRulesTest, WithdrawalsStayWithinTheAllowancesAndAreKeptInTheLedger) {
    Login();
    SetResources(100000, 0, 0);
    ExpectRefused("withdrawKRVFromAmberFromServer", {{"requestamber", "100"}}); // no wallet bound
    ASSERT_EQ(Call("importETHWalletFromServer", {{"walletaddress", kWallet}})["resultcode"], 1);
    Json player = Player();
    EXPECT_EQ(player["withdrawdailybalance"], settings_.withdrawDaily);
    EXPECT_EQ(player["withdrawweeklybalance"], settings_.withdrawWeekly);
    EXPECT_EQ(player["withdrawmonthlybalance"], settings_.withdrawMonthly);

    Json answer = Call("withdrawKRVFromAmberFromServer", {{"requestamber", "400"}});
    ASSERT_EQ(answer["resultcode"], 1);
    const Json& w = answer["data"]["withdraw"];
    EXPECT_EQ(w["fromamber"], 400);
    EXPECT_FLOAT_EQ(w["tokrv"].get<float>(), static_cast<float>(400 * settings_.fxrate));
    EXPECT_EQ(w["walletaddress"], kWallet);
    EXPECT_EQ(w["afterdaily"], settings_.withdrawDaily - 400);
    // A prefix of 2 characters and 64 hex digits make 66, the usual length of an Ethereum
    // transaction hash.
    EXPECT_EQ(w["txid"].get<std::string>().size(), 66u);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], 100000 - 400);

    // Asks for one more than is left. With a daily allowance of 1000, 600 would remain after the
    // 400, and this would ask for 601. Going over the allowance has a code of its own, 2.
    ExpectRefused("withdrawKRVFromAmberFromServer",
                  {{"requestamber", std::to_string(settings_.withdrawDaily - 399)}}, 2);
    ExpectRefused("withdrawKRVFromAmberFromServer", {{"requestamber", "0"}});
    ExpectRefused("withdrawKRVFromAmberFromServer", {{"requestamber", "-5"}});
    // The whole text has to be a number; the leading 12 is not taken on its own.
    ExpectRefused("withdrawKRVFromAmberFromServer", {{"requestamber", "12abc"}});
    // A new day gives a new daily allowance, the week's is still spent in part.
    clock_->Advance(std::chrono::hours(24));
    player = Player();
    EXPECT_EQ(player["withdrawdailybalance"], settings_.withdrawDaily);
    EXPECT_EQ(player["withdrawweeklybalance"], settings_.withdrawWeekly - 400);

    // The allowance is full again on the new day, so owning 10 and asking for 11 is the only thing
    // wrong.
    SetResources(10, 0, 0);
    ExpectRefused("withdrawKRVFromAmberFromServer", {{"requestamber", "11"}}); // more than owned
}

// The allowances follow the UTC calendar and not a span counted from the withdrawal. The week
// starts over on Monday while the month still shows the 300 as spent, and the month only on the
// first.
TEST_F(WalletRulesTest, WeeklyAndMonthlyAllowancesStartOverOnMondayAndOnTheFirst) {
    Login();
    SetResources(100000, 0, 0);
    ASSERT_EQ(Call("importETHWalletFromServer", {{"walletaddress", kWallet}})["resultcode"], 1);
    ASSERT_EQ(Call("withdrawKRVFromAmberFromServer", {{"requestamber", "300"}})["resultcode"], 1);
    // The clock starts on Monday 2026-03-02, 08:00 UTC.
    clock_->Advance(std::chrono::hours(6 * 24 + 15)); // Sunday 23:00
    // 6 * 24 + 15 hours after Monday 08:00 is Sunday 23:00, the last hour in which the 300 still
    // count against the week.
    Json player = Player();
    EXPECT_EQ(player["withdrawweeklybalance"], settings_.withdrawWeekly - 300);
    clock_->Advance(std::chrono::hours(1)); // Monday 00:00
    player = Player();
    EXPECT_EQ(player["withdrawweeklybalance"], settings_.withdrawWeekly);
    EXPECT_EQ(player["withdrawmonthlybalance"], settings_.withdrawMonthly - 300);
    clock_->Advance(std::chrono::hours(23 * 24)); // 2026-04-01 00:00
    EXPECT_EQ(Player()["withdrawmonthlybalance"], settings_.withdrawMonthly);
}

// Starts from no seeds, so the sums are exact: 100 - 20 leaves 80 amber, and 0 + 10 gives 10
// seeds. With 19 amber the same offer is one short.
TEST_F(WalletRulesTest, MerchandiseForAmber) {
    Login();
    SetResources(100, 0, 0);
    // Offer 1 (fixture): 10 seeds for 20 amber.
    Json answer = Call("buyItem", {{"itemid", "1"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], 80);
    EXPECT_EQ(answer["data"]["playerinfo"]["seed"], 10);
    ExpectRefused("buyItem", {{"itemid", "42"}});
    SetResources(19, 0, 0);
    ExpectRefused("buyItem", {{"itemid", "1"}});
}

// With a quota of 20 the next slot costs one price step, with 21 two. Paying with exactly the
// price shows the limit is inclusive and leaves 0 amber; one amber less is refused.
TEST_F(WalletRulesTest, QuotasCostThePriceStepTimesTheQuotaAboveNineteen) {
    Json player = Login();
    const int quota = player["tilequota"];
    const int price = GlobalDefine::quota_price * (quota - 19);
    SetResources(price, 0, 0);
    Json answer = Call("buyTileQuota");
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["tilequota"], quota + 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], 0);
    SetResources(GlobalDefine::quota_price * (player["animalquota"].get<int>() - 19) - 1, 0, 0);
    ExpectRefused("buyAnimalQuota", {});
    SetResources(1000000, 0, 0);
    EXPECT_EQ(Call("buyAnimalQuota")["data"]["playerinfo"]["animalquota"],
              player["animalquota"].get<int>() + 1);
}

// One slot below the maximum the purchase still works, so the maximum itself can be reached; the
// next call is refused with QuotaOverLimit.
TEST_F(WalletRulesTest, SlotsStopAtTheMaximumWithTheirOwnCode) {
    Login();
    for (const char* function : {"buyTileQuota", "buyAnimalQuota"}) {
        SCOPED_TRACE(function);
        // Compared as string_view, because == on two const char pointers would compare addresses
        // instead of text.
        const bool tiles = std::string_view(function) == "buyTileQuota";
        Edit([&](StoreTransaction& tx, const std::string& uid) {
            auto row = tx.LoadPlayer(uid);
            (tiles ? row->info.tilequota : row->info.animalquota) = GlobalDefine::max_quota - 1;
            // More than enough amber, so the second call can fail only on the limit and not on the
            // price.
            row->info.amber = 1000000;
            tx.SavePlayer(*row);
        });
        Json last = Call(function);
        ASSERT_EQ(last["resultcode"], 1);
        EXPECT_EQ(last["data"]["playerinfo"][tiles ? "tilequota" : "animalquota"], GlobalDefine::max_quota);
        ExpectRefused(function, {}, static_cast<int>(game::ServerRespondCode::QuotaOverLimit));
    }
}

} // namespace
} // namespace atl::server::testing
