#include "app/ReceivedDump.hpp"

#include "app/ReceivedCalls.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"

namespace atl::app {
namespace {

/// Right after the server's own section and the gateway's.
constexpr int kReceivedRank = engine::DumpRank::Player + 3;

} // namespace

void RegisterReceivedDump(engine::StateDump& dump, std::shared_ptr<const LoginRecorder> recorder) {
    dump.Register("received", kReceivedRank, [recorder](json::JsonBuilder& out) {
        out.Object([&] { out.Field("login", recorder->LastLogin()); });
    });
}

} // namespace atl::app
