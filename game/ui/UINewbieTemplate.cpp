// The first-play tutorial panel: three pages (plant, collect, hatch), each
// dismissed by a tap anywhere. A plain screen with a page turner.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/NewbiePages.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UIControllerBasic.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace ScreenParts;

// What differs from page to page. The three numbers are text ids handed to Label; name is both the
// page object's name and the key that selects the layout of the last page.
struct Page {
    std::string_view name;
    std::int32_t title;
    std::int32_t body;
    std::string_view picture;
    std::int32_t footer;
};

GameObject* BuildUINewbie(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UINewbie", parent, true);
    auto* screen = root->AddComponent<UIControllerBasic>();
    screen->uiType = UIType::PopUp;
    auto* pages = root->AddComponent<NewbiePages>();
    // The whole panel is one tap target.
    auto* tap = root->AddComponent<engine::Button>();
    screen->DefaultButton = tap;  // Enter turns the page as a tap does
    engine::Ref<NewbiePages> ref(pages);
    tap->onClick().AddListener([ref] {
        if (NewbiePages* p = ref.Get()) p->OnTap();
    });

    // The panel's frame is about 50 pixels wide: every text stays inside it.
    GameObject* panel = Box("Panel", root, {0, 0}, {820, 460});
    Picture(panel, "Panel", kPanel)->SetRaycastTarget(false);
    const Page kPages[] = {
        {"Plant", 10401, 10402, "Seed", 10406},
        {"Collect", 10401, 10403, "Amber", 10406},
        {"Hatch", 10401, 10405, "EggIcon/Default", 10407},
    };
    int number = 1;
    for (const Page& p : kPages) {
        GameObject* page = Fill(p.name, panel);
        Label(Anchored("Title", page, {0.5f, 1}, {0, -44}, {680, 64}), p.title, TextType::Title, 40, kDark,
              TextAnchor::MiddleCenter, 20);
        GameObject* icon = Anchored("Picture", page, {0, 0.5f}, {50, 10}, {150, 150});
        auto* image = Picture(icon, p.picture, kButton);
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        if (image->sprite()) image->SetColor(kLight);
        if (p.name == "Hatch") {
            // The last page also says what amber is for.
            Label(Anchored("Body", page, {1, 0.5f}, {-70, 60}, {500, 120}), p.body, TextType::Content, 30, kDark,
                  TextAnchor::MiddleLeft, 16);
            Label(Anchored("Spend", page, {1, 0.5f}, {-70, -60}, {500, 110}), 10404, TextType::Content, 28, kDark,
                  TextAnchor::MiddleLeft, 16);
        } else {
            Label(Anchored("Body", page, {1, 0.5f}, {-70, 10}, {500, 200}), p.body, TextType::Content, 30, kDark,
                  TextAnchor::MiddleLeft, 16);
        }
        Label(Anchored("Footer", page, {0.5f, 0}, {0, 58}, {480, 40}), p.footer, TextType::Label, 26,
              {0.45f, 0.40f, 0.32f, 1}, TextAnchor::MiddleCenter, 14);
        Label(Anchored("PageNumber", page, {1, 0}, {-70, 58}, {80, 40}), 0, TextType::Number, 24,
              {0.45f, 0.40f, 0.32f, 1}, TextAnchor::MiddleRight)
            ->SetText(std::to_string(number++) + "/3");
        pages->pages.emplace_back(page);
    }
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UINewbie, BuildUINewbie};

} // namespace
} // namespace atl::game
