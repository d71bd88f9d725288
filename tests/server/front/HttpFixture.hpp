#pragma once

// What the HTTP front end's tests share: a server on a fake game, a test
// client for whole calls and a raw connection for bytes of any shape.

#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/http/HttpServer.hpp"

#include "FakeGameService.hpp"
#include "TempDir.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <optional>
#include <string>

namespace atl::server::testing::http_fixture {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

/// One keep-alive connection of a test client.
class Client {
public:
    explicit Client(std::uint16_t port) : socket_(io_) {
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    http::response<http::string_body> Send(http::request<http::string_body> request, beast::error_code* error = nullptr) {
        request.set(http::field::host, "127.0.0.1");
        request.prepare_payload();
        beast::error_code ec;
        http::write(socket_, request, ec);
        http::response<http::string_body> response;
        if (!ec) http::read(socket_, buffer_, response, ec);
        if (error) *error = ec;
        return response;
    }
    http::response<http::string_body> Call(const std::string& function, const std::string& token, const std::string& body) {
        http::request<http::string_body> request(http::verb::post, "/functions/" + function, 11);
        request.set(http::field::authorization, "Bearer " + token);
        request.set(http::field::content_type, "application/json");
        request.body() = body;
        return Send(std::move(request));
    }

private:
    asio::io_context io_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

class HttpServerTest : public ::testing::Test {
protected:
    void Start(HttpServerSettings settings = {}) {
        AuthSettings authSettings;
        authSettings.dataDir = dir_.path();
        std::string error;
        auth_ = AuthService::Open(std::move(authSettings), &error);
        ASSERT_TRUE(auth_) << error;
        router_ = std::make_unique<Router>(game_, *auth_, nullptr);
        settings.port = 0;
        settings.ioThreads = 2;
        if (settings.workerThreads == 0) settings.workerThreads = 4;
        settings.accessLog = accessLog_;
        server_ = std::make_unique<HttpServer>(*router_, settings);
        ASSERT_TRUE(server_->Start(&error)) << error;
        const Json session = Json::parse(auth_->Handle("signInAnonymously", "{}").body);
        uid_ = session["localId"];
        token_ = session["idToken"];
        body_ = Json{{"data", {{"authaccount", uid_}}}}.dump();
    }

    testing::TempDir dir_;
    testing::FakeGameService game_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<HttpServer> server_;
    std::string uid_, token_, body_;
    bool accessLog_ = false;
};

/// A connection of plain bytes: sends whatever it is given and reads answers
/// with a time-out, so that a server that never answers fails a test
/// instead of hanging it.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port, std::chrono::milliseconds patience = std::chrono::seconds(5))
        : patience_(patience) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    [[nodiscard]] bool connected() const { return connected_; }

    /// False once the server no longer takes bytes (it closed or reset).
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    /// Sends `total` bytes made of `piece` repeated, stopping early when the
    /// server stops taking them; the bytes it took.
    std::size_t Flood(std::string_view piece, std::size_t total) {
        std::size_t sent = 0;
        while (sent < total && Send(piece)) sent += piece.size();
        return sent;
    }

    /// The next answer, or none when the connection ends or nothing comes
    /// within the patience.
    std::optional<http::response<http::string_body>> ReadAnswer() {
        http::response_parser<http::string_body> parser;
        parser.eager(true);
        for (;;) {
            if (!pending_.empty()) {
                beast::error_code ec;
                const std::size_t used = parser.put(asio::buffer(pending_), ec);
                pending_.erase(0, used);
                if (!ec && parser.is_done()) return parser.release();
                if (ec && ec != http::error::need_more) return std::nullopt;
                if (!ec && used > 0) continue;
            }
            if (!Receive()) return std::nullopt;
        }
    }
    /// True when the server ends the connection within the patience (after
    /// any bytes still on their way, which are dropped).
    bool ClosedByServer() {
        for (;;) {
            pending_.clear();
            if (!Receive()) return ended_;
        }
    }

private:
    bool Receive() {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(patience_.count())) <= 0) return false;
        char bytes[16384];
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) {
            ended_ = true;
            return false;
        }
        pending_.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::chrono::milliseconds patience_;
    std::string pending_;
};

/// The "error.status" of an answer body.
inline std::string ErrorStatus(const http::response<http::string_body>& response) {
    const Json body = Json::parse(response.body(), nullptr, false);
    if (!body.is_object() || !body.contains("error")) return "(none)";
    return body["error"].value("status", "(none)");
}

/// A request of the test's own bytes for `function`, with the token and a
/// body of `body`.
inline std::string RawCall(const std::string& function, const std::string& token, const std::string& body) {
    return "POST /functions/" + function + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace atl::server::testing::http_fixture
