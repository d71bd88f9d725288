#pragma once

#include "game/ui/UIControllerBasic.hpp"

namespace atl::game {

/// The busy indicator shown by the screen manager while a server call is
/// outstanding. Each frame it moves above every other screen and closes
/// itself as soon as no call is outstanding (a failed call too: the gateway
/// has nothing pending then either).
class UILoading : public UIControllerBasic {
public:
    /// The veil holds Escape as it holds taps (nothing beneath is left
    /// while a call is out); it has no default button for Enter either.
    bool OnPressEscape() override { return true; }

    [[nodiscard]] std::string_view ClassName() const override { return "UILoading"; }

protected:
    void Update() override;
};

} // namespace atl::game
