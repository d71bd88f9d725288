#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace atl::engine {

/// A list of callbacks that receive a value (the new text of a field, the
/// new state of a toggle, the new value of a slider), invoked in the order
/// they were added. A callback may add or remove callbacks while the signal
/// runs; the change takes effect from the next `Invoke`.
template <class T>
class ValueSignal {
public:
    using Handler = std::function<void(const T&)>;
    using ListenerId = std::size_t;

    ListenerId AddListener(Handler handler) {
        handlers_.push_back({++nextId_, std::move(handler)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { handlers_.clear(); }
    [[nodiscard]] std::size_t listenerCount() const { return handlers_.size(); }

    void Invoke(const T& value) const {
        const auto snapshot = handlers_;
        for (const auto& e : snapshot) {
            if (e.handler) e.handler(value);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    ListenerId nextId_ = 0;
};

} // namespace atl::engine
