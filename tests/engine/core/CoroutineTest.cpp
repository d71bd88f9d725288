/*
 * Checks when coroutines start, resume and stop, and how fixed steps follow frame time.
 * StartCoroutine runs a body up to its first wait; later parts run inside Engine::Step. The Host
 * component records notes stamped with the frame number, which turns timing into strings that can
 * be compared. Most tests build an engine, start a sequence on a component, step a known number of
 * frames and compare the notes or a counter.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    // Before the first Step the frame count is 0, so "begin@0" means that the code ran inside
    // StartCoroutine itself.
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

// The host is held by reference across the wait and has to outlive the suspended coroutine; the
// seconds are copied into it.
Coroutine WaitSeconds(Host& h, float s) {
    h.Note("begin");
    co_await WaitForSeconds(s);
    h.Note("after");
}

TEST(Coroutines, FirstPartRunsAtOnceAndWaitForSecondsLandsOnTheRightFrame) {
    struct Case {
        float seconds;
        float frame;
        std::string resumedAt;
    };
    // The last case wants fifty steps of 0.02 s to count as a full second, so rounding in the sum
    // must not cost an extra frame.
    const Case cases[] = {
        {0.25f, 0.1f, "after@3"},  // 0.1, 0.2, 0.3 ≥ 0.25
        {0.0f, 0.1f, "after@1"},   // never in the frame it was awaited in
        {0.5f, 0.25f, "after@2"},
        {1.0f, 0.02f, "after@50"},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts the frame count from 0 again.
        Engine engine;
        auto* host = GameObject::Create("h")->AddComponent<Host>();
        host->StartCoroutine(WaitSeconds(*host, c.seconds));
        EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"})) << c.seconds;
        // Stops as soon as the second note appears. The limit of 60 leaves room for the longest
        // case, which needs 50, and ends the loop if the coroutine never resumes.
        for (int i = 0; i < 60 && host->log.size() < 2; ++i) engine.Step(c.frame);
        ASSERT_EQ(host->log.size(), 2u);
        EXPECT_EQ(host->log[1], c.resumedAt) << c.seconds << " s with " << c.frame << " s frames";
    }
}

TEST(Coroutines, NextFrameEndOfFrameAndWaitUntil) {
    Engine engine;
    struct Probe : Host {
        bool flag = false;
        void LateUpdate() override { Note("late"); }
    };
    auto* host = GameObject::Create("h")->AddComponent<Probe>();
    engine.Step(0.1f);  // start the component so LateUpdate runs
    host->log.clear();
    // The lambda captures nothing and takes the host as a parameter. Captures would live in the
    // temporary lambda, which is gone after this statement while the coroutine is still suspended;
    // parameters are kept in the coroutine's own frame.
    host->StartCoroutine([](Probe& h) -> Coroutine {
        co_await NextFrame();
        h.Note("next");
        co_await WaitForEndOfFrame();
        h.Note("end");
        co_await WaitUntil([&h] { return h.flag; });
        h.Note("until");
    }(*host));
    engine.Step(0.1f);
    // Fixes the order within one frame: the NextFrame wait resumes before LateUpdate, and the
    // end-of-frame wait after it.
    EXPECT_EQ(host->log, (std::vector<std::string>{"next@2", "late@2", "end@2"}));
    engine.Step(0.1f);
    // Set between frames 3 and 4, so the condition is first found true in frame 4.
    host->flag = true;
    engine.Step(0.1f);
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "until@4"), host->log.end());
    EXPECT_EQ(std::find(host->log.begin(), host->log.end(), "until@3"), host->log.end());
}

TEST(Coroutines, NestedSequenceRunsInsideAndParentContinuesAfterIt) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    host->StartCoroutine([](Host& h) -> Coroutine {
        h.Note("outer");
        co_await WaitSeconds(h, 0.2f);
        h.Note("outer-after");
    }(*host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer@0", "begin@0"}));
    engine.Step(0.1f);
    engine.Step(0.1f);
    // The parent resumes in the very frame its child finishes, not one frame later.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer@0", "begin@0", "after@2", "outer-after@2"}));
}

TEST(Coroutines, StopWithOwnerDestroyedOrDeactivatedOrStopAll) {
    enum class How { Destroy, Deactivate, StopAll, DeactivateParent };
    for (How how : {How::Destroy, How::Deactivate, How::StopAll, How::DeactivateParent}) {
        Engine engine;
        auto* parent = GameObject::Create("p");
        auto* host = GameObject::Create("h", &parent->transform())->AddComponent<Host>();
        int ticks = 0;
        host->StartCoroutine([](int& t) -> Coroutine {
            for (;;) {
                ++t;
                co_await NextFrame();
            }
        }(ticks));
        engine.Step(0.1f);
        // One tick came from the start and one from the first Step.
        EXPECT_EQ(ticks, 2);
        switch (how) {
        case How::Destroy: Destroy(&host->gameObject()); break;
        case How::Deactivate: host->gameObject().SetActive(false); break;
        case How::StopAll: host->StopAllCoroutines(); break;
        case How::DeactivateParent: parent->SetActive(false); break;
        }
        engine.Step(0.1f);
        engine.Step(0.1f);
        // Destroy is deferred, so the object still lives when coroutines run in the next frame and
        // gets a third tick. The other ways stop the sequence at once and leave the count at 2.
        EXPECT_EQ(ticks, how == How::Destroy ? 3 : 2) << static_cast<int>(how);
        if (how == How::Deactivate || how == How::DeactivateParent) {
            // Reactivating does not bring the sequence back.
            host->gameObject().SetActive(true);
            // Both objects are switched on, since a child under an inactive parent stays inactive
            // whatever its own flag says.
            parent->SetActive(true);
            engine.Step(0.1f);
            EXPECT_EQ(ticks, 2);
        }
    }
}

TEST(Coroutines, StartOnInactiveObjectIsRefused) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    host->gameObject().SetActive(false);
    auto handle = host->StartCoroutine(WaitSeconds(*host, 0.1f));
    EXPECT_FALSE(handle);
    // An empty log shows that calling WaitSeconds only creates the coroutine; its body would begin
    // in StartCoroutine, which refused it.
    EXPECT_TRUE(host->log.empty());
}

TEST(Coroutines, StopCoroutineStopsOnlyThatOne) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    auto a = host->StartCoroutine(WaitSeconds(*host, 0.1f));
    host->StartCoroutine(WaitSeconds(*host, 0.1f));
    host->StopCoroutine(a);
    // Long enough for both waits, so the single "after" proves that the stopped one did not
    // resume.
    engine.Step(0.2f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "begin@0", "after@1"}));
}

TEST(Coroutines, FixedStepsFollowFixedDeltaTime) {
    Engine engine;
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    engine.Step(0.1f);
    // A frame of 0.1 s holds five fixed steps of 0.02 s.
    EXPECT_EQ(f->steps, 5);
    engine.Step(0.01f);
    engine.Step(0.01f);
    // Neither frame of 0.01 s fills a fixed step alone. The first one's time is carried over, and
    // the second completes the step.
    EXPECT_EQ(f->steps, 6);
    engine.Step(10.0f);  // a stall catches up at most maximumDeltaTime
    // Without the limit, 10 s would mean 500 steps of 0.02 s.
    EXPECT_EQ(f->steps, 6 + 16);
}

} // namespace
