#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace atl::game {

/// A list of listeners (operations without arguments) called in the order
/// they were added. Scene setup and other components add listeners at run
/// time. A listener may add or remove listeners; the call in progress goes
/// on with the list as it was when it began.
class Notification {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke() const {
        const auto snapshot = listeners_;
        for (const auto& listener : snapshot) {
            if (listener) listener();
        }
    }

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace atl::game
