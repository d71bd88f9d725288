#include "game/ui/ScreenTemplates.hpp"

#include "engine/core/Resources.hpp"
#include "game/ui/FontFacade.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {
namespace {

std::vector<std::pair<UITAG, ScreenBuilder>>& Registry() {
    // Built on first use: registrations run during static initialisation, in
    // an order between files that nobody controls.
    static std::vector<std::pair<UITAG, ScreenBuilder>> registry;
    return registry;
}

} // namespace

ScreenTemplateRegistration::ScreenTemplateRegistration(UITAG tag, ScreenBuilder build) {
    Registry().emplace_back(tag, std::move(build));
}

const std::vector<std::pair<UITAG, ScreenBuilder>>& ScreenTemplates() { return Registry(); }

void RegisterScreenTemplates(engine::Resources& resources) {
    for (const auto& [tag, build] : Registry()) resources.RegisterTemplate(UIController::TemplatePath(tag), build);
    resources.RegisterTemplate(std::string(FontFacade::ResourcePath), BuildFontFacade);
}

} // namespace atl::game
