/*
 * Turns one row of a CSV grid into one typed record, cell by column number. Each loader wraps the
 * grid and row in a CsvRowReader, skips a row whose first cell is absent, reads its cells from
 * fixed columns and hands back the reader's error. The egg, daily bonus and content records also
 * gather repeated columns into a collection. For the last two, OnAfterRead builds that same
 * collection from the record's separate fields instead of from cells.
 */
#include "records/tables/AnimalTableData.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/CsvRowReader.hpp"
#include "records/tables/DNACountRewardTableData.hpp"
#include "records/tables/DNATableData.hpp"
#include "records/tables/DNAUnlockRewardTableData.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "records/tables/ItemTableData.hpp"
#include "records/tables/MerchandiseTableData.hpp"
#include "records/tables/MissionTableData.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/TrashTableData.hpp"

// The CSV row readers of the table records and their after-reading hooks.

namespace atl::game {

std::optional<CsvError> AnimalTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    // A row without its first cell is no error: the result is empty, as for a good row, and the
    // fields keep their values, so the caller can tell the two apart only by looking at the
    // record.
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, nametid);
    cells.Read(2, skintype);
    cells.Read(3, amberprice);
    cells.Read(4, foodprice);
    cells.Read(5, cycletime);
    // The reads above are not checked one by one; a failure among them reaches the caller only
    // through this line, and the record may then be partly filled.
    return cells.Error();
}

std::optional<CsvError> TileTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, nametid);
    cells.Read(2, amberprice);
    cells.Read(3, cycletime);
    cells.Read(4, foodout);
    cells.Read(5, maxview);
    cells.Read(6, maxdeco);
    return cells.Error();
}

std::optional<CsvError> MissionTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, nametid);
    cells.Read(2, missiontype);
    cells.Read(3, missionqty);
    // The reward's type, ID and amount sit at columns 4 to 6 here, but at 2 to 4 or 3 to 5 in
    // other tables, so these numbers cannot be copied between loaders.
    cells.Read(4, rewardtype);
    cells.Read(5, rewardid);
    cells.Read(6, rewardqty);
    return cells.Error();
}

std::optional<CsvError> DNATableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, skinname);
    cells.Read(2, bodypart);
    return cells.Error();
}

std::optional<CsvError> ItemTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, nametid);
    return cells.Error();
}

namespace {

/// The offers of the amber shop and of the merchandise shop have the same
/// columns: id, nametid, price, itemtype, itemid, itemqty.
template <class Offer>
std::optional<CsvError> LoadOffer(Offer& offer, const CsvGrid& grid, std::int32_t row) {
    // Both offer loaders run through here, so a changed column number changes both tables.
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, offer.id);
    cells.Read(1, offer.nametid);
    cells.Read(2, offer.price);
    cells.Read(3, offer.itemtype);
    cells.Read(4, offer.itemid);
    cells.Read(5, offer.itemqty);
    return cells.Error();
}

} // namespace

std::optional<CsvError> PurchaseTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    return LoadOffer(*this, grid, row);
}

std::optional<CsvError> MerchandiseTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    return LoadOffer(*this, grid, row);
}

std::optional<CsvError> DNACountRewardTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, conditionrank);
    cells.Read(2, rewardtype);
    cells.Read(3, rewardid);
    cells.Read(4, rewardqty);
    return cells.Error();
}

std::optional<CsvError> DNAUnlockRewardTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    // Column 1 is the one difference from the DNA count rewards, which read conditionrank there.
    cells.Read(1, conditionanimal);
    cells.Read(2, rewardtype);
    cells.Read(3, rewardid);
    cells.Read(4, rewardqty);
    return cells.Error();
}

