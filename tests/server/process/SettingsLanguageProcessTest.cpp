// The settings screen played by the mouse in the real game on its embedded
// server: the language switched five times, and after each switch every
// label on show in the new language (held against the shipped text table,
// read here from its file) and the new language in the game's record and in
// the store.

#include "Child.hpp"
#include "ProgramFixture.hpp"

#include "records/tables/ContentData.hpp"
#include "records/tables/DesignTables.hpp"
#include "records/tables/EnumMember.hpp"
#include "records/tables/SystemLanguage.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace atl::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;
using atl::testing::Child;
using atl::testing::kGame;
using atl::testing::kTables;
using atl::testing::Folder;
using game::SystemLanguage;


constexpr std::int32_t kSettingsTitle = 10309;
constexpr std::int32_t kLanguageButton = 10329;
constexpr std::int32_t kDeleteAccount = 10330;
constexpr std::int32_t kCopy = 10331;
constexpr std::int32_t kAccountCaption = 10361;
constexpr std::int32_t kLinkCaption = 10362;
constexpr std::int32_t kMusicCaption = 10051;
constexpr std::int32_t kSoundCaption = 10052;
constexpr std::int32_t kOn = 10053;
constexpr std::int32_t kNoLink = 10082;
constexpr std::int32_t kInvited = 10085;

/// The column of the text file each language reads.
std::string game::ContentData::* Column(SystemLanguage language) {
    static const std::map<SystemLanguage, std::string game::ContentData::*> columns = {
        {SystemLanguage::ChineseTraditional, &game::ContentData::ChineseTraditional},
        {SystemLanguage::English, &game::ContentData::English},
        {SystemLanguage::Spanish, &game::ContentData::Spanish},
        {SystemLanguage::Portuguese, &game::ContentData::Portuguese},
        {SystemLanguage::Russian, &game::ContentData::Russian},
        {SystemLanguage::Japanese, &game::ContentData::Japanese},
        {SystemLanguage::Korean, &game::ContentData::Korean},
        {SystemLanguage::Thai, &game::ContentData::Thai},
        {SystemLanguage::Vietnamese, &game::ContentData::Vietnamese},
        {SystemLanguage::Indonesian, &game::ContentData::Indonesian},
        {SystemLanguage::ChineseSimplified, &game::ContentData::ChineseSimplified},
    };
    return columns.at(language);
}

/// The shipped text table, straight from its file.
const std::vector<game::ContentData>& ShippedTexts() {
    static const auto tables = game::DesignTables::Load(kTables);
    static const std::vector<game::ContentData> none;
    return tables.respond && tables.respond->data ? tables.respond->data->constantlocalization : none;
}

std::string Shipped(std::int32_t id, SystemLanguage language) {
    for (const auto& row : ShippedTexts())
        if (row.id == id) return row.*Column(language);
    return {};
}

/// Is `text` the text of some row in `language`?
bool IsTextOf(const std::string& text, SystemLanguage language) {
    for (const auto& row : ShippedTexts())
        if (row.*Column(language) == text) return true;
    return false;
}

