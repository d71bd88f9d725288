#pragma once

#include "game/common/Singleton.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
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
#include "records/tables/OrderedMap.hpp"
#include "records/tables/PurchaseTableData.hpp"
#include "records/tables/SystemLanguage.hpp"
#include "records/tables/TileTableData.hpp"
#include "records/tables/TrashTableData.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace atl::game {

class RTDBConnection;

/// The game's one store of design data: thirteen tables of records keyed by
/// record ID, each enumerating its records in the order of the server's list,
/// which every other subsystem reads directly. The twelve design tables are
/// filled once per instance by the GetAllConstant answer; the text table is
/// replaced by every GetConstantLocalization answer.
///
/// Main loop only.
class TableController : public Singleton<TableController> {
public:
    template <class T>
    using Table = OrderedMap<std::int32_t, T>;

    /// The texts. None until the first text answer arrives.
    std::optional<Table<ContentData>> ContentTable;
    Table<AnimalTableData> AnimalTable;
    Table<TileTableData> TileTable;
    Table<EggTableData> EggTable;
    Table<DNATableData> DNATable;
    Table<MissionTableData> MissionTable;
    Table<DailyBonusTableData> DailyBonusTable;
    Table<ItemTableData> ItemTable;
    Table<PurchaseTableData> PurchaseTable;
    Table<MerchandiseTableData> MerchandiseTable;
    Table<DNACountRewardTableData> DNACountRewardTable;
    Table<DNAUnlockRewardTableData> DNAUnlockRewardTable;
    Table<TrashTableData> TrashTable;
    /// True once InitTable has filled the twelve design tables.
    bool IsInit = false;

    /// True when the design tables and the texts have arrived and none of
    /// them is empty: the world and the screens can be built from them.
    [[nodiscard]] bool IsComplete() const;

    /// Where GetContentText finds the player's language. The player layer sets
    /// it to its record's `langguage`; unset, the device language is used.
    using LanguageSource = std::function<SystemLanguage()>;
    void SetLanguageSource(LanguageSource source) { languageSource_ = std::move(source); }

    /// Callback of GetAllConstant. Fills the design tables from the answer,
    /// once per instance: later answers are ignored. An answer that is no
    /// envelope or has no "data" changes nothing.
    void InitTable(RTDBConnection* sender, const GeneralEventArgs& result);

    /// Callback of GetConstantLocalization. Replaces the whole text table on
    /// every answer that has "data".
    void InitLocaliztion(RTDBConnection* sender, const GeneralEventArgs& result);

    /// The records by ID, in list order; none (after an error log line) when
    /// an ID repeats.
    template <class T>
    [[nodiscard]] static std::optional<Table<T>> ListToDictionary(std::vector<T> tables);

    /// The text of content `id` in the player's language. Always a text,
    /// possibly empty; problems are reported in the log only.
    [[nodiscard]] std::string GetContentText(std::int32_t id) const;

    /// The name of item `id`.
    [[nodiscard]] std::string GetItemTextByID(std::int32_t id) const;

private:
    [[nodiscard]] SystemLanguage CurrentLanguage() const;

    LanguageSource languageSource_;
};

/// Writes the error line for a repeated record ID.
void LogDuplicateTableId(std::int32_t id);

template <class T>
std::optional<TableController::Table<T>> TableController::ListToDictionary(std::vector<T> tables) {
    Table<T> table;
    table.reserve(tables.size());
    for (T& record : tables) {
        const std::int32_t id = record.ID();
        if (!table.TryAdd(id, std::move(record))) {
            LogDuplicateTableId(id);
            return std::nullopt;
        }
    }
    return table;
}

} // namespace atl::game
