#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UIIndexComponent.hpp"
#include "records/player/PlayerRewardData.hpp"
#include "records/tables/DNAUnlockRewardTableData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// The collection index of DNA parts: one entry per DNA unlock reward, in
/// table order, and the rank reward earned by the number of parts
/// discovered. Opening it asks the server for both lists; a claim marks its
/// reward taken at once, before the answer (and a refused claim is put right
/// when the lists come again: the player controller asks for them).
class UIIndex : public UIControllerBasic {
public:
    /// Builds one entry (a UIIndexComponent) under a parent.
    std::shared_ptr<const engine::Template> IndexComponent;
    /// Parent of the entries.
    engine::Ref<engine::GameObject> DNARoots;
    engine::Ref<engine::Button> RankRewardButton;
    engine::Ref<engine::Text> ConditionText;
    engine::Ref<engine::Text> RewardText;
    /// The rank reward's picture.
    engine::Ref<engine::Image> RankRewardImage;
    /// Shown in place of the rank reward once the last one is taken.
    engine::Ref<engine::GameObject> RankCompleteLayout;
    /// Not used: the main screen carries the index's red dot.
    engine::Ref<engine::GameObject> RedDot;
    std::vector<engine::Ref<UIIndexComponent>> Components;
    /// Rebuild once no answer is awaited any more (set by Show).
    bool Dirty = false;

    /// Asks for the unlock and rank lists, rebuilds with what is known now,
    /// opens.
    void Show() override;
    void UpdatePage() override { UpdateUI(); }
    /// Fills one entry per unlock reward and the rank reward. Enter
    /// (DefaultButton) claims the first claimable part, then the rank.
    void UpdateUI();
    /// Sends the unlock claim of `data` and marks it taken; nothing unless it
    /// is Available (a claim already sent sends nothing).
    void OnClickDNAUnlock(const DNAUnlockRewardTableData& data);
    /// Sends the claim of the next rank reward, marks it taken and flies 10
    /// icons of its reward from the button; nothing unless it is earned and
    /// not taken.
    void OnClickRankReward();

    /// True when the next rank reward can be claimed: the parts discovered
    /// reach its condition and it was not taken.
    [[nodiscard]] static bool RankClaimable();

    [[nodiscard]] std::string_view ClassName() const override { return "UIIndex"; }

protected:
    /// The rebuild once the lists are in (Dirty), and whenever they changed
    /// while the screen is open.
    void Update() override;

private:
    std::vector<PlayerRewardData> shownUnlocks_, shownRanks_;
};

} // namespace atl::game
