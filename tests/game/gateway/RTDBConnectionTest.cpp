/*
 * Follows a request through RTDBConnection: refused before Init, otherwise sent, counted as
 * waiting, finished by the scripted transport and handed over by DispatchFinished. Finishing a
 * call does not run its callback; the next drain does, and for a successful answer it then runs
 * GeneralErrorHandleCallback. Tests finish calls by their send index, starting at 0, so the order
 * of requests inside a test matters. Other cases cover failures, throwing callbacks, a gateway
 * destroyed with a call still out, and what may appear in the log.
 */
#include "tests/game/gateway/GatewayFixture.hpp"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace atl;
using atl::backend::InnerError;
using atl::backend::InnerErrorKind;
using atl::game::RTDBConnection;
using atl::game::RTDBResult;
using atl::test::CallOutcome;
using atl::test::GatewayTest;

namespace {
constexpr int kNotInit = static_cast<int>(RTDBResult::NotInit);
constexpr int kSuccess = static_cast<int>(RTDBResult::Success);
constexpr int kFaulted = static_cast<int>(RTDBResult::FaultedOrCanceled);

// Builds the ErrorMessage expected for a finished call: id 7 with ": SUCCESS" gives "Task 7:
// SUCCESS". Callers take the id from the transport's record, so no test depends on how ids are
// numbered.
std::string TaskMessage(std::uint64_t id, const char* tail) { return "Task " + std::to_string(id) + tail; }
} // namespace

TEST_F(GatewayTest, RequestBeforeInitAnswersAtOnceAndSendsNothing) {
    std::vector<std::string> handled;
    gateway->GeneralErrorHandleCallback = [&](const std::string& text) { handled.push_back(text); };
    gateway->GetServerTime(Record("time"));

    ASSERT_EQ(deliveries.size(), 1u); // before the request returned
    EXPECT_EQ(deliveries[0].sender, gateway.get());
    EXPECT_EQ(deliveries[0].args.Code, kNotInit);
    EXPECT_EQ(deliveries[0].args.Result, "");
    EXPECT_EQ(deliveries[0].args.ErrorMessage, "GetServerTime: NOT INIT");
    EXPECT_FALSE(gateway->IsWaiting());
    EXPECT_TRUE(transport->Calls().empty());
    // The refusal is made locally and carries no server answer, so the general handler has nothing
    // to look at.
    EXPECT_TRUE(handled.empty());
}

TEST_F(GatewayTest, InitLogsAndStartsSending) {
    gateway->Init();
    EXPECT_TRUE(gateway->isInit);
    EXPECT_TRUE(Logged("RTDBConnection Init"));
    gateway->GetServerTime(Record("time"));
    // The request is out but unanswered: unlike the refusal before Init, no callback has run when
    // GetServerTime returns.
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(transport->Calls().size(), 1u);
    EXPECT_TRUE(gateway->IsWaiting());
}

TEST_F(GatewayTest, SuccessRunsCallbackThenGeneralHandlerOnTheFollowingDrain) {
    gateway->Init();
    std::vector<std::string> order;
    // Both callbacks write to one list with their own prefix, so the list shows who ran first as
    // well as what each received.
    gateway->GeneralErrorHandleCallback = [&](const std::string& text) { order.push_back("handler:" + text); };
    gateway->GetServerTime([&](RTDBConnection* sender, const game::GeneralEventArgs& args) {
        EXPECT_EQ(sender, gateway.get());
        EXPECT_TRUE(sender->IsWaiting()); // still counted while its callback runs
        EXPECT_EQ(args.Code, kSuccess);
        EXPECT_EQ(args.ErrorMessage, TaskMessage(transport->Calls()[0].id, ": SUCCESS"));
        order.push_back("callback:" + args.Result);
    });
    const std::string answer = R"({"resultcode":1,"data":{"servertime":1700000000}})";
    transport->Finish(0, CallOutcome::Success(answer));
    EXPECT_TRUE(order.empty()); // nothing runs off the main loop
    EXPECT_TRUE(gateway->IsWaiting());

    gateway->DispatchFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"callback:" + answer, "handler:" + answer}));
    EXPECT_TRUE(Logged("HandleResult: " + answer));
    EXPECT_FALSE(gateway->IsWaiting());

    // A second drain with nothing newly finished must leave the list at two entries.
    gateway->DispatchFinished();
    EXPECT_EQ(order.size(), 2u); // handed over once only
}