/// A language (other than `language`) whose text `text` is, when it is no
/// text of `language` at all: a label left behind in another language.
std::string OtherLanguageOf(const std::string& text, SystemLanguage language) {
    if (text.empty() || IsTextOf(text, language)) return {};
    for (SystemLanguage other : {SystemLanguage::ChineseTraditional, SystemLanguage::English, SystemLanguage::Spanish,
                                 SystemLanguage::Portuguese, SystemLanguage::Russian, SystemLanguage::Japanese,
                                 SystemLanguage::Korean, SystemLanguage::Thai, SystemLanguage::Vietnamese,
                                 SystemLanguage::Indonesian, SystemLanguage::ChineseSimplified})
        if (other != language && IsTextOf(text, other)) return game::EnumName(other);
    return {};
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

std::vector<std::string> Labels(const Json& dump) {
    std::vector<std::string> texts;
    for (const auto& label : dump["labels"]) texts.push_back(label["text"]);
    return texts;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Five presses of the language button, each made by the mouse through the
// input path (the script's tap on the button's caption, which is itself in
// the language of the moment), each held to the text table and the store.
TEST(SettingsLanguageProcessTest, FiveSwitchesThroughTheSettingsScreenShowEveryLabelInTheNewLanguageAndStoreIt) {
    ASSERT_FALSE(ShippedTexts().empty()) << "the text table could not be read from " << kTables;
    const std::vector<SystemLanguage> ring = {SystemLanguage::English,   SystemLanguage::ChineseTraditional,
                                              SystemLanguage::Spanish,   SystemLanguage::Portuguese,
                                              SystemLanguage::Russian,   SystemLanguage::Japanese};
    Folder folder;
    const fs::path dir = folder.path();
    std::ostringstream script;
    script << R"(wait-for text "Confirm / 確認" timeout 300
tap-text "Confirm / 確認"
wait-for state Gameplay timeout 300
wait-for text "Tap to continue" timeout 300
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to continue"
wait 0.2
tap-text "Tap to start playing"
wait-for answered * timeout 300
tap-text )" << Quoted(Shipped(kSettingsTitle, SystemLanguage::English))
           << R"(
wait-for screen UISetting timeout 300
wait-for answered * timeout 300
wait 0.3
dump )" << (dir / "language-0.json").string()
           << "\n";
    for (std::size_t press = 1; press < ring.size(); ++press) {
        script << "tap-text " << Quoted(Shipped(kLanguageButton, ring[press - 1])) << "\n"
               << "wait-for answered updateLanguage:" << press << " timeout 300\n"
               << "wait 0.3\n"
               << "dump " << (dir / ("language-" + std::to_string(press) + ".json")).string() << "\n";
    }
    script << "quit\n";
    std::ofstream(dir / "language.script") << script.str();

    Child game(kGame,
               {"--headless", "--fast", "--dt", "0.05", "--sign-in", "anonymous", "--data-dir", (dir / "data").string(),
                "--script", (dir / "language.script").string()},
               {"SDL_AUDIODRIVER=dummy", "ATOLL_ASSETS_DIR=" + std::string(ATOLL_SOURCE_DIR) + "/assets"});
    ASSERT_EQ(game.Wait(300s), 0) << game.Output();

    for (std::size_t press = 0; press < ring.size(); ++press) {
        const SystemLanguage language = ring[press];
        SCOPED_TRACE("after " + std::to_string(press) + " presses: " + game::EnumName(language));
        const Json dump = ReadJson(dir / ("language-" + std::to_string(press) + ".json"));
        ASSERT_TRUE(dump.is_object());
        const auto code = static_cast<std::int32_t>(language);
        EXPECT_EQ(dump["language"], game::EnumName(language));
        EXPECT_EQ(dump["player"]["record"]["langguage"], code);
        EXPECT_EQ(dump["server"]["record"]["langguage"], code) << "the store holds the language";
        EXPECT_EQ(dump["gateway"]["sent"].value("updateLanguage", 0), static_cast<int>(press));
        EXPECT_EQ(dump["gateway"]["waiting"], false);

        // Every label on show, the main screen's behind the settings too:
        // none is left in another language.
        const auto labels = Labels(dump);
        for (const auto& text : labels) {
            const std::string other = OtherLanguageOf(text, language);
            EXPECT_TRUE(other.empty()) << Quoted(text) << " is still in " << other;
        }
        // The screen's own captions are there, in this language.
        for (std::int32_t id : {kSettingsTitle, kLanguageButton, kDeleteAccount, kCopy, kAccountCaption, kLinkCaption}) {
            const std::string wanted = Shipped(id, language);
            ASSERT_FALSE(wanted.empty()) << id;
            EXPECT_NE(std::find(labels.begin(), labels.end(), wanted), labels.end())
                << "text " << id << " " << Quoted(wanted) << " is not on show";
        }
        // The switches and lines the screen puts together from several texts.
        const Json& settings = dump["settings"];
        ASSERT_TRUE(settings.is_object()) << "the settings screen is open";
        EXPECT_EQ(settings["music"], Shipped(kMusicCaption, language) + " " + Shipped(kOn, language));
        EXPECT_EQ(settings["sound"], Shipped(kSoundCaption, language) + " " + Shipped(kOn, language));
        const std::string link = dump["player"]["record"].value("recommendlink", "");
        EXPECT_EQ(settings["recommendLink"], link.empty() ? Shipped(kNoLink, language) : link);
        std::string invited = Shipped(kInvited, language);
        const auto at = invited.find("{0}");
        ASSERT_NE(at, std::string::npos);
        invited.replace(at, 3, std::to_string(dump["player"]["record"].value("recommendcount", 0)));
        EXPECT_EQ(settings["giftContent"], invited);
    }
}

} // namespace
} // namespace atl::server
