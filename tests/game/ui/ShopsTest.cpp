// The shops: lists from the tables, prices and affordability, the local
// checks that send nothing, the slot purchase, the market's kinds, the
// purchase pop-up, and the offers' icons.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/platform/Platform.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UIAmberShop.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UIEggShop.hpp"
#include "game/ui/UIMerchandiseShop.hpp"
#include "game/ui/UIPurchasePopup.hpp"
#include "game/ui/UITileShop.hpp"

namespace atl::test {
namespace {

using game::GlobalDefine;
using game::RewardType;
using game::UITAG;

// A living animal of a kind the small table knows. The shop tests mainly need it to count against
// the animal quota, so only the id varies.
std::shared_ptr<game::AnimalData> Animal(std::string id) {
    auto animal = std::make_shared<game::AnimalData>();
    animal->id = std::move(id);
    animal->animalid = 2001001;
    animal->isalive = true;
    return animal;
}

// A tile of the first table row. The row coordinate is fixed at 10, so callers pass different x
// values to keep the tiles on separate places.
std::shared_ptr<game::TileData> Tile(std::string id, int x) {
    auto tile = std::make_shared<game::TileData>();
    tile->id = std::move(id);
    tile->tileid = 1;
    tile->coorx = x;
    tile->coory = 10;
    return tile;
}

// The price is 200 for each slot above 19: a quota of 25 gives 6 steps and 1200, and 50 gives 31
// steps and 6200. At 19 or less the result stays at one step, so it is never zero or negative in
// these cases.
TEST(ShopCommonTest, TheNextSlotCostsOneStepPerSlotAboveNineteen) {
    const std::pair<std::int32_t, std::int64_t> cases[] = {{20, 200}, {21, 400}, {25, 1200}, {50, 6200},
                                                           // a record below the start still costs a step
                                                           {19, 200}, {0, 200}, {-5, 200}};
    for (const auto& [quota, price] : cases) EXPECT_EQ(game::ShopCommon::SlotPrice(quota), price) << quota;
}

// The two texts treat fractions differently: 12.7 seconds is cut to 12, while 0.996 is rounded up
// to 100%. Using one rule for both would break one half of these checks.
TEST(ShopCommonTest, TheCountdownCutsTheFractionAndPercentagesRound) {
    EXPECT_EQ(game::ShopCommon::RemainingText(12.7), "12 sec");
    EXPECT_EQ(game::ShopCommon::RemainingText(0.4), "0 sec");
    EXPECT_EQ(game::ShopCommon::Percent(0.35), "35%");
    EXPECT_EQ(game::ShopCommon::Percent(0.996), "100%");
    EXPECT_EQ(game::ShopCommon::Percent(1.0 / 3.0), "33%");
    using namespace std::chrono;
    const sys_seconds start{seconds(1'700'000'000)};
    // The arguments are now, start and length: 30 seconds less the 17.3 that have passed leave
    // 12.7. The milliseconds must survive the subtraction, or the result would be a whole number.
    EXPECT_DOUBLE_EQ(game::ShopCommon::RemainingSeconds(start + milliseconds(17'300), start, 30), 12.7);
    // Past the end the value goes below zero, here 30 less 31, and is not held at zero, so a
    // caller can tell a finished countdown from one just ending.
    EXPECT_LT(game::ShopCommon::RemainingSeconds(start + seconds(31), start, 30), 0);
}

// Adds typed access to the three shops whose members the tests read. Each getter asks the manager
// again, so no pointer is kept between tests.
class ShopTest : public ShopsTest {
protected:
    game::UIEggShop* EggShop() { return manager->GetController<game::UIEggShop>(UITAG::UIEggShop); }
    game::UITileShop* TileShop() { return manager->GetController<game::UITileShop>(UITAG::UITileShop); }
    game::UIMerchandiseShop* Market() {
        return manager->GetController<game::UIMerchandiseShop>(UITAG::UIMerchandiseShop);
    }
};

TEST_F(ShopTest, TheEggShopListsTheTableInOrderWithPricesAndTheAnimalCount) {
    // 300 lies between the two egg prices of 100 and 500, so a single opening shows both an
    // enabled and a disabled buy button.
    Player().PlayerData->amber = 300;
    Player().PlayerAnimalDatas = {Animal("a1"), Animal("a2")};
    Player().PlayerData->animalquota = 22;
    game::UIEggShop* shop = EggShop();
    shop->Show();
    // The label is animals owned over animal quota: two records over 22.
    EXPECT_EQ(shop->AnimalMax->text(), "2/22");
    ASSERT_EQ(shop->EggComponentList.size(), 2u);
    const auto& sky = *shop->EggComponentList[0];
    const auto& lava = *shop->EggComponentList[1];
    EXPECT_EQ(sky.CacheData.id, 1001);
    EXPECT_EQ(sky.NameText->text(), "Sky egg");
    EXPECT_EQ(sky.PriceText->text(), "100");
    EXPECT_TRUE(sky.BuyButton->interactable()) << "300 amber pays 100";
    EXPECT_EQ(sky.BuyButton->gameObject().GetComponentInChildren<engine::Text>()->text(), Text(10323))
        << "an entry made under the open shop still reads its button's text";
    EXPECT_EQ(lava.NameText->text(), "Lava egg");
    EXPECT_EQ(lava.PriceText->text(), "500");
    EXPECT_FALSE(lava.BuyButton->interactable()) << "300 amber does not pay 500";
    ASSERT_NE(sky.ObjectImage->sprite(), nullptr);
    // The icon path ends in the egg's id, so this also shows that the entry was filled from its
    // own row.
    EXPECT_EQ(sky.ObjectImage->sprite()->path, "EggIcon/EggIcon1001");
}

// The set-up leaves the player with 0 amber, so the first opening disables the button and the
// second, with 1000, must enable it on the same entry.
TEST_F(ShopTest, EntriesAreMadeOnceAndRefilledOnEveryOpening) {
    game::UIEggShop* shop = EggShop();
    shop->Show();
    // Keeps the raw pointer so that identity can be compared after the reopening; equal texts
    // alone would not show that the entry was reused.
    const auto first = shop->EggComponentList[0].Get();
    EXPECT_FALSE(first->BuyButton->interactable());
    shop->Close();
    Player().PlayerData->amber = 1000;
    shop->Show();
    ASSERT_EQ(shop->EggComponentList.size(), 2u);
    EXPECT_EQ(shop->EggComponentList[0].Get(), first) << "the same entry, filled again";
    EXPECT_TRUE(first->BuyButton->interactable());
    // Counts the objects under the root as well as the list. Entries made again on each opening
    // would leave four children here.
    EXPECT_EQ(shop->EggComponentRoot->transform().childCount(), 2u);
}

TEST_F(ShopTest, TheTileShopShowsCycleFoodAndTheTileCount) {
    // 60 pays for the meadow at 50 but not for the orchard at 400.
    Player().PlayerData->amber = 60;
    Player().PlayerMapData->TileDatas = {Tile("t1", 9), Tile("t2", 11), Tile("t3", 12)};
    game::UITileShop* shop = TileShop();
    shop->Show();
    EXPECT_EQ(shop->TileMax->text(), "3/20");
    ASSERT_EQ(shop->TileComponentList.size(), 2u);
    const auto& meadow = *shop->TileComponentList[0];
    EXPECT_EQ(meadow.NameText->text(), "Meadow");
    EXPECT_EQ(meadow.TimeText->text(), "30 min");
    EXPECT_EQ(meadow.FoodText->text(), "12");
    EXPECT_EQ(meadow.PriceText->text(), "50");
    EXPECT_TRUE(meadow.BuyButton->interactable());
    EXPECT_FALSE(shop->TileComponentList[1]->BuyButton->interactable());
    // Tile ids are padded to two digits in the icon path, so 1 becomes 01, unlike the egg ids,
    // which are used as they are.
    EXPECT_EQ(meadow.ObjectImage->sprite()->path, "TileIcon/TileIcon01");
}

// No answer is given in this test, so a closed shop can only come from the press itself and not
// from a reply.
TEST_F(ShopTest, BuyingBelowTheQuotaSendsAndClosesBeforeTheAnswer) {
    Player().PlayerData->amber = 1000;
    game::UIEggShop* eggs = EggShop();
    eggs->Show();
    eggs->EggComponentList[0]->BuyButton->Press();
    EXPECT_FALSE(eggs->IsShow()) << "closed at once";
    // Compares the whole list, which also shows that one press sends exactly one call.
    ASSERT_EQ(Functions(), std::vector<std::string>{"buyEggFromServer"});
    // Ids travel as text in the payload, so the egg's number is compared as a string.
    EXPECT_EQ(Argument(0, "eggtype"), "1001");

    game::UITileShop* tiles = TileShop();
    tiles->Show();
    tiles->TileComponentList[1]->BuyButton->Press();
    EXPECT_FALSE(tiles->IsShow());
    // The transport keeps the egg purchase from above, so the tile purchase is the second call and
    // has index 1.
    ASSERT_EQ(Functions().size(), 2u);
    EXPECT_EQ(Functions()[1], "buyTileFromServer");
    EXPECT_EQ(Argument(1, "tiletype"), "2");
}

// Owning exactly as many as the quota already blocks a purchase: two animals of two, one tile of
// one. With 1000 amber both offers are affordable, so the price cannot be what stops them.
TEST_F(ShopTest, AtTheQuotaBuyingShowsTheMessageSendsNothingAndStaysOpen) {
    Player().PlayerData->amber = 1000;
    Player().PlayerData->animalquota = 2;
    Player().PlayerData->tilequota = 1;
    Player().PlayerAnimalDatas = {Animal("a1"), Animal("a2")};
    Player().PlayerMapData->TileDatas = {Tile("t1", 9)};
    game::UIEggShop* eggs = EggShop();
    eggs->Show();
    eggs->EggComponentList[0]->BuyButton->Press();
    EXPECT_TRUE(eggs->IsShow());
    EXPECT_EQ(PopupText(), Text(10004));
    EXPECT_FALSE(PopupHasPair());
    // The message is dismissed before the tile shop is tried, so the text read there has to come
    // from the second refusal.
    Popup()->OneButton->Press();
    EXPECT_FALSE(Popup()->IsShow());

    eggs->Close();
    game::UITileShop* tiles = TileShop();
    tiles->Show();
    tiles->TileComponentList[0]->BuyButton->Press();
    EXPECT_TRUE(tiles->IsShow());
    EXPECT_EQ(PopupText(), Text(10004));
    EXPECT_TRUE(transport->Calls().empty());
}

TEST_F(ShopTest, ASlotPurchaseAsksWithThePriceAndChecksTheAmberFirst) {
    // A quota of 25 makes the next slot cost 1200, and the player is given one amber less to test
    // the exact border.
    Player().PlayerData->animalquota = 25;
    Player().PlayerData->amber = 1199;
    game::UIEggShop* shop = EggShop();
    shop->Show();
    shop->OnClickBuyQuota();
    // The question appears even though the amber is short. The amount is checked only after the
    // yes, and before anything is sent.
    ASSERT_TRUE(PopupHasPair());
    EXPECT_EQ(PopupText(), game::FormatText(Text(10067), {"1200"}));
    // The line above formats both sides from the same text, so it would also hold if that text had
    // no place for the price. This one proves that the number is really shown.
    EXPECT_NE(PopupText().find("1200"), std::string::npos);
    Popup()->yesButton->Press();
    EXPECT_EQ(PopupText(), Text(10068)) << "1199 amber is short of 1200";
    EXPECT_TRUE(transport->Calls().empty());

    // A no, or a tap beside the question, buys nothing.
    Popup()->OneButton->Press();
    shop->OnClickBuyQuota();
    Popup()->noButton->Press();
    shop->OnClickBuyQuota();
    Popup()->OnClickBackground();
    EXPECT_FALSE(Popup()->IsShow());
    EXPECT_TRUE(transport->Calls().empty());
}

// Runs both shops through a success and a failure. A refusal with code 0 and a reply that cannot
// be parsed must end alike: message 10068, with amber, quota and label as they were.
TEST_F(ShopTest, AnAnsweredSlotPurchaseShowsTheNewQuotaOrChangesNothing) {
    struct Case {
        UITAG shop;
        const char* function;
        const char* answer;
        std::int32_t quotaAfter;
        std::int32_t message;
        const char* label;
    };
    // The successful replies carry the full new state: 1000 amber less the 200 for slot 21 leaves
    // 800. Only the quota of the shop in question rises; the other one stays at 20.
    const Case cases[] = {
        {UITAG::UIEggShop, "buyAnimalQuota",
         R"({"resultcode":1,"data":{"playerinfo":{"amber":800,"animalquota":21,"tilequota":20}}})", 21, 10069,
         "0/21"},
        {UITAG::UIEggShop, "buyAnimalQuota", R"({"resultcode":0})", 20, 10068, "0/20"},
        {UITAG::UITileShop, "buyTileQuota",
         R"({"resultcode":1,"data":{"playerinfo":{"amber":800,"animalquota":20,"tilequota":21}}})", 21, 10069,
         "0/21"},
        {UITAG::UITileShop, "buyTileQuota", "not an answer", 20, 10068, "0/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set again for each case, because an earlier success has left 800 amber and a quota of 21
        // in the shared record.
        Player().PlayerData->amber = 1000;
        Player().PlayerData->animalquota = 20;
        Player().PlayerData->tilequota = 20;
        auto* shop = manager->GetController(c.shop);
        shop->Show();
        // A cast to the wrong shop gives null and its line is skipped, so only the shop of this
        // case is asked.
        if (auto* eggs = dynamic_cast<game::UIEggShop*>(shop)) eggs->OnClickBuyQuota();
        if (auto* tiles = dynamic_cast<game::UITileShop*>(shop)) tiles->OnClickBuyQuota();
        Popup()->yesButton->Press();
        // Calls pile up over the cases, so the newest one is compared and not the whole list.
        ASSERT_EQ(Functions().back(), c.function);
        Answer(c.answer);
        EXPECT_EQ(PopupText(), Text(c.message));
        // Bound after the answer, so it refers to the record the player holds now.
        const auto& data = *Player().PlayerData;
        EXPECT_EQ(c.shop == UITAG::UIEggShop ? data.animalquota : data.tilequota, c.quotaAfter);
        // The expected message doubles as the success flag: 10069 goes with the 800 from the
        // reply, 10068 with the untouched 1000.
        EXPECT_EQ(data.amber, c.message == 10069 ? 800 : 1000);
        if (auto* eggs = dynamic_cast<game::UIEggShop*>(shop)) {
            // The label must follow the record while the shop is still open; nothing reopens it
            // between the answer and this check.
            EXPECT_EQ(eggs->AnimalMax->text(), c.label);
        }
        if (auto* tiles = dynamic_cast<game::UITileShop*>(shop)) {
            EXPECT_EQ(tiles->TileMax->text(), c.label);
        }
        Popup()->OneButton->Press();
        shop->Close();
    }
}

// The limit is checked before the price question, so at 50 slots or more a player is not asked to
// pay for a slot that cannot be had.
TEST_F(ShopTest, AtTheMostSlotsThereAreTheShopSaysSoAndSendsNothing) {
    const std::string atMaximum =
        game::FormatText(Text(game::UISlotQuotaShop::kSlotsAtMaximumText), {std::to_string(GlobalDefine::max_quota)});
    // Makes sure the limit really appears in the text, since the checks below compare against this
    // same string.
    ASSERT_NE(atMaximum.find("50"), std::string::npos) << atMaximum;
    // The maximum and the failed purchase must read differently, or the checks below could not
    // tell which of the two was shown.
    ASSERT_NE(atMaximum, Text(10068));
    struct Case {
        UITAG shop;
        std::int32_t quota;
        bool asks; // the price question comes up
    };
    // Covers the limit itself, a record already above it at 53, and 49, the last quota at which a
    // slot can still be bought.
    const Case cases[] = {
        {UITAG::UIEggShop, GlobalDefine::max_quota, false},
        {UITAG::UITileShop, GlobalDefine::max_quota, false},
        {UITAG::UITileShop, GlobalDefine::max_quota + 3, false},
        {UITAG::UITileShop, GlobalDefine::max_quota - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quota));
        // Far more than the 6200 that a slot would cost at a quota of 50, so a refusal cannot be
        // due to the amber.
        Player().PlayerData->amber = 1000000;
        Player().PlayerData->animalquota = c.quota;
        Player().PlayerData->tilequota = c.quota;
        // Both shops derive from the slot quota class, so one pointer reaches the click and the
        // direct purchase for either of them.
        auto* shop = dynamic_cast<game::UISlotQuotaShop*>(manager->GetController(c.shop));
        ASSERT_NE(shop, nullptr);
        shop->Show();
        shop->OnClickBuyQuota();
        EXPECT_EQ(PopupHasPair(), c.asks);
        if (c.asks) {
            // Answering no keeps the case that does ask free of calls, so the check for an empty
            // transport holds in each round.
            Popup()->noButton->Press();
        } else {
            EXPECT_EQ(PopupText(), atMaximum);
            Popup()->OneButton->Press();
            // Even when asked to buy directly, nothing goes to the server.
            shop->BuySpace();
            EXPECT_EQ(PopupText(), atMaximum);
            Popup()->OneButton->Press();
        }
        EXPECT_TRUE(transport->Calls().empty());
        shop->Close();
    }
}

// The local limit works on the player's record, which can lag behind the server's. The server's
// own refusal must then give the same message as the local check.
TEST_F(ShopTest, AServerRefusalAtTheMaximumIsToldAsTheMaximum) {
    // Our record says 49 slots; the store already has 50.
    for (UITAG tag : {UITAG::UIEggShop, UITAG::UITileShop}) {
        Player().PlayerData->amber = 1000000;
        // At 49 the local check passes and the slot costs 6000, so the request goes out and the
        // server has to decide.
        Player().PlayerData->animalquota = GlobalDefine::max_quota - 1;
        Player().PlayerData->tilequota = GlobalDefine::max_quota - 1;
        auto* shop = dynamic_cast<game::UISlotQuotaShop*>(manager->GetController(tag));
        ASSERT_NE(shop, nullptr);
        shop->Show();
        shop->OnClickBuyQuota();
        Popup()->yesButton->Press();
        ASSERT_FALSE(transport->Calls().empty());
        // Code 3 selects the maximum text, whereas code 0 in the tests above gives the general
        // message 10068.
        Answer(R"({"resultcode":3})");
        EXPECT_EQ(PopupText(), game::FormatText(Text(game::UISlotQuotaShop::kSlotsAtMaximumText), {"50"}));
        EXPECT_EQ(Player().PlayerData->amber, 1000000) << "a refusal changes nothing";
        Popup()->OneButton->Press();
        shop->Close();
    }
}

TEST_F(ShopTest, TheMarketListsOnlyTheKindAskedFor) {
    game::UIMerchandiseShop* market = Market();
    market->Show(RewardType::Food);
    ASSERT_EQ(market->TileComponentList.size(), 1u);
    EXPECT_EQ(market->TileComponentList[0]->NameText->text(), "Food basket");
    // A handle and not a raw pointer: it turns false once the object is destroyed, so it can still
    // be tested after the list is rebuilt.
    const auto food = market->TileComponentList[0];
    // Switches the kind on the open market without another Show, so the old entries must go before
    // the new ones count.
    market->UpdateComponent(RewardType::Seed);
    EXPECT_FALSE(food) << "the food entry is destroyed";
    ASSERT_EQ(market->TileComponentList.size(), 2u);
    EXPECT_EQ(market->TileComponentList[0]->NameText->text(), "Seed sack");
    EXPECT_EQ(market->TileComponentList[1]->NameText->text(), "Seed crate");
    EXPECT_EQ(market->TileComponentList[1]->PriceText->text(), "90");
    // The destroyed food entry must also have left the root. A leftover would make this three.
    EXPECT_EQ(market->AmberComponentRoot->transform().childCount(), 2u);
    // No row of the small table sells this kind, so the list and the root must both end up empty
    // and keep no seed entries.
    market->UpdateComponent(RewardType::Battery);
    EXPECT_TRUE(market->TileComponentList.empty()) << "a kind without offers opens empty";
    EXPECT_EQ(market->AmberComponentRoot->transform().childCount(), 0u);
}

// Goes through the main screen's handler instead of calling the market, which shows that the
// button hands over its kind: two entries are the seed offers, where food would give one.
TEST_F(ShopTest, TheMainScreensPlusButtonsOpenTheMarketOnTheirKind) {
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    main->OnClickSeedShop();
    EXPECT_EQ(Market()->ShownType(), RewardType::Seed);
    EXPECT_EQ(Market()->TileComponentList.size(), 2u);
    EXPECT_TRUE(Market()->IsShow());
}

TEST_F(ShopTest, MarketPurchasesCheckTheAmberAndStayOpen) {
    // 25 pays for the sack at 20 but not for the crate at 90, so the same opening shows a local
    // refusal and a purchase that is sent.
    Player().PlayerData->amber = 25;
    game::UIMerchandiseShop* market = Market();
    market->Show(RewardType::Seed);
    // The press on the offer that is too dear still reaches the purchase code, which answers with
    // a message and sends nothing.
    market->TileComponentList[1]->BuyButton->Press();  // 90 amber
    EXPECT_EQ(PopupText(), Text(10068));
    EXPECT_TRUE(transport->Calls().empty());
    Popup()->OneButton->Press();

    market->TileComponentList[0]->BuyButton->Press();  // 20 amber
    ASSERT_EQ(Functions(), std::vector<std::string>{"buyItem"});
    EXPECT_EQ(Argument(0, "itemid"), "1");
    // 25 less 20 leaves 5 amber, and the sack adds its 10 seeds. The player takes both values from
    // the reply.
    Answer(R"({"resultcode":1,"data":{"playerinfo":{"amber":5,"seed":10}}})");
    EXPECT_EQ(PopupText(), Text(10069));
    EXPECT_EQ(Player().PlayerData->amber, 5);
    EXPECT_EQ(Player().PlayerData->seed, 10);
    EXPECT_TRUE(market->IsShow());

    Popup()->OneButton->Press();
    // The second press is judged by the 5 amber the reply brought. With the earlier 25 it would
    // pass and send a second call.
    market->TileComponentList[0]->BuyButton->Press();
    EXPECT_EQ(PopupText(), Text(10068)) << "5 amber is short of 20";
    EXPECT_EQ(transport->Calls().size(), 1u);
}

TEST_F(ShopTest, ARefusedMarketPurchaseChangesNothing) {
    // Enough for the sack at 20, so the local check passes and the refusal comes from the server's
    // answer.
    Player().PlayerData->amber = 100;
    Market()->Show(RewardType::Seed);
    Market()->OnClickBuy(Market()->TileComponentList[0]->CacheData);
    // The refusal carries player data with 0 amber on purpose. It must be ignored, because only a
    // successful result may overwrite the record.
    Answer(R"({"resultcode":0,"data":{"playerinfo":{"amber":0}}})");
    EXPECT_EQ(PopupText(), Text(10068));
    EXPECT_EQ(Player().PlayerData->amber, 100);
}

// The list comes from the purchase table, but pressing an offer only opens the pop-up, where the
// player sees the deposit address.
TEST_F(ShopTest, TheAmberShopListsThePurchaseTableAndPointsToThePurchasePopup) {
    auto* shop = manager->GetController<game::UIAmberShop>(UITAG::UIAmberShop);
    shop->Show();
    ASSERT_EQ(shop->TileComponentList.size(), 1u);
    EXPECT_EQ(shop->TileComponentList[0]->NameText->text(), "Amber pouch");
    EXPECT_EQ(shop->TileComponentList[0]->PriceText->text(), "5");
    shop->TileComponentList[0]->BuyButton->Press();
    EXPECT_NE(manager->FindOpen(UITAG::UIPurchasePopup), nullptr);
    EXPECT_TRUE(transport->Calls().empty()) << "nothing is bought in the shop itself";
}

TEST_F(ShopTest, ThePurchasePopupShowsTheRateAndAddressesAndRefreshesOnClose) {
    // The address is set through a static function and does not belong to one pop-up, so it is set
    // before Show fills the labels and stays set for later tests.
    ASSERT_TRUE(game::UIPurchasePopup::SetDepositAddress("0x2222222222222222222222222222222222222222"));
    Player().GameUser->ethaddress = "0x1111111111111111111111111111111111111111";
    auto* popup = manager->GetController<game::UIPurchasePopup>(UITAG::UIPurchasePopup);
    popup->Show();
    EXPECT_EQ(popup->KRVPrice->text(), "1");
    EXPECT_EQ(popup->AmberPrice->text(), "4");
    // The two addresses differ in each digit, so swapped labels would be noticed.
    EXPECT_EQ(popup->PlayerAddress->text(), "0x1111111111111111111111111111111111111111");
    EXPECT_EQ(popup->AddressText->text(), "0x2222222222222222222222222222222222222222");
    EXPECT_TRUE(game::UIPurchasePopup::IsWalletAddress(popup->Address));
    popup->OnClickCopy();
    // The clipboard gets the full address held by the pop-up, not a shortened form.
    EXPECT_EQ(engine::Platform::ClipboardText(), popup->Address);
    // Closing asks the server for fresh player data without condition, because the client does not
    // know whether a deposit was made meanwhile.
    popup->Close();
    EXPECT_FALSE(popup->IsShow());
    ASSERT_EQ(Functions(), std::vector<std::string>{"refreshUserFromServer"}) << "also when nothing was deposited";
    Answer(R"({"resultcode":1,"data":{"playerinfo":{"amber":44}}})");
    // The reply's amber is taken over although the pop-up has already closed.
    EXPECT_EQ(Player().PlayerData->amber, 44);
}

TEST_F(ShopTest, WithoutADepositAddressThePopupShowsADashAndCopiesNothing) {
    // Clears the address explicitly, since one set by an earlier test in the same process would
    // still be there.
    ASSERT_TRUE(game::UIPurchasePopup::SetDepositAddress(""));
    // A known text is put on the clipboard first, so the test can tell that copying left it alone
    // and did not replace it with the dash or an empty text.
    engine::Platform::CopyToClipboard("kept");
    auto* popup = manager->GetController<game::UIPurchasePopup>(UITAG::UIPurchasePopup);
    popup->Show();
    EXPECT_EQ(popup->AddressText->text(), "-");
    popup->OnClickCopy();
    EXPECT_EQ(engine::Platform::ClipboardText(), "kept");
}

// Needs no fixture, because the address is checked and stored by static functions without a
// screen.
TEST(PurchasePopupTest, OnlyAWalletAddressBecomesTheDepositAddress) {
    ASSERT_TRUE(game::UIPurchasePopup::SetDepositAddress("0x3333333333333333333333333333333333333333"));
    const std::string before = game::UIPurchasePopup::DepositAddress();
    // In order: no digits, 3 digits, 39 digits, 41 digits, a wrong prefix, and 40 characters with
    // one that is not hexadecimal. Each breaks one rule of 0x followed by exactly 40 hex digits.
    for (const char* bad : {"0x", "0x123", "0x00112233445566778899aabbccddeeff0011223",
                            "0x00112233445566778899aabbccddeeff001122334", "0y00112233445566778899aabbccddeeff00112233",
                            "0x00112233445566778899aabbccddeeff0011223z"}) {
        EXPECT_FALSE(game::UIPurchasePopup::SetDepositAddress(bad)) << bad;
        // A refused text must leave the earlier address in place, neither clearing it nor storing
        // a part of the new one.
        EXPECT_EQ(game::UIPurchasePopup::DepositAddress(), before);
    }
    // Both letter cases are accepted, and the text is kept as given without being turned to lower
    // case.
    ASSERT_TRUE(game::UIPurchasePopup::SetDepositAddress("0xABCDEF0123456789abcdef0123456789ABCDEF01"));
    EXPECT_EQ(game::UIPurchasePopup::DepositAddress(), "0xABCDEF0123456789abcdef0123456789ABCDEF01");
    // The empty text is accepted although it is no wallet address; it is the one way shown here to
    // remove a configured address.
    ASSERT_TRUE(game::UIPurchasePopup::SetDepositAddress(""));
    EXPECT_EQ(game::UIPurchasePopup::DepositAddress(), "") << "an empty text means none is configured";
}

TEST_F(ShopTest, AnEggsInformationButtonShowsItsDescription) {
    game::UIEggShop* shop = EggShop();
    shop->Show();
    // Takes the first egg because its row has a description text; the second row's is 0.
    shop->EggComponentList[0]->OnClickInfo();
    EXPECT_EQ(PopupText(), "About the sky egg");
    Popup()->OnClickBackground();
    EXPECT_FALSE(Popup()->IsShow()) << "closes on a tap beside it";
}

// Eggs 1001 and 1002 and tiles 1 and 2 are the only ones in the small tables, yet 1003 and 6 get
// icons of their own. The choice therefore depends on the picture for that id and not on a table
// row.
TEST_F(ShopTest, AnIdWithoutAnIconOfItsOwnShowsTheFoldersDefault) {
    // Each result is dereferenced directly, so an unknown id such as 4242 must yield the default
    // picture and not null.
    const std::pair<std::string, std::string> cases[] = {
        {game::ShopIcons::GetEggIconByID(1003)->path, "EggIcon/EggIcon1003"},
        {game::ShopIcons::GetEggIconByID(4242)->path, "EggIcon/Default"},
        {game::ShopIcons::GetTileIconByID(6)->path, "TileIcon/TileIcon06"},
        {game::ShopIcons::GetTileIconByID(77)->path, "TileIcon/Default"},
        {game::ShopIcons::GetPurchaseIconByID(2)->path, "PurchaseIcon/PurchaseIcon02"},
        {game::ShopIcons::GetMerchandiseIconByID(99)->path, "MerchandiseIcon/Default"},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

} // namespace
} // namespace atl::test
