/*
 * Lets scripts and state dumps watch the server gateway without changing it. One registration adds
 * a dump section, the other a wait condition whose check and test share one parser, so a name the
 * check accepts is read the same way when the wait is tested. The lambdas that need the gateway
 * look it up each time they run and keep no pointer, so it may appear or go away after
 * registration.
 */
#include "game/gateway/GatewayDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/gateway/RTDBConnection.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace atl::game {
namespace {

/// After the player's records and the server's copy of them.
constexpr int kGatewayRank = engine::DumpRank::Player + 2;

/// The running gateway, never created here.
RTDBConnection* FindGateway() { return RTDBConnection::TryGet(); }

/// "FUNCTION" or "FUNCTION:N": the function's name and the calls of it the
/// wait needs (1 without a count); "*": no call needs to have been sent (0);
/// false for a bad count.
bool ParseAnswered(std::string_view name, std::string_view& function, std::int64_t& count) {
    function = name;
    count = 1;
    if (name == "*") {
        count = 0; // nothing needs to have been sent
        return true;
    }
    // The last colon splits the name: "getMessages:2" gives getMessages and 2, "a:b:3" gives a:b
    // and 3.
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos) return !name.empty();
    function = name.substr(0, colon);
    const std::string_view digits = name.substr(colon + 1);
    // At most nine digits keep the count at or below 999999999, so the loop cannot overflow.
    if (function.empty() || digits.empty() || digits.size() > 9) return false;
    count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    // Refuses "F:0": a wait without any sent call is written "*".
    return count > 0;
}

} // namespace

void RegisterGatewayDump(engine::StateDump& dump) {
    dump.Register("gateway", kGatewayRank, [](json::JsonBuilder& out) {
        const RTDBConnection* gateway = FindGateway();
        if (!gateway) return;
        out.Object([&] {
            out.Field("waiting", gateway->IsWaiting());
            out.Field("sent", gateway->SentCalls());
        });
    });
}

void RegisterGatewayWaits(engine::WaitConditions& conditions) {
    conditions.Register(
        "answered",
        {.check = [](std::string_view name) -> std::string {
             std::string_view function;
             std::int64_t count = 0;
             if (ParseAnswered(name, function, count)) return {};
             return "\"" + std::string(name) + "\" is not FUNCTION or FUNCTION:COUNT";
         },
         .holds =
             [](std::string_view name) {
                 std::string_view function;
                 std::int64_t count = 0;
                 const RTDBConnection* gateway = FindGateway();
                 // The name is parsed again because only its text arrives here. IsWaiting covers
                 // all calls, so a pending call to another function holds this wait back too.
                 if (!gateway || !ParseAnswered(name, function, count) || gateway->IsWaiting()) return false;
                 if (count == 0) return true;
                 const auto& sent = gateway->SentCalls();
                 const auto found = sent.find(function);
                 return found != sent.end() && found->second >= count;
             },
         .describe = [] {
             const RTDBConnection* gateway = FindGateway();
             if (!gateway) return std::string("there is no gateway");
             std::string sent;
             // The map is sorted by name, giving for example "sent: buyItem:1, getMessages:2".
             for (const auto& [function, count] : gateway->SentCalls())
                 sent += (sent.empty() ? "" : ", ") + function + ":" + std::to_string(count);
             return std::string(gateway->IsWaiting() ? "answers are awaited; " : "nothing is awaited; ") +
                    "sent: " + (sent.empty() ? std::string("nothing") : sent);
         }});
}

} // namespace atl::game
