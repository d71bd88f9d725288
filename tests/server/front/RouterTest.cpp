/*
 * Drives the router directly, without sockets, on a real AuthService in a temporary directory and
 * a fake game that records each call and answers with a preset outcome. The fixture signs in one
 * anonymous user and keeps its uid and tokens. Tests then set the game's outcome or move the
 * clock, send requests, and check both the HTTP reply and what reached the game. Account state
 * lives in the auth service, so the deletion tests build further routers on the same one to see
 * what outlasts a router.
 */
#include "server/core/Router.hpp"

#include "server/auth/AuthService.hpp"
#include "server/auth/RateLimiter.hpp"
#include "server/auth/TokenSigner.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using testing::FakeGameService;
using testing::TempDir;

// The limiter's rate of 1000 is far above what a test here sends, so the test of rates builds a
// tighter one of its own.
class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AuthSettings settings;
        settings.dataDir = dir_.path();
        // The token test fetches an emulated provider's token from /auth/emulator/idToken.
        settings.emulateProviders = true;
        // The service reads its time through this, in seconds, so a test makes tokens expire by
        // adding to now_. The lambda holds `this`, so the service must not outlive the fixture.
        settings.now = [this] { return now_.load(); };
        std::string error;
        auth_ = AuthService::Open(std::move(settings), &error);
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(game_, *auth_, &limiter_);
        // Signing in goes through the router and not straight to auth_, so it counts in the
        // router's metrics; HealthAndMetrics relies on that one request.
        const Json session = Json::parse(Post("/auth/signInAnonymously", "{}").body);
        uid_ = session["localId"];
        token_ = session["idToken"];
        refreshToken_ = session["refreshToken"];
    }
    // Without an authorization the request carries no token. The request holds views, so strings
    // built in the argument list live just until the call returns.
    RouteResponse Post(std::string_view target, std::string_view body, std::string_view authorization = {}) {
        return router_->Handle({.method = "POST", .target = target, .authorization = authorization, .body = body});
    }
    RouteResponse Call(std::string_view function, const Json& data, const std::string& authorization) {
        return Post("/functions/" + std::string(function), Json{{"data", data}}.dump(), authorization);
    }
    // Throws when the reply is not JSON or has no error status, since a null does not convert to a
    // string. The test then fails by exception and not by a comparison.
    static std::string ErrorStatus(const RouteResponse& response) {
        return Json::parse(response.body)["error"]["status"];
    }

    // The order matters on destruction, which runs backwards: the router goes first, then the auth
    // service, and only then the limiter, game, clock and directory they were given.
    TempDir dir_;
    std::atomic<std::int64_t> now_{1'800'000'000};
    FakeGameService game_;
    RateLimiter limiter_{1000};
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
    std::string uid_, token_, refreshToken_;
};

TEST_F(RouterTest, AVerifiedCallReachesTheGameAsTheTokensUser) {
    const auto response = Call("loginFromServer", {{"authaccount", uid_}, {"deeplinksource", "x"}}, "Bearer " + token_);
    ASSERT_EQ(response.status, 200) << response.body;
    // The game's JSON is placed under "result" as it came, and its code is also carried beside the
    // body in `resultcode`.
    EXPECT_EQ(response.body, R"({"result":{"resultcode":1,"data":{}}})");
    EXPECT_EQ(response.resultcode, 1);
    ASSERT_EQ(game_.Calls(), 1u);
    EXPECT_EQ(game_.seen[0].function, "loginFromServer");
    EXPECT_EQ(game_.seen[0].uid, uid_);
    // Compared as parsed JSON, so member order and spacing do not matter. The extra parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(Json::parse(game_.seen[0].data), (Json{{"authaccount", uid_}, {"deeplinksource", "x"}}));
}

