// A server process killed in the middle of a stream of calls loses none it
// answered.

#include "GameFixture.hpp"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace atl::server::testing {
namespace {

using CrashTest = GameFixture;

TEST_F(CrashTest, EveryAnsweredCallSurvivesAKill) {
    Login();
    SetResources(1000000, 0, 0);
    service_.reset();

    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        auto service = OpenGameService(settings_, nullptr);
        if (!service) ::_exit(2);
        for (int i = 0; i < 100000; ++i) {
            CallOutcome outcome =
                service->Call("buyItem", R"({"authaccount":"alice","itemid":"1"})", "alice");
            if (outcome.resultcode != 1) ::_exit(3);
            // Acknowledged: the answer is out.
            const char byte = 1;
            if (::write(acks[1], &byte, 1) != 1) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(acks[1]);
    int answered = 0;
    char buffer[64];
    while (answered < 300) {
        const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "the server process ended early";
        answered += static_cast<int>(n);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Acknowledgements still in the pipe were answered too.
    while (true) {
        const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
        if (n <= 0) break;
        answered += static_cast<int>(n);
    }
    ::close(acks[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    Reopen(); // the schema opens clean after the kill
    Json player = Player();
    const int bought = player["seed"].get<int>() / 10;
    // Every answered purchase is there; at most one more committed whose
    // answer the kill cut off.
    EXPECT_GE(bought, answered);
    EXPECT_LE(bought, answered + 1);
    EXPECT_EQ(player["amber"], 1000000 - 20 * bought);
}

} // namespace
} // namespace atl::server::testing
