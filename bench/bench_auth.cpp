// What the sign-in service costs a call and a sign-in: the check of a call's
// bearer token (its signature, then its user, as the router does on every
// call, from 1 to 8 threads at once: once with the store asked every time,
// once as configured, the store's word kept for a second), the call gate's
// pass, a refresh (the token replaced in one transaction) and an anonymous
// sign-up.
//
// Run: build/release/bench/atoll_bench_auth --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true

#include "server/auth/AuthService.hpp"
#include "server/core/CallGate.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace {

using namespace atl;
using Json = nlohmann::json;
namespace fs = std::filesystem;

struct Session {
    std::string uid;
    std::string authorization;
    std::string refreshToken;
};

/// A sign-in service with a few hundred users: as configured (the store's
/// word on a user kept for a second), or asking the store on every check.
class Bench {
public:
    static Bench& Get() {
        static Bench bench(std::chrono::seconds(1));
        return bench;
    }
    static Bench& AskingEveryTime() {
        static Bench bench(std::chrono::milliseconds(0));
        return bench;
    }
    server::AuthService& auth() { return *auth_; }
    const Session& session(std::size_t i) const { return sessions_[i % sessions_.size()]; }
    Session SignUp() {
        const Json answer = Json::parse(auth_->Handle("signInAnonymously", "{}").body);
        return {answer["localId"], "Bearer " + answer["idToken"].get<std::string>(), answer["refreshToken"]};
    }

private:
    explicit Bench(std::chrono::milliseconds recheck) {
        std::string pattern = (fs::temp_directory_path() / "atoll-bench-auth-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        server::AuthSettings settings;
        settings.dataDir = dir_;
        settings.signingKey = std::string(48, 'b');
        settings.signUpsPerHour = 0;
        settings.signInsPerMinute = 0;
        settings.userRecheck = recheck;
        std::string error;
        auth_ = server::AuthService::Open(settings, &error);
        if (!auth_) throw std::runtime_error(error);
        for (int i = 0; i < 300; ++i) sessions_.push_back(SignUp());
    }
    ~Bench() {
        auth_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    std::unique_ptr<server::AuthService> auth_;
    std::vector<Session> sessions_;
};

/// The signature and expiry alone: one HMAC, no store.
void BM_TokenSignature(benchmark::State& state) {
    auto& bench = Bench::Get();
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 131;
    for (auto _ : state) {
        auto user = bench.auth().AuthorizationUser(bench.session(i++).authorization);
        benchmark::DoNotOptimize(user);
    }
}
BENCHMARK(BM_TokenSignature)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

/// What the router checks on every call: the signature, then the user's
/// state, from the store's read connections or from memory.
void TokenAndUser(benchmark::State& state, Bench& bench) {
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 131;
    for (auto _ : state) {
        const auto user = bench.auth().AuthorizationUser(bench.session(i++).authorization);
        auto live = bench.auth().State(*user);
        benchmark::DoNotOptimize(live);
    }
}
void BM_TokenAndUserFromTheStore(benchmark::State& state) { TokenAndUser(state, Bench::AskingEveryTime()); }
void BM_TokenAndUser(benchmark::State& state) { TokenAndUser(state, Bench::Get()); }
BENCHMARK(BM_TokenAndUserFromTheStore)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_TokenAndUser)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

/// The router's hold on a user for the length of a call.
void BM_CallGatePass(benchmark::State& state) {
    static server::CallGate gate;
    auto& bench = Bench::Get();
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 131;
    for (auto _ : state) {
        auto pass = gate.Enter(bench.session(i++).uid);
        benchmark::DoNotOptimize(pass);
    }
}
BENCHMARK(BM_CallGatePass)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

/// A refresh: the presented token replaced by a new one, durably.
void BM_Refresh(benchmark::State& state) {
    auto& bench = Bench::Get();
    std::string token = bench.SignUp().refreshToken;
    for (auto _ : state) {
        const Json answer = Json::parse(bench.auth().Handle("refresh", Json{{"refreshToken", token}}.dump()).body);
        token = answer["refreshToken"];
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

/// An anonymous sign-up: a new user and its first refresh token.
void BM_SignUp(benchmark::State& state) {
    auto& bench = Bench::Get();
    for (auto _ : state) {
        auto session = bench.SignUp();
        benchmark::DoNotOptimize(session);
    }
}
BENCHMARK(BM_SignUp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
