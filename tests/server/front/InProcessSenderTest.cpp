/*
 * Sends requests through InProcessSender, which hands them to the Router without a network and
 * reports each answer through a callback. The tests turn that callback into a future and check the
 * thread it ran on, the HTTP status and whether there was an answer at all. They also pin down
 * what Close does to running, waiting and later requests.
 */
#include "server/embedded/InProcessSender.hpp"

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <thread>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using testing::FakeGameService;
using testing::TempDir;

class InProcessSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        AuthSettings settings;
        settings.dataDir = dir_.path();
        settings.emulateProviders = true;
        std::string error;
        auth_ = AuthService::Open(std::move(settings), &error);
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(game_, *auth_, nullptr);
    }
    // A promise can only be moved, so it sits behind a shared pointer. That keeps the lambda
    // copyable and the promise alive until the answer comes. The thread id is taken inside the
    // callback to show where it ran.
    static std::future<std::pair<backend::HttpResponse, std::thread::id>> Post(backend::HttpSender& sender,
                                                                               backend::HttpRequest request) {
        auto promise = std::make_shared<std::promise<std::pair<backend::HttpResponse, std::thread::id>>>();
        auto future = promise->get_future();
        sender.Post(std::move(request), [promise](backend::HttpResponse response) {
            promise->set_value({std::move(response), std::this_thread::get_id()});
        });
        return future;
    }

    TempDir dir_;
    FakeGameService game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
};

TEST_F(InProcessSenderTest, SignsInAndCallsThroughTheRouterOnAWorkerThread) {
    InProcessSender sender(*router_, 2);
    const auto [signIn, signInThread] = Post(sender, {"http://embedded/auth/signInAnonymously", "{}", {}}).get();
    ASSERT_TRUE(signIn.received);
    ASSERT_EQ(signIn.status, 200);
    EXPECT_NE(signInThread, std::this_thread::get_id());
    const Json session = Json::parse(signIn.body);
    const std::string uid = session["localId"];

    const std::string body = Json{{"data", {{"authaccount", uid}}}}.dump();
    // The header name is in lower case here and must still be recognised as the authorization.
    const auto [call, callThread] =
        Post(sender, {"http://embedded/functions/loginFromServer", body,
                      {"Content-Type: application/json", "authorization: Bearer " + session["idToken"].get<std::string>()}})
            .get();
    EXPECT_EQ(call.status, 200);
    EXPECT_EQ(call.body, R"({"result":{"resultcode":1,"data":{}}})");
    ASSERT_EQ(game_.Calls(), 1u);
    EXPECT_EQ(game_.seen[0].uid, uid);

    const auto [refused, refusedThread] = Post(sender, {"http://embedded/functions/loginFromServer", body, {}}).get();
    // A refusal is still an answer: received is true and the status tells the rest. It is false
    // only when the request got no answer, as after Close.
    EXPECT_TRUE(refused.received);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(game_.Calls(), 1u);
}

TEST_F(InProcessSenderTest, CloseFinishesTheRunningCallAndFailsTheRest) {
    game_.delay = 200ms;
    // With a single worker, a second request has to wait as long as the first is in the game.
    InProcessSender sender(*router_, 1);
    const std::string body = R"({"data":null})";
    auto running = Post(sender, {"http://embedded/functions/helloauthget", body, {}});
    while (game_.Calls() == 0) std::this_thread::sleep_for(1ms);
    // Posted only once the first call is known to be in the game, so it cannot overtake it and is
    // still waiting when Close comes.
    auto queued = Post(sender, {"http://embedded/functions/helloauthget", body, {}});
    sender.Close();
    EXPECT_EQ(running.get().first.status, 200);
    const auto dropped = queued.get().first;
    EXPECT_FALSE(dropped.received);
    EXPECT_EQ(dropped.error, "the embedded server stopped");
    // Even after Close the callback has to run, or this get would wait forever.
    const auto late = Post(sender, {"http://embedded/functions/helloauthget", body, {}}).get().first;
    EXPECT_FALSE(late.received);
    EXPECT_EQ(game_.Calls(), 1u);
}

} // namespace
} // namespace atl::server
