/*
 * Counts calls, refusals and latencies per function in atomics and prints them as Prometheus text.
 * The constructor builds all rows and the name lookup; after that only the counters change, which
 * lets recording go without a lock. Rendering may overlap with recording, so its figures can come
 * from slightly different moments.
 */
#include "server/core/Metrics.hpp"

#include <cstdio>

namespace atl::server {
namespace {

// Indexed by the value of Refusal, so the order must follow that enum.
constexpr std::array<const char*, 9> kRefusalNames = {"none",          "game_rule", "unauthenticated",
                                                      "permission_denied", "rate_limited", "invalid_argument",
                                                      "not_found",     "internal",  "unavailable"};

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

Metrics::Metrics(const std::vector<std::string>& functions) {
    for (const auto& name : functions) {
        // Rows live on the heap because atomics cannot be moved and the lookup keeps pointers to
        // them.
        rows_.push_back(std::make_unique<Row>());
        rows_.back()->name = name;
    }
    rows_.push_back(std::make_unique<Row>());
    rows_.back()->name = "other";
    other_ = rows_.back().get();
    // The keys are views into each row's own name, so names must be set before this and never
    // change afterwards.
    for (auto& row : rows_) byName_.emplace(row->name, row.get());
}

Metrics::Row& Metrics::RowFor(std::string_view function) {
    auto it = byName_.find(function);
    return it == byName_.end() ? *other_ : *it->second;
}

void Metrics::Record(std::string_view function, Refusal refusal, std::chrono::nanoseconds elapsed) {
    Row& row = RowFor(function);
    row.calls.fetch_add(1, std::memory_order_relaxed);
    if (refusal != Refusal::None) row.refusals[static_cast<std::size_t>(refusal)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // A value equal to a bound belongs to that bucket, as "le" requires. 3 ms passes 0.0025 and
    // stops at 0.005, index 5; anything over 1 s lands in the extra last slot.
    std::size_t bucket = 0;
    while (bucket < Buckets.size() && seconds > Buckets[bucket]) ++bucket;
    row.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    row.nanos.fetch_add(static_cast<std::uint64_t>(elapsed.count()), std::memory_order_relaxed);
}

void Metrics::RecordAuth(int status) {
    (status == 200 ? authOk_ : authRefused_).fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Render() const {
    std::string out;
    out += "# HELP atoll_calls_total Server function calls received.\n# TYPE atoll_calls_total counter\n";
    for (const auto& row : rows_) {
        out += "atoll_calls_total{function=\"" + row->name + "\"} " + std::to_string(row->calls.load()) + "\n";
    }
    out += "# HELP atoll_call_refusals_total Calls turned down, by reason.\n"
           "# TYPE atoll_call_refusals_total counter\n";
    for (const auto& row : rows_) {
        // Starts at 1 because index 0 is None, which is no refusal.
        for (std::size_t r = 1; r < kRefusals; ++r) {
            const auto count = row->refusals[r].load();
            if (count == 0) continue;
            out += "atoll_call_refusals_total{function=\"" + row->name + "\",reason=\"" + kRefusalNames[r] + "\"} " +
                   std::to_string(count) + "\n";
        }
    }
    out += "# HELP atoll_call_duration_seconds Time from a call's arrival to its answer.\n"
           "# TYPE atoll_call_duration_seconds histogram\n";
    for (const auto& row : rows_) {
        const std::string label = "function=\"" + row->name + "\"";
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < Buckets.size(); ++b) {
            // Slots are stored separately but Prometheus expects running totals: slots 2, 1, 0
            // print as 2, 3, 3.
            cumulative += row->buckets[b].load();
            out += "atoll_call_duration_seconds_bucket{" + label + ",le=\"" + Number(Buckets[b]) + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        cumulative += row->buckets[Buckets.size()].load();
        out += "atoll_call_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(cumulative) + "\n";
        out += "atoll_call_duration_seconds_sum{" + label + "} " + Number(static_cast<double>(row->nanos.load()) / 1e9) +
               "\n";
        // Uses the running total rather than `calls`, so it equals the +Inf bucket even while
        // calls are being recorded.
        out += "atoll_call_duration_seconds_count{" + label + "} " + std::to_string(cumulative) + "\n";
    }
    out += "# HELP atoll_auth_requests_total Sign-in service requests, by outcome.\n"
           "# TYPE atoll_auth_requests_total counter\n";
    out += "atoll_auth_requests_total{outcome=\"ok\"} " + std::to_string(authOk_.load()) + "\n";
    out += "atoll_auth_requests_total{outcome=\"refused\"} " + std::to_string(authRefused_.load()) + "\n";
    return out;
}

} // namespace atl::server
