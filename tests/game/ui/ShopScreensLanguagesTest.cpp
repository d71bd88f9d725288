// The shops and the level-up panels drawn with the shipped tables in the
// scripts the game ships fonts for: every label fits its rectangle (nothing
// clipped, no word cut in two). The frames are written to the build tree
// (screenshots/<screen>-<language>.png) for a look.

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/script/UiQuery.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/ui/UIAnimalLevelUp.hpp"
#include "game/ui/UIEggShop.hpp"
#include "game/ui/UIMerchandiseShop.hpp"
#include "game/ui/UIPurchasePopup.hpp"
#include "game/ui/UITileLevelUp.hpp"
#include "game/ui/UITileShop.hpp"

#include <filesystem>

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UITAG;

// Gives the tile level-up panel a target that is nothing but a tile record. TargetTileData hands
// out the same shared pointer the test writes through, so values set on data before Show are the
// ones the panel reads.
class ShownTile : public game::MapTileTarget {
public:
    std::shared_ptr<game::TileData> data = std::make_shared<game::TileData>();
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return {}; }
    [[nodiscard]] std::shared_ptr<game::TileData> TargetTileData() const override { return data; }
};

// Runs the one walk through the screens once per language. GetParam() names the language for the
// player record, the screenshot names and the failure messages alike.
class ShopScreensLanguagesTest : public RenderedScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Static, so the table files are read once per process and the result is reused by each
        // later language. A failed load is kept as well, and then each language reports it.
        static const auto shipped =
            game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
        // A fatal failure here leaves SetUp before respond is dereferenced, and googletest then
        // skips the test body.
        ASSERT_TRUE(shipped.ok()) << shipped.error;
        const auto& d = *shipped.respond->data;
        auto* t = &game::TableController::Get();
        // Each assignment replaces a whole table, so no row from another test's small tables stays
        // behind. The text table is not assigned here.
        t->EggTable = *game::TableController::ListToDictionary(d.constantegg);
        t->TileTable = *game::TableController::ListToDictionary(d.constanttile);
        t->AnimalTable = *game::TableController::ListToDictionary(d.constantanimal);
        t->DNATable = *game::TableController::ListToDictionary(d.constantdna);
        t->MerchandiseTable = *game::TableController::ListToDictionary(d.constantmerchandise);
        t->PurchaseTable = *game::TableController::ListToDictionary(d.constantpurchase);
    }

    // Measures and photographs an open screen under one name, so a failed label check points
    // straight at the image that shows it. The screen must already be shown when this is called.
    void Look(game::UIControllerBasic& screen, const std::string& name) {
        // Frames run between opening and measuring, so the labels are checked after the screen has
        // been updated, not in the state Show left them in.
        Frames(2);
        const std::string shot = name + "-" + game::EnumName(GetParam());
        ExpectLabelsFit(shot, &screen.gameObject());
        Screenshot(shot);
    }
};

TEST_P(ShopScreensLanguagesTest, EveryShopAndPanelFitsItsTexts) {
    auto& player = Player();
    // Set before the first screen opens, since the texts are looked up in the language the player
    // record names.
    player.PlayerData->langguage = GetParam();
    player.PlayerData->amber = 650;
    player.PlayerData->food = 40;
    player.PlayerData->seed = 12;
    player.PlayerData->animalquota = 20;
    player.PlayerData->tilequota = 20;
    // Forty hex digits after the 0x, the full length of a wallet address, so the label that shows
    // it is measured at its real width.
    player.GameUser->ethaddress = "0x5e2b7c1d9a4f3e8b6c0d2a1f7e9b3c5d8a6f4e21";

    auto slime = std::make_shared<game::AnimalData>();
    slime->id = "a1";
    slime->animalid = 2001001;
    slime->level = 4;
    slime->talent = 1.2f;
    slime->friendship = 0.42f;
    slime->healthvalue = 24;
    slime->satietyvalue = 16;
    slime->isalive = true;
    (*slime->DNAs)[game::AnimalSlotType::Body] = 1;
    // Starts from the slime's values and changes the id, the kind and the level, so the player
    // owns two distinct animals.
    auto other = std::make_shared<game::AnimalData>(*slime);
    other->id = "a2";
    other->animalid = 2003001;
    other->level = 9;
    player.PlayerAnimalDatas = {slime, other};

    auto* tileObject = engine::GameObject::Create("Tile");
    auto* tile = tileObject->AddComponent<ShownTile>();
    tile->data->id = "t1";
    tile->data->tileid = 1;
    tile->data->level = 3;
    // The player's map holds the very record the target returns, so the panel and the player data
    // cannot disagree about level 3.
    player.PlayerMapData->TileDatas = {tile->data};
    // The target component sits on the parent of two sprite objects, a ground and a decoration
    // moved by 0.6 and 0.2, so its object has something to draw.
    auto ground = engine::GameObject::Create("Ground", &tileObject->transform());
    ground->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Resources::Load<engine::Texture>("TilePrefabs/Tile0100"));
    auto deco = engine::GameObject::Create("Deco", &tileObject->transform());
    deco->transform().SetLocalPosition({0.6f, 0.2f, 0});
    deco->AddComponent<engine::SpriteRenderer>()->SetSprite(
        engine::Resources::Load<engine::Texture>("TileObjectPrefab/TileObject0101"));

    // Each screen is closed before the next one opens, so a screenshot is not covered by the
    // screen before it.
    auto* eggs = manager->GetController<game::UIEggShop>(UITAG::UIEggShop);
    eggs->Show();
    Look(*eggs, "eggshop");
    eggs->Close();
    auto* tiles = manager->GetController<game::UITileShop>(UITAG::UITileShop);
    tiles->Show();
    Look(*tiles, "tileshop");
    tiles->Close();
    auto* market = manager->GetController<game::UIMerchandiseShop>(UITAG::UIMerchandiseShop);
    market->Show(game::RewardType::Seed);
    Look(*market, "market");
    market->Close();
    auto* amber = manager->GetController(UITAG::UIAmberShop);
    amber->Show();
    Look(*amber, "ambershop");
    amber->Close();
    auto* purchase = manager->GetController(UITAG::UIPurchasePopup);
    purchase->Show();
    Look(*purchase, "purchase");
    // The qualified call skips virtual dispatch and runs the base Close. The pop-up's own Close
    // would also send a refresh request to the server, which this drawing test has no use for.
    purchase->UIControllerBasic::Close();
    auto* animalPanel = manager->GetController<game::UIAnimalLevelUp>(UITAG::UIAnimalLevelUp);
    animalPanel->Show(slime);
    Look(*animalPanel, "animal");
    animalPanel->Close();
    auto* tilePanel = manager->GetController<game::UITileLevelUp>(UITAG::UITileLevelUp);
    tilePanel->Show(*tile);
    Look(*tilePanel, "tile");
}

// The last argument turns the language into the test's name suffix, so a failure names its
// language instead of an index. Googletest needs these suffixes unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ShopScreensLanguagesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::ChineseTraditional,
                                           SystemLanguage::Japanese, SystemLanguage::Korean, SystemLanguage::Thai,
                                           SystemLanguage::Russian),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