TEST_F(GatewayTest, FailedCallLogsFunctionErrorsOnlyAndNeverReachesTheHandler) {
    gateway->Init();
    int handled = 0;
    gateway->GeneralErrorHandleCallback = [&](const std::string&) { ++handled; };
    gateway->BuyTile("3", 1, 2, Record("buy"));
    // The two errors differ in kind, which decides whether the drain logs them: Function errors
    // are written out, Transport errors are not.
    const InnerError functionError{InnerErrorKind::Function, "PERMISSION_DENIED", "authaccount mismatch"};
    const InnerError transportError{InnerErrorKind::Transport, "", "connection reset"};
    transport->Finish(0, CallOutcome::Fault({functionError, transportError}));
    gateway->DispatchFinished();

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Code, kFaulted);
    EXPECT_EQ(deliveries[0].args.Result, "");
    // Faults and cancels share one code and one message, so a callback cannot tell them apart from
    // its arguments.
    EXPECT_EQ(deliveries[0].args.ErrorMessage, TaskMessage(transport->Calls()[0].id, ": TASK FAULTED OR CANCELED"));
    EXPECT_EQ(handled, 0);
    // Logged compares whole lines, so the error's text has to be a log line of its own, with no
    // prefix.
    EXPECT_TRUE(Logged(functionError.ToString()));
    EXPECT_FALSE(Logged(transportError.ToString()));
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(GatewayTest, CanceledCallWithoutDetailsIsDeliveredOnce) {
    gateway->Init();
    gateway->GetPlayerTile(Record("tiles"));
    // A cancel brings no inner errors, so the drain has to produce the failure answer without any
    // detail to log.
    transport->Finish(0, CallOutcome::Cancel());
    gateway->DispatchFinished();
    // The second drain would add another delivery if the finished call stayed queued after the
    // first.
    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Code, kFaulted);
    EXPECT_EQ(deliveries[0].args.ErrorMessage, TaskMessage(transport->Calls()[0].id, ": TASK FAULTED OR CANCELED"));
}

