#pragma once

#include <string>

namespace atl::backend {

/// What kind of failure an inner error of a call describes.
enum class InnerErrorKind {
    /// The service answered and its function refused or failed the call
    /// (status such as "INTERNAL", "PERMISSION_DENIED", and the service's message).
    Function,
    /// The call never got an answer from the service (no network, broken
    /// answer, transport shut down).
    Transport,
};

/// One inner error of a failed call.
struct InnerError {
    InnerErrorKind kind = InnerErrorKind::Transport;
    std::string status;
    std::string message;

    /// Text form for log lines, for example "FunctionError INTERNAL: boom".
    [[nodiscard]] std::string ToString() const;

    bool operator==(const InnerError&) const = default;
};

} // namespace atl::backend