TEST_F(RouterTest, CallsWithoutAValidTokenOrForAnotherAccountAreRefusedBeforeTheGame) {
    // Tokens that look right but are not: expired, another key, forged, an
    // emulated provider's.
    const std::string expired = TokenSigner(std::string(32, 'z')).Sign({});
    // After this hour the first ID token is no longer accepted, while the refresh token still is.
    // The fresh token has to be fetched after the step, or it would be as old as the first.
    now_ += 3600;
    const std::string expiredOwn = token_;
    const Json fresh = Json::parse(Post("/auth/refresh", Json{{"refreshToken", refreshToken_}}.dump()).body);
    const std::string freshToken = fresh["idToken"];
    // Subject, kind and times are all what a good token would have; only the key differs, so
    // nothing but the signature can give it away.
    const std::string otherKey = TokenSigner(std::string(32, 'z'))
                                     .Sign({.subject = uid_, .provider = "anonymous", .kind = "id",
                                            .issuedAt = now_, .expiresAt = now_ + 3600});
    std::string forged = freshToken;
    // An 'a' becomes 'b' and anything else becomes 'a', so the character changes whatever it was.
    forged[forged.size() / 2] = forged[forged.size() / 2] == 'a' ? 'b' : 'a';
    // The subject is the player's own uid, so naming the right user is not enough to open a call.
    const std::string emulator = Json::parse(Post("/auth/emulator/idToken",
                                                  Json{{"providerId", "google.com"}, {"subject", uid_}}.dump())
                                                 .body)["idToken"];
    // A missing or unacceptable token gives 401. A good token whose data names another account, or
    // an account that is not a string, gives 403.
    struct Case {
        const char* name;
        std::string authorization;
        Json data;
        int status;
        const char* code;
    };
    const Json mine = {{"authaccount", uid_}};
    const Case cases[] = {
        {"no token", "", mine, 401, "UNAUTHENTICATED"},
        {"not a bearer token", "Basic " + freshToken, mine, 401, "UNAUTHENTICATED"},
        {"empty bearer", "Bearer ", mine, 401, "UNAUTHENTICATED"},
        {"expired token", "Bearer " + expiredOwn, mine, 401, "UNAUTHENTICATED"},
        {"token of another key", "Bearer " + otherKey, mine, 401, "UNAUTHENTICATED"},
        {"token of another key, long expired", "Bearer " + expired, mine, 401, "UNAUTHENTICATED"},
        {"forged token", "Bearer " + forged, mine, 401, "UNAUTHENTICATED"},
        {"emulated provider token", "Bearer " + emulator, mine, 401, "UNAUTHENTICATED"},
        {"someone else's authaccount", "Bearer " + freshToken, {{"authaccount", "someone-else"}}, 403,
         "PERMISSION_DENIED"},
        {"authaccount not a text", "Bearer " + freshToken, {{"authaccount", 5}}, 403, "PERMISSION_DENIED"},
    };
    for (const auto& c : cases) {
        const auto response = Call("loginFromServer", c.data, c.authorization);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(ErrorStatus(response), c.code) << c.name;
    }
    // Every refusal above came before the game was asked.
    EXPECT_EQ(game_.Calls(), 0u);
    // The fresh token itself works.
    EXPECT_EQ(Call("loginFromServer", mine, "Bearer " + freshToken).status, 200);
}

// The one call here that gets through without a token. The game sees an empty uid, and the null
// data arrives as the text "null".
TEST_F(RouterTest, HelloNeedsNoToken) {
    const auto response = Post("/functions/helloauthget", R"({"data":null})");
    EXPECT_EQ(response.status, 200);
    ASSERT_EQ(game_.Calls(), 1u);
    EXPECT_EQ(game_.seen[0].data, "null");
    EXPECT_EQ(game_.seen[0].uid, "");
}

// For a failed status the outcome's text is the error message and is passed on unchanged; for Ok
// the same field holds the result JSON. NotFound with "why it failed" becomes a 404 whose error
// has status NOT_FOUND and that message.
TEST_F(RouterTest, GameStatusesBecomeTheirHttpErrors) {
    struct Case {
        CallStatus status;
        int http;
        const char* code;
    };
    const Case cases[] = {
        {CallStatus::InvalidArgument, 400, "INVALID_ARGUMENT"}, {CallStatus::PermissionDenied, 403, "PERMISSION_DENIED"},
        {CallStatus::NotFound, 404, "NOT_FOUND"},               {CallStatus::Internal, 500, "INTERNAL"},
        {CallStatus::Unavailable, 503, "UNAVAILABLE"},
    };
    for (const auto& c : cases) {
        game_.outcome = {c.status, "why it failed", 0};
        const auto response = Call("loginFromServer", {{"authaccount", uid_}}, "Bearer " + token_);
        EXPECT_EQ(response.status, c.http) << c.code;
        const Json body = Json::parse(response.body);
        EXPECT_EQ(body["error"]["status"], c.code);
        EXPECT_EQ(body["error"]["message"], "why it failed");
    }
    // A game refusal is an answer, not an error.
    game_.outcome = {CallStatus::Ok, R"({"resultcode":999})", 999};
    const auto maintenance = Call("loginFromServer", {{"authaccount", uid_}}, "Bearer " + token_);
    EXPECT_EQ(maintenance.status, 200);
    EXPECT_EQ(maintenance.body, R"({"result":{"resultcode":999}})");
}

