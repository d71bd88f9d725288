#pragma once

#include "engine/core/Component.hpp"
#include "engine/input/PointerHandlers.hpp"

#include <functional>
#include <vector>

namespace atl::game {

/// The end-of-tap notification of a world object: the pointer router hands
/// the click of the collider on this object (or a child without a handler of
/// its own) here. Listeners run in the order they were added.
class WorldTap final : public engine::Component, public engine::IPointerClickHandler {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }
    /// What a tap does; tests and the scripted player call it directly too.
    void Invoke() {
        const auto snapshot = listeners_;
        for (const auto& listener : snapshot) listener();
    }
    void OnPointerClick(const engine::PointerEventData&) override {
        if (isActiveAndEnabled()) Invoke();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace atl::game
