// The HTTP front end against clients that do not play fair: framing that
// could smuggle a request, chunked bodies and headers that never end,
// more connections than it serves, clients that trickle, a process out of
// descriptors, and a body nested far too deep.

#include "HttpFixture.hpp"

#include <sys/resource.h>

#include <fcntl.h>

#include <atomic>
#include <future>
#include <thread>

namespace atl::server {
namespace {

using namespace testing::http_fixture;
using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives these tests a suite name of their own. GoogleTest builds a
// new fixture for each test, so server, fake game and token are not shared between them.
class HttpLimitsTest : public HttpServerTest {};

/// Waits (up to five seconds) for `done`.
template <class Done> bool Eventually(Done done) {
    // The condition is tried before the clock is looked at, so it runs at least once even if the
    // thread was held up. It runs in the caller's thread about every 5 ms while the server works,
    // so it should only read counters such as Calls() or stats().
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST_F(HttpLimitsTest, FramingThatCouldSmuggleARequestIsRefusedAndTheConnectionClosed) {
    Start();
    // Each of these leaves the body's length in doubt. The bytes after the
    // header are a whole, signed call: served, it would run as whoever's
    // token it carries, on a connection it was never sent on.
    const std::string smuggled = RawCall("loginFromServer", token_, body_);
    // The length fits the smuggled call exactly. Where a case names both framings, a server going
    // by Content-Length would swallow the call as a body, while one going by the chunked coding
    // would take "POST ..." for a chunk size; the two readings are why the pair is refused.
    const std::string length = std::to_string(smuggled.size());
    struct Case {
        const char* version;
        std::string framing;
    };
    // The last case is an ordinary chunked header, refused because of its version: HTTP/1.0 has no
    // chunked coding, so an older hop could see the body's end elsewhere.
    const Case cases[] = {
        {"1.1", "Transfer-Encoding: xchunked"},
        {"1.1", "Transfer-Encoding: gzip"},
        {"1.1", "Transfer-Encoding: identity"},
        {"1.1", "Transfer-Encoding: chunked, identity"},
        {"1.1", "Transfer-Encoding: gzip, chunked"},
        {"1.1", "Transfer-Encoding: chunked;q=1"},
        {"1.1", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked"},
        {"1.1", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked"},
        {"1.1", "Transfer-Encoding:"},
        {"1.1", "Content-Length: " + length + "\r\nTransfer-Encoding: chunked"},
        {"1.1", "Transfer-Encoding: chunked\r\nContent-Length: " + length},
        {"1.1", "Transfer-Encoding: gzip\r\nContent-Length: " + length},
        {"1.0", "Transfer-Encoding: chunked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framing);
        RawConnection connection(server_->port());
        ASSERT_TRUE(connection.connected());
        // The result of Send is not checked, as the server may close while these bytes are still
        // on their way. What counts is the answer.
        connection.Send(std::string("POST /functions/helloauthget HTTP/") + c.version + "\r\nHost: x\r\n" + c.framing +
                        "\r\n\r\n" + smuggled);
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer) << "no answer";
        EXPECT_EQ(answer->result_int(), 400);
        EXPECT_EQ(ErrorStatus(*answer), "INVALID_ARGUMENT");
        EXPECT_FALSE(answer->keep_alive());
        // ClosedByServer drops whatever still arrives, so a second answer would go unnoticed here.
        // The call count after the loop is what shows that no smuggled call ran.
        EXPECT_TRUE(connection.ClosedByServer()) << "the bytes after a refused header are never read as a request";
    }
    EXPECT_EQ(game_.Calls(), 0u);
}

TEST_F(HttpLimitsTest, ChunkedBodiesAreServedAndTheirTrailersNeverBecomeHeaders) {
    Start();
    game_.readOnly = {"loginFromServer"};
    RawConnection connection(server_->port());
    // The odd capital is deliberate input: names of transfer codings are matched without regard to
    // case.
    const std::string head = "POST /functions/loginFromServer HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n";
    // Cuts the body into chunks of 5 bytes, 1 byte (with an extension) and the rest, so body_ must
    // be longer than 6 bytes. Sizes are hexadecimal: a body of 60 bytes leaves 54, written as
    // "36". A trailer brings its own line end, and the last CRLF closes the message.
    auto chunked = [&](const std::string& extraHeader, const std::string& trailer) {
        std::string bytes = head + extraHeader + "\r\n";
        bytes += "5\r\n" + body_.substr(0, 5) + "\r\n";
        bytes += "1;name=\"value\"\r\n" + body_.substr(5, 1) + "\r\n";
        char size[32];
        std::snprintf(size, sizeof size, "%zX", body_.size() - 6);
        bytes += std::string(size) + "\r\n" + body_.substr(6) + "\r\n";
        bytes += "0\r\n" + trailer + "\r\n";
        return bytes;
    };
    connection.Send(chunked("Authorization: Bearer " + token_ + "\r\n", "X-Checksum: 1\r\n"));
    auto answer = connection.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 200) << answer->body();
    EXPECT_TRUE(answer->keep_alive());
    ASSERT_EQ(game_.Calls(), 1u);
    // Equal data shows that the three chunks were joined in order and that no size, extension or
    // trailer bytes slipped into the body.
    EXPECT_EQ(game_.seen[0].data, Json::parse(body_)["data"].dump());

    // The token arrives as a trailer field only: were trailers merged into
    // the header, the call would pass as signed in.
    connection.Send(chunked("", "Authorization: Bearer " + token_ + "\r\n"));
    // This is the second request on the same connection, so it also shows that the first one's
    // trailer was consumed to its end; leftover bytes would have spoiled this request's first
    // line.
    answer = connection.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 401) << "a token in a trailer does not sign the call in";
    EXPECT_EQ(game_.Calls(), 1u);
}

TEST_F(HttpLimitsTest, EveryPartOfARequestIsHeldToItsLimitAndAnsweredByName) {
    // Limits this small are passed with few bytes, yet they leave room for the token in the
    // chunked header.
    Start({.maxBodyBytes = 4096, .maxHeaderBytes = 2048});
    const std::string chunkedHead = "POST /functions/loginFromServer HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                    token_ + "\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk is 6 bytes on the wire and carries 1, so this is 30000 bytes for a body of 5000.
    // No single chunk comes near the limit of 4096; only a running sum over the chunks finds the
    // excess.
    std::string manySmallChunks;
    for (int i = 0; i < 5000; ++i) manySmallChunks += "1\r\na\r\n";
    struct Case {
        const char* what;
        std::string start;
        /// Repeated after `start` until the server stops taking bytes or
        /// `floodBytes` were sent.
        std::string flood;
        std::size_t floodBytes;
        int status;
        const char* code;
    };
    // The cases without a flood stop where the excess is first known. "100000" is hexadecimal for
    // 1048576 bytes, of which none follow, so a server that waited for the data would run into the
    // client's five seconds. The Content-Length case carries no token either: its 413 has to come
    // before any sign-in check.
    const Case cases[] = {
        {"a chunk extension that never ends", chunkedHead + "1;ext=", std::string(16384, 'x'), 32 << 20, 400,
         "INVALID_ARGUMENT"},
        {"a chunk size of endless zeros", chunkedHead, std::string(16384, '0'), 32 << 20, 400, "INVALID_ARGUMENT"},
        {"trailer fields that never end", chunkedHead + "0\r\n", "X-Trailer: " + std::string(1000, 't') + "\r\n",
         32 << 20, 431, "RESOURCE_EXHAUSTED"},
        {"chunks adding up past the body limit", chunkedHead + manySmallChunks, "", 0, 413, "RESOURCE_EXHAUSTED"},
        {"one chunk past the body limit", chunkedHead + "100000\r\n", "", 0, 413, "RESOURCE_EXHAUSTED"},
        {"a Content-Length past the body limit",
         "POST /functions/loginFromServer HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n", "", 0, 413,
         "RESOURCE_EXHAUSTED"},
        {"a header that never ends", "POST /functions/loginFromServer HTTP/1.1\r\n", "X-Padding: " + std::string(500, 'p') + "\r\n",
         32 << 20, 431, "RESOURCE_EXHAUSTED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server_->port());
        connection.Send(c.start);
        // Flood counts what the kernel accepted, not what the server read, so the 32 MiB total has
        // to stay well above what the socket buffers can hold. If everything is taken, the count
        // reaches the total and the check below fails.
        const std::size_t taken = c.flood.empty() ? 0 : connection.Flood(c.flood, c.floodBytes);
        // An answer is expected even when sending has already failed, so the server must end the
        // connection in a way that leaves its answer readable to a client that was still writing.
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer) << "no answer after " << taken << " bytes";
        EXPECT_EQ(answer->result_int(), c.status);
        EXPECT_EQ(ErrorStatus(*answer), c.code);
        EXPECT_FALSE(answer->keep_alive());
        if (!c.flood.empty()) {
            EXPECT_LT(taken, c.floodBytes) << "the server kept taking bytes past every limit";
        }
    }
    EXPECT_EQ(game_.Calls(), 0u);
}

TEST_F(HttpLimitsTest, PipelinedRequestsAreAnsweredInTheirOrder) {
    Start();
    game_.readOnly = {"getServerTimeFromServer"};
    RawConnection connection(server_->port());
    // All three requests leave in one piece: a write, a read and a route that needs no game. If
    // they were worked on side by side, the quicker ones could overtake the write.
    connection.Send(RawCall("loginFromServer", token_, body_) + RawCall("getServerTimeFromServer", token_, body_) +
                    "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    // Answers that arrive together stay in the connection's pending bytes, so the next ReadAnswer
    // starts with what this one left.
    const auto first = connection.ReadAnswer();
    const auto second = connection.ReadAnswer();
    const auto third = connection.ReadAnswer();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->result_int(), 200);
    EXPECT_EQ(second->result_int(), 200);
    EXPECT_EQ(third->body(), "ok");
    // The first two answers look alike, since the fake game gives the same outcome to both; their
    // order is read from what the game recorded.
    ASSERT_EQ(game_.Calls(), 2u);
    EXPECT_EQ(game_.seen[0].function, "loginFromServer");
    EXPECT_EQ(game_.seen[1].function, "getServerTimeFromServer");
}

TEST_F(HttpLimitsTest, ADeepBodyIsAnInvalidArgumentWhateverTheBodyLimit) {
    Start({.maxBodyBytes = 32 << 20});
    Client client(server_->port());
    // The 200000 brackets are balanced and far below the body limit of 32 MiB, so neither syntax
    // nor size explains a refusal, only depth. A parser that recursed once per bracket could run
    // out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const auto response = client.Call(
        "loginFromServer", token_, R"({"data":{"authaccount":")" + uid_ + R"(","tileid":)" + deep + "}}");
    EXPECT_EQ(response.result_int(), 400);
    EXPECT_EQ(ErrorStatus(response), "INVALID_ARGUMENT");
    EXPECT_EQ(game_.Calls(), 0u);
    // The connection and the server go on.
    EXPECT_EQ(client.Call("loginFromServer", token_, body_).result_int(), 200);
}

TEST_F(HttpLimitsTest, AConnectionOverTheLimitIsAnswered503UntilOneCloses) {
    Start({.maxConnections = 2});
    EXPECT_EQ(server_->stats().maxConnections, 2u);
    // Held by pointer so that the test can close this connection while the second stays open.
    auto first = std::make_unique<Client>(server_->port());
    Client second(server_->port());
    // A finished connect only means that the kernel queued the connection. A served call on both
    // shows that the server has taken them in and counts them before the third arrives.
    ASSERT_EQ(first->Call("loginFromServer", token_, body_).result_int(), 200);
    ASSERT_EQ(second.Call("loginFromServer", token_, body_).result_int(), 200);
    {
        RawConnection third(server_->port());
        third.Send(RawCall("loginFromServer", token_, body_));
        const auto answer = third.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result_int(), 503);
        EXPECT_EQ(ErrorStatus(*answer), "UNAVAILABLE");
        EXPECT_FALSE(answer->keep_alive());
        EXPECT_TRUE(third.ClosedByServer());
    }
    EXPECT_EQ(server_->stats().refusedOverCapacity, 1u);
    EXPECT_EQ(game_.Calls(), 2u);
    first.reset();
    // The server learns of the close in its own time. Connecting before its count is down to 1
    // could meet the limit again and get another 503.
    ASSERT_TRUE(Eventually([&] { return server_->stats().connections == 1; }));
    Client fourth(server_->port());
    EXPECT_EQ(fourth.Call("loginFromServer", token_, body_).result_int(), 200);
}

TEST_F(HttpLimitsTest, AClientTooSlowWithItsRequestIsAnswered408AndCut) {
    // The idle time-out is longer than the five seconds a RawConnection waits, so a connection
    // seen to close in this test was cut by the header or body time-out, including the one that
    // stays silent.
    Start({.idleTimeout = 30s, .headerTimeout = 300ms, .bodyTimeout = 300ms});
    struct Case {
        const char* what;
        std::string start;
        std::string trickle;
        bool answered;
    };
    const Case cases[] = {
        {"a header trickled a field at a time", "POST /functions/loginFromServer HTTP/1.1\r\n", "X-A: b\r\n", true},
        {"a request line trickled a byte at a time", "POST /functions/", "a", true},
        {"a body trickled a byte at a time",
         "POST /functions/loginFromServer HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n", "a", true},
        {"a connection that never sends anything", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server_->port());
        connection.Send(c.start);
        // Well within every time-out of its own, but never finished: at a
        // trickle of one piece each 50 ms it would keep going for 10 s.
        auto trickler = std::async(std::launch::async, [&] {
            // True means that the server stopped the trickle, or that there was none; false means
            // that all 200 pieces went out. The first send after a close can still succeed, so the
            // loop goes on until one fails.
            for (int i = 0; i < 200 && !c.trickle.empty(); ++i) {
                if (!connection.Send(c.trickle)) return true;
                std::this_thread::sleep_for(50ms);
            }
            return c.trickle.empty();
        });
        if (c.answered) {
            // The trickler is still sending on this connection. Send uses only the descriptor,
            // while reading changes the pending bytes and the ended flag, so the two threads
            // change no common member.
            const auto answer = connection.ReadAnswer();
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->result_int(), 408);
            EXPECT_EQ(ErrorStatus(*answer), "DEADLINE_EXCEEDED");
        }
        EXPECT_TRUE(connection.ClosedByServer());
        EXPECT_TRUE(trickler.get()) << "the trickle outlived the connection";
    }
    // A kept-alive connection waits between calls for its idle time-out,
    // which is longer than the header's.
    Client client(server_->port());
    EXPECT_EQ(client.Call("loginFromServer", token_, body_).result_int(), 200);
    // Twice the header time-out: had that clock started as soon as the first answer was out, the
    // second call would find the connection cut.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(client.Call("loginFromServer", token_, body_).result_int(), 200);
    EXPECT_EQ(game_.Calls(), 2u);
}

