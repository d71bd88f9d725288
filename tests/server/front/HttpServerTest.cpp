/*
 * Runs the HTTP front end on a loopback port, with a real router and sign-in service over a fake
 * game, and checks how connections fare in ordinary use: reuse, logging, size limits, load and
 * shutdown. Start builds that chain and signs in a user, so it comes before any client and before
 * the token, uid or body is used; the access log flag must be set ahead of it. A call passes
 * through server and router to the fake game, which records it. Tests therefore compare the answer
 * with the recorded calls: a refused request must also leave the count unchanged.
 */
#include "HttpFixture.hpp"

#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace atl::server {
namespace {

using namespace testing::http_fixture;
using namespace std::chrono_literals;

/// Sends stderr to a file while it lives.
class StderrCapture {
public:
    // Swaps descriptor 2 itself, so lines written by the server's threads are caught too. The
    // process id keeps test processes running side by side from sharing a file; within one
    // process, only one capture can live at a time.
    StderrCapture() : file_(std::filesystem::temp_directory_path() / ("atoll-stderr-" + std::to_string(::getpid()))) {
        // Text still buffered belongs to the old stderr and has to leave before the swap.
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Restore(); std::filesystem::remove(file_); }
    // Ends the capture: stderr is put back first, which also flushes the last lines into the file.
    // Anything written later goes to the real stderr.
    std::string Text() {
        Restore();
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void Restore() {
        // Both Text and the destructor come here, so the second call must do nothing; the saved
        // descriptor is closed by then and its number may belong to something else.
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

TEST_F(HttpServerTest, AnswersCallsOnOneKeptAliveConnection) {
    Start();
    Client client(server_->port());
    for (int i = 0; i < 3; ++i) {
        const auto response = client.Call("loginFromServer", token_, body_);
        ASSERT_EQ(response.result_int(), 200) << response.body();
        EXPECT_TRUE(response.keep_alive());
        EXPECT_EQ(response[http::field::content_type], "application/json");
        // The fake game's body comes back unchanged inside "result".
        EXPECT_EQ(response.body(), R"({"result":{"resultcode":1,"data":{}}})");
    }
    ASSERT_EQ(game_.Calls(), 3u);
    // The uid is the one the sign-in service gave out with the token.
    EXPECT_EQ(game_.seen[2].uid, uid_);
    // Routes other than functions go through too.
    http::request<http::string_body> health(http::verb::get, "/healthz", 11);
    EXPECT_EQ(client.Send(std::move(health)).body(), "ok");
    // A refused token gets its 401 on the same connection, and the count below stays at 3, as
    // neither this call nor the health check reaches the game.
    EXPECT_EQ(client.Call("loginFromServer", "forged", body_).result_int(), 401);
    EXPECT_EQ(game_.Calls(), 3u);
}

TEST_F(HttpServerTest, OneAccessLinePerCallWithoutTokenOrPayload) {
    accessLog_ = true;
    Start();
    std::string log;
    {
        StderrCapture capture;
        Client client(server_->port());
        const std::string body =
            Json{{"data", {{"authaccount", uid_}, {"userwalletpassword", "hunter2-secret"}}}}.dump();
        EXPECT_EQ(client.Call("loginFromServer", token_, body).result_int(), 200);
        // The token stands in the query here, so the log may show the path only.
        http::request<http::string_body> query(http::verb::get, "/healthz?token=" + token_, 11);
        EXPECT_EQ(client.Send(std::move(query)).result_int(), 200);
        // Read as soon as the last answer is in, so each line has to be written before its answer
        // reaches the client.
        log = capture.Text();
    }
    EXPECT_NE(log.find("access: 127.0.0.1 POST /functions/loginFromServer 200 resultcode=1 "), std::string::npos) << log;
    EXPECT_NE(log.find("access: 127.0.0.1 GET /healthz 200 "), std::string::npos) << log;
    // Exactly two lines: anything else printed to stderr meanwhile fails the test.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_EQ(log.find(token_), std::string::npos);
    // Catches a token that was logged in shortened form.
    EXPECT_EQ(log.find(token_.substr(0, 20)), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find(uid_), std::string::npos);
}

TEST_F(HttpServerTest, ABodyAnnouncedWithExpectContinueIsAskedForAndServed) {
    Start();
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->port()));
    const std::string head = "POST /functions/loginFromServer HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token_ +
                             "\r\nContent-Length: " + std::to_string(body_.size()) +
                             "\r\nExpect: 100-continue\r\n\r\n";
    // The header goes out alone, which Client cannot do. A server that ignored the Expect field
    // would wait for the body while the client waits for the interim answer.
    asio::write(socket, asio::buffer(head));
    // Shared by both reads, since the first may already take in bytes of the next answer.
    beast::flat_buffer buffer;
    http::response<http::empty_body> interim;
    http::read(socket, buffer, interim);
    EXPECT_EQ(interim.result(), http::status::continue_);
    asio::write(socket, asio::buffer(body_));
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    EXPECT_EQ(response.result_int(), 200) << response.body();
    EXPECT_EQ(game_.Calls(), 1u);
}

TEST_F(HttpServerTest, OversizedBodiesAndHeadersAreRefusedUnread) {
    Start({.maxBodyBytes = 2048, .maxHeaderBytes = 1024});
    {
        // Each refusal gets its own client, as the server does not keep the connection after it.
        Client client(server_->port());
        const std::string big = Json{{"data", {{"authaccount", uid_}, {"text", std::string(4096, 'a')}}}}.dump();
        const auto response = client.Call("loginFromServer", token_, big);
        EXPECT_EQ(response.result_int(), 413);
        EXPECT_FALSE(response.keep_alive());
    }
    {
        Client client(server_->port());
        http::request<http::string_body> request(http::verb::post, "/functions/loginFromServer", 11);
        request.set("X-Padding", std::string(4000, 'p'));
        request.body() = body_;
        EXPECT_EQ(client.Send(std::move(request)).result_int(), 431);
    }
    {
        // A request just inside the limits still works.
        Client client(server_->port());
        // The token travels in the header, so it has to fit into the 1024 bytes along with the
        // other fields.
        EXPECT_EQ(client.Call("loginFromServer", token_, body_).result_int(), 200);
    }
    EXPECT_EQ(game_.Calls(), 1u);
}

TEST_F(HttpServerTest, ManyConnectionsAreEachServed) {
    Start();
    // Start sets 2 I/O threads and 4 workers, so 40 clients at once share far fewer threads; 40
    // times 3 makes 120 recorded calls.
    constexpr int kConnections = 40;
    constexpr int kCalls = 3;
    std::vector<std::future<int>> answered;
    for (int c = 0; c < kConnections; ++c) {
        answered.push_back(std::async(std::launch::async, [&] {
            Client client(server_->port());
            int ok = 0;
            for (int i = 0; i < kCalls; ++i) ok += client.Call("getServerTimeFromServer", token_, body_).result_int() == 200;
            return ok;
        }));
    }
    for (auto& connection : answered) EXPECT_EQ(connection.get(), kCalls);
    EXPECT_EQ(game_.Calls(), static_cast<std::size_t>(kConnections * kCalls));
}

TEST_F(HttpServerTest, StopFinishesTheCallInFlightThenRefusesConnections) {
    Start();
    // Set before the first call, because the fake game reads the delay without its lock.
    game_.delay = 300ms;
    const auto port = server_->port();
    auto inFlight = std::async(std::launch::async, [&] {
        Client client(port);
        return client.Call("loginFromServer", token_, body_);
    });
    while (game_.Calls() == 0) std::this_thread::sleep_for(1ms);
    // The game records a call before it sleeps, so Stop begins while the call still has most of
    // its 300 ms to go.
    server_->Stop();
    const auto response = inFlight.get();
    EXPECT_EQ(response.result_int(), 200);
    EXPECT_FALSE(response.keep_alive()) << "a stopping server closes the connection after the answer";
    // The client connects in its constructor, so a closed port shows as an exception there.
    EXPECT_THROW(Client{port}, boost::system::system_error);
}

} // namespace
} // namespace atl::server
