#pragma once

#include <string>
#include <string_view>

namespace atl::backend {

/// The hosted analytics, as far as the game uses it: the user identifier that
/// events would be filed under. Kept in memory and written at debug level;
/// nothing goes over the network. Thread-safe.
class Analytics {
public:
    static void SetUserId(std::string_view userId);
    [[nodiscard]] static std::string UserId();
};

} // namespace atl::backend
