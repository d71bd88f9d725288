// Behind a proxy every connection comes from the proxy: the client is the
// address the proxy forwards, and only when the proxy is one the server
// was told to trust.

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/http/HttpServer.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

namespace atl::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

/// Statuses of anonymous sign-ups, each sent with its own X-Forwarded-For
/// header lines, from 127.0.0.1 to a server that allows one sign-up per
/// address and hour.
std::vector<int> SignUps(const std::vector<std::string>& trusted,
                         const std::vector<std::vector<std::string>>& forwardedPerRequest) {
    // Each call has its own folder, service and server, so sign-ups counted in one case cannot use
    // up the allowance of the next. The folder is declared first and therefore removed last, after
    // the objects that work in it are gone.
    testing::TempDir dir;
    testing::FakeGameService game;
    AuthSettings authSettings;
    authSettings.dataDir = dir.path();
    // With one sign-up allowed, the second status tells how the server saw the client: 200 means a
    // new address, 429 the same one again.
    authSettings.signUpsPerHour = 1;
    std::string error;
    auto auth = AuthService::Open(std::move(authSettings), &error);
    EXPECT_TRUE(auth) << error;
    // The expectation above only records a failure and lets the function go on, so this return
    // keeps the next line from dereferencing an empty service. The empty list also fails the
    // caller's comparison.
    if (!auth) return {};
    Router router(game, *auth, nullptr);
    // Port 0 lets the system pick a free port, which is read back from the server once it has
    // started.
    HttpServer server(router, {.port = 0, .ioThreads = 1, .workerThreads = 1, .accessLog = false,
                               .trustedProxies = trusted});
    EXPECT_TRUE(server.Start(&error)) << error;
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    // Lives outside the loop because a read may take in bytes past the end of one response; they
    // belong to the next response on this same connection.
    beast::flat_buffer buffer;
    std::vector<int> statuses;
    for (const auto& forwarded : forwardedPerRequest) {
        http::request<http::string_body> request(http::verb::post, "/auth/signInAnonymously", 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        // insert adds a further header line where set would replace the earlier one; the cases
        // with two lines depend on that and on their order.
        for (const auto& line : forwarded) request.insert("X-Forwarded-For", line);
        request.body() = "{}";
        // Sets Content-Length from the body, so it must come after the body is filled.
        request.prepare_payload();
        http::write(socket, request);
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        statuses.push_back(response.result_int());
    }
    server.Stop();
    return statuses;
}

TEST(TrustedProxyTest, TheClientIsTheLastAddressATrustedProxyForwards) {
    const std::vector<std::string> proxy = {"127.0.0.1"};
    // Each inner list of forwarded is one request and each string in it one header line, so {{},
    // {}} means two requests without the header. statuses holds one entry per request.
    const struct {
        const char* name;
        std::vector<std::string> trusted;
        std::vector<std::vector<std::string>> forwarded;
        std::vector<int> statuses;
    } cases[] = {
        {"from an untrusted peer the header is ignored", {}, {{"203.0.113.1"}, {"203.0.113.2"}}, {200, 429}},
        {"a trusted proxy's clients are told apart", proxy, {{"203.0.113.1"}, {"203.0.113.2"}}, {200, 200}},
        {"and one client is one client", proxy, {{"203.0.113.1"}, {"203.0.113.1"}}, {200, 429}},
        {"the proxy's own line comes last; a line the client sent is not believed", proxy,
         {{"198.51.100.9", "203.0.113.1"}, {"198.51.100.10", "203.0.113.1"}}, {200, 429}},
        {"the last address of a line", proxy, {{"198.51.100.9, 203.0.113.1"}, {"198.51.100.10,203.0.113.1"}},
         {200, 429}},
        {"IPv6 clients", proxy, {{"2001:db8::1"}, {"2001:db8:0:0:0:0:0:1"}}, {200, 429}},
        {"no header: the proxy itself", proxy, {{}, {}}, {200, 429}},
        {"a header that is no address: the proxy itself", proxy, {{"unknown"}, {"203.0.113.1; rm"}}, {200, 429}},
        {"another trusted address does not make this peer trusted", {"10.9.8.7"},
         {{"203.0.113.1"}, {"203.0.113.2"}}, {200, 429}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignUps(c.trusted, c.forwarded), c.statuses) << c.name;
    }
}

TEST(TrustedProxyTest, ABadTrustedAddressStopsTheStart) {
    testing::TempDir dir;
    testing::FakeGameService game;
    AuthSettings authSettings;
    authSettings.dataDir = dir.path();
    std::string error;
    auto auth = AuthService::Open(std::move(authSettings), &error);
    ASSERT_TRUE(auth) << error;
    Router router(game, *auth, nullptr);
    // The entry is a host name, not an IP address. Start must return false and name the entry in
    // the error, so that whoever wrote the setting can find it.
    HttpServer server(router, {.port = 0, .ioThreads = 1, .workerThreads = 1, .accessLog = false,
                               .trustedProxies = {"proxy.example"}});
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("proxy.example"), std::string::npos) << error;
}

} // namespace
} // namespace atl::server
