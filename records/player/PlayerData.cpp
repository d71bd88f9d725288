/*
 * Completes a player record after a read: the mission lists are assigned whole, so reading again
 * leaves five entries with mission 1 at index 0, and an unlisted language becomes English.
 */
#include "records/player/PlayerData.hpp"

#include "records/tables/GlobalDefine.hpp"

#include <algorithm>

namespace atl::game {

void PlayerData::OnAfterRead() {
    MissionCounter = {mission1counter, mission2counter, mission3counter, mission4counter, mission5counter};
    MissionRewardState = {mission1checkerstate, mission2checkerstate, mission3checkerstate, mission4checkerstate,
                          mission5checkerstate};
    const auto& languages = GlobalDefine::Languages;
    if (std::find(languages.begin(), languages.end(), langguage) == languages.end()) {
        langguage = SystemLanguage::English;
    }
}

} // namespace atl::game
