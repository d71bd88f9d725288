// The settings screen drawn with the shipped texts in all eleven languages
// the game offers: every label fits its rectangle (nothing clipped, no word
// cut in two), with the hint panel closed and open. The frames are written to
// the build tree (screenshots/settings-<language>.png, settings-hint-...).

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "game/ui/UISetting.hpp"
#include "records/tables/EnumMember.hpp"

namespace atl::test {
namespace {

using game::SystemLanguage;

class SettingScreenLanguagesTest : public RenderedScreensTest, public ::testing::WithParamInterface<SystemLanguage> {};

TEST_P(SettingScreenLanguagesTest, TheScreenAndItsHintFitTheirTexts) {
    auto& player = Player();
    player.PlayerData->langguage = GetParam();
    player.PlayerData->recommendlink = "https://atoll.example/invite/7Qm2xK9c";
    player.PlayerData->recommendcount = 12;
    auto* screen = manager->GetController<game::UISetting>(game::UITAG::UISetting);
    screen->Show();
    // The id the authentication service gives is as long as this one.
    screen->Account->SetText("Xh3kQ9vLm2TzR8pWc4NbY7sGd1Ef");
    Frames(2);
    const std::string name = game::EnumName(GetParam());
    ExpectLabelsFit("settings-" + name, &screen->gameObject());
    Screenshot("settings-" + name);
    screen->OnClickHint();
    Frames(2);
    ExpectLabelsFit("settings-hint-" + name, &screen->gameObject());
    Screenshot("settings-hint-" + name);
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingScreenLanguagesTest, ::testing::ValuesIn(game::UISetting::kLanguageRing),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
