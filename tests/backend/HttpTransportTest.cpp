/*
 * Tests calls made through Functions and HttpTransport over real sockets, from the JSON sent to
 * the result or error that ends up on the task. The fixture runs a loopback server whose scripted
 * functions answer, refuse, break or stall, and a raw socket plays a connection that drops.
 * Completions arrive on another thread, so tests go through Await before they read a task. The
 * tests at the end use HttpClient directly and cover its shutdown, both with requests still open
 * and from inside its own completion.
 */
#include "backend/Functions.hpp"
#include "backend/HttpClient.hpp"
#include "backend/HttpTransport.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace atl::backend {
namespace {

using namespace std::chrono_literals;

/// Waits for a call to finish (completions come from the HTTP worker).
std::shared_ptr<CallTask> Await(std::shared_ptr<CallTask> task) {
    // The continuation shares ownership of the promise, so a completion that comes after the wait
    // has timed out still finds it alive.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    task->ContinueWith([done](const std::shared_ptr<CallTask>&) { done->set_value(); });
    // ASSERT needs a function returning void, so this is an EXPECT: after ten seconds a failure is
    // recorded and the caller gets the unfinished task back.
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
    return task;
}

// Answers at once, on the calling thread, with the same value every time. An empty optional plays
// the part of nobody being signed in.
class FixedToken final : public IdTokenSource {
public:
    explicit FixedToken(std::optional<std::string> token) : token_(std::move(token)) {}
    void GetIdTokenAsync(TokenCallback callback) override { callback(token_); }

private:
    std::optional<std::string> token_;
};

// Holds copies of the strings, since the request object does not outlive its handler.
struct Seen {
    std::string path, body, authorization, contentType;
};

/// A loopback server with a few scripted functions.
class HttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.set_tcp_nodelay(true);
        server_.Post("/functions/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            // With b ahead of a, a result whose keys were sorted on the way through would no
            // longer match the expected text.
            res.set_content(R"({"result":{"resultcode":1,"data":{"b":2,"a":[1,"x"]}}})", "application/json");
        });
        server_.Post("/functions/text", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            // The result is a JSON string, which the caller should get back unquoted and
            // unescaped.
            res.set_content(R"({"result":"plain \"text\""})", "application/json");
        });
        server_.Post("/functions/denied", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 401;
            res.set_content(R"({"error":{"status":"UNAUTHENTICATED","message":"no token"}})",
                            "application/json");
        });
        server_.Post("/functions/broken", [](const httplib::Request&, httplib::Response& res) {
            // A body that is not JSON leaves the caller just the HTTP status to build an error
            // from.
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Post("/functions/noresult", [](const httplib::Request&, httplib::Response& res) {
            // The status is 200 and the JSON is valid, so the absent result field is the sole sign
            // of failure.
            res.set_content(R"({"answer":1})", "application/json");
        });
        server_.Post("/functions/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Waiting on the condition gives up the mutex, so Record and TearDown can take it
            // while this handler is parked. The time limit ends the wait even if nobody releases
            // it.
            released_.wait_for(lock, 10s, [this] { return release_; });
            res.set_content(R"({"result":{}})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }

    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            // Setting the flag under the mutex closes the gap between the handler's check and its
            // sleep, where the notification could otherwise be missed.
            release_ = true;
        }
        released_.notify_all();
        // A parked handler has to be let go before this point: the server thread waits for running
        // handlers to finish, and the join would be held up with it.
        server_.stop();
        thread_.join();
    }

    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.body, req.get_header_value("Authorization"),
                         req.get_header_value("Content-Type")});
    }

    // Returns a copy, so tests can go through the calls without holding the lock.
    std::vector<Seen> SeenCalls() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<Seen> seen_;
};

