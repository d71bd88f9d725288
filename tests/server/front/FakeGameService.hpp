#pragma once

#include "server/service/GameService.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace atl::server::testing {

/// A game service that records what reached it and answers as told.
class FakeGameService final : public GameService {
public:
    struct Seen {
        std::string function;
        std::string data;
        std::string uid;
    };

    CallOutcome Call(std::string_view function, std::string_view data, std::string_view uid) override {
        {
            std::lock_guard lock(mutex);
            seen.push_back({std::string(function), std::string(data), std::string(uid)});
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        std::unique_lock lock(mutex);
        if (function == held) releasedWake.wait(lock, [this] { return released; });
        return outcome;
    }
    /// With `deferWrites`, a write is only noted: it is answered when the
    /// test calls AnswerDeferred, from the test's thread, as a store's
    /// writer answers a group once it commits.
    void Submit(std::string_view function, std::string_view data, std::string_view uid, const Post& post,
                Answered done) override {
        if (!deferWrites || !WritesStore(function)) return GameService::Submit(function, data, uid, post, std::move(done));
        std::lock_guard lock(mutex);
        seen.push_back({std::string(function), std::string(data), std::string(uid)});
        deferred.push_back({post, std::move(done)});
    }
    /// Answers every deferred write with `outcome`; how many there were.
    std::size_t AnswerDeferred() {
        std::vector<Deferred> answering;
        CallOutcome answer;
        {
            std::lock_guard lock(mutex);
            answering.swap(deferred);
            answer = outcome;
        }
        for (auto& call : answering) {
            call.post([done = std::move(call.done), answer]() mutable { done(answer); });
        }
        return answering.size();
    }
    bool WritesStore(std::string_view function) const override { return !readOnly.contains(std::string(function)); }
    bool Healthy(std::string* reason) override {
        if (!healthy && reason) *reason = "the fake store is down";
        return healthy;
    }
    void CloseBy(std::chrono::steady_clock::time_point) override {}
    bool SetMaintenance(bool, std::string*) override { return true; }
    bool SendMail(const OperatorMail&, std::string*) override { return true; }
    bool ReadStore(const std::function<void(StoreTransaction&)>&, std::string* error) override {
        if (error) *error = "this service has no store";
        return false;
    }
    std::vector<std::string> Functions() const override {
        return {"helloauthget", "loginFromServer", "getServerTimeFromServer", "deleteAccount"};
    }

    std::size_t Calls() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    /// Lets the calls of `held` answer.
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        releasedWake.notify_all();
    }

    std::mutex mutex;
    std::vector<Seen> seen;
    CallOutcome outcome{CallStatus::Ok, R"({"resultcode":1,"data":{}})", 1};
    std::atomic<bool> healthy{true};
    std::chrono::milliseconds delay{0};
    /// Functions that only read (all others count as writes).
    std::set<std::string> readOnly;
    bool deferWrites = false;
    struct Deferred {
        Post post;
        Answered done;
    };
    std::vector<Deferred> deferred;
    /// Calls of this function wait until Release().
    std::string held;
    bool released = false;
    std::condition_variable releasedWake;
};

} // namespace atl::server::testing
