// The settings screen: the language ring, every label following a language
// switch (checked against the shipped text table, column by column), the
// server told, the music and sound switches stored, the copy buttons, the hint
// panel and the account deletion with its question and its answer.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/core/Prefs.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioController.hpp"
#include "game/flow/GameController.hpp"
#include "game/ui/SettingDump.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UISetting.hpp"
#include "records/tables/EnumMember.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UISetting;

/// The shipped row of text `id`, read straight from the file.
const game::ContentData* ShippedText(std::int32_t id) {
    // Loaded on the first call and kept until the process ends, so the row pointers handed out
    // stay valid across tests.
    static const auto tables = game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
    for (const auto& row : tables.respond->data->constantlocalization)
        if (row.id == id) return &row;
    // An unknown id gives null, which Shipped turns into an empty string.
    return nullptr;
}

/// The column of the text file each language reads.
std::string game::ContentData::* Column(SystemLanguage language) {
    // Pointers to members let a language pick its column without a switch, and keep the expected
    // texts independent of the lookup the labels themselves use.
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
    // A language without a column, such as French, makes at() throw, so the test fails instead of
    // comparing against a wrong text.
    return columns.at(language);
}

// The expected text of a label: the row is found by id, then read through the member pointer of
// the language's column.
std::string Shipped(std::int32_t id, SystemLanguage language) {
    const game::ContentData* row = ShippedText(id);
    return row ? row->*Column(language) : std::string();
}

// Adds the audio controller and the game's state machine to the shop tests' set-up, since the
// switches and the account deletion act on them. The tests call the screen's click handlers
// directly, then compare labels, stored values and the calls recorded by the scripted transport
// with the shipped texts.
class SettingsTest : public ShopsTest {
protected:
    void SetUp() override {
        ShopsTest::SetUp();
        // Stored values are wiped before the audio controller is made, so switches stored by an
        // earlier test cannot reach this one.
        engine::Prefs::DeleteAll();
        // The audio and the state machine, as the game makes them by play.
        auto& context = game::GameContext::Of(engine());
        audio = &context.MakeCrossScene<game::AudioController>();
        context.MakeCrossScene<game::GameController>();
    }

    // Shows the screen and runs one frame. Tests set the player's data before calling it, so that
    // the labels are filled from those values.
    UISetting* Open() {
        auto* screen = manager->GetController<UISetting>(game::UITAG::UISetting);
        screen->Show();
        Frames(1);
        return screen;
    }
    // A label reference with no target reads as an empty string, so a missing label fails a
    // comparison instead of crashing the test.
    static std::string TextOf(const engine::Ref<engine::Text>& label) { return label.Get() ? label->text() : ""; }

    game::AudioController* audio = nullptr;
};

TEST(LanguageRing, StepsThroughTheElevenLanguagesAndSendsAnyOtherToEnglish) {
    // The first eleven rows form one closed loop that starts and ends at English. The last four
    // are values outside the loop, one of them a bare number cast to the enum, and each must lead
    // to English.
    const std::vector<std::pair<SystemLanguage, SystemLanguage>> cases = {
        {SystemLanguage::English, SystemLanguage::ChineseTraditional},
        {SystemLanguage::ChineseTraditional, SystemLanguage::Spanish},
        {SystemLanguage::Spanish, SystemLanguage::Portuguese},
        {SystemLanguage::Portuguese, SystemLanguage::Russian},
        {SystemLanguage::Russian, SystemLanguage::Japanese},
        {SystemLanguage::Japanese, SystemLanguage::Korean},
        {SystemLanguage::Korean, SystemLanguage::Thai},
        {SystemLanguage::Thai, SystemLanguage::Vietnamese},
        {SystemLanguage::Vietnamese, SystemLanguage::Indonesian},
        {SystemLanguage::Indonesian, SystemLanguage::ChineseSimplified},
        {SystemLanguage::ChineseSimplified, SystemLanguage::English},
        {SystemLanguage::French, SystemLanguage::English},
        {SystemLanguage::German, SystemLanguage::English},
        {SystemLanguage::Chinese, SystemLanguage::English},
        {static_cast<SystemLanguage>(99), SystemLanguage::English},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(game::EnumName(from));
        EXPECT_EQ(UISetting::NextLanguage(from), to);
    }
}

