// Fonts and styles per language, labels filled from the text table, the
// per-language size bounds, placeholders, and the message pop-up's forms.

#include "tests/game/ui/ScreensFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UITextPopUp.hpp"

namespace atl::test {
namespace {

using engine::FontGroup;
using engine::FontKind;
using engine::FontStyle;
using game::LanguageOptionType;
using game::SystemLanguage;
using game::TextType;

// One row of the font table: a language and a text type go in, and the font and style must come
// out. The two results come from separate calls, so a row can fail on one and pass on the other.
struct FontCase {
    SystemLanguage language;
    TextType type;
    engine::Font font;
    FontStyle style;
};

// Several languages share a font group: all three Chinese settings use the Chinese fonts, and
// Russian and English use the Default ones. Arial takes the Default group even for Korean and
// Thai, so there the type overrides the language. The last row casts a raw 9 to a text type and
// expects the Default Content font in Normal style.
TEST(FontControllerTest, EachLanguageGroupAndKindHasItsFontAndStyle) {
    engine::Engine engine;
    auto* fonts = &game::GameContext::Of(engine).MakeCrossScene<game::FontController>();
    const FontCase cases[] = {
        {SystemLanguage::Korean, TextType::Title, {FontGroup::Korean, FontKind::Title}, FontStyle::Bold},
        {SystemLanguage::Japanese, TextType::Title, {FontGroup::Japanese, FontKind::Title}, FontStyle::Normal},
        {SystemLanguage::Thai, TextType::Button, {FontGroup::Thai, FontKind::Button}, FontStyle::Normal},
        {SystemLanguage::ChineseTraditional, TextType::Number, {FontGroup::Chinese, FontKind::Number}, FontStyle::Bold},
        {SystemLanguage::ChineseSimplified, TextType::Label, {FontGroup::Chinese, FontKind::Label}, FontStyle::Bold},
        {SystemLanguage::Chinese, TextType::Content, {FontGroup::Chinese, FontKind::Content}, FontStyle::Normal},
        {SystemLanguage::Russian, TextType::Title, {FontGroup::Default, FontKind::Title}, FontStyle::Bold},
        {SystemLanguage::English, TextType::Content, {FontGroup::Default, FontKind::Content}, FontStyle::Normal},
        {SystemLanguage::Korean, TextType::Arial, {FontGroup::Default, FontKind::Arial}, FontStyle::Normal},
        {SystemLanguage::Thai, TextType::Arial, {FontGroup::Default, FontKind::Arial}, FontStyle::Normal},
        {SystemLanguage::English, static_cast<TextType>(9), {FontGroup::Default, FontKind::Content}, FontStyle::Normal},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(game::EnumName(c.language) + " kind " + std::to_string(static_cast<int>(c.type)));
        EXPECT_EQ(fonts->GetFont(c.language, c.type), c.font);
        EXPECT_EQ(game::FontController::GetFontStyle(c.language, c.type), c.style);
    }
    // This is checked after the lookups because it is those that bring the font set in. The set
    // must hang beneath the controller's own object.
    EXPECT_TRUE(fonts->Facade) << "the font set was loaded on first use";
    EXPECT_EQ(&fonts->Facade->transform().parent()->gameObject(), &fonts->gameObject());
}

// Traditional Chinese falls back to the English option here, although the font table above gives
// it the Chinese fonts. The two mappings differ on purpose in what they expect, so one cannot
// stand in for the other.
TEST(TextAdjustmentTest, SystemLanguagesMapToTheirOptionsAndOthersToEnglish) {
    const std::pair<SystemLanguage, LanguageOptionType> cases[] = {
        {SystemLanguage::Chinese, LanguageOptionType::Chinese},
        {SystemLanguage::ChineseSimplified, LanguageOptionType::ChineseSimplified},
        {SystemLanguage::ChineseTraditional, LanguageOptionType::English},
        {SystemLanguage::Japanese, LanguageOptionType::Japanese},
        {SystemLanguage::Thai, LanguageOptionType::Thai},
        {SystemLanguage::Portuguese, LanguageOptionType::Portuguese},
        {SystemLanguage::Vietnamese, LanguageOptionType::English},
    };
    for (const auto& [language, option] : cases)
        EXPECT_EQ(game::TextAdjustment::TranslateSystemToCustom(language), option) << game::EnumName(language);
}

TEST(ParamSaveTest, TheLaterRecordOfALanguageWins) {
    game::ParamSave save;
    // Each record is a language option, a minimum and a maximum. Language 1 appears twice, and the
    // later record replaces the earlier one whole: the maximum becomes 0 and does not keep the 20
    // from the first.
    save.DataList = {{1, 10, 20}, {4, 12, 30}, {1, 14, 0}};
    const auto& data = save.GetData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.at(1).MinSize, 14);
    EXPECT_EQ(data.at(1).MaxSize, 0);
    EXPECT_EQ(data.at(4).MaxSize, 30);
    game::ParamSave copy;
    // Saving the map back writes one record per language, so the three records above come out as
    // two.
    copy.SaveData(data);
    EXPECT_EQ(copy.DataList.size(), 2u);
    EXPECT_EQ(copy.GetData().at(4).MinSize, 12);
}

TEST(FormatTextTest, PlaceholdersAreFilledInOrder) {
    EXPECT_EQ(game::FormatText("Left today: {1}", {"a", "7"}), "Left today: 7");
    // The number in the mark picks the argument, not its position in the text, so {0} can be used
    // twice. In the line before, {1} takes "7" and the unused "a" is ignored.
    EXPECT_EQ(game::FormatText("{0}/{1} {0}", {"2", "5"}), "2/5 2");
    // With one argument only {0} could be filled. An index beyond the list, a name, an empty pair
    // and a lone brace at the end of the string must all be copied through unchanged, without an
    // error.
    EXPECT_EQ(game::FormatText("{2} {x} {} {", {"a"}), "{2} {x} {} {") << "unknown or malformed marks stay";
    EXPECT_EQ(game::FormatText("本日：{0}", {"3"}), "本日：3");
}

class LabelTest : public ScreensTest {
protected:
    /// A label with the given settings, enabled under the screen manager.
    engine::Text* MakeLabel(std::int32_t textId, TextType type, bool bestFit, std::vector<game::ParamTank> sizes = {}) {
        // The object is switched off before its components are added and back on only when
        // everything is configured. The tests read the label straight after this call, without
        // running a frame, so the text id, type and size records must be in place when it is
        // enabled.
        auto* object = engine::GameObject::Create("Label", &manager->transform());
        object->SetActive(false);
        auto* label = object->AddComponent<engine::Text>("own text");
        label->SetResizeTextForBestFit(bestFit);
        // 10 and 40 are the starting bounds. The size test compares against them to tell an
        // untouched bound from one that was set.
        label->SetResizeTextMinSize(10);
        label->SetResizeTextMaxSize(40);
        auto* adjust = object->AddComponent<game::TextAdjustment>();
        adjust->Configure(textId, type);
        adjust->m_saver.DataList = std::move(sizes);
        object->SetActive(true);
        return label;
    }
    // Only the player's data changes here and no label is told. Call it before MakeLabel to have a
    // label start in that language; a label that already exists needs a frame to catch up.
    void SetLanguage(SystemLanguage language) { Player().PlayerData->langguage = language; }
};

TEST_F(LabelTest, ALabelShowsItsTextInThePlayersLanguageWithThatLanguagesFont) {
    SetLanguage(SystemLanguage::Korean);
    engine::Text* label = MakeLabel(10309, TextType::Title, false);
    EXPECT_EQ(label->text(), "설정");
    EXPECT_EQ(label->font(), (engine::Font{FontGroup::Korean, FontKind::Title}));
    EXPECT_EQ(label->fontStyle(), FontStyle::Bold);
}

TEST_F(LabelTest, TextIdZeroKeepsTheOwnTextButTakesTheFont) {
    SetLanguage(SystemLanguage::Thai);
    // Id 0 means the label has no entry in the text table, so the text given at creation must
    // survive while the font is still set for the language.
    engine::Text* label = MakeLabel(0, TextType::Content, false);
    EXPECT_EQ(label->text(), "own text");
    EXPECT_EQ(label->font(), (engine::Font{FontGroup::Thai, FontKind::Content}));
}

TEST_F(LabelTest, SizeBoundsApplyOnlyToBestFitLabelsAndOnlyWhereSet) {
    SetLanguage(SystemLanguage::Japanese);
    const int japanese = static_cast<int>(LanguageOptionType::Japanese);
    // The player's language is Japanese, so its record counts: the minimum goes from 10 to 16, and
    // the maximum of 0 leaves 40 alone. The record for language 1, with 30 and 33, must have no
    // effect.
    engine::Text* fitted = MakeLabel(10309, TextType::Content, true, {{japanese, 16, 0}, {1, 30, 33}});
    EXPECT_EQ(fitted->resizeTextMinSize(), 16);
    EXPECT_EQ(fitted->resizeTextMaxSize(), 40) << "0 leaves the bound as it was";
    // This record sets both bounds, yet neither is applied because best fit is off.
    engine::Text* fixed = MakeLabel(10309, TextType::Content, false, {{japanese, 16, 20}});
    EXPECT_EQ(fixed->resizeTextMinSize(), 10);
    EXPECT_EQ(fixed->resizeTextMaxSize(), 40);
}

TEST_F(LabelTest, LabelsFollowALanguageChangeByThemselvesOnlyDuringPlay) {
    SetLanguage(SystemLanguage::English);
    engine::Text* label = MakeLabel(10309, TextType::Label, false);
    ASSERT_EQ(label->text(), "Settings");
    // The language changes while play is off, and two frames pass without the label reacting.
    gameplay = false;
    SetLanguage(SystemLanguage::Spanish);
    Frames(2);
    EXPECT_EQ(label->text(), "Settings") << "outside play a label keeps what it showed";
    gameplay = true;
    // Nothing sets the language again after play resumes, so the label has to notice that it
    // differs from what it last showed. One frame is enough for that.
    Frames(1);
    EXPECT_EQ(label->text(), "Ajustes");
    SetLanguage(SystemLanguage::Japanese);
    Frames(1);
    EXPECT_EQ(label->text(), "設定");
    EXPECT_EQ(label->fontStyle(), FontStyle::Normal) << "Japanese labels are never bold";
}

class PopUpTest : public ScreensTest {
protected:
    game::UITextPopUp* popup() { return manager->GetController<game::UITextPopUp>(game::UITAG::UITextPopup); }
    // Reads the button's own active flag, so the answer does not depend on whether the pop-up
    // around it is open.
    static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
};

TEST_F(PopUpTest, TheOneButtonFormShowsOnlyTheSingleButtonAndThePairFormOnlyThePair) {
    game::UITextPopUp* p = popup();
    // After the text come the yes and no callbacks, then three flags: close after a press, use the
    // one-button form, and let a background tap close the pop-up.
    p->Show("one", {}, {}, true, true, true);
    EXPECT_TRUE(Shown(p->OneButton));
    EXPECT_FALSE(Shown(p->yesButton));
    EXPECT_FALSE(Shown(p->noButton));
    // The pop-up is still open in its one-button form, so this call must also hide the button it
    // no longer needs.
    p->Show("two", {}, {}, true, false, true);
    EXPECT_FALSE(Shown(p->OneButton));
    EXPECT_TRUE(Shown(p->yesButton));
    EXPECT_TRUE(Shown(p->noButton));
}

TEST_F(PopUpTest, ShowingAnOpenPopUpReplacesTextAndCallbacksWithoutASecondSound) {
    game::UITextPopUp* p = popup();
    std::vector<std::string> ran;
    p->Show("first", [&] { ran.push_back("first"); }, {}, true, false, true);
    // The second call lands on an open pop-up. Its callback has to replace the first one, not join
    // it, so a single press leaves only "second" in the list.
    p->Show("second", [&] { ran.push_back("second"); }, {}, true, false, true);
    EXPECT_EQ(Count("OpenUIButtonSE"), 1);
    EXPECT_EQ(p->content->text(), "second");
    p->YesActionFunc();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(p->IsShow());
}

TEST_F(PopUpTest, ABackgroundTapThatMayNotCloseStillForgetsTheCallbacks) {
    game::UITextPopUp* p = popup();
    int yes = 0;
    p->Show("text", [&] { ++yes; }, {}, true, false, false);
    // The last flag forbids closing by a tap, but the tap drops the callbacks all the same. The
    // Yes press that follows therefore closes the pop-up with nothing to run.
    p->OnClickBackground();
    EXPECT_TRUE(p->IsShow());
    p->YesActionFunc();
    EXPECT_EQ(yes, 0) << "the callback was forgotten by the background tap";
    EXPECT_FALSE(p->IsShow());
}

TEST_F(PopUpTest, AYesPressWithoutAutoCloseRunsTheCallbackAndStaysOpen) {
    game::UITextPopUp* p = popup();
    int yes = 0, no = 0;
    // The first flag is false, so a press leaves the pop-up open.
    p->Show("text", [&] { ++yes; }, [&] { ++no; }, false, false, true);
    p->YesActionFunc();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_TRUE(p->IsShow());
    // The no callback was never run, but the Yes press dropped it together with its own, so this
    // press finds nothing to call.
    p->NoActionFunc();
    EXPECT_EQ(no, 0) << "both callbacks are dropped after any press";
}

TEST_F(PopUpTest, ACallbackMayOpenThePopUpAgainWithCallbacksOfItsOwn) {
    game::UITextPopUp* p = popup();
    int second = 0;
    // The first press runs a callback that shows the same pop-up again. The press must have done
    // its own closing and clearing by then, or it would shut the new form or lose its callback.
    p->Show("sure?", [&] { p->Show("done", [&] { ++second; }, {}, true, true, true); }, {}, true, false, true);
    p->YesActionFunc();
    ASSERT_TRUE(p->IsShow());
    EXPECT_EQ(p->content->text(), "done");
    p->YesActionFunc();
    EXPECT_EQ(second, 1) << "the new callback survived the first press";
}

TEST_F(PopUpTest, ThePanelGrowsWithALongText) {
    game::UITextPopUp* p = popup();
    p->Show("short", {}, {}, true, true, true);
    const float shortHeight = p->LayoutBackground->sizeDelta().y;
    // The text is 600 characters without a break. The height is read straight after Show with no
    // frame between, so Show itself must resize the panel. Only growth is checked, not an exact
    // height.
    p->Show(std::string(600, 'x'), {}, {}, true, true, true);
    EXPECT_GT(p->LayoutBackground->sizeDelta().y, shortHeight);
}

} // namespace
} // namespace atl::test
