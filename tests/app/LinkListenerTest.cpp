#include "app/DeepLinks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace atl::app {
namespace {

namespace fs = std::filesystem;

class LinkListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("atoll-links-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> Heard() {
        std::lock_guard lock(mutex);
        return heard;
    }

    fs::path folder;
    std::mutex mutex;
    std::vector<std::string> heard;
};

// A start that is told its link was delivered exits at once, and whoever
// started it goes on (a test, the desktop): the game must hold the link by
// then, not some time after, or the next login may leave without it.
TEST_F(LinkListenerTest, ALinkIsHandedOnBeforeTheOtherStartHearsItWasDelivered) {
    const fs::path socket = folder / "links.sock";
    std::string error;
    auto listener = LinkListener::Open(
        socket,
        [this](std::string link) {
            // Slow on purpose: the answer must wait for this.
            ::usleep(200 * 1000);
            std::lock_guard lock(mutex);
            heard.push_back(std::move(link));
        },
        &error);
    ASSERT_NE(listener, nullptr) << error;

    struct Case {
        std::string link;
        HandOff expected;
        std::vector<std::string> heardAfter;
    };
    const std::vector<Case> cases = {
        {"atoll://open?target=12", HandOff::Delivered, {"atoll://open?target=12"}},
        {"http://example.com/?target=5", HandOff::Refused, {"atoll://open?target=12"}},
        {"atoll://open?rec=7", HandOff::Delivered, {"atoll://open?target=12", "atoll://open?rec=7"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HandLinkToRunningGame(socket, c.link), c.expected) << c.link;
        EXPECT_EQ(Heard(), c.heardAfter) << c.link;
    }
    listener.reset();
    EXPECT_EQ(HandLinkToRunningGame(socket, "atoll://open?target=1"), HandOff::NoGameRunning);
}

} // namespace
} // namespace atl::app
