// What joins the screens and the island: the nest's egg shop, a tapped
// animal's map info panel, and the level-up panels' calls into the world
// while it is not there.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/UIMapInfo.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/WorldPorts.hpp"

namespace atl::test {
namespace {

using game::UITAG;

// Swaps the recording test ports for the game's own wiring, so a call made on one side of the
// screens and island border runs through the real adapter. Each test fetches a port with
// CurrentPort, calls it as the island, an effect or a panel would, and checks the result on the
// screen manager, the animal's object or the player's data. No probe screens are registered here,
// so the screens that open come from the real templates.
class ScreensWorldWiringTest : public ScreensTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the engine and context used below and fills
        // ScreensWorldPort with the test double that the wiring then replaces.
        ScreensTest::SetUp();
        // The game's adapters in place of the screen tests' doubles.
        auto& context = game::GameContext::Of(engine());
        game::WireWorldToScreens(context);
        game::WireEffectsToScreens(context);
        game::WireScreensToWorld(context);
    }
};

TEST_F(ScreensWorldWiringTest, TheNestOpensTheEggShop) {
    game::WorldScreensPort* world = game::CurrentPort<game::WorldScreensPort>();
    ASSERT_NE(world, nullptr);
    world->ShowEggShop();
    EXPECT_NE(manager->FindOpen(UITAG::UIEggShop), nullptr);
}

TEST_F(ScreensWorldWiringTest, ATappedAnimalOpensTheMapInfoPanelOverIt) {
    game::WorldScreensPort& world = *game::CurrentPort<game::WorldScreensPort>();
    // The closed state is checked first, so the later true can only come from MapInfoShow.
    EXPECT_FALSE(world.MapInfoIsShow());
    auto* object = engine::GameObject::Create("Animal");
    object->transform().SetPosition({4, 5, 5});
    auto* animal = object->AddComponent<game::AnimalObject>();
    animal->CacheAnimalData = std::make_shared<game::AnimalData>();
    animal->CacheAnimalData->id = "a7";
    world.MapInfoShow(*animal);
    EXPECT_TRUE(world.MapInfoIsShow());
    auto* panel = manager->GetController<game::UIMapInfo>(UITAG::UIMapInfo);
    ASSERT_NE(panel->TargetAnimal(), nullptr);
    // Compares shared pointers, so the target must hold the animal's own data object; an equal
    // copy would fail.
    EXPECT_EQ(panel->TargetAnimal()->TargetAnimalData(), animal->CacheAnimalData);
    EXPECT_EQ(panel->TargetAnimal()->TargetPosition().x, 4);
    world.MapInfoClose();
    EXPECT_FALSE(world.MapInfoIsShow());
    // The same animal again reuses its target.
    world.MapInfoShow(*animal);
    // The target is a component in the animal's own hierarchy. Had the second show added another
    // one, two would be found here.
    std::vector<game::MapAnimalTarget*> targets;
    object->GetComponentsInChildren(targets);
    EXPECT_EQ(targets.size(), 1u);
}

TEST_F(ScreensWorldWiringTest, FlyingIconsEndOnTheMainScreensCounterIcons) {
    using game::ResourceKind;
    const game::EffectsScreensPort* port = game::CurrentPort<game::EffectsScreensPort>();
    ASSERT_NE(port, nullptr);
    auto counter = [port](ResourceKind kind) { return port->CounterIcon(kind); };
    EXPECT_EQ(counter(ResourceKind::Food), nullptr) << "no main screen open: the effect's own default";
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    Frames(1);
    const struct {
        ResourceKind kind;
        engine::Image* icon;
    } cases[] = {{ResourceKind::Seed, main->SeedIcon.Get()},
                 {ResourceKind::Food, main->FoodIcon.Get()},
                 {ResourceKind::Amber, main->AmberIcon.Get()}};
    for (const auto& c : cases) {
        ASSERT_NE(c.icon, nullptr);
        // The port must return the very RectTransform of the icon's object, compared by address.
        EXPECT_EQ(counter(c.kind), c.icon->gameObject().GetComponent<engine::RectTransform>())
            << static_cast<int>(c.kind);
    }
    // The loop alone would still pass if two of the screen's icon fields held the same image.
    EXPECT_NE(counter(ResourceKind::Food), counter(ResourceKind::Seed));
}

TEST_F(ScreensWorldWiringTest, WithoutAnIslandThePanelsCallsChangeNothing) {
    game::ScreensWorldPort* panels = game::CurrentPort<game::ScreensWorldPort>();
    ASSERT_NE(panels, nullptr);
    auto animal = std::make_shared<game::AnimalData>();
    auto tile = std::make_shared<game::TileData>();
    // One tile is placed in the map data so that a removal would show: the count would drop from 1
    // to 0.
    Player().PlayerMapData->TileDatas = {tile};
    panels->PlayFeedEffect(animal);
    panels->RemoveAnimal(animal);
    panels->DestropyTile(tile);
    panels->ShowIndicator({3, 4});
    panels->CloseIndicator();
    EXPECT_EQ(Player().PlayerMapData->TileDatas.size(), 1u);
}

} // namespace
} // namespace atl::test
