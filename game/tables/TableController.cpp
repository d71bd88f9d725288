/*
 * Fills the table store from two kinds of server answer and looks up texts in it. InitTable builds
 * the design tables and closes itself to later answers once all of them are built, while
 * InitLocaliztion swaps in a new text table each time. Lookups go from an item to its name ID,
 * then to the content record and from there to the current language. A failed lookup writes a log
 * line and gives an empty text.
 */
#include "game/tables/TableController.hpp"

#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/TableServerRespond.hpp"

namespace atl::game {

// Defined here so that ListToDictionary, a template in the header, can log without the header
// including Log.hpp.
void LogDuplicateTableId(std::int32_t id) {
    engine::Log::Error("An item with the same key has already been added. Key: " + std::to_string(id));
}

namespace {

// Builds `target` from `list`; false when an ID repeats, `target` then unchanged.
template <class T>
bool Build(TableController::Table<T>& target, std::vector<T>& list) {
    // The list is given up even when an ID repeats; only `target` is protected from a failed
    // build.
    auto table = TableController::ListToDictionary(std::move(list));
    if (!table) return false;
    target = std::move(*table);
    return true;
}

} // namespace

void TableController::InitTable(RTDBConnection* /*sender*/, const GeneralEventArgs& result) {
    // The design tables are loaded once per instance; a later answer is not even read.
    if (IsInit) return;
    auto respond = json::Read<TableServerRespond>(result.Result);
    if (!respond || !respond->data) return;
    TableServerRespondData& data = *respond->data;
    // In this order; a repeated ID stops the build at its table, and the
    // tables built before it stay.
    bool built = Build(AnimalTable, data.constantanimal) && Build(TileTable, data.constanttile) &&
                 Build(EggTable, data.constantegg) && Build(DNATable, data.constantdna) &&
                 Build(MissionTable, data.constantdailymission) &&
                 Build(DailyBonusTable, data.constantdailybonus) && Build(ItemTable, data.constantitem) &&
                 Build(PurchaseTable, data.constantpurchase) &&
                 Build(MerchandiseTable, data.constantmerchandise) &&
                 Build(DNACountRewardTable, data.constantdnacountreward) &&
                 Build(DNAUnlockRewardTable, data.constantdnaunlockreward) && Build(TrashTable, data.constanttrash);
    // After a failed build this stays false, so the next answer is read in full and replaces the
    // tables that were kept.
    if (built) IsInit = true;
}

void TableController::InitLocaliztion(RTDBConnection* /*sender*/, const GeneralEventArgs& result) {
    auto respond = json::Read<TableServerRespond>(result.Result);
    if (!respond || !respond->data) return;
    auto table = ListToDictionary(std::move(respond->data->constantlocalization));
    // A repeated ID leaves the earlier texts in place.
    if (table) ContentTable = std::move(*table);
}

// IsInit alone is not enough, since an empty list in the answer builds an empty table without
// failing.
bool TableController::IsComplete() const {
    return IsInit && ContentTable && !ContentTable->empty() && !AnimalTable.empty() && !TileTable.empty() &&
           !EggTable.empty() && !DNATable.empty() && !MissionTable.empty() && !DailyBonusTable.empty() &&
           !ItemTable.empty() && !PurchaseTable.empty() && !MerchandiseTable.empty() &&
           !DNACountRewardTable.empty() && !DNAUnlockRewardTable.empty() && !TrashTable.empty();
}

SystemLanguage TableController::CurrentLanguage() const {
    // Asked anew for each text, so a change of language shows at the next lookup.
    return languageSource_ ? languageSource_() : DeviceLanguage::Get();
}

std::string TableController::GetContentText(std::int32_t id) const {
    if (!ContentTable) {
        engine::Log::Error("NullReference: _ContentTable");
        return {};
    }
    const ContentData* content = ContentTable->TryGet(id);
    if (!content) {
        engine::Log::Error("Empty Text, ID:" + std::to_string(id));
        return {};
    }
    const SystemLanguage language = CurrentLanguage();
    // There is no fallback to another language: a content without a text in the current one gives
    // an empty string.
    if (const std::string* text = content->textDic.TryGet(language)) return *text;
    engine::Log::Error("Unsupported Language: " + EnumName(language));
    return {};
}

std::string TableController::GetItemTextByID(std::int32_t id) const {
    if (const ItemTableData* item = ItemTable.TryGet(id)) return GetContentText(item->nametid);
    engine::Log::Error("NullReference: _ItemTable");
    return {};
}

} // namespace atl::game