TEST_F(HttpTransportTest, SendsPayloadInOrderWithBearerTokenAndReturnsCompactResult) {
    // Base() ends without a slash. Adding one here checks that the transport does not double it,
    // as the server must see /functions/echo.
    auto transport = std::make_shared<HttpTransport>(std::make_shared<HttpClient>(), Base() + "/");
    transport->SetTokenSource(std::make_shared<FixedToken>("tok-123"));
    Functions functions(transport);

    // The keys are not in alphabetical order and the body must keep them as given. The nullopt has
    // to become a JSON null, not a dropped key.
    auto task = Await(functions.GetHttpsCallable("echo").Call(
        {{"zeta", "1"}, {"alpha", std::nullopt}, {"mid", "\"quoted\" ü"}}));
    ASSERT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->ResultText(), R"({"resultcode":1,"data":{"b":2,"a":[1,"x"]}})");

    auto seen = SeenCalls();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/functions/echo");
    EXPECT_EQ(seen[0].body, R"({"data":{"zeta":"1","alpha":null,"mid":"\"quoted\" ü"}})");
    EXPECT_EQ(seen[0].authorization, "Bearer tok-123");
    EXPECT_EQ(seen[0].contentType, "application/json");
}

TEST_F(HttpTransportTest, CallWithoutDataAndWithoutUserSendsNullDataAndNoToken) {
    auto transport = std::make_shared<HttpTransport>(std::make_shared<HttpClient>(), Base());
    transport->SetTokenSource(std::make_shared<FixedToken>(std::nullopt));
    Functions functions(transport);

    auto task = Await(functions.GetHttpsCallable("text").Call());
    ASSERT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->ResultText(), "plain \"text\"");
    auto seen = SeenCalls();
    ASSERT_EQ(seen.size(), 1u);
    // A call without arguments still sends the data key, with null as its value.
    EXPECT_EQ(seen[0].body, R"({"data":null})");
    EXPECT_EQ(seen[0].authorization, "");
}

TEST_F(HttpTransportTest, FailedAnswersAreFaultedCalls) {
    struct Case {
        const char* function;
        InnerError expected;
    };
    // "denied" keeps the status and message from the error body. "broken" and "missing" have no
    // such body to use, so 500 becomes INTERNAL and 404, the server's reply for a path without a
    // handler, becomes NOT_FOUND. "noresult" counts as a transport error because the HTTP call
    // itself succeeded.
    const Case cases[] = {
        {"denied", {InnerErrorKind::Function, "UNAUTHENTICATED", "no token"}},
        {"broken", {InnerErrorKind::Function, "INTERNAL", "HTTP 500"}},
        {"missing", {InnerErrorKind::Function, "NOT_FOUND", "HTTP 404"}},
        {"noresult", {InnerErrorKind::Transport, "INTERNAL", "the answer has no result"}},
    };
    Functions functions(std::make_shared<HttpTransport>(std::make_shared<HttpClient>(), Base()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        auto task = Await(functions.GetHttpsCallable(c.function).Call({{"k", "v"}}));
        ASSERT_TRUE(task->IsFaulted());
        ASSERT_EQ(task->InnerErrors().size(), 1u);
        EXPECT_EQ(task->InnerErrors()[0], c.expected);
    }
}

TEST_F(HttpTransportTest, SlowAnswerPastTheTimeoutIsFaulted) {
    // The client gives up after 300 ms while the handler can stay parked for ten seconds, so the
    // timeout comes first. TearDown then releases the handler.
    Functions functions(std::make_shared<HttpTransport>(std::make_shared<HttpClient>(300ms), Base()));
    auto task = Await(functions.GetHttpsCallable("slow").Call());
    ASSERT_TRUE(task->IsFaulted());
    ASSERT_EQ(task->InnerErrors().size(), 1u);
    EXPECT_EQ(task->InnerErrors()[0].kind, InnerErrorKind::Transport);
    EXPECT_EQ(task->InnerErrors()[0].status, "DEADLINE_EXCEEDED");
}

TEST_F(HttpTransportTest, LogLinesCarryNoPayloadValueOrToken) {
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    auto transport = std::make_shared<HttpTransport>(std::make_shared<HttpClient>(), Base());
    transport->SetTokenSource(std::make_shared<FixedToken>("secret-token"));
    Functions functions(transport);
    // One refused and one successful call, so the check covers what is logged on both paths.
    Await(functions.GetHttpsCallable("denied").Call({{"password", "hunter2"}}));
    Await(functions.GetHttpsCallable("echo").Call({{"password", "hunter2"}}));
    engine::Log::SetSink({});
    // Without this, the loop below would also pass when nothing was logged at all.
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    }
}