TEST_F(RouterTest, MalformedRequestsAreRefused) {
    // A valid token on every row, so that no refusal is a 401 in disguise.
    const std::string bearer = "Bearer " + token_;
    struct Case {
        std::string method, target, body;
        int status;
    };
    // A name with characters that are not allowed, or one of 100 letters, is a 404 like an unknown
    // path. A known path with the wrong method is a 405.
    const Case cases[] = {
        {"POST", "/functions/loginFromServer", "not json", 400},
        {"POST", "/functions/loginFromServer", R"({"nodata":1})", 400},
        {"POST", "/functions/loginFromServer", R"({"data":[1,2]})", 400},
        {"POST", "/functions/bad name!", R"({"data":null})", 404},
        {"POST", "/functions/" + std::string(100, 'a'), R"({"data":null})", 404},
        {"GET", "/functions/loginFromServer", "", 405},
        {"POST", "/nowhere", "", 404},
        {"POST", "/healthz", "", 405},
    };
    for (const auto& c : cases) {
        const auto response = router_->Handle({.method = c.method, .target = c.target, .authorization = bearer, .body = c.body});
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.target << " " << c.body;
    }
    EXPECT_EQ(game_.Calls(), 0u);
}

TEST_F(RouterTest, CallsBeyondTheUsersRateAreRefusedWith429) {
    // The clock stands still, so the bucket never refills: of five calls the first three pass and
    // the last two get 429.
    RateLimiter tight(3, [] { return std::chrono::steady_clock::time_point{}; });
    Router limited(game_, *auth_, &tight);
    const std::string body = Json{{"data", {{"authaccount", uid_}}}}.dump();
    const std::string bearer = "Bearer " + token_;
    int ok = 0, limitedCount = 0;
    for (int i = 0; i < 5; ++i) {
        const auto response = limited.Handle({.method = "POST", .target = "/functions/getServerTimeFromServer",
                                              .authorization = bearer, .body = body});
        if (response.status == 200) ++ok;
        if (response.status == 429) {
            ++limitedCount;
            EXPECT_EQ(ErrorStatus(response), "RESOURCE_EXHAUSTED");
        }
    }
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(limitedCount, 2);
    // Calls over the rate are turned away before they cost the game anything.
    EXPECT_EQ(game_.Calls(), 3u);
}

TEST_F(RouterTest, ADeletedAccountCanNoLongerRefresh) {
    // The code stands twice in an outcome, in the JSON text and as a number; keep the two equal
    // when adding cases. A 0 means the game declined the deletion, and 1 that it was done.
    game_.outcome = {CallStatus::Ok, R"({"resultcode":0})", 0};
    Call("deleteAccount", {{"authaccount", uid_}}, "Bearer " + token_);
    EXPECT_EQ(Post("/auth/refresh", Json{{"refreshToken", refreshToken_}}.dump()).status, 200)
        << "a refused deletion keeps the user";
    game_.outcome = {CallStatus::Ok, R"({"resultcode":1})", 1};
    Call("deleteAccount", {{"authaccount", uid_}}, "Bearer " + token_);
    EXPECT_EQ(Post("/auth/refresh", Json{{"refreshToken", refreshToken_}}.dump()).status, 401);
}

