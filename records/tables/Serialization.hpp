#pragma once

#include "engine/core/Log.hpp"
#include "engine/json/Fields.hpp"
#include "records/tables/OrderedMap.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace atl::game {

/// Wrappers that let a bare list or a dictionary be written and read as a JSON
/// object: Serialization<T> holds a list, Serialization<TKey, TValue> a
/// dictionary carried as two parallel lists.
template <class... Ts>
struct Serialization;

/// A list as the JSON object {"target": [...]}.
template <class T>
struct Serialization<T> {
    std::vector<T> target;

    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    [[nodiscard]] const std::vector<T>& ToList() const { return target; }

    ATOLL_JSON_FIELDS(Serialization, target)
};

/// A dictionary as the JSON object {"keys": [...], "values": [...]}, pairs
/// in the dictionary's order.
template <class TKey, class TValue>
struct Serialization<TKey, TValue> {
    std::vector<TKey> keys;
    std::vector<TValue> values;
    /// The dictionary. Not in JSON. After reading it holds the first
    /// min(keys, values) pairs; it is none when a key repeats.
    std::optional<OrderedMap<TKey, TValue>> target;

    Serialization() = default;
    explicit Serialization(OrderedMap<TKey, TValue> dictionary) : target(std::move(dictionary)) {}

    [[nodiscard]] const std::optional<OrderedMap<TKey, TValue>>& ToDictionary() const { return target; }

    void OnBeforeWrite() {
        keys.clear();
        values.clear();
        if (!target) return;
        keys.reserve(target->size());
        values.reserve(target->size());
        for (const auto& [key, value] : *target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    void OnAfterRead() {
        const std::size_t n = std::min(keys.size(), values.size());
        OrderedMap<TKey, TValue> dictionary;
        dictionary.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!dictionary.TryAdd(keys[i], values[i])) {
                engine::Log::Error("Serialization: the same key appears twice, at position " + std::to_string(i));
                target.reset();
                return;
            }
        }
        target = std::move(dictionary);
    }

    ATOLL_JSON_FIELDS(Serialization, keys, values)
};

} // namespace atl::game
