#include "engine/json/JsonValue.hpp"

#include "engine/json/DomReader.hpp"

#include <simdjson.h>

#include <cstring>
#include <new>
#include <type_traits>

namespace atl::json {

namespace dom = simdjson::dom;

static_assert(sizeof(dom::element) <= 16 && alignof(dom::element) <= 8);
static_assert(sizeof(dom::object::iterator) <= 16 && alignof(dom::object::iterator) <= 8);
static_assert(sizeof(dom::array::iterator) <= 16 && alignof(dom::array::iterator) <= 8);
static_assert(std::is_trivially_copyable_v<dom::element>);
static_assert(std::is_trivially_copyable_v<dom::object::iterator>);
static_assert(std::is_trivially_copyable_v<dom::array::iterator>);

struct JsonValueAccess {
    static JsonValue Make(const dom::element& element) {
        JsonValue value;
        ::new (static_cast<void*>(value.element_)) dom::element(element);
        value.valid_ = true;
        return value;
    }
    static bool Valid(const JsonValue& value) { return value.valid_; }
    static const dom::element& Element(const JsonValue& value) {
        return *std::launder(reinterpret_cast<const dom::element*>(value.element_));
    }
};

const dom::element* ElementOf(const JsonValue& value) {
    return JsonValueAccess::Valid(value) ? &JsonValueAccess::Element(value) : nullptr;
}

JsonValue ToJsonValue(const dom::element& element) {
    return JsonValueAccess::Make(element);
}

namespace {

template <class Iterator>
Iterator& As(unsigned char* storage) {
    return *std::launder(reinterpret_cast<Iterator*>(storage));
}

} // namespace

JsonType JsonValue::Type() const {
    if (!valid_) {
        return JsonType::Null;
    }
    switch (JsonValueAccess::Element(*this).type()) {
    case dom::element_type::ARRAY: return JsonType::Array;
    case dom::element_type::OBJECT: return JsonType::Object;
    case dom::element_type::INT64: return JsonType::Int64;
    case dom::element_type::UINT64: return JsonType::UInt64;
    case dom::element_type::DOUBLE: return JsonType::Double;
    case dom::element_type::STRING: return JsonType::String;
    case dom::element_type::BOOL: return JsonType::Bool;
    case dom::element_type::NULL_VALUE: return JsonType::Null;
    }
    return JsonType::Null;
}

JsonValue::Members::Members(const JsonValue& object) {
    dom::object::iterator begin;
    dom::object::iterator end;
    dom::object members;
    if (object.valid_ && !JsonValueAccess::Element(object).get_object().get(members)) {
        begin = members.begin();
        end = members.end();
    }
    ::new (static_cast<void*>(current_)) dom::object::iterator(begin);
    ::new (static_cast<void*>(end_)) dom::object::iterator(end);
}

bool JsonValue::Members::Next(std::string_view& key, JsonValue& value) {
    auto& current = As<dom::object::iterator>(current_);
    auto& end = As<dom::object::iterator>(end_);
    if (!(current != end)) {
        return false;
    }
    key = current.key();
    value = JsonValueAccess::Make(current.value());
    ++current;
    return true;
}

JsonValue::Elements::Elements(const JsonValue& array) {
    dom::array::iterator begin;
    dom::array::iterator end;
    dom::array elements;
    if (array.valid_ && !JsonValueAccess::Element(array).get_array().get(elements)) {
        begin = elements.begin();
        end = elements.end();
        size_ = elements.size();
    }
    ::new (static_cast<void*>(current_)) dom::array::iterator(begin);
    ::new (static_cast<void*>(end_)) dom::array::iterator(end);
}

bool JsonValue::Elements::Next(JsonValue& value) {
    auto& current = As<dom::array::iterator>(current_);
    auto& end = As<dom::array::iterator>(end_);
    if (!(current != end)) {
        return false;
    }
    value = JsonValueAccess::Make(*current);
    ++current;
    return true;
}

} // namespace atl::json