/// Lowers the soft descriptor limit so that no descriptor can be made, and
/// puts it back when it goes.
class DescriptorsExhausted {
public:
    // A new descriptor takes the lowest free number, and the soft limit is one above the highest
    // number allowed. With 0 to 11 in use, open gives 12, and a limit of 12 leaves no number free.
    // This holds only while nothing below the limit is closed.
    DescriptorsExhausted() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        // The copy keeps the hard limit, without which the soft one could not be raised again by
        // an ordinary process.
        rlimit none = saved_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    // Restoring here also covers a test that leaves the block early through a failed ASSERT.
    ~DescriptorsExhausted() { Restore(); }
    void Restore() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(HttpLimitsTest, OutOfDescriptorsTheAcceptLoopPausesThenServesTheWaitingClients) {
    Start();
    // The clients' sockets are made first; connecting needs no descriptor.
    constexpr int kClients = 3;
    std::vector<int> sockets;
    for (int i = 0; i < kClients; ++i) sockets.push_back(::socket(AF_INET, SOCK_STREAM, 0));
    std::uint64_t errorsWhileShort = 0;
    {
        DescriptorsExhausted exhausted;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server_->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes these connections in the listen queue, so connect succeeds although
        // the server cannot accept them yet.
        for (int fd : sockets) ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(Eventually([&] { return server_->stats().acceptErrors > 0; }));
        // Counted from the first error, pauses of 50, 100, 200 and 400 ms would put the tries at
        // about 0, 50, 150 and 350 ms, with the next one past the half second.
        std::this_thread::sleep_for(500ms);
        errorsWhileShort = server_->stats().acceptErrors;
        EXPECT_GE(server_->stats().acceptPauses, 1u);
    }
    // Pausing from 50 ms and doubling, half a second holds a handful of
    // tries; an accept loop that spins makes many thousands.
    EXPECT_LE(errorsWhileShort, 10u);
    // Sent only once descriptors are to be had again, on the connections that queued up meanwhile.
    const std::string call = RawCall("loginFromServer", token_, body_);
    for (int fd : sockets) {
        ASSERT_EQ(::send(fd, call.data(), call.size(), MSG_NOSIGNAL), static_cast<ssize_t>(call.size()));
    }
    for (int fd : sockets) {
        pollfd ready{fd, POLLIN, 0};
        EXPECT_EQ(::poll(&ready, 1, 5000), 1) << "a client waiting in the listen queue was never served";
        // One byte more than is read, all zero, so that the text is terminated. The status line's
        // first 12 characters end with the code.
        char answer[64] = {};
        EXPECT_GT(::recv(fd, answer, sizeof answer - 1, 0), 0);
        EXPECT_EQ(std::string(answer).substr(0, 12), "HTTP/1.1 200");
        ::close(fd);
    }
    EXPECT_EQ(game_.Calls(), static_cast<std::size_t>(kClients));
}

TEST_F(HttpLimitsTest, AReadIsAnsweredWhileEveryWorkerWaitsOnAWrite) {
    game_.readOnly = {"getServerTimeFromServer"};
    // Set before the server gets a call, as the fake game's Call compares with it while the test
    // holds no lock.
    game_.held = "loginFromServer";
    HttpServerSettings settings;
    Start(settings);
    // Every worker (four in these tests) is taken by a write that waits.
    std::vector<std::future<unsigned>> writes;
    for (int i = 0; i < 4; ++i) {
        writes.push_back(std::async(std::launch::async, [&] {
            Client client(server_->port());
            return client.Call("loginFromServer", token_, body_).result_int();
        }));
    }
    // Call records before it waits, so a count of 4 means that each of the four workers has
    // brought its write to the game.
    ASSERT_TRUE(Eventually([&] { return game_.Calls() == 4; }));
    auto read = std::async(std::launch::async, [&] {
        Client client(server_->port());
        return client.Call("getServerTimeFromServer", token_, body_).result_int();
    });
    // Noted before Release: once the writes go on, a read stuck behind them would be answered too,
    // and its 200 alone would prove nothing.
    const bool answered = read.wait_for(5s) == std::future_status::ready;
    game_.Release();
    EXPECT_TRUE(answered) << "the read waited for the writes' workers";
    EXPECT_EQ(read.get(), 200u);
    for (auto& write : writes) EXPECT_EQ(write.get(), 200u);
}

TEST_F(HttpLimitsTest, AWriteHandedToTheStoreFreesItsWorkerUntilItsCommitAnswersIt) {
    // Submit now stores the callback and returns without answering, which hands the worker back.
    game_.deferWrites = true;
    HttpServerSettings settings;
    settings.workerThreads = 1;
    Start(settings);
    // More writes in flight than workers: each is handed on and the one
    // worker takes the next.
    constexpr int kWrites = 8;
    std::vector<std::future<unsigned>> writes;
    for (int i = 0; i < kWrites; ++i) {
        writes.push_back(std::async(std::launch::async, [&] {
            Client client(server_->port());
            return client.Call("loginFromServer", token_, body_).result_int();
        }));
    }
    // An EXPECT, so that a failure still goes on to AnswerDeferred for the writes that did arrive.
    // The fake game records a call and its callback under one lock, so a count of 8 also means 8
    // callbacks to answer.
    EXPECT_TRUE(Eventually([&] { return game_.Calls() == kWrites; })) << "a write held the only worker";
    EXPECT_EQ(writes.front().wait_for(200ms), std::future_status::timeout) << "answered before its commit";
    EXPECT_EQ(game_.AnswerDeferred(), static_cast<std::size_t>(kWrites));
    for (auto& write : writes) {
        ASSERT_EQ(write.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(write.get(), 200u);
    }
}

TEST_F(HttpLimitsTest, AStopWaitsForTheAnswersItsWritesStillOwe) {
    game_.deferWrites = true;
    Start();
    auto write = std::async(std::launch::async, [&] {
        Client client(server_->port());
        beast::error_code ignored;
        http::request<http::string_body> request(http::verb::post, "/functions/loginFromServer", 11);
        request.set(http::field::authorization, "Bearer " + token_);
        request.body() = body_;
        return client.Send(std::move(request), &ignored).result_int();
    });
    ASSERT_TRUE(Eventually([&] { return game_.Calls() == 1; }));
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> answeredAt{0};
    // The store answers well after the grace: the connection's thread is
    // gone by then, but what the answer points at must still be there.
    std::thread store([&] {
        std::this_thread::sleep_for(500ms);
        // Stamped before the answer goes out. Stamped after it, Stop could return in between and
        // seem to have left too early.
        answeredAt = Clock::now().time_since_epoch().count();
        game_.AnswerDeferred();
    });
    // The grace ends some 450 ms before the store answers, so Stop has to outstay it for as long
    // as a write is owed.
    server_->Stop(50ms);
    // Taken before the join, which would otherwise hide a Stop that came back early.
    const auto stoppedAt = Clock::now().time_since_epoch().count();
    store.join();
    EXPECT_NE(answeredAt.load(), 0);
    EXPECT_GE(stoppedAt, answeredAt.load()) << "the stop left before the write's answer came";
    // The grace may have cut the connection before its answer, so the client has to finish, but
    // its status is not checked.
    ASSERT_EQ(write.wait_for(5s), std::future_status::ready);
    (void)write.get();
}

} // namespace
} // namespace atl::server
