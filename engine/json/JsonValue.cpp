/*
 * Walks the members of objects and the elements of arrays for readers that do not include
 * simdjson. A constructor places a begin and an end iterator in the walker's byte buffers, and
 * each Next hands out one entry and steps forward until the two meet. Entries are views into the
 * parsed document, so it must outlive them.
 */
#include "engine/json/JsonValue.hpp"

#include "engine/json/DomReader.hpp"
#include "engine/json/JsonValueAccess.hpp"

#include <simdjson.h>

#include <new>
#include <type_traits>

namespace atl::json {

namespace dom = simdjson::dom;

// The header's buffers are 16 bytes, 8-aligned; a larger iterator would be constructed past their
// end.
static_assert(sizeof(dom::object::iterator) <= 16 && alignof(dom::object::iterator) <= 8);
static_assert(sizeof(dom::array::iterator) <= 16 && alignof(dom::array::iterator) <= 8);
// Copying a walker copies these bytes, and no iterator destructor runs.
static_assert(std::is_trivially_copyable_v<dom::object::iterator>);
static_assert(std::is_trivially_copyable_v<dom::array::iterator>);

JsonValue ToJsonValue(const dom::element& element) {
    return JsonValueAccess::Make(element);
}

namespace {

// Valid only once a constructor has placed an Iterator in storage.
template <class Iterator>
Iterator& As(unsigned char* storage) {
    return *std::launder(reinterpret_cast<Iterator*>(storage));
}

} // namespace

JsonValue::Members::Members(const JsonValue& object) {
    dom::object::iterator begin;
    dom::object::iterator end;
    dom::object members;
    if (object.IsObject() && JsonValueAccess::Element(object).get_object().get(members) == simdjson::SUCCESS) {
        begin = members.begin();
        end = members.end();
    }
    ::new (static_cast<void*>(current_)) dom::object::iterator(begin);
    ::new (static_cast<void*>(end_)) dom::object::iterator(end);
}

// At the end, key and value keep their last contents.
bool JsonValue::Members::Next(std::string_view& key, JsonValue& value) {
    auto& current = As<dom::object::iterator>(current_);
    if (!(current != As<dom::object::iterator>(end_))) {
        return false;
    }
    key = current.key();
    JsonValueAccess::Assign(value, current.value());
    ++current;
    return true;
}

JsonValue::Elements::Elements(const JsonValue& array) {
    dom::array::iterator begin;
    dom::array::iterator end;
    dom::array elements;
    if (array.IsArray() && JsonValueAccess::Element(array).get_array().get(elements) == simdjson::SUCCESS) {
        begin = elements.begin();
        end = elements.end();
        // simdjson caps this count at 0xFFFFFF; Next goes by the iterators, so longer arrays are
        // still walked whole.
        size_ = elements.size();
    }
    ::new (static_cast<void*>(current_)) dom::array::iterator(begin);
    ::new (static_cast<void*>(end_)) dom::array::iterator(end);
}

bool JsonValue::Elements::Next(JsonValue& value) {
    auto& current = As<dom::array::iterator>(current_);
    if (!(current != As<dom::array::iterator>(end_))) {
        return false;
    }
    JsonValueAccess::Assign(value, *current);
    ++current;
    return true;
}

} // namespace atl::json