TEST(HttpTransportDropTest, DroppedConnectionIsFaulted) {
    // A listener that reads the request and hangs up without answering.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroing leaves the port at 0, which makes bind pick a free one. getsockname then writes the
    // real port back in network byte order, hence the ntohs when the URL is built.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // Takes a single connection and then ends. The join further down relies on the call having
    // connected, since accept blocks until something does.
    std::thread dropper([listener] {
        int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0) return;
        char buffer[4096];
        (void)::recv(peer, buffer, sizeof buffer, 0);
        ::close(peer);
    });

    Functions functions(std::make_shared<HttpTransport>(
        std::make_shared<HttpClient>(5s), "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port))));
    auto task = Await(functions.GetHttpsCallable("echo").Call({{"a", "b"}}));
    dropper.join();
    ::close(listener);
    ASSERT_TRUE(task->IsFaulted());
    ASSERT_EQ(task->InnerErrors().size(), 1u);
    // The service gave no answer, so the error is of the transport kind, unlike the Function kind
    // reported for an HTTP error status.
    EXPECT_EQ(task->InnerErrors()[0].kind, InnerErrorKind::Transport);
    EXPECT_EQ(task->InnerErrors()[0].status, "UNAVAILABLE");
}

TEST(HttpClientTest, RequestsOpenAtShutdownStillGetOneAnswer) {
    // Completions can run on a thread other than the test's, hence the atomic.
    std::atomic<int> answers{0};
    {
        // The inner scope destroys the client while requests may still be open. The completions
        // write to a local by reference and the count is read right after the scope, so all three
        // must have run by the time the destructor returns.
        HttpClient client(10s);
        // Port 9 on loopback: nothing listens, but the answer may not arrive
        // before the client goes away; either way exactly one completion.
        for (int i = 0; i < 3; ++i) {
            client.Post({"http://127.0.0.1:9/functions/x", "{}", {}}, [&](HttpResponse r) {
                // Holds for both outcomes, a refused connection and a request cut short by
                // shutdown, as neither brings an answer from a server.
                EXPECT_FALSE(r.received);
                ++answers;
            });
        }
    }
    EXPECT_EQ(answers.load(), 3);
}

} // namespace
} // namespace atl::backend

namespace atl::backend {
namespace {

TEST(HttpClientTest, ClientWhoseLastOwnerIsItsOwnCompletionShutsDownCleanly) {
    auto answered = std::make_shared<std::promise<bool>>();
    auto future = answered->get_future();
    auto client = std::make_shared<HttpClient>(5s);
    // The completion owns a reference to the client that runs it. Once the test drops its own, the
    // client lives until the completion lets go. The lambda is mutable because resetting the
    // captured pointer changes it.
    client->Post({"http://127.0.0.1:9/functions/x", "{}", {}},
                 [owner = client, answered](HttpResponse response) mutable {
                     owner.reset(); // the client goes away on its own worker thread
                     // Set after the reset, so a ready future shows that letting go of the client
                     // returned. The captured promise is used here when the client may already be
                     // gone, so the running completion must outlive it.
                     answered->set_value(response.received);
                 });
    client.reset();
    // If the client's destructor hung on its own worker thread, the promise would stay unset and
    // this wait would time out instead of blocking the test.
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(future.get());
}

} // namespace
} // namespace atl::backend
