#pragma once

#include <memory>

namespace atl::engine {
class StateDump;
}

namespace atl::app {

class LoginRecorder;

/// Registers the dump section "received": `{"login": {...}}`, what the last
/// login sent the embedded server (`recorder`'s values, by key).
void RegisterReceivedDump(engine::StateDump& dump, std::shared_ptr<const LoginRecorder> recorder);

} // namespace atl::app
