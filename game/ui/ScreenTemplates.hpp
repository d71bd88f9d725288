#pragma once

#include "game/ui/UITAG.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace atl::engine {
class GameObject;
class Resources;
class Transform;
} // namespace atl::engine

namespace atl::game {

/// Builds one copy of a screen under `parent` and returns its root, which
/// carries the screen's UIControllerBasic component.
using ScreenBuilder = std::function<engine::GameObject*(engine::Transform* parent)>;

/// Every screen's template builder, registered by the screen's own file with
/// one `ScreenTemplateRegistration` at namespace scope:
///
///   const ScreenTemplateRegistration registration{UITAG::UIMain, BuildUIMain};
///
/// A later screen is one new file in game/ui.
struct ScreenTemplateRegistration {
    ScreenTemplateRegistration(UITAG tag, ScreenBuilder build);
};

/// The builders registered so far, in registration order.
[[nodiscard]] const std::vector<std::pair<UITAG, ScreenBuilder>>& ScreenTemplates();

/// Registers every screen as a template at "UIComponent/<tag name>" in
/// `resources` (and the font set at "FontFacade").
void RegisterScreenTemplates(engine::Resources& resources);

} // namespace atl::game
