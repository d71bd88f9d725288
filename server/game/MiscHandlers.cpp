// Tables, time and the calls that need no player.

#include "engine/json/Fields.hpp"
#include "records/gateway/GasPriceRespond.hpp"
#include "records/gateway/GlobalDefineRespond.hpp"
#include "records/gateway/ServerTimeRespond.hpp"
#include "records/gateway/ShowWalletRespond.hpp"
#include "server/game/Handlers.hpp"

namespace atl::server::handlers {

namespace {

constexpr auto kSuccess = game::ServerRespondCode::Success;

// Sends an answer text prepared beforehand and looked up by the server function's name, so no
// table is serialized per call. The name must match the key exactly; an unknown one is refused.
void AnswerConstant(CallContext& c, std::string_view function) {
    auto it = c.rules.tables.constantAnswers.find(function);
    if (it == c.rules.tables.constantAnswers.end()) return Refuse(c);
    AnswerText(c, it->second, 1, false);
}

/// The greeting of the connection test.
struct HelloData {
    std::string message;
    ATOLL_JSON_FIELDS(HelloData, message)
};
// Adds the greeting to the common respond fields, in the same shape as the other answers: a result
// code and an optional data object.
struct HelloRespond : game::ServerRespond {
    std::optional<HelloData> data;
    ATOLL_JSON_FIELDS_EXTEND(HelloRespond, game::ServerRespond, data)
};

} // namespace

void GetServerTime(CallContext& c) {
    game::ServerTimeRespond respond;
    respond.resultcode = kSuccess;
    // This is the same c.now that mail expiry and trash cooldowns are measured against, so a
    // client can count down from it.
    respond.data.emplace().servertime = c.now;
    Answer(c, std::move(respond), false);
}

void GetFXRate(CallContext& c) {
    game::GlobalDefineRespond respond;
    respond.resultcode = kSuccess;
    respond.data.emplace().fxrate = c.rules.settings.fxrate;
    Answer(c, std::move(respond), false);
}

void GetEstimatedGasPrice(CallContext& c) {
    game::GasPriceRespond respond;
    respond.resultcode = kSuccess;
    respond.data.emplace().estimatedgasprice = c.rules.settings.estimatedGasPrice;
    Answer(c, std::move(respond), false);
}

// Sends the thresholds as they are configured and leaves the comparison to the receiver. App
// version 1.2.3 counts as 10203: below 999999, so that feature is offered, while a threshold of 0
// is above no version and hides its feature.
void GetShowWalletVersion(CallContext& c) {
    game::ShowWalletRespond respond;
    respond.resultcode = kSuccess;
    auto& data = respond.data.emplace();
    data.showwalletversion = c.rules.settings.showWalletVersion;
    data.showbuyamberversion = c.rules.settings.showBuyAmberVersion;
    data.showexchangekrvversion = c.rules.settings.showExchangeKrvVersion;
    Answer(c, std::move(respond), false);
}

void GetConstantTile(CallContext& c) {
    AnswerConstant(c, "getConstantTileFromServer");
}
void GetConstantEgg(CallContext& c) {
    AnswerConstant(c, "getConstantEggFromServer");
}
void GetConstantDNA(CallContext& c) {
    AnswerConstant(c, "getConstantDNAFromServer");
}
void GetConstantAnimal(CallContext& c) {
    AnswerConstant(c, "getConstantAnimalFromServer");
}
void GetConstantItem(CallContext& c) {
    AnswerConstant(c, "getConstantItemFromServer");
}
void GetConstantDailyMission(CallContext& c) {
    AnswerConstant(c, "getConstantDailyMissionFromServer");
}
void GetConstantDailyBonus(CallContext& c) {
    AnswerConstant(c, "getConstantDailyBonusFromServer");
}

void GetConstantLocalization(CallContext& c) {
    // The design texts and the operator's mail texts, which the mail screen
    // reads again each time it opens.
    game::TableServerRespond respond;
    respond.resultcode = kSuccess;
    auto& data = respond.data.emplace();
    // Copies the design texts into the answer, so the operator's texts appended below never end up
    // in the tables shared between calls.
    data.constantlocalization = c.rules.tables.all.data->constantlocalization;
    // The operator's texts are read from the store on each call and follow the design texts, which
    // is why this answer is built here and not taken from the prepared ones.
    for (auto& text : c.tx.Texts())
        data.constantlocalization.push_back(std::move(text));
    Answer(c, std::move(respond), false);
}

void GetAllConstant(CallContext& c) {
    // A full copy of the loaded tables, result code included. Appending to the loaded tables
    // directly would add the operator's texts again with each call.
    game::TableServerRespond respond = c.rules.tables.all;
    for (auto& text : c.tx.Texts())
        respond.data->constantlocalization.push_back(std::move(text));
    Answer(c, std::move(respond), false);
}

// Reads neither arguments nor player, so it answers even for a caller without a player row.
void HelloAuthGet(CallContext& c) {
    HelloRespond respond;
    respond.resultcode = kSuccess;
    respond.data.emplace().message = "Hello from the atoll game server";
    Answer(c, std::move(respond), false);
}

} // namespace atl::server::handlers
