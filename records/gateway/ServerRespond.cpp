/*
 * Extracts the verdict by parsing the base envelope and applying CodeOf.
 */
#include "records/gateway/ServerRespond.hpp"

#include "engine/json/JsonReader.hpp"

namespace atl::game {

ServerRespondCode ServerRespond::ReadCode(std::string_view resultText) {
    return CodeOf(json::Read<ServerRespond>(resultText));
}

} // namespace atl::game