TEST_F(SettingsTest, EachLanguagePressRendersEveryLabelInTheNewLanguageAndTellsTheServer) {
    Player().PlayerData->langguage = SystemLanguage::English;
    Player().PlayerData->recommendcount = 3;
    UISetting* screen = Open();
    SystemLanguage expected = SystemLanguage::English;
    for (int press = 1; press <= 11; ++press) {
        // The expected language advances by the same function the ring test checks row by row:
        // press 1 gives ChineseTraditional, press 2 Spanish, and press 11 English again.
        expected = UISetting::NextLanguage(expected);
        SCOPED_TRACE("press " + std::to_string(press) + ": " + game::EnumName(expected));
        screen->OnClickLanguage();
        EXPECT_EQ(Player().PlayerData->langguage, expected);
        // Every active label with a text of the table shows that text in the
        // new language at once, before any frame ran.
        int checked = 0;
        for (game::TextAdjustment* label : engine::FindObjectsOfType<game::TextAdjustment>()) {
            // A label with id 0 has no row in the table to compare with.
            if (label->m_saver.TextID == 0) continue;
            const auto* text = label->gameObject().GetComponent<engine::Text>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), Shipped(label->m_saver.TextID, expected)) << "text " << label->m_saver.TextID;
            EXPECT_EQ(label->CurrentLanguage, expected);
            ++checked;
        }
        // Without a lower bound the loop would pass even if it found no labels at all.
        EXPECT_GE(checked, 5) << "the title, the language, copy and delete buttons";
        // The caption and the state are two rows joined by a space. The music switch is not
        // touched in this test, so its state stays at 10053, the text for on.
        EXPECT_EQ(TextOf(screen->Music), Shipped(10051, expected) + " " + Shipped(10053, expected));
        // The expected sentence is built by putting the recommendcount of 3 in place of the three
        // characters {0}. A column without that placeholder would make replace throw and fail the
        // test.
        EXPECT_EQ(TextOf(screen->GiftContent), [&] {
            std::string s = Shipped(10085, expected);
            s.replace(s.find("{0}"), 3, "3");
            return s;
        }());
        const auto calls = transport->Calls();
        // The transport keeps every call, so the total must equal the number of presses: after
        // press 4 there are four. This also shows that opening the screen sends nothing.
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(press));
        EXPECT_EQ(calls.back().function, "updateLanguage");
        // The language travels as the enum's number in decimal, not as its name.
        EXPECT_EQ(Argument(calls.size() - 1, "language"), std::to_string(static_cast<int>(expected)));
        // A refused answer leaves the local change standing.
        Answer(R"({"resultcode":0})");
        EXPECT_EQ(Player().PlayerData->langguage, expected);
    }
    EXPECT_EQ(expected, SystemLanguage::English) << "eleven presses come back to English";
}

TEST_F(SettingsTest, AnInactiveLabelTakesTheNewLanguageWhenItIsShownAgain) {
    Player().PlayerData->langguage = SystemLanguage::English;
    UISetting* screen = Open();
    // The hint is shown once in English first, so its label holds an old text that the second
    // showing has to replace.
    screen->OnClickHint();
    Frames(1);
    screen->OnClickConfirmHint();
    screen->OnClickLanguage();  // ChineseTraditional, while the hint is hidden
    screen->OnClickHint();
    Frames(2);
    auto* text = screen->InfoPanel->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Shipped(10363, SystemLanguage::ChineseTraditional));
}

