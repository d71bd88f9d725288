/*
 * Runs one table of gateway requests through two checks. Before Init, a request must answer with
 * its own message and send nothing; after Init, it must send the expected function with the
 * expected payload. Catalogue builds the table and the parameterized suite turns each row into a
 * test of its own, so covering another request means adding a row. The last tests follow the
 * account that Login stores and later requests carry.
 */
#include "tests/game/gateway/GatewayFixture.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace atl;
using atl::backend::CallPayload;
using atl::game::RTDBCallback;
using atl::game::RTDBConnection;
using atl::game::RTDBResult;
using atl::test::GatewayTest;

namespace {

/// One member of the request catalogue, sent with sample arguments.
struct CatalogueCase {
    // Serves three purposes: the tag of the recorded delivery, the start of the default refusal
    // message, and the end of the generated test name. For the last it must be unique in the table
    // and hold only characters that GoogleTest accepts in names.
    const char* operation;
    // Takes the gateway as an argument because a row is built without one; each test passes in its
    // own fixture's gateway.
    std::function<void(RTDBConnection&, RTDBCallback)> send;
    // Written out in full because it cannot be derived from the operation: most names end in
    // "FromServer", but BuyMerchandise sends "buyItem" and TestHttpPost sends "helloauthget".
    const char* function;
    /// Expected payload when "authaccount" is "acc-9"; none for a call with no data.
    std::optional<CallPayload> payload;
    // Null when the message is the operation followed by ": NOT INIT". BuyAmber and BuyMerchandise
    // set it because their messages use a different name.
    const char* notInitMessage;
};

using P = CallPayload;
// The account must equal the one that SendsItsFunctionWithTheKeysInOrder logs in with, or the
// payloads built from it no longer match.
const std::pair<std::string, std::optional<std::string>> kAuth{"authaccount", "acc-9"};

/// A request whose only member is "authaccount".
CatalogueCase AuthOnly(const char* operation, void (RTDBConnection::*member)(RTDBCallback), const char* function) {
    // The lambda keeps a copy of the member pointer and calls it on whichever gateway it is given.
    // This fits only requests whose sole parameter is the callback; the others need a lambda of
    // their own with sample arguments.
    return {operation, [member](RTDBConnection& g, RTDBCallback cb) { (g.*member)(std::move(cb)); }, function,
            P{kAuth}, nullptr};
}

// Payloads are ordered lists of pairs, and the order differs between requests: BuyTile puts
// "tiletype" before "authaccount", while MoveTile puts "authaccount" first. Keep each row in the
// order its request uses, because the comparison is sensitive to it.
std::vector<CatalogueCase> Catalogue() {
    using G = RTDBConnection;
    using CB = RTDBCallback;
    // Integer arguments are expected as decimal text, so some rows use negative numbers and the
    // limits of a 32-bit int. The lowest is written as -2147483647 - 1, because 2147483648 does
    // not fit in an int before the minus sign is applied. The wallet address with spaces around it
    // must arrive untrimmed. TestHttpPost expects no payload at all, which differs from a payload
    // whose account has no value.
    return {
        AuthOnly("GetServerTime", &G::GetServerTime, "getServerTimeFromServer"),
        AuthOnly("GetFXRate", &G::GetFXRate, "getFXRateFromServer"),
        AuthOnly("GetConstantTile", &G::GetConstantTile, "getConstantTileFromServer"),
        AuthOnly("GetConstantEgg", &G::GetConstantEgg, "getConstantEggFromServer"),
        AuthOnly("GetConstantDNA", &G::GetConstantDNA, "getConstantDNAFromServer"),
        AuthOnly("GetConstantAnimal", &G::GetConstantAnimal, "getConstantAnimalFromServer"),
        AuthOnly("GetConstantItem", &G::GetConstantItem, "getConstantItemFromServer"),
        AuthOnly("GetConstantDailyMission", &G::GetConstantDailyMission, "getConstantDailyMissionFromServer"),
        AuthOnly("GetConstantDailyBonus", &G::GetConstantDailyBonus, "getConstantDailyBonusFromServer"),
        AuthOnly("GetConstantLocalization", &G::GetConstantLocalization, "getConstantLocalization"),
        AuthOnly("GetAllConstant", &G::GetAllConstant, "getAllConstantFromServer"),
        {"Login", [](G& g, CB cb) { g.Login("acc-9", "41", -5, 2147483647, std::move(cb)); }, "loginFromServer",
         P{kAuth, {"language", "41"}, {"deeplinksource", "-5"}, {"recommendationsource", "2147483647"}}, nullptr},
        {"BuyTile", [](G& g, CB cb) { g.BuyTile("12", -3, 12, std::move(cb)); }, "buyTileFromServer",
         P{{"tiletype", "12"}, kAuth, {"tilecoorx", "-3"}, {"tilecoory", "12"}}, nullptr},
        {"MoveTile", [](G& g, CB cb) { g.MoveTile("t-4", 0, -2147483647 - 1, std::move(cb)); }, "moveTileFromServer",
         P{kAuth, {"tileid", "t-4"}, {"finalcoorx", "0"}, {"finalcoory", "-2147483648"}}, nullptr},
        {"TileLevelUp", [](G& g, CB cb) { g.TileLevelUp("t-5", std::move(cb)); }, "tileLevelUpFromServer",
         P{kAuth, {"tileid", "t-5"}}, nullptr},
        {"AnimalLevelUp", [](G& g, CB cb) { g.AnimalLevelUp("a-1", std::move(cb)); }, "animalLevelUpFromServer",
         P{kAuth, {"animalid", "a-1"}}, nullptr},
        {"BuyEgg", [](G& g, CB cb) { g.BuyEgg("2", std::move(cb)); }, "buyEggFromServer",
         P{{"eggtype", "2"}, kAuth}, nullptr},
        {"CheckEgg", [](G& g, CB cb) { g.CheckEgg("e-8", std::move(cb)); }, "checkEggFromServer",
         P{{"eggid", "e-8"}, kAuth}, nullptr},
        {"SetTileProduce", [](G& g, CB cb) { g.SetTileProduce("t-6", std::move(cb)); }, "setTileProduceFromServer",
         P{{"tileid", "t-6"}, kAuth}, nullptr},
        {"CollectFood", [](G& g, CB cb) { g.CollectFood("t-7", std::move(cb)); }, "collectFoodFromServer",
         P{{"tileid", "t-7"}, kAuth}, nullptr},
        {"SetAnimalProduce", [](G& g, CB cb) { g.SetAnimalProduce("a-2", std::move(cb)); },
         "setAnimalProduceFromServer", P{{"animalid", "a-2"}, kAuth}, nullptr},
        {"CollectAmber", [](G& g, CB cb) { g.CollectAmber("a-3", std::move(cb)); }, "collectAmberFromServer",
         P{{"animalid", "a-3"}, kAuth}, nullptr},
        AuthOnly("StartPlayGameboy", &G::StartPlayGameboy, "startPlayGameboyFromServer"),
        {"GetGameboyReward", [](G& g, CB cb) { g.GetGameboyReward(-170, std::move(cb)); },
         "getGameboyRewardFromServer", P{{"rewardseed", "-170"}, kAuth}, nullptr},
        {"GetDailyMissionReward", [](G& g, CB cb) { g.GetDailyMissionReward(3, std::move(cb)); },
         "getDailyMissionRewardFromServer", P{{"missionid", "3"}, kAuth}, nullptr},
        AuthOnly("GetDailyBonusReward", &G::GetDailyBonusReward, "getDailyBonusRewardFromServer"),
        AuthOnly("GetPlayerInfo", &G::GetPlayerInfo, "getPlayerInfoFromServer"),
        AuthOnly("GetPlayerTile", &G::GetPlayerTile, "getPlayerTileFromServer"),
        AuthOnly("GetPlayerAnimal", &G::GetPlayerAnimal, "getPlayerAnimalFromServer"),
        AuthOnly("GetPlayerEgg", &G::GetPlayerEgg, "getPlayerEggFromServer"),
        {"RemoveTile", [](G& g, CB cb) { g.RemoveTile("t-9", std::move(cb)); }, "removeTileFromServer",
         P{kAuth, {"tileid", "t-9"}}, nullptr},
        {"RemoveAnimal", [](G& g, CB cb) { g.RemoveAnimal("a-4", std::move(cb)); }, "removeAnimalFromServer",
         P{kAuth, {"animalid", "a-4"}}, nullptr},
        {"ImportETHWallet", [](G& g, CB cb) { g.ImportETHWallet("0xAbC", std::move(cb)); },
         "importETHWalletFromServer", P{kAuth, {"walletaddress", "0xAbC"}}, nullptr},
        {"ImportThunderWallet", [](G& g, CB cb) { g.ImportThunderWallet(" 0xdef ", std::move(cb)); },
         "importThunderWalletFromServer", P{kAuth, {"walletaddress", " 0xdef "}}, nullptr},
        {"WithdrawKRVFromAmber", [](G& g, CB cb) { g.WithdrawKRVFromAmber("500", std::move(cb)); },
         "withdrawKRVFromAmberFromServer", P{kAuth, {"requestamber", "500"}}, nullptr},
        {"BuyAmber", [](G& g, CB cb) { g.BuyAmber("7", "pw", "0.5", std::move(cb)); }, "buyAmberFromServer",
         P{kAuth, {"itemid", "7"}, {"userwalletpassword", "pw"}, {"estimatedgas", "0.5"}},
         "BuyAmberFromServer: NOT INIT"},
        AuthOnly("GetEstimatedGasPrice", &G::GetEstimatedGasPrice, "getEstimatedGasPriceFromServer"),
        AuthOnly("CloseTutorial", &G::CloseTutorial, "closeTutorialFromServer"),
        AuthOnly("RefreshUser", &G::RefreshUser, "refreshUserFromServer"),
        {"BuyMerchandise", [](G& g, CB cb) { g.BuyMerchandise("m-3", std::move(cb)); }, "buyItem",
         P{kAuth, {"itemid", "m-3"}}, "BuyItem: NOT INIT"},
        AuthOnly("BuyTileQuota", &G::BuyTileQuota, "buyTileQuota"),
        AuthOnly("BuyAnimalQuota", &G::BuyAnimalQuota, "buyAnimalQuota"),
        AuthOnly("GetShowWalletVersion", &G::GetShowWalletVersion, "getShowWalletVersionFromServer"),
        {"UpdateLanguage", [](G& g, CB cb) { g.UpdateLanguage("10", std::move(cb)); }, "updateLanguage",
         P{kAuth, {"language", "10"}}, nullptr},
        {"ClaimUnlockDNAReward", [](G& g, CB cb) { g.ClaimUnlockDNAReward("r-1", std::move(cb)); },
         "claimUnlockDNAReward", P{kAuth, {"rewardid", "r-1"}}, nullptr},
        {"ClaimRankDNAReward", [](G& g, CB cb) { g.ClaimRankDNAReward("r-2", std::move(cb)); }, "claimRankDNAReward",
         P{kAuth, {"rewardid", "r-2"}}, nullptr},
        AuthOnly("GetPlayerUnlockRewardState", &G::GetPlayerUnlockRewardState, "getPlayerUnlockRewardState"),
        AuthOnly("GetPlayerRankRewardState", &G::GetPlayerRankRewardState, "getPlayerRankRewardState"),
        AuthOnly("DeleteAccount", &G::DeleteAccount, "deleteAccount"),
        AuthOnly("GetMessages", &G::GetMessages, "getMessages"),
        {"ReadTextMessage", [](G& g, CB cb) { g.ReadTextMessage("msg-1", std::move(cb)); }, "readTextMessage",
         P{kAuth, {"messageid", "msg-1"}}, nullptr},
        {"ClaimMessageReward", [](G& g, CB cb) { g.ClaimMessageReward("msg-2", std::move(cb)); },
         "claimMessageReward", P{kAuth, {"messageid", "msg-2"}}, nullptr},
        AuthOnly("ClaimIdleReward", &G::ClaimIdleReward, "claimIdleReward"),
        {"ClaimTrash", [](G& g, CB cb) { g.ClaimTrash("tr-5", std::move(cb)); }, "claimTrash",
         P{kAuth, {"trashid", "tr-5"}}, nullptr},
        AuthOnly("RefreshTrash", &G::RefreshTrash, "refreshTrash"),
        {"TestHttpPost", [](G& g, CB cb) { g.TestHttpPost(std::move(cb)); }, "helloauthget", std::nullopt, nullptr},
    };
}

std::string NotInitMessage(const CatalogueCase& c) {
    // GetFXRate, which has no message of its own, gives "GetFXRate: NOT INIT"; BuyMerchandise
    // returns its stored "BuyItem: NOT INIT".
    return c.notInitMessage ? c.notInitMessage : std::string(c.operation) + ": NOT INIT";
}

// Joins the gateway fixture with GoogleTest's parameter access, so each row runs against a new
// gateway and transport and no account or pending call carries over between rows.
class RequestCatalogue : public GatewayTest, public ::testing::WithParamInterface<CatalogueCase> {};

} // namespace

