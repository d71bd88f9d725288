/*
 * Carries the lists of one server answer from the JSON reader to the TableController, which moves
 * them out into its ID-keyed tables. InitTable uses twelve of them and InitLocaliztion only the
 * texts, so one type serves both answers.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "game/tables/AnimalTableData.hpp"
#include "game/tables/ContentData.hpp"
#include "game/tables/DNACountRewardTableData.hpp"
#include "game/tables/DNATableData.hpp"
#include "game/tables/DNAUnlockRewardTableData.hpp"
#include "game/tables/DailyBonusTableData.hpp"
#include "game/tables/EggTableData.hpp"
#include "game/tables/ItemTableData.hpp"
#include "game/tables/MerchandiseTableData.hpp"
#include "game/tables/MissionTableData.hpp"
#include "game/tables/PurchaseTableData.hpp"
#include "game/tables/TileTableData.hpp"
#include "game/tables/TrashTableData.hpp"

#include <vector>

namespace atl::game {

/// The design tables and the texts, as the server lists them. An array that
/// the answer lacks reads as an empty list.
struct TableServerRespondData {
    // The order of the members is not the order in which InitTable builds the tables; that one
    // starts with the animals.
    std::vector<TileTableData> constanttile;
    std::vector<EggTableData> constantegg;
    std::vector<AnimalTableData> constantanimal;
    std::vector<DNATableData> constantdna;
    std::vector<ItemTableData> constantitem;
    std::vector<MissionTableData> constantdailymission;
    std::vector<DailyBonusTableData> constantdailybonus;
    // Read by InitLocaliztion alone; InitTable ignores it even when the answer has texts.
    std::vector<ContentData> constantlocalization;
    std::vector<PurchaseTableData> constantpurchase;
    std::vector<MerchandiseTableData> constantmerchandise;
    std::vector<DNACountRewardTableData> constantdnacountreward;
    std::vector<DNAUnlockRewardTableData> constantdnaunlockreward;
    std::vector<TrashTableData> constanttrash;

    // Names all thirteen lists. A new table needs its member, its entry here and a Build call in
    // InitTable.
    ATOLL_JSON_FIELDS(TableServerRespondData, constanttile, constantegg, constantanimal, constantdna, constantitem,
                      constantdailymission, constantdailybonus, constantlocalization, constantpurchase,
                      constantmerchandise, constantdnacountreward, constantdnaunlockreward, constanttrash)

    friend bool operator==(const TableServerRespondData&, const TableServerRespondData&) = default;
};

} // namespace atl::game
