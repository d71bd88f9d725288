#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <string>
#include <string_view>

namespace atl::engine {
class Resources;
}

namespace atl::game {

/// The announcement of a campaign, over the main screen at the start of
/// play while the campaign runs (the game flow decides): a picture, a text,
/// and a link that opens the campaign's page in the desktop's browser.
class UIEventPopup : public UIControllerBasic {
public:
    /// The page opened when the settings name none. The ".example" name is
    /// reserved and can never be registered: a build that was not given its
    /// campaign's page sends nobody to a stranger's.
    static constexpr std::string_view kDefaultCampaignUrl = "https://atoll.example/event";

    /// The campaign page this pop-up opens (an http or https address).
    std::string CampaignUrl{kDefaultCampaignUrl};
    engine::Ref<engine::Button> LinkButton;

    /// Opens the campaign page with the platform's opener (started without
    /// a shell, http and https only). A desktop with no browser, or no
    /// opener, gets a warning line and the game goes on. True when the
    /// opener was started.
    bool OnClickLink();

    /// Makes the pop-ups built from now on by `resources` open `url`. False,
    /// and nothing changes, unless it is a plain http or https address.
    static bool SetCampaignPage(engine::Resources& resources, std::string url);

    [[nodiscard]] std::string_view ClassName() const override { return "UIEventPopup"; }
};

} // namespace atl::game
