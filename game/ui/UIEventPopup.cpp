#include "game/ui/UIEventPopup.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"

namespace atl::game {

bool UIEventPopup::OnClickLink() {
    if (engine::Platform::OpenURL(CampaignUrl)) return true;
    // The platform said why; the pop-up stays, so the player can close it.
    engine::Log::Warning("UIEventPopup: the campaign page could not be opened (no browser?)");
    return false;
}

} // namespace atl::game
