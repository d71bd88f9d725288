// The client against a loopback server that answers like a hostile one:
// over-deep texts, tokens with line breaks, odd refusals, oversized answers,
// forged log lines, odd lifetimes. Every answer goes through the real HTTP
// client and transport.

#include "backend/Functions.hpp"
#include "backend/HttpAuth.hpp"
#include "backend/HttpClient.hpp"
#include "backend/HttpTransport.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "tests/support/AwaitTask.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace atl::backend {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using test::Await;

// One scripted answer, written by the tests in member order, as in {500, text}. Left alone, it is
// a 200 with an empty body and no extra headers.
struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// Serves the reply a test has scripted for a path and records requests and log lines. Replacing
// store_ with a new object on the same file plays the part of a restart, while client and server
// live on. Server threads and the log sink write to members the test reads, so those are reached
// under mutex_ and handed out as copies.
class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("atoll_hostile_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        // Time stands at 1,000,000 s after the epoch until a test advances it, so token lifetimes
        // can run out without waiting.
        clock_ = std::make_shared<engine::ManualClock>(std::chrono::system_clock::time_point(1'000'000s));
        engine::Clock::Set(clock_);
        // Log lines may come from threads other than the test's, hence the lock. The view is
        // copied into a string because its text need not outlive the call.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(mutex_);
            log_.emplace_back(line);
        });
        server_.set_tcp_nodelay(true);
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                // Recorded before the lookup, so a request to an unscripted path, which gets a
                // 404, still shows up in Requests().
                requests_.push_back(req);
                auto it = replies_.find(req.path);
                if (it == replies_.end()) {
                    res.status = 404;
                    return;
                }
                // Copied so that the response can be built after the lock is released, while the
                // test is free to script the next reply.
                reply = it->second;
            }
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            res.set_content(reply.body, "application/json");
        };
        server_.Post(R"(/.*)", handle);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
        // The second argument caps an answer at 1,048,576 bytes. The oversized bodies and the
        // expected log text in the tests below depend on this figure.
        client_ = std::make_shared<HttpClient>(5s, 1u << 20);
    }

    void TearDown() override {
        client_.reset();
        server_.stop();
        thread_.join();
        // The sink captures this fixture and the clock is shared by the process, so both are
        // replaced before the fixture goes away.
        engine::Log::SetSink({});
        engine::Clock::Set(std::make_shared<engine::SystemClock>());
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Script(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    // Returns a copy, so a test can walk the lines while other threads go on logging.
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    bool Logged(const std::string& part) {
        for (const auto& line : Log())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Builds a transport without a token source and waits for the call to finish. The shared
    // client_ brings its size limit along.
    std::shared_ptr<CallTask> Call(const std::string& function) {
        auto transport = std::make_shared<HttpTransport>(client_, Base());
        Functions functions(transport);
        return Await(functions.GetHttpsCallable(function).Call());
    }

    // The lifetime is a Json value so that a test can send a number, a text, a fraction or a
    // negative figure. The refresh token contains the user id, so finding "refresh-anon1" in a
    // file tells whose entry was kept.
    static Json Session(const std::string& id, const std::string& idToken, Json expiresIn = "3600") {
        return {{"localId", id}, {"idToken", idToken}, {"refreshToken", "refresh-" + id}, {"expiresIn", expiresIn}};
    }
    // Uses the store of the moment, so a test that replaces store_ has to make its auth
    // afterwards.
    std::shared_ptr<HttpAuth> MakeAuth() { return std::make_shared<HttpAuth>(client_, Base(), *store_); }

    std::filesystem::path dir_;
    std::unique_ptr<engine::CredentialStore> store_;
    std::shared_ptr<engine::ManualClock> clock_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::shared_ptr<HttpClient> client_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<httplib::Request> requests_;
    std::vector<std::string> log_;
};

// Valid JSON of the given depth and twice as many characters: Nested(2) is "[[]]".
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(HostileServerTest, AnOverDeepAnswerFaultsTheCallInsteadOfOverflowingTheStack) {
    // One text is far too deep, one passes the limit of 256 by a little with 300 levels, and one
    // is both too deep and malformed by an extra closing bracket. All three must be refused for
    // their depth.
    for (const std::string& inner : {Nested(100'000), R"({"a":)" + Nested(300) + "}", Nested(100'000) + "]"}) {
        Script("/functions/deep", {200, R"({"result":{"resultcode":1,"data":)" + inner + "}}"});
        auto task = Call("deep");
        EXPECT_TRUE(task->IsFaulted());
        EXPECT_TRUE(Logged("nests deeper than 256 levels"));
    }
    // Deep, but within the limit: still an answer.
    Script("/functions/deep", {200, R"({"result":{"resultcode":1,"data":)" + Nested(200) + "}}"});
    auto task = Call("deep");
    ASSERT_TRUE(task->IsCompleted());
    // 200 opening and 200 closing brackets make the 400 characters added to the fixed part, so the
    // nested data comes through whole and just the outer "result" wrapper is taken off.
    EXPECT_EQ(task->ResultText().size(), std::string(R"({"resultcode":1,"data":})").size() + 400);
    // A deep error body is refused the same way.
    Script("/functions/deep", {500, Nested(100'000)});
    EXPECT_TRUE(Call("deep")->IsFaulted());
}

TEST_F(HostileServerTest, AnAnswerLargerThanTheLimitFailsAsAFaultedCall) {
    // 2,097,152 characters, twice what the client accepts.
    const std::string big(2u << 20, 'x');
    Script("/functions/big", {200, R"({"result":")" + big + R"("})"});
    auto task = Call("big");
    ASSERT_TRUE(task->IsFaulted());
    ASSERT_FALSE(task->InnerErrors().empty());
    EXPECT_EQ(task->InnerErrors()[0].status, "RESOURCE_EXHAUSTED");
    EXPECT_TRUE(Logged("larger than 1048576 bytes"));
    for (const auto& line : Log()) EXPECT_LT(line.size(), 1000u) << "the answer is never logged whole";

    // An answer sent without a length is stopped as it grows.
    server_.Post("/functions/chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
            if (offset > (8u << 20)) {
                sink.done();
                return true;
            }
            const std::string piece(64 << 10, 'y');
            return sink.write(piece.data(), piece.size());
        });
    });
    EXPECT_TRUE(Call("chunked")->IsFaulted());

    // A megabyte of header lines says so, not "out of memory".
    std::string huge(1u << 20, 'h');
    // The body is a valid answer of a few bytes, so the headers alone have to cause the failure.
    Script("/functions/headers", {200, R"({"result":{}})", {{"X-Padding", huge}}});
    auto headers = Call("headers");
    ASSERT_TRUE(headers->IsFaulted());
    EXPECT_TRUE(Logged("headers are larger than"));
}

TEST_F(HostileServerTest, TokensThatCouldInjectHeadersAreRefused) {
    // In turn: a full header line after a line break, a bare line feed, a space, a control
    // character and bytes outside ASCII.
    for (const std::string token : {"abc\r\nX-Injected: 1", "abc\nGET / HTTP/1.1", "two words", "t\x01k", "caf\xc3\xa9"}) {
        SCOPED_TRACE(engine::Log::Outside(token));
        // File and store object are both renewed, so no round starts with a user kept by an
        // earlier one.
        std::filesystem::remove(dir_ / "credentials.json");
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        // Dumping escapes the line break inside the JSON text, so it travels intact and turns into
        // a real one when the client parses the token.
        Script("/auth/signInAnonymously", {200, Session("anon1", token).dump()});
        auto auth = MakeAuth();
        auto task = Await(auth->SignInAnonymouslyAsync());
        EXPECT_TRUE(task->IsFaulted()) << "a failed sign-in, not a crash";
        EXPECT_FALSE(auth->CurrentUser());
    }

    // A refreshed token with a line break never reaches a header either.
    Script("/auth/signInAnonymously", {200, Session("anon1", "good-token", 1).dump()});
    auto auth = MakeAuth();
    ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
    // The session above lasts 1 s, which lies within the refresh margin, so the call below asks
    // for a new token first and is given this one.
    Script("/auth/refresh", {200, Json{{"idToken", "evil\r\nX-Injected: 1"}, {"expiresIn", 3600}}.dump()});
    Script("/functions/whoami", {200, R"({"result":{}})"});
    auto transport = std::make_shared<HttpTransport>(client_, Base());
    transport->SetTokenSource(auth);
    Functions functions(transport);
    Await(functions.GetHttpsCallable("whoami").Call());
    // An injected line would be parsed by the server as a header of its own, so the check is made
    // on requests as they arrived. A request without Authorization yields an empty text and
    // passes.
    for (const auto& request : Requests()) {
        EXPECT_FALSE(request.has_header("X-Injected")) << request.path;
        EXPECT_EQ(request.get_header_value("Authorization").find('\r'), std::string::npos);
    }

    // The client itself sends no header line with a control character.
    std::promise<HttpResponse> done;
    // Goes past auth and transport straight to the client, which has to stop the header by itself.
    // The callback must still run, with received false and an error text, or the wait below would
    // not end.
    client_->Post({Base() + "/functions/whoami", "{}", {"Authorization: Bearer a\r\nX-Injected: 1"}},
                  [&](HttpResponse response) { done.set_value(std::move(response)); });
    auto response = done.get_future().get();
    EXPECT_FALSE(response.received);
    EXPECT_FALSE(response.error.empty());
}

TEST_F(HostileServerTest, OnlyADefiniteRefusalOfTheRefreshTokenSignsOutAndACopyIsKept) {
    struct Case {
        int status;
        std::string body;
        bool signsOut;
    };
    // Trouble on the server's side, an unreadable 200 or a complaint about the request says
    // nothing certain about the token, so the user stays. Status 401 and 403 are definite, while a
    // 400 is decided by its body: INVALID_ARGUMENT keeps the user, UNAUTHENTICATED signs out.
    const std::vector<Case> cases = {
        {404, "", false},
        {408, "", false},
        {418, "teapot", false},
        {429, R"({"error":{"status":"UNAVAILABLE","message":"slow down"}})", false},
        {500, "", false},
        {503, "", false},
        {400, R"({"error":{"status":"INVALID_ARGUMENT","message":"bad body"}})", false},
        {200, "not json", false},
        {401, "", true},
        {403, "", true},
        {400, R"({"error":{"status":"UNAUTHENTICATED","message":"unknown refresh token"}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // The whole folder is emptied, not just the store's file: a ".removed" copy from an
        // earlier round could otherwise satisfy the check on the copy.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        Script("/auth/signInAnonymously", {200, Session("anon1", "token-1").dump()});
        ASSERT_TRUE(Await(MakeAuth()->SignInAnonymouslyAsync())->IsCompleted());

        // The next run renews the kept user.
        Script("/auth/signInAnonymously", {200, Session("anon2", "token-2").dump()});
        // With anon2 scripted for new sign-ins, the user id at the end tells whether the kept user
        // survived or a new account was made.
        Script("/auth/refresh", {c.status, c.body});
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        auto auth = MakeAuth();
        auto task = Await(auth->SignInAnonymouslyAsync());
        if (c.signsOut) {
            ASSERT_TRUE(task->IsCompleted());
            EXPECT_EQ(task->Result().userId, "anon2");
            std::ifstream copy(dir_ / "credentials.json.removed");
            const std::string kept((std::istreambuf_iterator<char>(copy)), {});
            EXPECT_NE(kept.find("refresh-anon1"), std::string::npos) << "the old user is kept beside the store";
        } else {
            EXPECT_TRUE(task->IsFaulted());
            ASSERT_TRUE(auth->CurrentUser());
            EXPECT_EQ(auth->CurrentUser()->userId, "anon1");
            // A newly opened store reads the file, so this proves that anon1 is still on disk and
            // not merely in memory.
            engine::CredentialStore again(dir_ / "credentials.json");
            EXPECT_NE(again.Get(HttpAuth::StoreKey).value_or("").find("anon1"), std::string::npos);
        }
    }
    EXPECT_TRUE(Logged("HTTP 200, an unreadable answer")) << "a non-JSON refresh answer is not called plain HTTP 200";
}

TEST_F(HostileServerTest, ServerTextsInLogLinesAreCleanedAndShortened) {
    // The shift works out at 655,360 characters, below the client's limit of 1,048,576, so the
    // answer is accepted and its message really reaches the log code.
    const std::string message = "boom\r\nerror: forged line\x1b[31m" + std::string(5u << 20 >> 3, 'm');
    Script("/functions/fails", {500, Json{{"error", {{"status", "INTERNAL"}, {"message", message}}}}.dump()});
    auto task = Call("fails");
    ASSERT_TRUE(task->IsFaulted());
    bool mentioned = false;
    for (const auto& line : Log()) {
        EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << engine::Log::Outside(line);
        EXPECT_LT(line.size(), 1000u);
        // Control characters are written out as visible escapes, not dropped: the line break
        // becomes \x0d\x0a and the escape character \x1b, all on one log line.
        mentioned = mentioned || line.find("boom\\x0d\\x0aerror: forged line\\x1b") != std::string::npos;
    }
    EXPECT_TRUE(mentioned);
}

TEST_F(HostileServerTest, ExpiresInIsReadStrictlyAndHeldWithinADay) {
    struct Case {
        Json expiresIn;
        std::chrono::seconds later;  // the clock moves on this much
        bool refreshes;
    };
    // The pairs fix a value from both sides. "60abc" counts as 3600 s: after 30 min the token is
    // still used, after 56 min just 240 s remain, which is within the refresh margin. The largest
    // 64-bit figure holds for 23 h but not for 25 h. The fraction 1.5 must not be cut down to one
    // second, or 30 min would force a refresh.
    const std::vector<Case> cases = {
        {Json(9223372036854775808ULL), 2h, false},   // 2^63: a day, not a negative figure
        {Json(18446744073709551615ULL), 23h, false}, // 2^64 - 1
        {Json(18446744073709551615ULL), 25h, true},  // … but no more than a day
        {Json("99999999999999999999"), 2h, false},
        {Json("60abc"), 30min, false},               // not a figure: an hour
        {Json("60abc"), 56min, true},
        {Json(60), 1s, true},                        // within the refresh margin
        {Json(-5), 0s, true},
        {Json(1.5), 30min, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expiresIn.dump() + " after " + std::to_string(c.later.count()) + " s");
        std::filesystem::remove(dir_ / "credentials.json");
        store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
        Script("/auth/signInAnonymously", {200, Session("anon1", "token-1", c.expiresIn).dump()});
        Script("/auth/refresh", {200, Json{{"idToken", "token-2"}, {"expiresIn", 3600}}.dump()});
        auto auth = MakeAuth();
        ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
        // The clock moves after the sign-in, so the expiry was worked out from the earlier time.
        clock_->Advance(c.later);
        std::promise<std::optional<std::string>> token;
        auth->GetIdTokenAsync([&](std::optional<std::string> t) { token.set_value(std::move(t)); });
        // The token shows the path taken: token-1 comes from the sign-in and token-2 from the
        // refresh. Waiting on the future covers a callback that runs on another thread.
        EXPECT_EQ(token.get_future().get(), c.refreshes ? "token-2" : "token-1");
    }
}

TEST_F(HostileServerTest, AStoreThatCannotBeReadRefusesSignInsInsteadOfMakingANewAccount) {
    // A FIFO exists at the path but is no regular file. An ordinary open for reading would block
    // until a writer came, so the store has to notice the file type without hanging.
    ASSERT_EQ(::mkfifo((dir_ / "credentials.json").c_str(), 0600), 0);
    store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
    Script("/auth/signInAnonymously", {200, Session("anon9", "token-9").dump()});
    Script("/auth/signInWithIdp", {200, Session("user-g", "token-g").dump()});
    auto auth = MakeAuth();
    for (auto task : {Await(auth->SignInAnonymouslyAsync()),
                      Await(auth->SignInWithCredentialAsync(Credential::Google("google-id", "")))}) {
        ASSERT_TRUE(task->IsFaulted());
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix.
        EXPECT_EQ(task->ErrorText().rfind(HttpAuth::kStoreProblem, 0), 0u) << task->ErrorText();
        EXPECT_NE(task->ErrorText().find("not a regular file"), std::string::npos) << task->ErrorText();
    }
    EXPECT_TRUE(Requests().empty()) << "no account is made that could not be kept";
    // The FIFO must still be there: a refused sign-in does not replace it with a new store file.
    EXPECT_EQ(std::filesystem::status(dir_ / "credentials.json").type(), std::filesystem::file_type::fifo);
}

TEST_F(HostileServerTest, AnAnonymousUserReplacedByAnotherSignInIsKeptBesideTheStore) {
    Script("/auth/signInAnonymously", {200, Session("anon1", "token-1").dump()});
    auto auth = MakeAuth();
    ASSERT_TRUE(Await(auth->SignInAnonymouslyAsync())->IsCompleted());
    Json google = Session("user-g", "token-g");
    google["providerData"] = Json::array({{{"providerId", "google.com"}}});
    Script("/auth/signInWithIdp", {200, google.dump()});
    ASSERT_TRUE(Await(auth->SignInWithCredentialAsync(Credential::Google("google-id", "")))->IsCompleted());
    EXPECT_EQ(auth->CurrentUser()->userId, "user-g");
    // The copy has to contain the refresh token, since an anonymous user has no other credential
    // to come back with.
    std::ifstream copy(dir_ / "credentials.json.removed");
    const std::string kept((std::istreambuf_iterator<char>(copy)), {});
    EXPECT_NE(kept.find("refresh-anon1"), std::string::npos);

    // A kept entry that cannot be read is copied too before a new user overwrites it.
    ASSERT_TRUE(store_->Set(HttpAuth::StoreKey, "{not json"));
    store_ = std::make_unique<engine::CredentialStore>(dir_ / "credentials.json");
    // No sign-in follows, so making the auth and asking for its user is already enough to produce
    // the copy checked below.
    EXPECT_FALSE(MakeAuth()->CurrentUser());
    // The name ".removed" is taken by the copy of anon1, so the next one gets a number and
    // overwrites nothing.
    std::ifstream second(dir_ / "credentials.json.removed.1");
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(second), {}).find("{not json"), std::string::npos);
}

TEST_F(HostileServerTest, TheHostileCorpusThroughTheRealTransportNeverCrashes) {
    std::size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ATOLL_SOURCE_DIR) / "tests/data/hostile")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        // Each text is sent bare and again as the value of "result", so that it also gets past the
        // outer envelope. With three statuses, that makes six calls per file.
        for (const std::string& body : {text, R"({"result":)" + text + "}"}) {
            for (int status : {200, 401, 500}) {
                Script("/functions/hostile", {status, body});
                auto task = Call("hostile");
                // With status 200 either ending will do, because a wrapped text may be a valid
                // answer. What matters is that the call finishes; the other statuses must fault.
                EXPECT_TRUE(task->IsFaulted() || task->IsCompleted());
                if (status != 200) {
                    EXPECT_TRUE(task->IsFaulted());
                }
            }
        }
        Script("/auth/signInAnonymously", {200, text});
        EXPECT_TRUE(Await(MakeAuth()->SignInAnonymouslyAsync())->IsFaulted()) << "no usable sign-in in any of them";
    }
    // An empty folder would pass the loop without testing anything, so a minimum number of files
    // is required.
    EXPECT_GE(files, 10u);
    for (const auto& line : Log()) EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos);
}

} // namespace
} // namespace atl::backend
