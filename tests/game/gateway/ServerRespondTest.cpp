/*
 * Feeds literal JSON texts to the reader and checks what comes back as a response envelope, which
 * is a result code plus an optional data record. Failure has two levels here: a text that is no
 * envelope gives an empty optional, while an envelope without a usable data object is present with
 * its data empty. That is why the tests assert the outer optional, and the inner one, before they
 * read fields through them. The last test reads a flat record that has no envelope around it.
 */
#include "engine/json/JsonReader.hpp"
#include "records/gateway/GasPriceRespond.hpp"
#include "records/gateway/GlobalDefineRespond.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/ServerTimeRespond.hpp"
#include "records/gateway/ShowWalletRespond.hpp"
#include "records/gateway/WithdrawData.hpp"

#include <gtest/gtest.h>

using namespace atl::game;
using atl::json::Read;

TEST(ServerRespond, TextsWithoutAnEnvelopeReadAsFaulted) {
    // Valid JSON is not enough: an array, a quoted object, a bare number and null parse, yet the
    // top level has to be a complete object. ReadCode answers Faulted for these texts, the same
    // value it gives for a code of 0, so it cannot tell an unreadable answer from a failed one.
    for (const char* text : {"", "   ", "not json", "[{\"resultcode\":1}]", "\"{\\\"resultcode\\\":1}\"", "1",
                             "{\"resultcode\":1", "null"}) {
        EXPECT_FALSE(Read<ServerRespond>(text).has_value()) << text;
        EXPECT_FALSE(Read<ServerTimeRespond>(text).has_value()) << text;
        EXPECT_EQ(ServerRespond::ReadCode(text), ServerRespondCode::Faulted) << text;
    }
}

TEST(ServerRespond, CodesAreReadAsNumbersAndUnknownOnesAreKept) {
    struct Case {
        const char* text;
        ServerRespondCode code;
    } cases[] = {
        {R"({"resultcode":0})", ServerRespondCode::Faulted},
        {R"({"resultcode":1})", ServerRespondCode::Success},
        {R"({"resultcode":2})", ServerRespondCode::WithdrawOverLimit},
        {R"({"resultcode":999})", ServerRespondCode::ServerMaintain},
        {R"({"resultcode":12345})", static_cast<ServerRespondCode>(12345)},
        {R"({"resultcode":-7})", static_cast<ServerRespondCode>(-7)},
        {R"({})", ServerRespondCode::Faulted},                       // absent: zero
        {R"({"resultcode":"1"})", ServerRespondCode::Faulted},         // a text is not a code
        {R"({"ResultCode":1})", ServerRespondCode::Faulted},           // keys match exactly
    };
    // 12345 and -7 come back as the same numbers in the enum type, so a switch over the code needs
    // a branch for values without a name.
    for (const auto& c : cases) EXPECT_EQ(ServerRespond::ReadCode(c.text), c.code) << c.text;
}

TEST(ServerRespond, MaintenanceAnswerReadAsAnyEnvelopeHasNoData) {
    const char* text = R"({"resultcode":999})";
    auto time = Read<ServerTimeRespond>(text);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->resultcode, ServerRespondCode::ServerMaintain);
    EXPECT_FALSE(time->data);
    auto wallet = Read<ShowWalletRespond>(text);
    ASSERT_TRUE(wallet);
    // CodeOf is given the optional itself, not the envelope inside it.
    EXPECT_EQ(CodeOf(wallet), ServerRespondCode::ServerMaintain);
    EXPECT_FALSE(wallet->data);
    EXPECT_FALSE(Read<GlobalDefineRespond>(text)->data);
    EXPECT_FALSE(Read<GasPriceRespond>(text)->data);
}

TEST(ServerRespond, DataRecordsAreFilledAndUnknownKeysIgnoredAtEveryLevel) {
    auto time = Read<ServerTimeRespond>(
        R"({"extra":[1,2],"resultcode":1,"data":{"servertime":4102444800,"zone":"UTC","nested":{"a":1}}})");
    ASSERT_TRUE(time && time->data);
    EXPECT_EQ(time->resultcode, ServerRespondCode::Success);
    // The value is above 2147483647, so a signed 32-bit field could not hold it.
    EXPECT_EQ(time->data->servertime, 4102444800); // beyond 32 bits

    auto wallet = Read<ShowWalletRespond>(
        R"({"resultcode":1,"data":{"showwalletversion":10203,"showexchangekrvversion":-1,"unused":true}})");
    ASSERT_TRUE(wallet && wallet->data);
    EXPECT_EQ(wallet->data->showwalletversion, 10203);
    // A missing key reads as 0, so 0 does not show whether the server sent the field.
    EXPECT_EQ(wallet->data->showbuyamberversion, 0); // absent
    EXPECT_EQ(wallet->data->showexchangekrvversion, -1);

    auto rate = Read<GlobalDefineRespond>(R"({"resultcode":1,"data":{"fxrate":0.0125}})");
    ASSERT_TRUE(rate && rate->data);
    EXPECT_DOUBLE_EQ(rate->data->fxrate, 0.0125);

    // The data stands before the code, and the code is 0: key order does not matter, and data is
    // filled even for a failed answer. Success has to be read from the code, not from the presence
    // of data.
    auto gas = Read<GasPriceRespond>(R"({"data":{"estimatedgasprice":21000.5},"resultcode":0})");
    ASSERT_TRUE(gas && gas->data);
    EXPECT_EQ(gas->resultcode, ServerRespondCode::Faulted);
    EXPECT_DOUBLE_EQ(gas->data->estimatedgasprice, 21000.5);
}

TEST(ServerRespond, DataThatIsNotAnObjectFillsNoRecord) {
    // The array holds an object with a fitting servertime, but the reader does not look inside it.
    // The envelope and its code stay readable.
    auto time = Read<ServerTimeRespond>(R"({"resultcode":1,"data":[{"servertime":5}]})");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->resultcode, ServerRespondCode::Success);
    EXPECT_FALSE(time->data);
}

TEST(WithdrawData, EveryFieldIsReadFromItsKey) {
    // The playerid is 2^53 + 1, which a double would round to 9007199254740992, so the test fails
    // if the id passes through floating point. The numbers all differ, so two swapped keys would
    // show.
    auto withdraw = Read<WithdrawData>(R"({"playerid":9007199254740993,"authaccount":"uid-1","txid":"0xabc",
        "walletaddress":"0xdef","fromamber":500,"tokrv":2.5,"fxrate":0.005,"createtime":1700000000,
        "completetime":1700000060,"afterdaily":1,"afterweekly":2,"aftermonthly":3})");
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->playerid, 9007199254740993);
    EXPECT_EQ(withdraw->authaccount, "uid-1");
    EXPECT_EQ(withdraw->txid, "0xabc");
    EXPECT_EQ(withdraw->walletaddress, "0xdef");
    EXPECT_EQ(withdraw->fromamber, 500);
    EXPECT_FLOAT_EQ(withdraw->tokrv, 2.5f);
    EXPECT_FLOAT_EQ(withdraw->fxrate, 0.005f);
    EXPECT_EQ(withdraw->createtime, 1700000000);
    EXPECT_EQ(withdraw->completetime, 1700000060);
    EXPECT_EQ(withdraw->afterdaily, 1);
    EXPECT_EQ(withdraw->afterweekly, 2);
    EXPECT_EQ(withdraw->aftermonthly, 3);
}