std::optional<CsvError> TrashTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, conditiontime);
    cells.Read(2, trashname);
    cells.Read(3, rewardtype);
    cells.Read(4, rewardid);
    cells.Read(5, rewardqty);
    cells.Read(6, cdtime);
    return cells.Error();
}
std::optional<CsvError> EggTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    // The loop below writes through SlotRate, so it must hold a value first. As this comes before
    // the absent check, a skipped row has one too.
    SlotRate.emplace();
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, nametid);
    cells.Read(2, amberprice);
    cells.Read(3, cycletime);
    cells.Read(4, mintalent);
    cells.Read(5, maxtalent);
    // The rates follow the fixed columns, one for each entry of kSlotColumns in its order: the
    // first is read from column 6, the third from column 8. Reordering that array reassigns the
    // columns.
    std::int32_t column = 6;
    for (AnimalSlotType slot : kSlotColumns) {
        float rate = 0;
        cells.Read(column++, rate);
        // Checked before the assignment, so that a cell that could not be read leaves no rate for
        // its slot.
        if (cells.Failed()) break;
        SlotRate->Assign(slot, rate);
    }
    return cells.Error();
}

std::optional<CsvError> DailyBonusTableData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    cells.Read(1, rewardqty);
    // rewardqty sets the length of the loop below, so an error has to end the load before the
    // count is used.
    if (cells.Failed()) return cells.Error();
    std::vector<RewardSturcture> rewards;
    // The count comes from the sheet. Clamping it to 0 … kDays keeps a negative one from turning
    // into a huge size and a large one from reserving memory for days that do not exist.
    rewards.reserve(static_cast<std::size_t>(std::max(0, std::min(rewardqty, kDays))));
    for (std::int32_t k = 0; k < rewardqty; ++k) {
        // A day count larger than the row's groups runs into absent cells,
        // which stops the read there.
        RewardSturcture reward;
        // Each day takes three columns after the first two: k = 0 reads 2, 3 and 4, k = 1 reads 5,
        // 6 and 7.
        cells.Read(2 + 3 * k, reward.RewardType);
        cells.Read(3 + 3 * k, reward.RewardID);
        cells.Read(4 + 3 * k, reward.RewardQTY);
        if (cells.Failed()) return cells.Error();
        rewards.push_back(reward);
    }
    // The list is filled aside and moved in only here, so a row that fails midway leaves the
    // earlier list in place.
    RewardSturctures = std::move(rewards);
    return std::nullopt;
}

// Builds the list from the per-day fields, up to the smaller of kDays and rewardqty. Days of type
// None are left out, so a position is not a day number: with three days and None on day 2, day 3
// lands at index 1.
void DailyBonusTableData::OnAfterRead() {
    std::vector<RewardSturcture> rewards;
    for (std::int32_t day = 1; day <= kDays && day <= rewardqty; ++day) {
        const DayFields& fields = kDayFields[static_cast<std::size_t>(day - 1)];
        if (this->*fields.type == RewardType::None) continue;
        rewards.push_back({this->*fields.type, this->*fields.rewardId, this->*fields.quantity});
    }
    RewardSturctures = std::move(rewards);
}

std::optional<CsvError> ContentData::LoadTable(const CsvGrid& grid, std::int32_t row) {
    CsvRowReader cells(grid, row);
    if (cells.IsAbsent(0)) return std::nullopt;
    cells.Read(0, id);
    textDic.reserve(GlobalDefine::Languages.size());
    // Column 0 is the ID, so the text of Languages[i] is in column i + 1; the order of Languages
    // is the column order.
    std::int32_t column = 1;
    for (SystemLanguage language : GlobalDefine::Languages) {
        std::string text;
        cells.Read(column++, text);
        if (cells.Failed()) break;
        textDic.Assign(language, std::move(text));
    }
    return cells.Error();
}

void ContentData::OnAfterRead() {
    textDic.clear();
    textDic.reserve(GlobalDefine::Languages.size());
    // kLanguageFields is walked in step with Languages, so both need the same order, and each
    // language needs its field. Clearing first keeps texts of an earlier fill from surviving.
    for (std::size_t i = 0; i < GlobalDefine::Languages.size(); ++i) {
        textDic.Assign(GlobalDefine::Languages[i], this->*kLanguageFields[i]);
    }
}

} // namespace atl::game
