/*
 * Shows one page at a time, starting at the first on every enable; a tap moves on, and on the last
 * page closes the screen.
 */
#include "game/ui/NewbiePages.hpp"

#include "engine/core/GameObject.hpp"
#include "game/ui/UIControllerBasic.hpp"

namespace atl::game {

void NewbiePages::OnEnable() { ShowPage(0); }

void NewbiePages::ShowPage(std::size_t index) {
    current_ = index;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (engine::GameObject* page = pages[i].Get()) page->SetActive(i == index);
    }
}

void NewbiePages::OnTap() {
    // Written as an addition because size() - 1 would wrap for an empty list.
    if (current_ + 1 < pages.size()) {
        ShowPage(current_ + 1);
        return;
    }
    if (auto* screen = gameObject().GetComponent<UIControllerBasic>()) screen->Close();
}

} // namespace atl::game
