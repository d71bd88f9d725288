/*
 * Checks a popup that shows a text with either one button or a yes/no pair and runs a stored
 * callback when a button is pressed. The fixture builds it by hand from engine objects, and the
 * tests drive it through Show() and then a press or a direct action call. Callbacks append tags to
 * a shared list, so a test can see which ran and in what order. Show() must come first, because it
 * sets both the callbacks and the closing rules that the later press follows.
 */
#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/UITextPopUpFacade.hpp"

#include <gmock/gmock.h>

using namespace atl;
using namespace atl::game;
using ::testing::ElementsAre;

namespace {

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* object = engine::GameObject::Create("TextPopup");
        popup = object->AddComponent<UITextPopUpFacade>();
        popup->content = engine::GameObject::Create("content", &object->transform())->AddComponent<engine::Text>();
        popup->yesButton = MakeButton("yesButton", object);
        popup->noButton = MakeButton("noButton", object);
        popup->OneButton = MakeButton("OneButton", object);
        // Comes after the buttons are assigned, since it has to find them to wire their presses.
        popup->ConnectButtons();
        // The popup starts closed, so IsOpen() turning true is the work of Show().
        object->SetActive(false);
    }
    static engine::Button* MakeButton(const char* name, engine::GameObject* parent) {
        engine::GameObject* o = engine::GameObject::Create(name, &parent->transform());
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }
    // Takes the parents into account, so a button also counts as inactive while the popup itself
    // is hidden.
    bool Active(const engine::Ref<engine::Button>& b) { return b->gameObject().activeInHierarchy(); }

    engine::Engine engine;
    UITextPopUpFacade* popup = nullptr;
    std::vector<std::string> ran;
    UITextPopUpFacade::Action Record(std::string tag) {
        return [this, tag] { ran.push_back(tag); };
    }
};

} // namespace

TEST_F(PopupTest, FormsShowOnlyTheirButtons) {
    popup->Show("one", nullptr, nullptr, true, true, true);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(Active(popup->OneButton));
    EXPECT_FALSE(Active(popup->yesButton));
    EXPECT_FALSE(Active(popup->noButton));
    popup->Show("two", nullptr, nullptr, true, false, true);
    EXPECT_EQ(popup->Text(), "two");
    EXPECT_EQ(popup->content->text(), "two");
    EXPECT_FALSE(Active(popup->OneButton));
    EXPECT_TRUE(Active(popup->yesButton));
    EXPECT_TRUE(Active(popup->noButton));
}

TEST_F(PopupTest, ShowOnAnOpenPopupReplacesTextAndCallbacks) {
    popup->Show("first", Record("first-yes"), nullptr, true, false, true);
    popup->Show("second", Record("second-yes"), Record("second-no"), true, false, true);
    // Only the second tag may appear; "first-yes" would mean the callbacks had piled up.
    popup->yesButton->Press();
    EXPECT_THAT(ran, ElementsAre("second-yes"));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->Text(), "second") << "the text stays while closed";
}

TEST_F(PopupTest, BackgroundTapWithoutBackgroundCloseStaysOpenAndForgetsCallbacks) {
    popup->Show("text", Record("yes"), Record("no"), true, false, false);
    popup->OnClickBackground();
    EXPECT_TRUE(popup->IsOpen());
    // The yes action still closes the popup, as auto-close was asked for, but the tap has already
    // dropped its callback.
    popup->YesActionFunc();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupTest, YesWithoutAutoCloseRunsAndStaysOpenNoRunsOnlyNo) {
    // The first flag is auto-close: false here, so the popup stays open after yes runs.
    popup->Show("text", Record("yes"), Record("no"), false, false, true);
    popup->YesActionFunc();
    EXPECT_TRUE(popup->IsOpen());
    popup->Show("text", Record("yes"), Record("no"), true, false, true);
    popup->noButton->Press();
    EXPECT_THAT(ran, ElementsAre("yes", "no"));
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupTest, ACallbackMayShowThePopupAgain) {
    // The callback replaces the stored callbacks while it is itself running, and closing must not
    // undo the popup it has just shown.
    popup->Show("first", [this] { popup->Show("again", Record("again-yes"), nullptr, true, true, false); }, nullptr,
                true, true, false);
    popup->YesActionFunc();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Text(), "again");
    popup->OneButton->Press();
    EXPECT_THAT(ran, ElementsAre("again-yes"));
}
