// The checks every call goes through, the catalogue, maintenance and the
// operator's mail.

#include "GameFixture.hpp"

#include "server/game/CallArgs.hpp"

#include <map>
#include <set>
#include <thread>

namespace atl::server::testing {
namespace {

using GameServiceTest = GameFixture;

// Drives the service through its string-based call interface and checks what callers see before
// any game rule matters. Failures come in two layers: a bad call (unknown name, wrong account,
// broken JSON) fails in the call status, while a refusal by the service arrives with a good status
// and a result code inside the JSON answer. State checks take a Dump of an account before the
// calls and compare it afterwards. The maintenance tests depend on the order of changing
// settings_, reopening the service and calling it, because the flag lives in the store and
// outlasts a service instance.
TEST_F(GameServiceTest, ServesEveryCatalogueFunctionOnce) {
    const auto names = service_->Functions();
    // The list is pinned by size, by uniqueness (a set drops repeats, so equal sizes mean no name
    // occurs twice) and by its first and last entries. Adding a function means updating the count.
    EXPECT_EQ(names.size(), 56u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "getServerTimeFromServer");
    EXPECT_EQ(names.back(), "helloauthget");
    Login();
    // Every function answers an object with a result code; none is unknown.
    for (const auto& name : names) {
        // No arguments are given, so functions that need some have to refuse. That refusal must
        // still be status Ok with a result code in the answer.
        CallOutcome outcome = Raw(name, {});
        EXPECT_EQ(outcome.status, CallStatus::Ok) << name << ": " << outcome.result;
        // With exceptions turned off, broken JSON parses to a discarded value. The ASSERT below
        // then stops the test before that value is indexed.
        Json answer = Json::parse(outcome.result, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << name;
        // A missing member reads as null here, so this also fails when the result code is absent.
        EXPECT_TRUE(answer["resultcode"].is_number_integer()) << name;
    }
}

// An unknown name is reported in the status, unlike a refused call, which answers Ok with a result
// code.
TEST_F(GameServiceTest, UnknownFunctionIsNotFound) {
    EXPECT_EQ(Raw("stealAmberFromServer", {}).status, CallStatus::NotFound);
}

TEST_F(GameServiceTest, AnotherAccountInTheDataIsRefusedAndChangesNothing) {
    Login("alice");
    Login("bob");
    const std::string before = Dump("bob");
    // The account named in the data has to match the caller, which is the third argument of Call.
    // The three calls below cover a different account, data that names no account, and an empty
    // caller.
    Json data = {{"authaccount", "bob"}};
    EXPECT_EQ(service_->Call("closeTutorialFromServer", data.dump(), "alice").status,
              CallStatus::PermissionDenied);
    EXPECT_EQ(service_->Call("closeTutorialFromServer", "null", "alice").status,
              CallStatus::PermissionDenied);
    EXPECT_EQ(service_->Call("closeTutorialFromServer", data.dump(), "").status,
              CallStatus::PermissionDenied);
    EXPECT_EQ(Dump("bob"), before);
}

// The caller is a logged-in account throughout, so only the shape of the data is at fault. The
// cases are an array, a value that is a number instead of text, text that is not JSON, a repeated
// key and a bare string. The literal null is treated differently: the test above expects
// PermissionDenied for it.
TEST_F(GameServiceTest, MalformedDataIsAnInvalidArgument) {
    Login();
    for (const char* data : {"[1,2]", "{\"authaccount\":\"alice\",\"tileid\":5}", "not json",
                             "{\"authaccount\":\"alice\",\"authaccount\":\"alice\"}", "\"text\""}) {
        EXPECT_EQ(service_->Call("getPlayerInfoFromServer", data, "alice").status,
                  CallStatus::InvalidArgument)
            << data;
    }
}

TEST_F(GameServiceTest, OversizedTextIsRefusedAndChangesNothing) {
    Login();
    const std::string before = Dump();
    // The address is 302 characters long, the prefix plus 300 letters. Oversized values are
    // refused by result code 0 and not by the call status.
    Json answer = Call("importETHWalletFromServer", {{"walletaddress", "0x" + std::string(300, 'a')}});
    EXPECT_EQ(answer["resultcode"], 0);
    // One byte over the limit, so the check fails if the bound is moved up by even one.
    answer = Call("closeTutorialFromServer", {{"padding", std::string(CallArgs::kMaxValueBytes + 1, 'x')}});
    EXPECT_EQ(answer["resultcode"], 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(GameServiceTest, HelloNeedsNoAccount) {
    // The same null data and empty caller get PermissionDenied from closeTutorialFromServer, so
    // this function is an exception to the account check.
    CallOutcome outcome = service_->Call("helloauthget", "null", "");
    ASSERT_EQ(outcome.status, CallStatus::Ok);
    Json answer = Json::parse(outcome.result);
    EXPECT_EQ(answer["resultcode"], 1);
    EXPECT_FALSE(answer["data"]["message"].get<std::string>().empty());
}

TEST_F(GameServiceTest, MaintenanceAnswers999AndChangesNothingUntilLifted) {
    Login();
    std::string error;
    ASSERT_TRUE(service_->SetMaintenance(true, &error)) << error;
    // Taken after the flag is set, so the comparison below covers the calls alone and not the
    // switch itself.
    const std::string before = Dump();
    for (const char* function : {"closeTutorialFromServer", "getServerTimeFromServer", "loginFromServer"}) {
        // The extra arguments are there for loginFromServer. The same set goes to all three
        // functions to keep the loop simple.
        Json answer =
            Call(function, {{"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}});
        // The whole answer is compared, so a data member beside the code would fail the test too.
        EXPECT_EQ(answer, Json({{"resultcode", 999}})) << function;
    }
    EXPECT_EQ(Dump(), before);
    // Kept in the store: a service opened on it later is in maintenance too.
    Reopen();
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 999);
    ASSERT_TRUE(service_->SetMaintenance(false, &error)) << error;
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 1);
}

TEST_F(GameServiceTest, MaintenanceSetByAnotherProcessReachesARunningServer) {
    // With a recheck interval of zero a reading of the flag expires at once, so the test need not
    // wait. The service must be reopened to pick up the changed setting.
    settings_.maintenanceRecheck = std::chrono::milliseconds(0);
    Reopen();
    Login();
    // A second service on the same settings shares the store with the running one and stands in
    // for the other process.
    auto other = OpenGameService(settings_, nullptr);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->SetMaintenance(true, nullptr));
    // The running service reads the flag again once its reading expires.
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 999);
    ASSERT_TRUE(other->SetMaintenance(false, nullptr));
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 1);
}

TEST_F(GameServiceTest, MaintenanceSettingAppliesUntilTheOperatorSetsTheFlag) {
    settings_.maintenance = true;
    Reopen();
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 999);
    // This stores an explicit false. settings_.maintenance is still true at the next Reopen, so
    // the answer 1 afterwards shows that the stored flag wins over the setting.
    ASSERT_TRUE(service_->SetMaintenance(false, nullptr));
    Reopen();
    EXPECT_EQ(Call("getServerTimeFromServer")["resultcode"], 1);
}

TEST_F(GameServiceTest, ServerTimeIsTheClock) {
    Json answer = Call("getServerTimeFromServer");
    EXPECT_EQ(answer["data"]["servertime"], kStart);
    // The clock belongs to the fixture and moves only by Advance, so 90 seconds must appear as
    // exactly 90 in the answer.
    Advance(std::chrono::seconds(90));
    EXPECT_EQ(Call("getServerTimeFromServer")["data"]["servertime"], kStart + 90);
}

TEST_F(GameServiceTest, SettingGettersAnswerTheSettings) {
    EXPECT_DOUBLE_EQ(Call("getFXRateFromServer")["data"]["fxrate"].get<double>(), settings_.fxrate);
    EXPECT_DOUBLE_EQ(Call("getEstimatedGasPriceFromServer")["data"]["estimatedgasprice"].get<double>(),
                     settings_.estimatedGasPrice);
    Json show = Call("getShowWalletVersionFromServer")["data"];
    EXPECT_EQ(show["showwalletversion"], settings_.showWalletVersion);
    EXPECT_EQ(show["showbuyamberversion"], settings_.showBuyAmberVersion);
    EXPECT_EQ(show["showexchangekrvversion"], settings_.showExchangeKrvVersion);
}

TEST_F(GameServiceTest, TableGettersAnswerTheirTable) {
    // The combined answer is the reference: each single getter must return the same table under
    // the same member name.
    Json all = Call("getAllConstantFromServer")["data"];
    struct Case {
        const char* function;
        const char* member;
    };
    for (auto [function, member] :
         {Case{"getConstantTileFromServer", "constanttile"}, Case{"getConstantEggFromServer", "constantegg"},
          Case{"getConstantDNAFromServer", "constantdna"},
          Case{"getConstantAnimalFromServer", "constantanimal"},
          Case{"getConstantItemFromServer", "constantitem"},
          Case{"getConstantDailyMissionFromServer", "constantdailymission"},
          Case{"getConstantDailyBonusFromServer", "constantdailybonus"},
          Case{"getConstantLocalization", "constantlocalization"}}) {
        Json data = Call(function)["data"];
        // Needed beside the comparison below: a member missing from both answers would be null on
        // both sides and compare equal.
        EXPECT_FALSE(data[member].empty()) << function;
        EXPECT_EQ(data[member], all[member]) << function;
    }
    EXPECT_EQ(all["constanttile"].size(), 6u);
}

TEST_F(GameServiceTest, OperatorMailCarriesItsTextsAndReward) {
    Login("alice");
    Login("bob");
    // Addressed to all, so one SendMail must reach both accounts. The reward is 25 of type 2, the
    // type the daily bonus test treats as amber.
    OperatorMail mail{.to = "all",
                      .title = "Storm's over",
                      .body = "Here is some amber.",
                      .rewardType = 2,
                      .rewardId = 0,
                      .rewardQty = 25};
    std::string error;
    ASSERT_TRUE(service_->SendMail(mail, &error)) << error;
    for (const char* uid : {"alice", "bob"}) {
        Json messages = Call("getMessages", {}, uid)["data"]["playermessage"];
        // The size has to be asserted, not just expected, because the second element is read next.
        ASSERT_EQ(messages.size(), 2u) << uid; // the welcome mail and this one
        const Json& m = messages[1];
        EXPECT_TRUE(m["isreward"].get<bool>());
        EXPECT_EQ(m["rewardqty"], 25);
        // A mail carries text ids, not the texts. The operator's title and body therefore have to
        // turn up in the localization table that the recipient fetches, and the map below resolves
        // the ids.
        Json texts = Call("getConstantLocalization", {}, uid)["data"]["constantlocalization"];
        std::map<int, std::string> english;
        for (const auto& t : texts)
            english[t["id"].get<int>()] = t["English"].get<std::string>();
        EXPECT_EQ(english[m["subjecttid"].get<int>()], "Storm's over");
        EXPECT_EQ(english[m["contenttid"].get<int>()], "Here is some amber.");
    }
    // To one player that does not exist: refused, nothing written.
    const std::string before = Dump("alice");
    EXPECT_FALSE(service_->SendMail({.to = "nobody", .title = "t", .body = "b"}, &error));
    EXPECT_NE(error.find("nobody"), std::string::npos);
    // An empty title and an unknown reward type are refused even though the recipient exists, and
    // the dump below must still match.
    EXPECT_FALSE(service_->SendMail({.to = "alice", .title = "", .body = "b"}, &error));
    EXPECT_FALSE(service_->SendMail(
        {.to = "alice", .title = "t", .body = "b", .rewardType = 9, .rewardQty = 1}, &error));
    EXPECT_EQ(Dump("alice"), before);
}

TEST_F(GameServiceTest, StoreThatCannotOpenIsReported) {
    // A copy, so the settings the fixture opened its own service with stay as they are.
    GameServiceSettings bad = settings_;
    bad.tablesDir = dir_ / "no-tables-here";
    std::string error;
    EXPECT_FALSE(OpenGameService(bad, &error));
    EXPECT_NE(error.find("design tables"), std::string::npos) << error;
}

} // namespace
} // namespace atl::server::testing