TEST_F(SettingsTest, TheSwitchesAreStoredAndHeardAtOnce) {
    UISetting* screen = Open();
    struct Case {
        void (UISetting::*click)();
        bool game::AudioController::*flag;
        const char* pref;
        std::int32_t caption;
    };
    // Each row pairs a click handler with the flag, the stored key and the caption it must change,
    // so a handler wired to the other switch fails.
    const Case cases[] = {
        {&UISetting::OnClickMusic, &game::AudioController::IsBGMOn, "BGM", 10051},
        {&UISetting::OnClickSound, &game::AudioController::IsSEOn, "SE", 10052},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        // The starting state is read, not assumed, and both expected results are derived from it.
        const bool before = audio->*c.flag;
        (screen->*c.click)();
        EXPECT_EQ(audio->*c.flag, !before);
        // The default passed is the old value, so a switch that stored nothing fails: starting
        // from on, a missing key would return 1 where 0 is expected.
        EXPECT_EQ(engine::Prefs::GetInt(c.pref, before ? 1 : 0), before ? 0 : 1);
        const auto& label = c.caption == 10051 ? screen->Music : screen->Sound;
        EXPECT_EQ(TextOf(label), Text(c.caption) + " " + Text(before ? 10054 : 10053));
        (screen->*c.click)();
        // The second click must restore both flag and label, which covers the opposite direction
        // whichever state the switch started in.
        EXPECT_EQ(audio->*c.flag, before);
        EXPECT_EQ(TextOf(label), Text(c.caption) + " " + Text(before ? 10053 : 10054));
    }
}

TEST_F(SettingsTest, TheCopyButtonsPutWhatIsShownOnTheClipboard) {
    struct Case {
        std::string link;
        std::string shown;
    };
    // With an empty link the label shows text 10082, and the button copies that text as it stands.
    const Case cases[] = {
        {"https://atoll.example/invite/ab12", "https://atoll.example/invite/ab12"},
        {"", Text(10082)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Player().PlayerData->recommendlink = c.link;
        UISetting* screen = Open();
        EXPECT_EQ(TextOf(screen->RecommendLink), c.shown);
        // A known value is placed on the clipboard first, so a button that copies nothing cannot
        // pass on what an earlier copy left there.
        engine::Platform::CopyToClipboard("before");
        screen->OnClickCopyRecommendLink();
        EXPECT_EQ(engine::Platform::ClipboardText(), c.shown);
        // Closed so that the next case opens the screen again with its own link.
        screen->Close();
        Frames(1);
    }
    UISetting* screen = Open();
    screen->Account->SetText("user-42");
    screen->OnClickCopy();
    EXPECT_EQ(engine::Platform::ClipboardText(), "user-42");
}

// The engine's dump has the section only while the screen is open, with what
// its labels show and whether the hint panel is up.
TEST_F(SettingsTest, TheDumpShowsTheScreenWhileItIsOpen) {
    engine::StateDump& dump = engine::StateDump::Of(engine());
    game::RegisterSettingDump(dump);
    // Each call produces and parses a new dump, so it reflects the screen at that moment; a
    // missing section comes back as a null value.
    const auto section = [&] {
        const auto all = nlohmann::json::parse(dump.Text());
        return all.contains("settings") ? all["settings"] : nlohmann::json();
    };
    EXPECT_TRUE(section().is_null()) << "absent before the screen opens";
    Player().PlayerData->recommendlink = "https://atoll.example/invite/cd34";
    UISetting* screen = Open();
    // One click moves the music label away from its starting text, so the dump has to report the
    // label as it is now.
    screen->OnClickMusic();
    screen->Account->SetText("user-7");
    auto shown = section();
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["music"], TextOf(screen->Music));
    EXPECT_EQ(shown["sound"], TextOf(screen->Sound));
    EXPECT_NE(shown["music"], shown["sound"]) << "each switch's own label";
    EXPECT_EQ(shown["account"], "user-7");
    EXPECT_EQ(shown["recommendLink"], "https://atoll.example/invite/cd34");
    EXPECT_EQ(shown["giftContent"], TextOf(screen->GiftContent));
    // Whether the panel starts open is read from the screen, so the checks hold for either
    // starting state.
    const bool hintBefore = screen->InfoPanel->activeSelf();
    EXPECT_EQ(shown["hintShown"], hintBefore);
    screen->OnClickHint();
    EXPECT_EQ(section()["hintShown"], screen->InfoPanel->activeSelf());
    EXPECT_NE(screen->InfoPanel->activeSelf(), hintBefore) << "the hint button shows or hides the panel";
    screen->Close();
    Frames(1);
    EXPECT_TRUE(section().is_null()) << "gone with the screen";
}