TEST_P(RequestCatalogue, BeforeInitAnswersItsNotInitMessageAndSendsNothing) {
    const auto& c = GetParam();
    c.send(*gateway, Record(c.operation));
    // The refusal arrives inside `send`, so the delivery is there without any drain.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Code, static_cast<int>(RTDBResult::NotInit));
    EXPECT_EQ(deliveries[0].args.ErrorMessage, NotInitMessage(c));
    EXPECT_EQ(deliveries[0].args.Result, "");
    EXPECT_TRUE(transport->Calls().empty());
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_P(RequestCatalogue, SendsItsFunctionWithTheKeysInOrder) {
    const auto& c = GetParam();
    gateway->Init();
    // Sets the account that the expected payloads carry. This Login is itself sent as call 0, so
    // the request under test is call 1; the null callback keeps it out of `deliveries`.
    gateway->Login("acc-9", "10", 0, 0, nullptr);
    c.send(*gateway, Record(c.operation));
    const auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].function, c.function);
    // Compares the optional as a whole: whether there is a payload, then its keys, values and
    // order.
    EXPECT_EQ(calls[1].data, c.payload);
    // Neither call has been finished, so nothing can have been delivered and both are still out.
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(gateway->IsWaiting());
}

INSTANTIATE_TEST_SUITE_P(AllMembers, RequestCatalogue, ::testing::ValuesIn(Catalogue()),
                         [](const ::testing::TestParamInfo<CatalogueCase>& info) {
                             // Names each test after its operation instead of an index, so a
                             // failure reads like ".../BuyTile" and the name stays the same when
                             // rows are added or moved.
                             return std::string(info.param.operation);
                         });

