#pragma once

// Inside the JSON library only: turns simdjson DOM elements into JsonValue
// views and back. Includes simdjson.h.

#include "engine/json/JsonValue.hpp"

#include <simdjson.h>

#include <new>
#include <type_traits>

namespace atl::json {

static_assert(sizeof(simdjson::dom::element) <= 16 && alignof(simdjson::dom::element) <= 8);
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);

struct JsonValueAccess {
    static JsonType TypeOf(const simdjson::dom::element& element) {
        using simdjson::dom::element_type;
        switch (element.type()) {
        case element_type::ARRAY: return JsonType::Array;
        case element_type::OBJECT: return JsonType::Object;
        case element_type::INT64: return JsonType::Int64;
        case element_type::UINT64: return JsonType::UInt64;
        case element_type::DOUBLE: return JsonType::Double;
        case element_type::STRING: return JsonType::String;
        case element_type::BOOL: return JsonType::Bool;
        case element_type::NULL_VALUE: return JsonType::Null;
        }
        return JsonType::Null;
    }

    static void Assign(JsonValue& value, const simdjson::dom::element& element) {
        ::new (static_cast<void*>(value.element_)) simdjson::dom::element(element);
        value.type_ = TypeOf(element);
    }

    static JsonValue Make(const simdjson::dom::element& element) {
        JsonValue value;
        Assign(value, element);
        return value;
    }

    /// Only for a view whose type is not Null (an empty view holds no element).
    static const simdjson::dom::element& Element(const JsonValue& value) {
        return *std::launder(reinterpret_cast<const simdjson::dom::element*>(value.element_));
    }
};

} // namespace atl::json
