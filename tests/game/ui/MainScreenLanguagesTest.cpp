// The main screen and the tutorial panel drawn in the five scripts the game
// ships fonts for: every label's text fits its rectangle at the size it is
// drawn (nothing clipped, no word cut in two), and labels of one screen do
// not overlap. The frames are written to the build tree
// (screenshots/main-<language>-page<N>.png) for a look.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/script/UiQuery.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/ui/NewbiePages.hpp"
#include "game/ui/UIMain.hpp"

#include <filesystem>

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UITAG;

class MainScreenLanguagesTest : public ScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void AddSystems(engine::Engine& engine) override {
        engine::Screen::SetSize(1280, 720);
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        std::string error;
        auto sdl = engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720},
                                               &error);
        ASSERT_NE(sdl, nullptr) << error;
        render = &engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
        render->AddPass(std::make_unique<engine::UiRenderPass>(engine));
    }

    /// Every visible label fits its rectangle at the size it was drawn.
    void ExpectNothingClipped(const std::string& where) {
        const engine::UiSnapshot ui = engine::QueryUi(engine());
        ASSERT_FALSE(ui.labels.empty());
        for (const engine::UiLabel& label : ui.labels) {
            const engine::Text& text = *label.label;
            const auto* canvas = text.rectTransform()->canvas();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            engine::TextFormat format;
            format.font = text.font();
            format.style = text.fontStyle();
            format.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.resolvedFontSize()) * scale)));
            format.wrap = text.horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
            format.lineSpacing = text.lineSpacing();
            const engine::TextMetrics m = render->renderer().MeasureText(text.text(), format, label.rect.width);
            SCOPED_TRACE(where + ": label " + label.name + " \"" + label.text + "\"");
            EXPECT_LE(m.height, label.rect.height + 0.5f);
            EXPECT_LE(m.width, label.rect.width + 0.5f);
            EXPECT_FALSE(m.cutWords);
        }
    }

    /// Labels drawn by one screen do not overlap each other.
    void ExpectNoOverlap(engine::GameObject& screen, const std::string& where) {
        const engine::UiSnapshot ui = engine::QueryUi(engine());
        std::vector<const engine::UiLabel*> mine;
        for (const auto& label : ui.labels)
            if (label.label->transform().IsChildOf(screen.transform())) mine.push_back(&label);
        for (std::size_t i = 0; i < mine.size(); ++i)
            for (std::size_t j = i + 1; j < mine.size(); ++j)
                EXPECT_FALSE(mine[i]->rect.Overlaps(mine[j]->rect))
                    << where << ": \"" << mine[i]->text << "\" and \"" << mine[j]->text << "\"";
    }

    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(ATOLL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(render->renderer().SaveScreenshot(folder / (name + ".png")));
    }

    engine::RenderSystem* render = nullptr;
};

TEST_P(MainScreenLanguagesTest, EveryLabelFitsOnTheMainScreenAndTheTutorialPages) {
    const SystemLanguage language = GetParam();
    auto& player = Player();
    player.PlayerData->langguage = language;
    player.PlayerData->amber = 128450;
    player.PlayerData->food = 36;
    player.PlayerData->seed = 1200;
    player.PlayerData->battery = 3;
    player.PlayerData->dailybonuscheckerstate = game::RewardState::Available;
    // Every screen the main screen leads to, so that all its buttons show.
    for (int i = 2; i <= 22; ++i) {
        const auto tag = static_cast<UITAG>(i);
        if (!game::UIController::HasScreen(tag)) RegisterProbe(tag, game::UIType::StackedNormal);
    }
    player.ShowPurchaseAmber = player.ShowWithdraw = player.ShowWallet = true;
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    Frames(2);
    const std::string name = "main-" + game::EnumName(language);
    ExpectNothingClipped(name);
    ExpectNoOverlap(main->gameObject(), name);
    Screenshot(name);

    auto* tutorial = manager->GetController(UITAG::UINewbie);
    tutorial->Show();
    auto* pages = tutorial->gameObject().GetComponent<game::NewbiePages>();
    for (int page = 1; page <= 3; ++page) {
        Frames(2);
        const std::string shot = name + "-page" + std::to_string(page);
        ExpectNothingClipped(shot);
        ExpectNoOverlap(tutorial->gameObject(), shot);
        Screenshot(shot);
        pages->OnTap();
    }
    EXPECT_FALSE(tutorial->IsShow()) << "the tap on the last page closed the panel";
}

INSTANTIATE_TEST_SUITE_P(Scripts, MainScreenLanguagesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::ChineseTraditional,
                                           SystemLanguage::Japanese, SystemLanguage::Korean, SystemLanguage::Thai,
                                           SystemLanguage::Russian),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
