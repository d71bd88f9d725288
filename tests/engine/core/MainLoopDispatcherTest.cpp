/*
 * Posts work to an engine's main loop from worker threads, from inside running work and through a
 * handle that outlives the engine, then steps frames to see when it runs. Posting only queues;
 * Step drains the queue on the calling thread ahead of the components' Update.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace atl::engine;

namespace {

struct Probe : Component {
    std::vector<std::string>* events = nullptr;
    void Update() override { events->push_back("update"); }
};

TEST(MainLoopDispatcher, WorkFromOtherThreadsRunsInTheNextFrameBeforeUpdateInPostOrder) {
    Engine engine;
    std::vector<std::string> events;
    // The pointer must be set before the first Step, since Update dereferences it unchecked.
    GameObject::Create("probe")->AddComponent<Probe>()->events = &events;
    auto handle = engine.mainLoopHandle();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([handle, w, &events] {
            for (int i = 0; i < 50; ++i) {
                // Each worker holds a weak handle; the locked pointer keeps the dispatcher alive
                // for the length of the Post.
                if (auto target = handle.lock()) {
                    target->Post([w, i, &events] { events.push_back(std::to_string(w) + ":" + std::to_string(i)); });
                }
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_TRUE(events.empty());  // nothing runs on the posting threads
    EXPECT_EQ(engine.mainLoop().pending(), 200u);
    engine.Step(0.1f);
    ASSERT_EQ(events.size(), 201u);
    EXPECT_EQ(events.back(), "update");
    // Each thread's work in the order that thread posted it.
    std::vector<int> next(4, 0);
    // The last entry is "update", so the loop stops one short. Threads may interleave freely; only
    // each worker's own count must rise by one.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        // Reading one digit works because worker numbers stay below ten.
        const int w = events[i][0] - '0';
        EXPECT_EQ(events[i], std::to_string(w) + ":" + std::to_string(next[static_cast<std::size_t>(w)]++));
    }
}

TEST(MainLoopDispatcher, WorkPostedWhileDrainingWaitsForTheNextFrameAndAFailureStopsNothing) {
    Engine engine;
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    std::vector<int> ran;
    engine.mainLoop().Post([&] {
        ran.push_back(1);
        engine.mainLoop().Post([&] { ran.push_back(3); });
    });
    // The throw sits between two good entries, so 2 in the result shows the drain went on; the
    // error reaches the log as one line.
    engine.mainLoop().Post([] { throw std::runtime_error("broken answer"); });
    engine.mainLoop().Post([&] { ran.push_back(2); });
    engine.Step(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    engine.Step(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken answer"), std::string::npos);
}

TEST(MainLoopDispatcher, AHandleOutlivingItsEngineLocksToNothing) {
    std::weak_ptr<MainLoopDispatcher> handle;
    int ran = 0;
    {
        Engine engine;
        handle = engine.mainLoopHandle();
        handle.lock()->Post([&] { ++ran; });
    }
    EXPECT_EQ(handle.lock(), nullptr);
    EXPECT_EQ(ran, 0);
}

} // namespace
