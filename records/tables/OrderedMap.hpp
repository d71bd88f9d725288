#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace atl::game {

/// A dictionary that enumerates its entries in the order they were added.
/// The shops, the mission list, the calendar and the rank rewards are shown
/// and walked in the order of the server's lists, so the tables must keep it.
///
/// Entries live in one vector; a hash index over the keys is kept once the map
/// holds more than a handful of entries (a text record's eleven languages are
/// found faster by a linear scan than by hashing).
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    void reserve(std::size_t n) {
        entries_.reserve(n);
        if (n > kLinearLimit) index_.reserve(n);
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    [[nodiscard]] bool contains(const Key& key) const { return Find(key) != kNone; }

    /// The value of `key`, or null. Valid until the map changes.
    [[nodiscard]] Value* TryGet(const Key& key) {
        std::size_t at = Find(key);
        return at == kNone ? nullptr : &entries_[at].second;
    }
    [[nodiscard]] const Value* TryGet(const Key& key) const {
        std::size_t at = Find(key);
        return at == kNone ? nullptr : &entries_[at].second;
    }

    /// The value of `key`, which must be present.
    [[nodiscard]] Value& Get(const Key& key) {
        Value* value = TryGet(key);
        assert(value && "OrderedMap::Get: no such key");
        return *value;
    }
    [[nodiscard]] const Value& Get(const Key& key) const {
        const Value* value = TryGet(key);
        assert(value && "OrderedMap::Get: no such key");
        return *value;
    }

    /// Adds a new entry at the end. Returns false, and changes nothing, when
    /// the key is already present.
    bool TryAdd(const Key& key, Value value) {
        if (Find(key) != kNone) return false;
        Append(key, std::move(value));
        return true;
    }

    /// Stores `value` under `key`: an existing entry keeps its place and gets
    /// the new value, a new key is added at the end.
    void Assign(const Key& key, Value value) {
        std::size_t at = Find(key);
        if (at != kNone) {
            entries_[at].second = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kLinearLimit = 16;

    [[nodiscard]] std::size_t Find(const Key& key) const {
        if (entries_.size() <= kLinearLimit) {
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (entries_[i].first == key) return i;
            }
            return kNone;
        }
        auto it = index_.find(key);
        return it == index_.end() ? kNone : it->second;
    }

    void Append(const Key& key, Value&& value) {
        entries_.emplace_back(key, std::move(value));
        if (entries_.size() == kLinearLimit + 1) {
            index_.reserve(entries_.size() * 2);
            for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        } else if (entries_.size() > kLinearLimit + 1) {
            index_.emplace(key, entries_.size() - 1);
        }
    }

    std::vector<value_type> entries_;
    std::unordered_map<Key, std::size_t, Hash> index_;
};

} // namespace atl::game
