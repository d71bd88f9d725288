#pragma once

// Reading the answers the player controller acts on (its own source files only).

#include "engine/json/JsonReader.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/gateway/ServerRespondCode.hpp"

#include <optional>

namespace atl::game {

/// The envelope of an answer that the controller may apply: read, with code
/// Success and with "data". Anything else (a failed call's empty text, a text
/// that is no answer, a refused code, a success without data) is none.
template <class Respond>
[[nodiscard]] std::optional<Respond> ReadSuccessAnswer(const GeneralEventArgs& result) {
    auto answer = json::Read<Respond>(result.Result);
    if (!answer || answer->resultcode != ServerRespondCode::Success || !answer->data) {
        return std::nullopt;
    }
    return answer;
}

} // namespace atl::game
