#include "engine/core/Signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

/// What a listener does to the signal the first time it runs, before it
/// writes its name: the changes a button's or a track's listener makes.
enum class Act { Nothing, AddD, RemoveSelf, RemoveNext, RemoveAll, InvokeAgain, AddDAndRemoveSelf };

struct ChangeCase {
    const char* name;
    Act a, b, c;             // what listeners "a", "b" and "c" do
    const char* firstCall;   // the names written by the call that changes the list
    const char* secondCall;  // and by the next one
    std::size_t countAfter;  // listeners left
};

class SignalChanges : public ::testing::TestWithParam<ChangeCase> {
protected:
    Signal<> signal;
    std::string log;
    std::vector<Signal<>::ListenerId> ids;

    void Add(const std::string& name, Act act) {
        // The name is long enough to live on the heap: a listener that outlived
        // its own storage would read freed memory here (the sanitizer run sees it).
        const std::string label = name + std::string(40, '.');
        const std::size_t index = ids.size();
        auto done = std::make_shared<bool>(false);
        ids.push_back(signal.AddListener([this, label, act, index, done] {
            if (!*done) {
                *done = true;
                switch (act) {
                case Act::Nothing: break;
                case Act::AddD: Add("d", Act::Nothing); break;
                case Act::RemoveSelf: signal.RemoveListener(ids[index]); break;
                case Act::RemoveNext: signal.RemoveListener(ids[index + 1]); break;
                case Act::RemoveAll: signal.RemoveAllListeners(); break;
                case Act::InvokeAgain: signal.Invoke(); break;
                case Act::AddDAndRemoveSelf:
                    Add("d", Act::Nothing);
                    signal.RemoveListener(ids[index]);
                    break;
                }
            }
            log += label.substr(0, label.size() - 40);
        }));
    }
};

TEST_P(SignalChanges, TheCallInProgressKeepsTheListAsItBegan) {
    const ChangeCase& c = GetParam();
    Add("a", c.a);
    Add("b", c.b);
    Add("c", c.c);
    signal.Invoke();
    EXPECT_EQ(log, c.firstCall);
    log.clear();
    signal.Invoke();
    EXPECT_EQ(log, c.secondCall);
    EXPECT_EQ(signal.listenerCount(), c.countAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalChanges,
    ::testing::Values(
        ChangeCase{"InOrder", Act::Nothing, Act::Nothing, Act::Nothing, "abc", "abc", 3},
        ChangeCase{"AddedHearsTheNextCall", Act::AddD, Act::Nothing, Act::Nothing, "abc", "abcd", 4},
        ChangeCase{"RemovingItself", Act::Nothing, Act::RemoveSelf, Act::Nothing, "abc", "ac", 2},
        ChangeCase{"RemovedLaterStillHearsThisCall", Act::Nothing, Act::RemoveNext, Act::Nothing, "abc", "ab",
                   2},
        ChangeCase{"ClearedDuringTheCall", Act::Nothing, Act::RemoveAll, Act::Nothing, "abc", "", 0},
        // The inner call runs the whole list, then the outer one goes on.
        ChangeCase{"InvokedAgainFromInside", Act::InvokeAgain, Act::Nothing, Act::Nothing, "abcabc", "abc",
                   3},
        ChangeCase{"ReplacingItself", Act::AddDAndRemoveSelf, Act::Nothing, Act::Nothing, "abc", "bcd", 3},
        ChangeCase{"LastRemovesItself", Act::Nothing, Act::Nothing, Act::RemoveSelf, "abc", "ab", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Signal, ArgumentsReachEveryListenerInOrder) {
    Signal<int&, const std::string&> signal;
    std::vector<std::string> seen;
    signal.AddListener([&](int& n, const std::string& s) {
        seen.push_back(s + std::to_string(n));
        ++n;  // by reference: the next listener sees it
    });
    signal.AddListener({});  // an empty handler counts and is skipped
    signal.AddListener([&](int& n, const std::string& s) { seen.push_back(s + std::to_string(n)); });
    int n = 1;
    signal.Invoke(n, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"x1", "x2"}));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(signal.listenerCount(), 3u);
}

TEST(Signal, IdsAreNeverReusedAndRemovingTwiceDoesNothing) {
    Signal<> signal;
    std::string log;
    const auto a = signal.AddListener([&] { log += "a"; });
    const auto b = signal.AddListener([&] { log += "b"; });
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    signal.RemoveListener(a);
    signal.RemoveListener(a);
    const auto c = signal.AddListener([&] { log += "c"; });
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    signal.RemoveListener(a);  // must not remove "c", which came after
    signal.Invoke();
    EXPECT_EQ(log, "bc");
    signal.RemoveAllListeners();
    const auto d = signal.AddListener([&] { log += "d"; });
    EXPECT_NE(d, b) << "clearing does not restart the ids";
    signal.RemoveListener(b);
    EXPECT_EQ(signal.listenerCount(), 1u);
}

TEST(Signal, AListenersOwnStateLastsFromCallToCall) {
    Signal<> signal;
    std::vector<int> counts;
    signal.AddListener([&counts, n = 0]() mutable { counts.push_back(++n); });
    signal.Invoke();
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
}

TEST(Signal, TheCallGoesOnWhenTheSignalIsDestroyedByAListener) {
    auto signal = std::make_unique<Signal<>>();
    std::string log;
    signal->AddListener([&] {
        log += "a";
        signal.reset();
    });
    signal->AddListener([&, tail = std::string(40, 'b')] { log += tail.substr(0, 1); });
    // Invoked through a reference: the signal is gone before the call returns.
    Signal<>& held = *signal;
    held.Invoke();
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(signal, nullptr);
}

TEST(Signal, ACopyChangesApartFromItsOriginal) {
    Signal<> original;
    std::string log;
    original.AddListener([&] { log += "a"; });
    Signal<> copy = original;
    copy.AddListener([&] { log += "b"; });
    original.Invoke();
    EXPECT_EQ(log, "a");
    log.clear();
    // A copy made while the original runs, changed inside that call.
    Signal<> during;
    original.AddListener([&] {
        during = original;
        during.RemoveAllListeners();
        during.AddListener([&] { log += "x"; });
    });
    original.Invoke();
    copy.Invoke();
    during.Invoke();
    EXPECT_EQ(log, "a" "ab" "x");
    EXPECT_EQ(original.listenerCount(), 2u);
    EXPECT_EQ(copy.listenerCount(), 2u);
}

} // namespace
