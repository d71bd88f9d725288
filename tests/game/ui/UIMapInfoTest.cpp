// The map info panel over a tapped tile or animal: which buttons it shows,
// what they do, and how it follows its target on screen.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/ui/ScreenDump.hpp"
#include "game/ui/UIMapInfo.hpp"

#include <nlohmann/json.hpp>

namespace atl::test {
namespace {

using game::UITAG;
using game::UIType;

/// A tile of the island, as far as the panel cares.
class FakeTile : public game::MapTileTarget {
public:
    // Public so that a test can move the tile between frames and watch the panel follow.
    engine::Vec3 position;
    // Each fake owns its record from the start, so TargetTileData never returns null here.
    std::shared_ptr<game::TileData> data = std::make_shared<game::TileData>();
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return position; }
    [[nodiscard]] std::shared_ptr<game::TileData> TargetTileData() const override { return data; }
};

class FakeAnimal : public game::MapAnimalTarget {
public:
    std::shared_ptr<game::AnimalData> data = std::make_shared<game::AnimalData>();
    // The animal stays at the origin; only the tile is used to test how the panel is placed.
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return {}; }
    [[nodiscard]] std::shared_ptr<game::AnimalData> TargetAnimalData() const override { return data; }
};

/// A level-up screen that records what it was opened for.
class FakeLevelUp : public game::UIControllerBasic, public game::TileTargetScreen, public game::AnimalTargetScreen {
public:
    // Null until the screen has been opened for a tile, which lets a test tell "opened for this
    // tile" from "opened for nothing".
    game::MapTileTarget* tile = nullptr;
    std::shared_ptr<game::AnimalData> animal;
    using UIControllerBasic::Show;
    // Notes the target and then opens through the base class. The using-declaration above keeps
    // the base's own Show visible, which these overloads would otherwise hide.
    void Show(game::MapTileTarget& t) override {
        tile = &t;
        UIControllerBasic::Show();
    }
    // Keeps the shared record and not the animal component, since the record is what this
    // interface hands over.
    void Show(const std::shared_ptr<game::AnimalData>& a) override {
        animal = a;
        UIControllerBasic::Show();
    }
};

class UIMapInfoTest : public ScreensTest {
protected:
    // The base SetUp must come first, because the manager and the ports used below belong to it.
    // The screen is given a fixed size so that positions can be worked out in pixels.
    void SetUp() override {
        ScreensTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        // Both fakes sit on one object; the panel is handed the component itself, so they do not
        // get in each other's way.
        auto* world = engine::GameObject::Create("World");
        tile = world->AddComponent<FakeTile>();
        // Coordinates, tile id and animal id all differ, so a mixed-up field shows in the expected
        // values.
        tile->data->coorx = 3;
        tile->data->coory = 4;
        tile->data->tileid = 7;
        animal = world->AddComponent<FakeAnimal>();
        animal->data->animalid = 12;
        panel = manager->GetController<game::UIMapInfo>(UITAG::UIMapInfo);
        // Records every request to show the move marker, in order, so a test can prove both where
        // it was placed and that it was placed only once or not at all.
        ports.showIndicator = [this](game::Vec2Int at) { marker.push_back(at); };
    }
    // Registers one fake for both level-up tags, which works because it implements the tile and
    // the animal interface. Call it before the screens are fetched, so that the fakes are what
    // gets built.
    void RegisterLevelUps() {
        for (UITAG tag : {UITAG::UITileLevelUp, UITAG::UIAnimalLevelUp}) {
            engine().resources().RegisterTemplate(game::UIController::TemplatePath(tag), [](engine::Transform* parent) {
                auto* object = engine::GameObject::Create("LevelUp", parent);
                object->AddComponent<engine::RectTransform>()->Stretch();
                // The type is set while the object is being built, so the manager finds it there
                // when it opens the screen.
                object->AddComponent<FakeLevelUp>()->uiType = UIType::StackedNormal;
                return object;
            });
        }
    }
    static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }

    FakeTile* tile = nullptr;
    FakeAnimal* animal = nullptr;
    game::UIMapInfo* panel = nullptr;
    std::vector<game::Vec2Int> marker;
};

TEST_F(UIMapInfoTest, ATileShowsBothButtonsAndAnAnimalOnlyTheInformationButton) {
    RegisterLevelUps();
    panel->Show(*tile);
    EXPECT_TRUE(panel->IsShow());
    EXPECT_TRUE(Shown(panel->InfoButton));
    EXPECT_TRUE(Shown(panel->MoveButton));
    EXPECT_EQ(panel->TargetTileBuilder(), tile);
    // Shown again without a Close in between: the new target must replace the old one completely,
    // so the tile pointer is null afterwards and the move button goes.
    panel->Show(*animal);
    EXPECT_TRUE(Shown(panel->InfoButton));
    EXPECT_FALSE(Shown(panel->MoveButton));
    EXPECT_EQ(panel->TargetTileBuilder(), nullptr);
    EXPECT_EQ(panel->TargetAnimal(), animal);
    EXPECT_TRUE(sounds.empty()) << "the panel opens silently, tap after tap";
}

TEST_F(UIMapInfoTest, WithTheLevelUpScreenThereIsAnInformationButton) {
    // The fakes are left out here, so the information button depends on the templates the fixture
    // itself provides.
    panel->Show(*tile);
    EXPECT_TRUE(Shown(panel->InfoButton));
    EXPECT_TRUE(Shown(panel->MoveButton));
}

