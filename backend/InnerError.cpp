/*
 * Builds an error's log text; an empty status vanishes with its space, giving "TransportError:
 * message".
 */
#include "backend/InnerError.hpp"

namespace atl::backend {

std::string InnerError::ToString() const {
    std::string text = kind == InnerErrorKind::Function ? "FunctionError" : "TransportError";
    if (!status.empty()) text.append(" ").append(status);
    return text.append(": ").append(message);
}

} // namespace atl::backend
