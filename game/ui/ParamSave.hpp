#pragma once

#include "game/ui/ParamTank.hpp"
#include "game/ui/TextType.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace atl::game {

/// A label's saved text settings: its content-table id, its kind and its
/// per-language size bounds. Comes with the screen's template.
struct ParamSave {
    std::vector<ParamTank> DataList;
    /// Content-table id of the text; 0 keeps the label's own text.
    std::int32_t TextID = 0;
    TextType Type = TextType::Content;
    /// Lookup by LanguageID built by GetData.
    std::map<std::int32_t, ParamTank> DataDic;

    /// Rebuilds DataDic from DataList in list order (a later record of the
    /// same language replaces an earlier one) and returns it.
    const std::map<std::int32_t, ParamTank>& GetData();
    /// Replaces DataList by copies of the dictionary's records.
    void SaveData(const std::map<std::int32_t, ParamTank>& data);
};

} // namespace atl::game