TEST_F(UIMapInfoTest, MoveOnATileEntersTileMoveWithTheMarkerOnIt) {
    panel->Show(*tile);
    // One click does four things: it closes the panel, switches the game mode, places the marker
    // and forgets the target.
    panel->OnClickMove();
    EXPECT_FALSE(panel->IsShow());
    EXPECT_EQ(manager->gameMode(), game::GameMode::TileMove);
    // Comparing the whole list shows that the marker was placed exactly once, at coorx 3 and coory
    // 4 of the tile's record.
    EXPECT_EQ(marker, (std::vector<game::Vec2Int>{{3, 4}}));
    EXPECT_EQ(panel->TargetTileBuilder(), nullptr);
}

TEST_F(UIMapInfoTest, MoveOnAnAnimalOnlyClosesThePanel) {
    panel->Show(*animal);
    // An animal has no visible move button, so the handler is called directly; even then it must
    // neither change the mode nor place a marker.
    panel->OnClickMove();
    EXPECT_FALSE(panel->IsShow());
    EXPECT_EQ(manager->gameMode(), game::GameMode::Normal);
    EXPECT_TRUE(marker.empty());
    EXPECT_EQ(panel->TargetAnimal(), nullptr);
}

TEST_F(UIMapInfoTest, InformationOpensTheLevelUpScreenOfTheTarget) {
    RegisterLevelUps();
    panel->Show(*tile);
    panel->OnClickInfo();
    auto* tileScreen = manager->GetController<FakeLevelUp>(UITAG::UITileLevelUp);
    // The screen receives the very tile that was tapped, compared by address.
    EXPECT_EQ(tileScreen->tile, tile);
    EXPECT_TRUE(tileScreen->IsShow());
    EXPECT_FALSE(panel->IsShow());
    EXPECT_EQ(panel->TargetTileBuilder(), nullptr) << "a new tap must set a new target";

    panel->Show(*animal);
    panel->OnClickInfo();
    auto* animalScreen = manager->GetController<FakeLevelUp>(UITAG::UIAnimalLevelUp);
    // For an animal the screen gets its shared record; comparing the pointers proves that it is
    // the same record and not a copy.
    EXPECT_EQ(animalScreen->animal, animal->data);
    EXPECT_EQ(panel->TargetAnimal(), nullptr);
}

TEST_F(UIMapInfoTest, ThePanelFollowsItsTargetOnScreen) {
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    tile->position = {0, 0, 0};
    panel->Show(*tile);
    Frames(1);
    auto* anchor = panel->Anchor->GetComponent<engine::RectTransform>();
    // The expected place comes from the same camera. Viewport coordinates run from 0 to 1 across
    // the screen, so a tile seen at 0.5 would put the anchor at 640 of the 1280 units.
    const engine::Vec3 seen = camera->WorldToViewportPoint({0, 0, 0});
    // 1280×720 is the canvas's reference size: one canvas unit per pixel.
    EXPECT_NEAR(anchor->anchoredPosition().x, seen.x * 1280, 0.01);
    EXPECT_NEAR(anchor->anchoredPosition().y, seen.y * 720, 0.01);
    const float before = anchor->anchoredPosition().x;
    // Only a frame passes after the move, with no second Show, so the panel has to read the
    // target's position again by itself.
    tile->position = {2, 0, 0};
    Frames(1);
    EXPECT_GT(anchor->anchoredPosition().x, before) << "the tile moved right on screen, the panel with it";
}

TEST_F(UIMapInfoTest, TheDumpShowsTheStackTheOpenScreensAndThePanelsTarget) {
    // The test uses a dump and a set of wait conditions of its own, so it sees only what the two
    // register calls add.
    engine::StateDump dump;
    engine::WaitConditions conditions;
    game::RegisterScreenDump(dump);
    game::RegisterScreenWaits(conditions);
    // The main screen is opened before the panel, and the list of open screens below is expected
    // in that order.
    manager->GetController(UITAG::UIMain)->Show();
    panel->Show(*tile);
    Frames(1);
    const auto json = nlohmann::json::parse(dump.Text());
    const auto& screens = json.at("screens");
    EXPECT_EQ(screens.at("mode"), "Normal");
    // The panel is open but not on the stack, so the stack holds the main screen alone while
    // "open" lists both.
    ASSERT_EQ(screens.at("stack").size(), 1u);
    EXPECT_EQ(screens.at("stack")[0].at("class"), "UIMain");
    std::vector<std::string> open;
    for (const auto& s : screens.at("open")) open.push_back(s.at("class"));
    EXPECT_EQ(open, (std::vector<std::string>{"UIMain", "UIMapInfo"}));
    const auto& info = screens.at("open")[1];
    EXPECT_EQ(info.at("target").at("kind"), "tile");
    EXPECT_EQ(info.at("target").at("coordinate").at("x"), 3);
    // The dump gives the buttons by their visible text; the information button reads "Level Up".
    ASSERT_EQ(info.at("buttons").size(), 2u);
    EXPECT_EQ(info.at("buttons")[0].at("text"), "Level Up");
    EXPECT_EQ(info.at("buttons")[1].at("text"), "Move");

    const auto* wait = conditions.Find("screen");
    ASSERT_NE(wait, nullptr);
    // check returns an empty text for a screen name it knows and a complaint otherwise, whether or
    // not that screen is open; holds is the one that asks whether it is open now.
    EXPECT_TRUE(wait->check("UIMapInfo").empty());
    EXPECT_TRUE(wait->check("UIGameboy").empty()) << "screens of later work are known by name";
    EXPECT_FALSE(wait->check("UIShop").empty());
    EXPECT_TRUE(wait->holds("UIMapInfo"));
    EXPECT_FALSE(wait->holds("UITextPopUp"));
    panel->Close();
    // The condition follows the live state: the same wait object turns false as soon as the panel
    // has closed.
    EXPECT_FALSE(wait->holds("UIMapInfo"));
    EXPECT_EQ(wait->describe(), "open screens: UIMain");
}

} // namespace
} // namespace atl::test
