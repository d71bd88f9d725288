#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/OrderedMap.hpp"
#include "records/tables/SystemLanguage.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace atl::game {

/// One localized text: the same content in the eleven languages of the text
/// table. Screens look texts up by system language in `textDic`.
///
/// Read from JSON, the record fills the eleven language fields and then copies
/// them into `textDic` under their system languages (Chinese-traditional
/// first). Read from CSV (column 0 the ID, columns 1 … 11 the texts in
/// GlobalDefine::Languages order) it fills `textDic` only.
struct ContentData {
    std::int32_t id = 0;
    std::string ChineseTraditional;
    std::string English;
    std::string Spanish;
    std::string Portuguese;
    std::string Russian;
    std::string Japanese;
    std::string Korean;
    std::string Thai;
    std::string Vietnamese;
    std::string Indonesian;
    std::string ChineseSimplified;
    /// The texts by system language. Not in JSON.
    OrderedMap<SystemLanguage, std::string> textDic;

    /// The language fields in GlobalDefine::Languages order.
    static constexpr std::string ContentData::*kLanguageFields[] = {
        &ContentData::ChineseTraditional, &ContentData::English,  &ContentData::Spanish,
        &ContentData::Portuguese,         &ContentData::Russian,  &ContentData::Japanese,
        &ContentData::Korean,             &ContentData::Thai,     &ContentData::Vietnamese,
        &ContentData::Indonesian,         &ContentData::ChineseSimplified,
    };

    [[nodiscard]] std::int32_t ID() const { return id; }
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    void OnAfterRead();
    void OnBeforeWrite() {}

    ATOLL_JSON_FIELDS(ContentData, id, ChineseTraditional, English, Spanish, Portuguese, Russian, Japanese,
                      Korean, Thai, Vietnamese, Indonesian, ChineseSimplified)

    friend bool operator==(const ContentData&, const ContentData&) = default;
};

} // namespace atl::game
