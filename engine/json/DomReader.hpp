#pragma once

// Reading records from simdjson DOM elements, for code that parses with
// simdjson itself. Includes simdjson.h: include this header only where that is
// needed; plain readers use JsonReader.hpp.

#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonValue.hpp"

#include <simdjson.h>

namespace atl::json {

/// A view of `element`; valid while the element's document lives.
JsonValue ToJsonValue(const simdjson::dom::element& element);

/// Fills `record` from a DOM object element (see JsonReader.hpp for the
/// rules); false, record unchanged, for any other element.
template <Record T>
bool ReadElement(const simdjson::dom::element& element, T& record) {
    return ReadRecord(ToJsonValue(element), record);
}

} // namespace atl::json
