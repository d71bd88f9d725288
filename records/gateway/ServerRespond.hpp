#pragma once

#include "engine/json/Fields.hpp"
#include "records/gateway/ServerRespondCode.hpp"

#include <optional>
#include <string_view>

namespace atl::game {

/// The envelope of every game-server answer: just its verdict. The derived
/// envelopes add "data". Read with atl::json::Read<T>; a text that holds no
/// envelope (empty, not JSON, not an object) reads as none, which every reader
/// treats like Faulted.
struct ServerRespond {
    ServerRespondCode resultcode = ServerRespondCode::Faulted;

    ATOLL_JSON_FIELDS(ServerRespond, resultcode)

    /// The verdict of an answer text, for the general result handlers;
    /// Faulted when the text holds no envelope.
    [[nodiscard]] static ServerRespondCode ReadCode(std::string_view resultText);
};

/// The verdict of a read envelope: Faulted when there was none.
template <class Respond>
[[nodiscard]] ServerRespondCode CodeOf(const std::optional<Respond>& respond) {
    return respond ? respond->resultcode : ServerRespondCode::Faulted;
}

} // namespace atl::game
