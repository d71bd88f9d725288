/*
 * Converts a label's size records between the stored list and the lookup by language; each GetData
 * call clears and refills the returned map.
 */
#include "game/ui/ParamSave.hpp"

namespace atl::game {

const std::map<std::int32_t, ParamTank>& ParamSave::GetData() {
    DataDic.clear();
    for (const ParamTank& tank : DataList) DataDic[tank.LanguageID] = tank;
    return DataDic;
}

void ParamSave::SaveData(const std::map<std::int32_t, ParamTank>& data) {
    DataList.clear();
    DataList.reserve(data.size());
    for (const auto& [language, tank] : data) DataList.push_back(tank);
}

} // namespace atl::game
