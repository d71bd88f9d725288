/*
 * Holds the tables of one server answer as plain lists, one per record type, and names them for
 * the JSON layer. TableServerRespond carries it for two different calls, so an empty list does not
 * tell whether the table has no rows or was not part of the answer.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/AnimalTableData.hpp"
#include "records/tables/ContentData.hpp"
#include "records/tables/DNACountRewardTableData.hpp"
#include "records/tables/DNATableData.hpp"
#include "records/tables/DNAUnlockRewardTableData.hpp"
#include "records/tables/DailyBonusTableData.hpp"
#include "records/tables/EggTableData.hpp"
#include "records/tables/ItemTableData.hpp"
#include "records/tables/MerchandiseTableData.hpp"
#include "records/tables/MissionTableData.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/TrashTableData.hpp"

#include <vector>

namespace atl::game {

/// The design tables and the texts, as the server lists them. An array that
/// the answer lacks reads as an empty list.
struct TableServerRespondData {
    std::vector<TileTableData> constanttile;
    std::vector<EggTableData> constantegg;
    std::vector<AnimalTableData> constantanimal;
    std::vector<DNATableData> constantdna;
    std::vector<ItemTableData> constantitem;
    std::vector<MissionTableData> constantdailymission;
    std::vector<DailyBonusTableData> constantdailybonus;
    // The one list of texts; the others hold design records.
    std::vector<ContentData> constantlocalization;
    std::vector<PurchaseTableData> constantpurchase;
    std::vector<MerchandiseTableData> constantmerchandise;
    std::vector<DNACountRewardTableData> constantdnacountreward;
    std::vector<DNAUnlockRewardTableData> constantdnaunlockreward;
    std::vector<TrashTableData> constanttrash;

    // A new list must be added here as well as above. The defaulted comparison picks it up by
    // itself, and it is sensitive to row order: the same rows listed differently compare unequal.
    ATOLL_JSON_FIELDS(TableServerRespondData, constanttile, constantegg, constantanimal, constantdna, constantitem,
                      constantdailymission, constantdailybonus, constantlocalization, constantpurchase,
                      constantmerchandise, constantdnacountreward, constantdnaunlockreward, constanttrash)

    friend bool operator==(const TableServerRespondData&, const TableServerRespondData&) = default;
};

} // namespace atl::game
