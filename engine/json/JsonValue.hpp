#pragma once

// A read-only view of one value of a parsed JSON document. It stands for a
// simdjson DOM element without including simdjson.h (2 s per translation unit):
// the record readers in JsonReader.hpp see only this view, and the accessors
// live in JsonValue.cpp. A view is valid while the JsonDocument it came from
// lives.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace atl::json {

enum class JsonType : std::uint8_t { Null, Bool, Int64, UInt64, Double, String, Array, Object };

class JsonValue {
public:
    /// An empty view: Type() is Null and every read fails.
    JsonValue() = default;

    JsonType Type() const { return type_; }
    bool IsObject() const { return type_ == JsonType::Object; }
    bool IsArray() const { return type_ == JsonType::Array; }
    bool IsNull() const { return type_ == JsonType::Null; }

    /// Walks the members of an object in text order; empty for any other value.
    class Members {
    public:
        explicit Members(const JsonValue& object);
        bool Next(std::string_view& key, JsonValue& value);

    private:
        alignas(8) unsigned char current_[16]{};
        alignas(8) unsigned char end_[16]{};
    };

    /// Walks the elements of an array; empty for any other value.
    class Elements {
    public:
        explicit Elements(const JsonValue& array);
        bool Next(JsonValue& value);
        /// Number of elements (0 for a value that is not an array).
        std::size_t Size() const { return size_; }

    private:
        alignas(8) unsigned char current_[16]{};
        alignas(8) unsigned char end_[16]{};
        std::size_t size_ = 0;
    };

private:
    friend struct JsonValueAccess;
    // Holds a simdjson::dom::element (a document pointer and a tape index),
    // unless the type is Null; the type is kept so that type tests need no call.
    alignas(8) unsigned char element_[16]{};
    JsonType type_ = JsonType::Null;
};

} // namespace atl::json