TEST_F(RouterTest, HealthAndMetrics) {
    // Neither path needs a token.
    auto get = [&](std::string_view target) { return router_->Handle({.method = "GET", .target = target}); };
    EXPECT_EQ(get("/healthz").status, 200);
    EXPECT_EQ(get("/healthz").body, "ok");
    game_.healthy = false;
    EXPECT_EQ(get("/healthz").status, 503);
    EXPECT_EQ(get("/healthz").body, "unavailable: game store: the fake store is down") << "the reason is told";

    Call("loginFromServer", {{"authaccount", uid_}}, "Bearer " + token_);
    // Refused for its missing token, yet still counted: the totals below expect 2 calls of
    // loginFromServer and 1 refusal.
    Call("loginFromServer", {{"authaccount", uid_}}, "");
    // A result code of 0 comes with status Ok, but the metrics count it as a refusal with the
    // reason game_rule.
    game_.outcome = {CallStatus::Ok, R"({"resultcode":0})", 0};
    Call("getServerTimeFromServer", {{"authaccount", uid_}}, "Bearer " + token_);
    const auto metrics = get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    const std::string& text = metrics.body;
    // The space before the number and the newline after it pin the whole value, so 20 or 12 would
    // not match a 2.
    EXPECT_NE(text.find("atoll_calls_total{function=\"loginFromServer\"} 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("atoll_call_refusals_total{function=\"loginFromServer\",reason=\"unauthenticated\"} 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("atoll_call_refusals_total{function=\"getServerTimeFromServer\",reason=\"game_rule\"} 1\n"),
              std::string::npos);
    // Histogram buckets are cumulative, so the +Inf bucket equals the number of calls timed. The
    // call without a token is among them.
    EXPECT_NE(text.find("atoll_call_duration_seconds_bucket{function=\"loginFromServer\",le=\"+Inf\"} 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("atoll_call_duration_seconds_count{function=\"getServerTimeFromServer\"} 1\n"),
              std::string::npos);
    // This one request is the sign-in made by SetUp.
    EXPECT_NE(text.find("atoll_auth_requests_total{outcome=\"ok\"} 1\n"), std::string::npos);
    // No token ever reaches the metrics.
    EXPECT_EQ(text.find(token_), std::string::npos);
}

TEST_F(RouterTest, ADeletedUsersUnexpiredTokenOpensNoCall) {
    game_.outcome = {CallStatus::Ok, R"({"resultcode":1})", 1};
    // The clock has not moved, so the token is still within its time; what closes it is the state
    // of the user.
    ASSERT_EQ(Call("deleteAccount", {{"authaccount", uid_}}, "Bearer " + token_).resultcode, 1);
    ASSERT_EQ(game_.Calls(), 1u);
    // A new router on the same services, as after a restart of the transport.
    Router again(game_, *auth_, nullptr);
    // The first router carried out the deletion and the second never saw it. Both must refuse, so
    // the knowledge has to come from the auth service and not from a router's memory.
    for (Router* router : {router_.get(), &again}) {
        const auto response = router->Handle({.method = "POST", .target = "/functions/loginFromServer",
                                               .authorization = "Bearer " + token_,
                                               .body = Json{{"data", {{"authaccount", uid_}}}}.dump()});
        EXPECT_EQ(response.status, 401);
        EXPECT_EQ(ErrorStatus(response), "UNAUTHENTICATED");
        EXPECT_EQ(response.refusal, Refusal::Unauthenticated);
    }
    EXPECT_EQ(game_.Calls(), 1u) << "the game never saw the deleted user again";
}

TEST_F(RouterTest, ADeletionCutShortByAStopIsFinishedByTheNextRouter) {
    // The server stopped after the user was marked: until the deletion is
    // done, the user's calls and refreshes are refused for now.
    ASSERT_EQ(auth_->BeginDeletion(uid_), DeletionStart::Began);
    // This router was built before the mark was set, so it has to look up the user's state at each
    // call. While the deletion is open the answer is 503, not 401, even for a repeated
    // deleteAccount.
    const auto refused = Call("loginFromServer", {{"authaccount", uid_}}, "Bearer " + token_);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(ErrorStatus(refused), "UNAVAILABLE");
    EXPECT_EQ(Post("/auth/refresh", Json{{"refreshToken", refreshToken_}}.dump()).status, 503);
    EXPECT_EQ(Call("deleteAccount", {{"authaccount", uid_}}, "Bearer " + token_).status, 503);
    EXPECT_EQ(game_.Calls(), 0u);

    // A result code of 0 finishes the deletion here, though the same code leaves the user alive in
    // an ordinary deletion: for a retry it means that the game had nothing left to delete.
    struct Case {
        const char* name;
        CallOutcome outcome;
        bool finished;
    };
    const Case cases[] = {
        {"maintenance: the game would not answer", {CallStatus::Ok, R"({"resultcode":999})", 999}, false},
        {"the store was busy", {CallStatus::Unavailable, "busy", 0}, false},
        {"the game side was gone already", {CallStatus::Ok, R"({"resultcode":0})", 0}, true},
    };
    // The cases share one marked user, so the finishing case must stay last. The first two leave
    // the user in Deleting, which gives the next router something to take up.
    for (const auto& c : cases) {
        game_.outcome = c.outcome;
        // The constructor itself calls the game for each open deletion, so the outcome has to be
        // set before this line.
        Router next(game_, *auth_, nullptr);
        EXPECT_EQ(next.interruptedDeletions().finished, c.finished ? 1 : 0) << c.name;
        EXPECT_EQ(next.interruptedDeletions().left, c.finished ? 0 : 1) << c.name;
        ASSERT_EQ(game_.seen.back().function, "deleteAccount") << c.name;
        EXPECT_EQ(game_.seen.back().uid, uid_) << c.name;
        // There is no client request behind this call, so the router builds the data itself from
        // the stored uid.
        EXPECT_EQ(Json::parse(game_.seen.back().data), (Json{{"authaccount", uid_}})) << c.name;
        EXPECT_EQ(auth_->State(uid_), c.finished ? UserState::Missing : UserState::Deleting) << c.name;
    }
    // Now that the user is gone the refusal is lasting: 401 where it was 503 before.
    EXPECT_EQ(Post("/auth/refresh", Json{{"refreshToken", refreshToken_}}.dump()).status, 401);
    // With nothing open, a further router reports neither finished nor left deletions.
    Router quiet(game_, *auth_, nullptr);
    EXPECT_EQ(quiet.interruptedDeletions().finished + quiet.interruptedDeletions().left, 0);
}

// A deletion marks the user before the game is asked, so every failure has to take the mark back.
// Left in place, it would lock the user out with 503.
TEST_F(RouterTest, AFailedGameDeletionLeavesTheUserAsItWas) {
    const CallOutcome outcomes[] = {
        {CallStatus::Ok, R"({"resultcode":0})", 0},
        {CallStatus::Ok, R"({"resultcode":999})", 999},
        {CallStatus::Internal, "the store failed", 0},
        {CallStatus::Unavailable, "busy", 0},
    };
    for (const auto& outcome : outcomes) {
        game_.outcome = outcome;
        Call("deleteAccount", {{"authaccount", uid_}}, "Bearer " + token_);
        EXPECT_EQ(auth_->State(uid_), UserState::Live) << outcome.result;
        // The fake keeps its outcome until it is changed; without this the login would get the
        // failure meant for the deletion.
        game_.outcome = {CallStatus::Ok, R"({"resultcode":1,"data":{}})", 1};
        EXPECT_EQ(Call("loginFromServer", {{"authaccount", uid_}}, "Bearer " + token_).status, 200) << outcome.result;
    }
}

// Uses a service, directory and router of its own, because the limit is a setting given when the
// service is opened. The refused count therefore starts from zero for this router.
TEST_F(RouterTest, SignUpsAreLimitedPerClientAddressWithAnAccurateStatus) {
    TempDir dir;
    AuthSettings settings;
    settings.dataDir = dir.path();
    settings.signUpsPerHour = 2;
    std::string error;
    auto auth = AuthService::Open(settings, &error);
    ASSERT_TRUE(auth) << error;
    Router router(game_, *auth, nullptr);
    auto signUp = [&](std::string_view peer) {
        return router.Handle({.method = "POST", .target = "/auth/signInAnonymously", .body = "{}", .peer = peer});
    };
    EXPECT_EQ(signUp("203.0.113.9").status, 200);
    EXPECT_EQ(signUp("203.0.113.9").status, 200);
    // The third sign-up from one address exceeds the limit of two, while another address still has
    // its full allowance.
    const auto refused = signUp("203.0.113.9");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(ErrorStatus(refused), "RESOURCE_EXHAUSTED");
    EXPECT_EQ(signUp("203.0.113.10").status, 200);
    const std::string metrics = router.Handle({.method = "GET", .target = "/metrics"}).body;
    EXPECT_NE(metrics.find("atoll_auth_requests_total{outcome=\"refused\"} 1\n"), std::string::npos) << metrics;
}

} // namespace
} // namespace atl::server
