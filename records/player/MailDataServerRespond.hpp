/*
 * Extends ServerRespond with an optional mail payload, which is empty by default and must be
 * checked before use.
 */
#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/MailDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetMessages.
struct MailDataServerRespond : ServerRespond {
    std::optional<MailDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(MailDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
