#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

/// The kinds of `wait-for KIND NAME` a script can use, each registered by
/// the part of the program that knows what NAME means ("state" by the game's
/// flow, "screen" by the screen manager). `text` is built in. Main loop only.
class WaitConditions {
public:
    struct Condition {
        /// Checks NAME when the script is read: empty when it is fine,
        /// otherwise the reason (`unknown state "Foo"`). Unset: any name.
        std::function<std::string(std::string_view name)> check;
        /// True once the condition holds for NAME.
        std::function<bool(std::string_view name)> holds;
        /// What is there now, for the message of a wait that timed out
        /// ("the state is LoginAccount"). Unset: nothing is added.
        std::function<std::string()> describe;
    };

    /// The conditions the program's scripts use.
    [[nodiscard]] static WaitConditions& Global();

    /// Adds (or replaces) the condition of `kind`.
    void Register(std::string kind, Condition condition);
    void Unregister(std::string_view kind);
    /// The condition of `kind`, or null; valid until the next Register/Unregister.
    [[nodiscard]] const Condition* Find(std::string_view kind) const;
    void Clear() { conditions_.clear(); }

private:
    std::vector<std::pair<std::string, Condition>> conditions_;
};

} // namespace atl::engine
