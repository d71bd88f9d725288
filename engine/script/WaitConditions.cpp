/*
 * Maps kinds of wait to their conditions in a list searched from the front. Register overwrites a
 * known kind in place, so a kind appears at most once and Find can stop at its first match.
 */
#include "engine/script/WaitConditions.hpp"

#include "engine/core/Engine.hpp"

#include <algorithm>

namespace atl::engine {

WaitConditions& WaitConditions::Of(Engine& engine) { return engine.GetOrAddSystem<WaitConditions>(); }

void WaitConditions::Register(std::string kind, Condition condition) {
    for (auto& [name, existing] : conditions_) {
        if (name == kind) {
            existing = std::move(condition);
            return;
        }
    }
    // Growth may move the entries, which invalidates pointers returned by Find.
    conditions_.emplace_back(std::move(kind), std::move(condition));
}

void WaitConditions::Unregister(std::string_view kind) {
    std::erase_if(conditions_, [&](const auto& entry) { return entry.first == kind; });
}

const WaitConditions::Condition* WaitConditions::Find(std::string_view kind) const {
    for (const auto& [name, condition] : conditions_) {
        if (name == kind) return &condition;
    }
    return nullptr;
}

} // namespace atl::engine
