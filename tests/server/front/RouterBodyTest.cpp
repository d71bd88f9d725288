// What the router takes as a call's body, and where it says a request may
// be served.

#include "server/core/Router.hpp"

#include "server/auth/AuthService.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using testing::FakeGameService;
using testing::TempDir;

// Every Post carries the token of a user signed in by SetUp, so a 400 in these tests comes from
// the body and is not hidden behind a 401. The router gets no rate limiter.
class RouterBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        AuthSettings settings;
        settings.dataDir = dir_.path();
        std::string error;
        auth_ = AuthService::Open(std::move(settings), &error);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null auth_.
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(game_, *auth_, nullptr);
        const Json session = Json::parse(auth_->Handle("signInAnonymously", "{}").body);
        uid_ = session["localId"];
        authorization_ = "Bearer " + session["idToken"].get<std::string>();
    }
    RouteResponse Post(std::string_view target, std::string_view body) {
        return router_->Handle({.method = "POST", .target = target, .authorization = authorization_, .body = body});
    }
    // Parses without exceptions: text that is not JSON gives a discarded value, which is no
    // object, and so "(none)". The contains check must come first, because operator[] on a const
    // object needs the key to exist.
    static std::string ErrorStatus(const RouteResponse& response) {
        const Json body = Json::parse(response.body, nullptr, false);
        return body.is_object() && body.contains("error") ? body["error"].value("status", "") : "(none)";
    }

    // Members are destroyed in reverse order: the router goes before the service and the game it
    // was built on, and the directory goes last.
    TempDir dir_;
    FakeGameService game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
    std::string uid_, authorization_;
};

// The wrapper must be an object with `data` as its sole member, holding an object or null. An
// extra member is refused on either side of `data`, so the check cannot depend on member order.
TEST_F(RouterBodyTest, OnlyADataMemberIsTakenAsACallsBody) {
    const std::string data = R"({"authaccount":")" + uid_ + R"("})";
    const std::string refused[] = {
        R"({"data":)" + data + R"(,"extra":1})",
        R"({"extra":"x","data":)" + data + "}",
        R"({"data":null,"authaccount":")" + uid_ + R"("})",
        R"({"result":{}})",
        "{}",
        "[]",
        R"({"data":[1]})",
        "not json",
    };
    for (const auto& body : refused) {
        SCOPED_TRACE(body);
        const auto response = Post("/functions/loginFromServer", body);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(ErrorStatus(response), "INVALID_ARGUMENT");
    }
    EXPECT_EQ(game_.Calls(), 0u);
    // Null alone is accepted, which shows that the refused body with null above fails for the
    // `authaccount` beside it and not for the null.
    for (const std::string& body : {R"({"data":)" + data + "}", std::string(R"({"data":null})")}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Post("/functions/loginFromServer", body).status, 200);
    }
    EXPECT_EQ(game_.Calls(), 2u);
}

TEST_F(RouterBodyTest, ABodyNestedDeeperThanAnyCallIsAnInvalidArgument) {
    const std::string account = R"("authaccount":")" + uid_ + R"(")";
    // Wraps `inner` in `depth` levels. A depth of 2 with braces around 1 gives {"k":{"k":1}};
    // brackets need no key.
    auto nest = [](std::size_t depth, char open, char close, const std::string& inner) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open == '{' ? std::string(R"({"k":)") : std::string(1, open);
        text += inner;
        text += std::string(depth, close);
        return text;
    };
    struct Case {
        const char* what;
        std::string target;
        std::string body;
    };
    // The nested value sits inside the data object and the body object, so 300 arrays make 302
    // levels and are refused, while the 20 further down make 22 and pass. The refresh row shows
    // that sign-in bodies are held to a depth limit as well.
    const Case cases[] = {
        {"arrays in a data value", "/functions/loginFromServer",
         "{\"data\":{" + account + ",\"tileid\":" + nest(100000, '[', ']', "") + "}}"},
        {"objects in a data value", "/functions/loginFromServer",
         "{\"data\":{" + account + ",\"tileid\":" + nest(100000, '{', '}', "1") + "}}"},
        {"just past the depth limit", "/functions/loginFromServer",
         "{\"data\":{" + account + ",\"tileid\":" + nest(300, '[', ']', "") + "}}"},
        {"a sign-in body", "/auth/refresh", "{\"refreshToken\":" + nest(100000, '[', ']', "") + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto response = Post(c.target, c.body);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(ErrorStatus(response), "INVALID_ARGUMENT");
    }
    EXPECT_EQ(game_.Calls(), 0u);
    // Nesting within the limit still reaches the game, which judges the data.
    const auto shallow = Post("/functions/loginFromServer",
                              "{\"data\":{" + account + ",\"tileid\":" + nest(20, '[', ']', "") + "}}");
    EXPECT_EQ(shallow.status, 200);
    EXPECT_EQ(game_.Calls(), 1u);
}

// A call may wait if it is a POST to a well-formed function name that the game does not list as
// read-only, or a POST to one of the sign-in paths here. A query string does not change the
// answer: deleteAccount?x=1 still counts as deleteAccount.
TEST_F(RouterBodyTest, OnlyWritesAndSignInsMayWait) {
    game_.readOnly = {"getServerTimeFromServer", "helloauthget"};
    struct Case {
        std::string_view method;
        std::string_view target;
        bool mayWait;
    };
    const Case cases[] = {
        {"POST", "/functions/loginFromServer", true},
        {"POST", "/functions/deleteAccount?x=1", true},
        {"POST", "/functions/getServerTimeFromServer", false},
        {"POST", "/functions/helloauthget", false},
        {"GET", "/functions/loginFromServer", false},
        {"POST", "/functions/not a name", false},
        {"POST", "/auth/signInAnonymously", true},
        {"POST", "/auth/refresh", true},
        {"GET", "/auth/refresh", false},
        {"GET", "/healthz", false},
        {"GET", "/metrics", false},
        {"POST", "/elsewhere", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::string(c.target));
        // Only method and target are filled in, so the answer cannot rest on a token or a body.
        EXPECT_EQ(router_->MayWait({.method = c.method, .target = c.target}), c.mayWait);
    }
}

} // namespace
} // namespace atl::server