// Only the server's yes is a deletion: a refusal, the maintenance answer or
// a failed call leave the player in the game, told why.
TEST_F(SettingsTest, DeletionAsksFirstAndRestartsOnlyWhenTheServerDeletedTheAccount) {
    struct Case {
        CallOutcome outcome;
        bool restarts;
        std::int32_t message;  // the text shown after the answer; 0: none
    };
    // Only resultcode 1 restarts the game. A refusal, an unreadable answer, a fault and a
    // cancelled call share message 10364, while 999 has its own, 10066.
    const Case cases[] = {
        {CallOutcome::Success(R"({"resultcode":1})"), true, 0},
        {CallOutcome::Success(R"({"resultcode":0})"), false, 10364},
        {CallOutcome::Success(R"({"resultcode":999})"), false, 10066},
        {CallOutcome::Success("not an answer"), false, 10364},
        {CallOutcome::Fault({}), false, 10364},
        {CallOutcome::Cancel(), false, 10364},
    };
    // As during play: the screen manager sees every answer after its callback.
    game::RTDBConnection::Get().GeneralErrorHandleCallback = [this](const std::string& result) {
        // This handler runs on the same answers as the deletion's own callback, so the message
        // checked below is the one left standing after both.
        manager->GeneralErrorHandle(result);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome.result);
        auto* flow = &game::GameController::Get();
        // Set before each case so that a Restart seen at the end can only come from this case's
        // answer.
        flow->gameState = game::GameState::Gameplay;
        UISetting* screen = Open();
        // Calls pile up across the cases, so each one counts from its own start: with 2 calls
        // before, the yes must bring the total to exactly 3.
        const std::size_t before = transport->Calls().size();
        screen->AskDeleteAccount();
        Frames(1);
        EXPECT_EQ(transport->Calls().size(), before) << "nothing is sent before the yes";
        ASSERT_TRUE(PopupHasPair());
        EXPECT_EQ(PopupText(), Text(10360));
        Popup()->yesButton->onClick().Invoke();
        Frames(1);
        const auto calls = transport->Calls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().function, "deleteAccount");
        // The deletion itself: the clock's re-synchronisation of play may be out too.
        transport->Finish(calls.size() - 1, c.outcome);
        Frames(1);
        // Compares two booleans, so the refused and failed cases also prove that the state did not
        // become Restart.
        EXPECT_EQ(flow->gameState == game::GameState::Restart, c.restarts);
        EXPECT_EQ(PopupText(), c.message ? Text(c.message) : std::string());
        if (c.message) {
            // The failure message must not offer the yes and no pair of the question it follows.
            EXPECT_FALSE(PopupHasPair());
        }
        flow->gameState = game::GameState::Gameplay;
        // The successful case leaves no message open, hence the check. Closing the pop-up and the
        // screen lets the next case ask its question from a clean start.
        if (Popup()->IsShow()) Popup()->Close();
        screen->Close();
        Frames(1);
    }
}

TEST_F(SettingsTest, NoAnswerToTheQuestionSendsNothing) {
    UISetting* screen = Open();
    screen->AskDeleteAccount();
    Frames(1);
    Popup()->noButton->onClick().Invoke();
    Frames(1);
    // The list is empty for the whole test, so neither opening the screen, asking the question nor
    // answering no reached the server.
    EXPECT_TRUE(transport->Calls().empty());
}

} // namespace
} // namespace atl::test