TEST_F(GatewayTest, CallFinishedBeforeTheRequestReturnedIsDeliveredOnALaterFrame) {
    gateway->Init();
    // With this set, the call completes inside RefreshUser, before the request returns. The answer
    // must still wait for a drain, so that code following a sent request runs before its callback
    // does.
    transport->SetImmediateOutcome(CallOutcome::Success("{\"resultcode\":1}"));
    gateway->RefreshUser(Record("refresh"));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(gateway->IsWaiting());
    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Code, kSuccess);
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(GatewayTest, CallsFinishingInOneFrameAreDeliveredInFinishOrder) {
    gateway->Init();
    gateway->GetPlayerTile(Record("tiles"));
    gateway->GetPlayerAnimal(Record("animals"));
    gateway->GetPlayerEgg(Record("egg"));
    // The egg request was sent third but finishes first, and the tile request was sent first but
    // finishes second. The drain must therefore deliver egg, then tiles, whatever the send order,
    // and a canceled call keeps its place among the successes.
    transport->Finish(2, CallOutcome::Success("egg"));
    transport->Finish(0, CallOutcome::Cancel());
    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].tag, "egg");
    EXPECT_EQ(deliveries[1].tag, "tiles");
    EXPECT_TRUE(gateway->IsWaiting()); // animals still out

    transport->Finish(1, CallOutcome::Success("animals"));
    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[2].tag, "animals");
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(GatewayTest, CallbackThatSendsARequestGetsItsAnswerOnALaterFrame) {
    gateway->Init();
    gateway->Login("acc", "10", 0, 0, [&](RTDBConnection* sender, const game::GeneralEventArgs&) {
        // The follow-up finishes at once, during this frame's hand-over.
        transport->SetImmediateOutcome(CallOutcome::Success("tiles"));
        // This sends from within the drain, so the gateway's list of pending calls and its list of
        // finished ones both change while answers are being handed over.
        sender->GetPlayerTile(Record("tiles"));
        EXPECT_EQ(transport->Calls().size(), 2u);
        deliveries.push_back({"login", sender, {}});
    });
    transport->Finish(0, CallOutcome::Success("{\"resultcode\":1}"));
    gateway->DispatchFinished();
    // The tile answer has already finished, but it arrived after this drain began and is left for
    // the next one. Without that rule, a callback that keeps sending requests which finish at once
    // could hold the frame forever.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, "login");
    // Login is no longer counted, so the waiting state comes from the tile request alone.
    EXPECT_TRUE(gateway->IsWaiting());

    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].tag, "tiles");
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(GatewayTest, FailingCallbackDoesNotStopTheDrainAndIsNotRunAgain) {
    gateway->Init();
    int throwingRuns = 0;
    std::vector<std::string> handled;
    gateway->GeneralErrorHandleCallback = [&](const std::string& text) { handled.push_back(text); };
    gateway->GetMessages([&](RTDBConnection*, const game::GeneralEventArgs&) {
        ++throwingRuns;
        throw std::runtime_error("mail screen gone");
    });
    // Sent and finished after the throwing request, so its delivery shows that the drain went on
    // past the exception.
    gateway->RefreshTrash(Record("trash"));
    transport->Finish(0, CallOutcome::Success("mail"));
    transport->Finish(1, CallOutcome::Success("trash"));
    gateway->DispatchFinished();
    gateway->DispatchFinished();

    // Two drains ran, yet the callback ran once: a throw still uses up the answer.
    EXPECT_EQ(throwingRuns, 1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, "trash");
    // The general handler still sees both answers (it may have a maintenance message to show).
    EXPECT_EQ(handled, (std::vector<std::string>{"mail", "trash"}));
    EXPECT_FALSE(gateway->IsWaiting());
    bool reported = false;
    // Searches for the exception's text within each line, since the wording around it is not part
    // of what is checked.
    for (const auto& line : LogLines()) reported |= line.find("mail screen gone") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(GatewayTest, RequestWithoutCallbackIsCountedAndSeenByTheHandlerOnly) {
    gateway->Init();
    std::vector<std::string> handled;
    gateway->GeneralErrorHandleCallback = [&](const std::string& text) { handled.push_back(text); };
    // A null callback is allowed. The call is still sent and counted, and its answer goes to the
    // general handler alone.
    gateway->CloseTutorial(nullptr);
    EXPECT_TRUE(gateway->IsWaiting());
    transport->Finish(0, CallOutcome::Success("{\"resultcode\":999}"));
    // The count falls in the drain, not when the transport finishes the call, so the gateway is
    // still waiting here.
    EXPECT_TRUE(gateway->IsWaiting());
    gateway->DispatchFinished();
    EXPECT_EQ(handled, (std::vector<std::string>{"{\"resultcode\":999}"}));
    EXPECT_FALSE(gateway->IsWaiting());
}

TEST_F(GatewayTest, DrainBeforeInitDoesNothing) {
    gateway->Init();
    gateway->GetServerTime(Record("time"));
    transport->Finish(0, CallOutcome::Success("t"));
    // Clearing the flag after the call has finished leaves an answer ready on a gateway that
    // counts as not initialised. The drain must hold that answer rather than drop it, and deliver
    // it once the flag is set again.
    gateway->isInit = false;
    gateway->DispatchFinished();
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(gateway->IsWaiting());
    gateway->isInit = true;
    gateway->DispatchFinished();
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(GatewayTest, NoticeForACallThatIsNotPendingIsIgnored) {
    gateway->Init();
    backend::CallPromise stray;
    stray.Complete("not ours");
    // Passes in a finished task that no request of this gateway created. It must neither change
    // the waiting count nor queue a delivery.
    gateway->OnCompleteTask(stray.Task());
    EXPECT_FALSE(gateway->IsWaiting());
    gateway->DispatchFinished();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(GatewayTest, AnswersOfADestroyedGatewayAreNeverDelivered) {
    gateway->Init();
    bool delivered = false;
    gateway->GetAllConstant([&](RTDBConnection*, const game::GeneralEventArgs&) { delivered = true; });
    gateway.reset(); // a restart destroys the gateway with its call still out
    // The backend finishes the call after its gateway is gone, so the completion notice must not
    // reach the destroyed object or run the callback it held.
    transport->Finish(0, CallOutcome::Success("tables"));
    // The next gateway starts with nothing pending and no account, and its drain must not pick up
    // the old answer.
    auto next = std::make_unique<RTDBConnection>();
    next->Init();
    EXPECT_FALSE(next->IsWaiting());
    EXPECT_FALSE(next->AuthAccount.has_value());
    next->DispatchFinished();
    EXPECT_FALSE(delivered);
}

TEST_F(GatewayTest, WithoutAnInstalledBackendCallsFail) {
    // Undoes the installation made in SetUp. The request then fails without any Finish call, but
    // the failure still comes through the drain like an ordinary one.
    backend::Functions::SetDefaultInstance(nullptr);
    gateway->Init();
    gateway->Login("acc", "10", 0, 0, Record("login"));
    gateway->DispatchFinished();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].args.Code, kFaulted);
}

TEST_F(GatewayTest, WalletPasswordReachesThePayloadButNoLogLine) {
    const std::string password = "s3cret-wallet-pass";
    gateway->Init();
    gateway->BuyAmber("amber-1", password, "21000", Record("ok"));
    // The same request is sent twice so that one can succeed and one can fail, because the two
    // outcomes log different things.
    gateway->BuyAmber("amber-1", password, "21000", Record("fail"));
    transport->Finish(0, CallOutcome::Success("{\"resultcode\":1}"));
    transport->Finish(1, CallOutcome::Fault({{InnerErrorKind::Function, "INTERNAL", "wallet refused"}}));
    gateway->DispatchFinished();

    ASSERT_EQ(deliveries.size(), 2u);
    const auto calls = transport->Calls();
    ASSERT_TRUE(calls[0].data.has_value());
    // The password has to be in the payload, otherwise the searches below would pass simply
    // because it was never used.
    EXPECT_THAT(*calls[0].data, ::testing::Contains(std::pair<std::string, std::optional<std::string>>(
                                    "userwalletpassword", password)));
    for (const auto& line : LogLines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    for (const auto& delivery : deliveries) {
        EXPECT_EQ(delivery.args.ErrorMessage.find(password), std::string::npos);
        EXPECT_EQ(delivery.args.Result.find(password), std::string::npos);
    }
}

// The count of calls sent per function is what a scenario reads to see that a
// refused action sent nothing: a request answered NotInit was never sent.
TEST_F(GatewayTest, SentCallsCountEachFunctionOnlyWhenSent) {
    gateway->GetServerTime(Record("early"));
    EXPECT_TRUE(gateway->SentCalls().empty());
    gateway->Init();
    gateway->GetServerTime(Record("time"));
    gateway->BuyTile("1", 10, 12, Record("tile"));
    gateway->BuyTile("2", 10, 13, Record("tile"));
    // Two tile purchases and one time request make three, matching the transport's own record
    // below. The refused early GetServerTime would have made that entry 2.
    const RTDBConnection::CallCounts expected{{"buyTileFromServer", 2}, {"getServerTimeFromServer", 1}};
    EXPECT_EQ(gateway->SentCalls(), expected);
    EXPECT_EQ(transport->Calls().size(), 3u);
}
