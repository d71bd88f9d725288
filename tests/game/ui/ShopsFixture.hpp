/*
 * Gives the shop tests a small, fixed world: a few table rows with round prices, a player without
 * amber, and a transport whose calls can be read back and answered by hand. Tests change the
 * player record, open a screen and press its buttons, then look at the pop-up's text and at the
 * calls that were recorded. A call stays pending until Answer finishes it, so a test can check the
 * state between the request and the reply. The tables, the texts and the player are shared through
 * singletons, which is why the set-up fills them again for each test.
 */
#pragma once

#include "tests/game/ui/ScreensFixture.hpp"

#include "records/tables/AnimalTableData.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/DNATableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/MerchandiseTableData.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "records/tables/TileTableData.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <string>
#include <vector>

namespace atl::test {

/// The screens with small design tables of their own (names 90001 … in the
/// text table), the gateway started, and helpers for the message pop-up and
/// the calls sent.
class ShopsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        game::RTDBConnection::Get().Init();
        auto* tables = &game::TableController::Get();
        AddName(90001, "Sky egg");
        AddName(90002, "Lava egg");
        AddName(90003, "Meadow");
        AddName(90004, "Orchard");
        AddName(90005, "Seed sack");
        AddName(90006, "Seed crate");
        AddName(90007, "Food basket");
        AddName(90008, "Amber pouch");
        AddName(90009, "Jelly slime");
        AddName(90010, "Stone crab");
        AddName(90011, "About the sky egg");
        // The two prices lie far apart so that one amber amount, such as 300, can afford the first
        // egg and not the second. Only the first egg has a description text; the second one's is
        // 0.
        tables->EggTable = *game::TableController::ListToDictionary(std::vector<game::EggTableData>{
            {.id = 1001, .nametid = 90001, .amberprice = 100, .SlotRate = {}, .descriptiontid = 90011},
            {.id = 1002, .nametid = 90002, .amberprice = 500, .SlotRate = {}, .descriptiontid = 0},
        });
        tables->TileTable = *game::TableController::ListToDictionary(std::vector<game::TileTableData>{
            {.id = 1, .nametid = 90003, .amberprice = 50, .cycletime = 30, .foodout = 12},
            {.id = 2, .nametid = 90004, .amberprice = 400, .cycletime = 60, .foodout = 40},
        });
        // The food row stands between the two seed rows, so a list filtered by kind has to skip
        // over it and still keep the table's order.
        tables->MerchandiseTable = *game::TableController::ListToDictionary(std::vector<game::MerchandiseTableData>{
            {.id = 1, .nametid = 90005, .price = 20, .itemtype = game::RewardType::Seed, .itemqty = 10},
            {.id = 2, .nametid = 90007, .price = 30, .itemtype = game::RewardType::Food, .itemqty = 10},
            {.id = 3, .nametid = 90006, .price = 90, .itemtype = game::RewardType::Seed, .itemqty = 50},
        });
        tables->PurchaseTable = *game::TableController::ListToDictionary(std::vector<game::PurchaseTableData>{
            {.id = 1, .nametid = 90008, .price = 5},
        });
        // 2001001 is the kind that the tests' Animal helper gives its animals, so their rows can
        // be found.
        tables->AnimalTable = *game::TableController::ListToDictionary(std::vector<game::AnimalTableData>{
            {.id = 2001001, .nametid = 90009, .skintype = game::AnimalSkinType::Custom, .amberprice = 80,
             .foodprice = 10, .cycletime = 20},
            {.id = 1001001, .nametid = 90010, .skintype = game::AnimalSkinType::None, .amberprice = 300,
             .foodprice = 25, .cycletime = 45},
        });
        // With no amber a test must grant what it wants to spend. At a quota of 20 the next slot
        // costs 200.
        auto& data = *Player().PlayerData;
        data.amber = 0;
        data.animalquota = 20;
        data.tilequota = 20;
    }

    // Adds or replaces one text row; the screens and Text() then read it through the same table.
    static void AddName(std::int32_t id, std::string english) {
        game::ContentData text;
        text.id = id;
        // The same words in every column: the tests read them in whatever
        // language the player record names.
        for (auto field : game::ContentData::kLanguageFields) text.*field = english;
        // Runs once the language fields are filled and before the row goes into the table.
        text.OnAfterRead();
        game::TableController::Get().ContentTable->Assign(id, text);
    }
    static std::string Text(std::int32_t id) { return game::TableController::Get().GetContentText(id); }

    game::UITextPopUp* Popup() { return manager->GetController<game::UITextPopUp>(game::UITAG::UITextPopup); }
    /// The message pop-up's text while it is open, else empty.
    std::string PopupText() {
        game::UITextPopUp* popup = Popup();
        return popup->IsShow() ? popup->content->text() : std::string();
    }
    // Looks only at the yes button's own active flag: true means a yes/no question, false a
    // message with one button. It does not tell whether the pop-up is open.
    bool PopupHasPair() { return Popup()->yesButton->gameObject().activeSelf(); }

    /// The server functions called so far, in order.
    std::vector<std::string> Functions() const {
        std::vector<std::string> names;
        for (const auto& call : transport->Calls()) names.push_back(call.function);
        return names;
    }
    /// A payload value of call `index`.
    std::string Argument(std::size_t index, const std::string& key) const {
        const auto calls = transport->Calls();
        // An index past the last call, or a call sent without a payload, reads as empty. So do a
        // missing key and a null value below, which means an empty result alone does not tell
        // these cases apart.
        if (index >= calls.size() || !calls[index].data) return {};
        for (const auto& [k, v] : *calls[index].data)
            if (k == key) return v.value_or(std::string());
        return {};
    }
    /// Answers the oldest pending call and runs the frame that delivers it.
    void Answer(const std::string& text) {
        const auto pending = transport->PendingIndexes();
        // The assertion returns from this helper only, so Finish is not given an index that does
        // not exist, while the calling test runs on and is marked as failed.
        ASSERT_FALSE(pending.empty()) << "no call is waiting for an answer";
        transport->Finish(pending.front(), CallOutcome::Success(text));
        Frames(1);
    }
};

} // namespace atl::test
