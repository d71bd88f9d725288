/*
 * Holds the messages by value, so copying this record copies each message too.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/PlayerMailData.hpp"

#include <vector>

namespace atl::game {

struct MailDataServerRespondData {
    std::vector<PlayerMailData> playermessage;

    ATOLL_JSON_FIELDS(MailDataServerRespondData, playermessage)
};

} // namespace atl::game
