#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace atl::server {

/// Why a call did not run or was turned down; the label of the refusal counter.
enum class Refusal {
    None,
    GameRule,        ///< answered, resultcode other than 1
    Unauthenticated, ///< no or bad token
    PermissionDenied,
    RateLimited,
    InvalidArgument,
    NotFound,
    Internal,
    Unavailable,
};

/// Per-function counters and latency histograms, rendered in the Prometheus
/// text format. The function set is fixed at construction, so recording is
/// lock-free (atomics only); unknown names share one "other" row.
class Metrics {
public:
    explicit Metrics(const std::vector<std::string>& functions);

    /// Records one finished call of `function` that took `elapsed`.
    void Record(std::string_view function, Refusal refusal, std::chrono::nanoseconds elapsed);
    /// Counts a sign-in service request by its action and HTTP status.
    void RecordAuth(int status);
    /// The whole text of GET /metrics.
    [[nodiscard]] std::string Render() const;

    /// Upper bounds of the latency buckets, seconds.
    static constexpr std::array<double, 12> Buckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                       0.01,   0.025,   0.05,   0.1,   0.5,    1.0};

private:
    static constexpr std::size_t kRefusals = 9;
    struct Row {
        std::string name;
        std::atomic<std::uint64_t> calls{0};
        std::array<std::atomic<std::uint64_t>, kRefusals> refusals{};
        std::array<std::atomic<std::uint64_t>, Buckets.size() + 1> buckets{};
        std::atomic<std::uint64_t> nanos{0};
    };
    Row& RowFor(std::string_view function);

    std::vector<std::unique_ptr<Row>> rows_;
    std::unordered_map<std::string_view, Row*> byName_;
    Row* other_ = nullptr;
    std::atomic<std::uint64_t> authOk_{0};
    std::atomic<std::uint64_t> authRefused_{0};
};

} // namespace atl::server
