#pragma once

#include "engine/core/EngineSystem.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class Engine;

/// The kinds of `wait-for KIND NAME` a script can use, each registered by
/// the part of the program that knows what NAME means ("state" by the game's
/// flow, "screen" by the screen manager). `text` is built in.
///
/// Each engine has its own, one of its systems (`WaitConditions::Of(engine)`,
/// made on first use). A script is checked before any engine exists against
/// a standalone set filled by the same registrations. Main loop only.
class WaitConditions final : public EngineSystem {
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

    /// The conditions of `engine`'s scripts, made on first use.
    [[nodiscard]] static WaitConditions& Of(Engine& engine);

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
