// The answers read with the very envelopes the client reads them with.

#include "GameFixture.hpp"

#include "engine/json/JsonReader.hpp"
#include "records/gateway/GasPriceRespond.hpp"
#include "records/gateway/GlobalDefineRespond.hpp"
#include "records/gateway/ServerTimeRespond.hpp"
#include "records/gateway/ShowWalletRespond.hpp"
#include "records/player/AnimalDataServerRespond.hpp"
#include "records/player/MailDataServerRespond.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/RewardDataServerRespond.hpp"
#include "records/player/TileDataServerRespond.hpp"
#include "records/player/TrashDataServerRespond.hpp"
#include "records/player/WithdrawServerRespond.hpp"
#include "records/tables/TableServerRespond.hpp"

namespace atl::server::testing {
namespace {

using ClientReadsAnswersTest = GameFixture;
using game::ServerRespondCode;

// Reads the raw answer text into the record type the caller names and checks status, parse and
// result code on the way. These checks do not stop the test, since a function with a return value
// cannot use the fatal ones. After a failed parse the caller gets a default record, and its own
// ASSERT on data ends the test there.
template <class Respond> Respond ReadAs(const CallOutcome& outcome) {
    EXPECT_EQ(outcome.status, CallStatus::Ok) << outcome.result;
    auto respond = json::Read<Respond>(outcome.result);
    EXPECT_TRUE(respond) << outcome.result;
    EXPECT_EQ(game::CodeOf(respond), ServerRespondCode::Success) << outcome.result;
    return respond ? std::move(*respond) : Respond{};
}

// The calls share one account and build on each other: the tile id comes from the tile list, the
// server time reflects the one clock step, and the withdrawal needs the wallet imported just
// before it.
TEST_F(ClientReadsAnswersTest, EveryAnswerFillsTheRecordsItsReaderUses) {
    auto login = ReadAs<game::PlayerDataServerRespond>(
        Raw("loginFromServer", {{"language", "41"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}}));
    // The nested records are checked before use, and fatally, because the lines below dereference
    // them.
    ASSERT_TRUE(login.data && login.data->playerinfo && login.data->gameuser);
    // The language was sent as the text "41" and must come back as the enum value of that number.
    EXPECT_EQ(login.data->playerinfo->langguage, game::SystemLanguage::ChineseTraditional);
    EXPECT_EQ(login.data->playerinfo->MissionCounter.size(), 5u);
    EXPECT_EQ(login.data->gameuser->userid, "alice");

    auto tiles = ReadAs<game::TileDataServerRespond>(Raw("getPlayerTileFromServer", {}));
    ASSERT_TRUE(tiles.data);
    ASSERT_EQ(tiles.data->playertile.size(), 3u);
    auto animals = ReadAs<game::AnimalDataServerRespond>(Raw("getPlayerAnimalFromServer", {}));
    ASSERT_TRUE(animals.data);
    ASSERT_EQ(animals.data->playeranimal.size(), 1u);
    // The parts are not a plain copy of one field of the answer's text but what the reader makes
    // of the animal, so an empty result would mean that the two sides disagree.
    EXPECT_FALSE(animals.data->playeranimal[0]->DNAs->empty());

    // Gives the tile a minute to produce food. This is the only clock step in the test, and the
    // server time checked further down counts on it.
    Advance(std::chrono::seconds(60));
    auto collected = ReadAs<game::PlayerDataServerRespond>(
        Raw("collectFoodFromServer", {{"tileid", tiles.data->playertile[0]->id}}));
    ASSERT_TRUE(collected.data && collected.data->playertile && collected.data->playerinfo);
    EXPECT_EQ(collected.data->playertile->id, tiles.data->playertile[0]->id);
    // One envelope serves several calls, so a record the call does not concern must stay absent
    // instead of arriving as an empty object.
    EXPECT_FALSE(collected.data->playeranimal);

    auto time = ReadAs<game::ServerTimeRespond>(Raw("getServerTimeFromServer", {}));
    ASSERT_TRUE(time.data);
    EXPECT_EQ(time.data->servertime, kStart + 60);
    EXPECT_TRUE(ReadAs<game::ShowWalletRespond>(Raw("getShowWalletVersionFromServer", {})).data);
    EXPECT_TRUE(ReadAs<game::GlobalDefineRespond>(Raw("getFXRateFromServer", {})).data);
    EXPECT_TRUE(ReadAs<game::GasPriceRespond>(Raw("getEstimatedGasPriceFromServer", {})).data);

    auto all = ReadAs<game::TableServerRespond>(Raw("getAllConstantFromServer", {}));
    ASSERT_TRUE(all.data);
    EXPECT_FALSE(all.data->constantdailybonus.empty());
    // The reward structures sit inside a table row, so this also checks that nested values survive
    // the reading.
    EXPECT_TRUE(all.data->constantdailybonus.front().RewardSturctures.has_value());
    EXPECT_FALSE(all.data->constantlocalization.empty());

    auto mail = ReadAs<game::MailDataServerRespond>(Raw("getMessages", {}));
    ASSERT_TRUE(mail.data);
    EXPECT_EQ(mail.data->playermessage.size(), 1u);
    auto unlocks = ReadAs<game::RewardDataServerRespond>(Raw("getPlayerUnlockRewardState", {}));
    ASSERT_TRUE(unlocks.data);
    EXPECT_FALSE(unlocks.data->playerreward.empty());
    auto trash = ReadAs<game::TrashDataServerRespond>(Raw("refreshTrash", {}));
    ASSERT_TRUE(trash.data && trash.data->playerinfo);
    EXPECT_EQ(trash.data->playertrash.size(), 4u);

    // The address is 0x and 40 hex digits. Only the result code matters here, so the plain call is
    // enough.
    ASSERT_EQ(
        Call("importETHWalletFromServer", {{"walletaddress", "0x" + std::string(40, 'b')}})["resultcode"], 1);
    auto withdraw =
        ReadAs<game::WithdrawServerRespond>(Raw("withdrawKRVFromAmberFromServer", {{"requestamber", "50"}}));
    ASSERT_TRUE(withdraw.data && withdraw.data->withdraw && withdraw.data->playerinfo);
    // The amount goes out as the text "50" and must be read back as a number.
    EXPECT_EQ(withdraw.data->withdraw->fromamber, 50);
    EXPECT_FALSE(withdraw.data->withdraw->txid.empty());
}

} // namespace
} // namespace atl::server::testing
