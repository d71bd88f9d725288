// Memory of a run that receives an oversized answer: the game's process
// (here a child with a fresh HTTP client) asks a loopback server that sends
// 50 MB, and its peak resident size comes from the kernel (wait4).

#include "backend/Functions.hpp"
#include "backend/HttpClient.hpp"
#include "backend/HttpTransport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <future>
#include <string_view>
#include <thread>

namespace atl::backend {
namespace {

using namespace std::chrono_literals;

// A valid answer of 50 MB: {"result":[1,1,1,…,1]}, millions of small values,
// the kind of text that costs the most memory once parsed.
constexpr std::string_view kHead = R"({"result":[)";
constexpr std::string_view kTail = "1]}";
constexpr std::size_t kPairs = ((50u << 20) - kHead.size() - kTail.size()) / 2;
constexpr std::size_t kAnswerBytes = kHead.size() + 2 * kPairs + kTail.size();

char AnswerByte(std::size_t i) {
    if (i < kHead.size()) return kHead[i];
    i -= kHead.size();
    if (i < 2 * kPairs) return i % 2 == 0 ? '1' : ',';
    return kTail[i - 2 * kPairs];
}

/// Bytes [offset, offset + 64 KB) of the answer, fewer at its end.
std::string AnswerPiece(std::size_t offset) {
    std::string piece;
    const std::size_t end = std::min(kAnswerBytes, offset + (1u << 16));
    piece.reserve(end - offset);
    for (std::size_t i = offset; i < end; ++i) piece.push_back(AnswerByte(i));
    return piece;
}

/// The child: both calls must fail as faulted calls. Returns its exit code.
int AskForOversizedAnswers(int port) {
    auto client = std::make_shared<HttpClient>(30s);
    Functions functions(std::make_shared<HttpTransport>(client, "http://127.0.0.1:" + std::to_string(port)));
    for (const char* name : {"declared", "chunked"}) {
        auto task = functions.GetHttpsCallable(name).Call();
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        task->ContinueWith([done](const std::shared_ptr<CallTask>&) { done->set_value(); });
        if (future.wait_for(60s) != std::future_status::ready) return 2;
        if (!task->IsFaulted()) return 3;
    }
    return 0;
}

TEST(AnswerMemoryTest, PeakMemoryOfARunThatReceivesAnOversizedAnswerStaysUnder100MB) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Forked before any thread exists, so the child inherits no lock held by one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[1]);
        int port = 0;
        const bool got = ::read(pipeFds[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port);
        ::_exit(got ? AskForOversizedAnswers(port) : 4);
    }
    ::close(pipeFds[0]);

    httplib::Server server;
    server.set_tcp_nodelay(true);
    // Sent in pieces, so the server side holds no 50 MB either.
    auto provide = [](size_t offset, size_t, httplib::DataSink& sink) {
        const std::string piece = AnswerPiece(offset);
        return sink.write(piece.data(), piece.size());
    };
    server.Post("/functions/declared", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kAnswerBytes, "application/json", provide);
    });
    server.Post("/functions/chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= kAnswerBytes) {
                sink.done();
                return true;
            }
            const std::string piece = AnswerPiece(offset);
            return sink.write(piece.data(), piece.size());
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(::write(pipeFds[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(pipeFds[1]);

    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    server.stop();
    thread.join();

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "both oversized answers fail their calls";
    const long peakKb = usage.ru_maxrss;  // kilobytes on Linux
    RecordProperty("peak_rss_kb", static_cast<int>(peakKb));
    std::printf("peak RSS of the receiving process: %ld KB\n", peakKb);
    EXPECT_LT(peakKb, 100L * 1024L);
}

} // namespace
} // namespace atl::backend