TEST_F(GatewayTest, LoginAccountTravelsWithEveryLaterRequest) {
    gateway->Init();
    gateway->GetServerTime(nullptr);
    // Login stores the account before its own payload is built, so call 1 already carries
    // "user-A". No call is finished in this test, which shows that the account changes on sending
    // and does not wait for the server to accept it.
    gateway->Login("user-A", "41", 0, 0, nullptr);
    gateway->GetPlayerTile(nullptr);
    gateway->Login("user-B", "41", 0, 0, nullptr);
    gateway->RefreshTrash(nullptr);

    const auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 5u);
    const std::optional<std::string> none;
    EXPECT_EQ(calls[0].data, (P{{"authaccount", none}})); // before any Login: the key with no value
    // Login puts "authaccount" first in its payload, which is why front() is the pair to read.
    EXPECT_EQ(calls[1].data->front().second, "user-A");
    EXPECT_EQ(calls[2].data, (P{{"authaccount", "user-A"}}));
    // The second Login replaces the account for itself and for what follows; call 2, already sent,
    // keeps "user-A".
    EXPECT_EQ(calls[3].data->front().second, "user-B");
    EXPECT_EQ(calls[4].data, (P{{"authaccount", "user-B"}}));
    EXPECT_EQ(gateway->AuthAccount, "user-B");
}

TEST_F(GatewayTest, LoginBeforeInitLeavesTheAccountUnset) {
    gateway->Login("user-A", "41", 0, 0, Record("login"));
    // A refused Login must leave no trace, otherwise requests sent after a later Init would carry
    // an account that was never sent to log in.
    EXPECT_FALSE(gateway->AuthAccount.has_value());
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.ErrorMessage, "Login: NOT INIT");
}
