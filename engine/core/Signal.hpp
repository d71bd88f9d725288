#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace atl::engine {

/// A list of listeners called with `Args`, in the order they were added: a
/// button's click, a field's new text, a track's completion, a tap on an
/// island object, a loaded scene.
///
/// Listeners may change the list while it runs: add or remove listeners
/// (themselves too), clear it, or invoke it again. The call in progress goes
/// on with the list as it was when it began: a listener removed meanwhile
/// still hears this call, one added hears only the next, and each listener
/// (with what it captured) lives until the call that runs it returns, even
/// when it removed itself or the signal is gone. A copy of a signal is a
/// list of its own from then on.
///
/// Main loop only. An invocation costs no allocation: the list is shared
/// with the calls in progress and copied only when it changes under one.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    /// Names one added listener for RemoveListener; never 0, never reused by
    /// the same signal.
    using ListenerId = std::size_t;

    /// Adds `handler` at the end of the list. An empty handler counts as a
    /// listener and is skipped when the signal runs.
    ListenerId AddListener(Handler handler) {
        Writable().push_back({++nextId_, std::move(handler)});
        return nextId_;
    }

    /// Removes the listener `id` names; nothing when it is gone already.
    void RemoveListener(ListenerId id) {
        const auto named = [id](const Entry& e) { return e.id == id; };
        if (!list_ || std::none_of(list_->begin(), list_->end(), named)) return;
        std::erase_if(Writable(), named);
    }

    void RemoveAllListeners() { list_.reset(); }

    [[nodiscard]] std::size_t listenerCount() const { return list_ ? list_->size() : 0; }

    /// Calls every listener with `args`, in the order they were added.
    void Invoke(Args... args) const {
        if (!list_ || list_->empty()) return;
        // Held here, the list outlives whatever the listeners do to the signal.
        const std::shared_ptr<const List> running = list_;
        for (const Entry& e : *running) {
            if (e.handler) e.handler(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    /// The list to change: changed in place when nothing else holds it, else
    /// a copy that replaces it (a call in progress keeps the old one).
    List& Writable() {
        if (!list_) list_ = std::make_shared<List>();
        else if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }

    std::shared_ptr<List> list_;
    ListenerId nextId_ = 0;
};

} // namespace atl::engine
