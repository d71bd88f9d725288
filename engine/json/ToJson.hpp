#pragma once

// A record as an nlohmann::json tree, for tests and tools that inspect or
// compare JSON. Includes nlohmann/json.hpp: keep it out of widely included
// headers; Write() in JsonWriter.hpp gives the text without it.

#include "engine/json/JsonBuilder.hpp"
#include "engine/json/JsonWriter.hpp"

#include <nlohmann/json.hpp>

namespace atl::json {

/// The same tree Write() prints (object keys sorted, as nlohmann::json keeps them).
template <Record T>
nlohmann::json ToJson(const T& record) {
    JsonBuilder out;
    WriteValue(out, record);
    return out.TakeTree();
}

} // namespace atl::json
