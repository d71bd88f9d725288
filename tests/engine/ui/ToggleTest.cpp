/*
 * Checks toggles alone and in a group by tapping them on screen. MakeToggle lays them out in
 * columns and Centre gives the matching point to tap, so the two must keep the same spacing.
 * Changes are recorded in a log owned by the test, which shows both what changed and in which
 * order.
 */
#include "UiFixture.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

using namespace atl::engine;

namespace {

class ToggleTest : public atl::engine::testing::UiFixture {
protected:
    /// A 100 × 40 toggle in column `i` with a check mark child.
    Toggle* MakeToggle(int i, std::vector<std::pair<int, bool>>* log) {
        GameObject* go = Box("toggle", nullptr, {static_cast<float>(i) * 120, 0}, {100, 40});
        go->AddComponent<Image>();
        auto* check = Box("check", &go->transform(), {10, 10}, {20, 20})->AddComponent<Image>();
        check->SetRaycastTarget(false);
        auto* t = go->AddComponent<Toggle>();
        t->SetGraphic(check);
        // The log is held by pointer, so it has to outlive every change of the toggle.
        t->onValueChanged().AddListener([log, i](const bool& on) { log->emplace_back(i, on); });
        return t;
    }
    // Columns are 120 apart and 100 wide, hence the 50; a 40-high box at the top of a 720-high
    // screen has its middle at y 700.
    static Vec2 Centre(int i) { return {static_cast<float>(i) * 120 + 50, 700}; }
};

TEST_F(ToggleTest, AClickFlipsItAndTheCheckMarkFollows) {
    std::vector<std::pair<int, bool>> log;
    Toggle* t = MakeToggle(0, &log);
    EXPECT_FALSE(t->graphic()->enabled());
    Tap(Centre(0));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->graphic()->enabled());
    Tap(Centre(0));
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(log, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
    // The silent setter leaves the log at two entries but still updates the check mark.
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(t->graphic()->enabled());

    t->SetInteractable(false);
    Tap(Centre(0));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->targetGraphic()->stateTint(), t->disabledColor);
    t->SetInteractable(true);
    // The toggle is interactable again here, so it is the group on its object that blocks the tap.
    t->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    Tap(Centre(0));
    EXPECT_TRUE(t->isOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOn) {
    std::vector<std::pair<int, bool>> log;
    auto* group = GameObject::Create("tabs")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    for (int i = 0; i < 3; ++i) {
        tabs.push_back(MakeToggle(i, &log));
        tabs.back()->SetGroup(group);
    }
    tabs[0]->SetIsOn(true);
    log.clear();
    Tap(Centre(2));
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_TRUE(tabs[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{tabs[2]});
    EXPECT_EQ(log, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));  // the old tab goes first
    EXPECT_FALSE(tabs[0]->graphic()->enabled());
    // The chosen tab cannot be tapped off.
    Tap(Centre(2));
    EXPECT_TRUE(tabs[2]->isOn());
    // Unless the group allows none.
    group->allowSwitchOff = true;
    Tap(Centre(2));
    EXPECT_FALSE(group->AnyTogglesOn());
    // A toggle that leaves the group is on its own again.
    tabs[0]->SetIsOn(true);
    tabs[1]->SetGroup(nullptr);
    tabs[1]->SetIsOn(true);
    EXPECT_TRUE(tabs[0]->isOn());
    // Toggle 1 has left and toggle 2 is destroyed, which leaves only toggle 0 registered; tabs[2]
    // must not be used after this.
    DestroyImmediate(&tabs[2]->gameObject());
    EXPECT_EQ(group->toggles().size(), 1u);
}

} // namespace
