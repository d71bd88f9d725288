#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UIMissionComponent.hpp"
#include "records/player/PlayerData.hpp"
#include "records/tables/MissionTableData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// The daily missions: one entry per mission of the mission table, in its
/// order, with the player's progress and a claim button. The server counts
/// and resets the missions; the screen shows the player record it holds and
/// follows every new one while it is open (the day's reset included).
class UIMission : public UIControllerBasic {
public:
    /// Builds one entry (a UIMissionComponent) under a parent.
    std::shared_ptr<const engine::Template> MissionComponentTemplate;
    /// The entries are made under its content.
    engine::Ref<engine::ScrollRect> MissionScrollview;
    /// The entries made so far, reused by every rebuild.
    std::vector<engine::Ref<UIMissionComponent>> MissionComponentList;

    /// UpdateUI, then opens.
    void Show() override;
    /// UpdateUI (the player controller calls it after a claim is answered).
    void UpdatePage() override;
    /// Fills one entry per mission, in table order, from the player's
    /// counters and states; entries beyond the table are hidden. Enter
    /// (DefaultButton) claims the first claimable one.
    void UpdateUI();
    /// Sends the claim of `data` through the player controller; when it was
    /// sent: the list is rebuilt at once (it still shows the state the
    /// player record holds until the answer), the reward's icons fly from
    /// the entry's button and GainReward plays. Nothing otherwise.
    void OnClickClaim(const MissionTableData& data);

    [[nodiscard]] std::string_view ClassName() const override { return "UIMission"; }

protected:
    /// Rebuilds when a new player record arrived while the screen is open.
    void Update() override;

private:
    /// The record the entries show.
    std::shared_ptr<const PlayerData> shown_;
};

} // namespace atl::game
