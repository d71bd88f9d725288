// Deep links: which query sets which source, and that the next login sends
// it; the address parameter reader and the number readers of a dictionary.

#include "game/flow/URLParameters.hpp"
#include "tests/game/flow/FlowFixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace atl;
using namespace atl::game;

namespace {

class DeepLinkTest : public test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        auth->user = backend::User{"user-42", {{"google.com"}}};
        // As the loading scene and the login make them.
        MakeLoadingManagers(GameContext::Of(engine()), {});
        MakePlayerManagers(GameContext::Of(engine()));
        c = GameController::TryGet();
        ASSERT_NE(c, nullptr);
        c->SetGameState(GameState::Init);
    }
    GameController* c = nullptr;
};

TEST_F(DeepLinkTest, TheQuerySetsTheSourceItNamesWhenItsFirstValueIsANumber) {
    struct Case {
        const char* query;
        std::int32_t target;
        std::int32_t recommendation;
    };
    const Case cases[] = {
        {"?target=12", 12, 0},
        {"?rec=7", 0, 7},
        {"?record=9", 0, 9},            // "rec" anywhere counts
        {"?target=3&rec=5", 0, 0},      // the first value is "3&rec", no number
        {"?target=-4", -4, 0},
        {"?target=12abc", 0, 0},
        {"?target=", 0, 0},
        {"?target", 0, 0},              // no "=": no value
        {"?other=5", 0, 0},             // names neither source
        {"?target=99999999999", 0, 0},  // beyond 32 bits
        {"", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.query);
        c->deepLinkResponse = 0;
        c->recommendationResponse = 0;
        c->OnDynamicLink(std::string("atoll://open") + k.query, k.query);
        EXPECT_EQ(c->deepLinkResponse, k.target);
        EXPECT_EQ(c->recommendationResponse, k.recommendation);
    }
}

TEST_F(DeepLinkTest, ALaterLinkKeepsTheOtherSourceAndTheNextLoginSendsBoth) {
    c->OnDynamicLink("atoll://open?target=12", "?target=12");
    c->OnDynamicLink("atoll://open?rec=7", "?rec=7");
    c->OnDynamicLink("atoll://open?target=x", "?target=x");  // changes nothing
    c->gameState = GameState::LoginAccount;
    c->LoginAccountComplete();
    const auto calls = transport->Calls();
    ASSERT_FALSE(calls.empty());
    ASSERT_TRUE(calls.back().data);
    std::map<std::string, std::string> sent;
    for (const auto& [k, v] : *calls.back().data) sent[k] = v.value_or("");
    EXPECT_EQ(sent["deeplinksource"], "12");
    EXPECT_EQ(sent["recommendationsource"], "7");
}

TEST(URLParameters, ParsesPiecesAsTheBrowserHandsThem) {
    using Map = std::map<std::string, std::string>;
    const std::vector<std::pair<std::optional<std::string>, Map>> cases = {
        {"?a=1&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
        {"?", {}},
        {std::nullopt, {}},
        {"", {}},
        {"#x=1=2", {{"x", "1=2"}}},
        {"?=v&k=1", {{"=v", ""}, {"k", "1"}}},
        {"?a=1&&a=2", {{"a", "2"}, {"", ""}}},
        {"?p=%20", {{"p", "%20"}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.value_or("(none)"));
        EXPECT_EQ(URLParameters::ParseURLParams(text ? std::optional<std::string_view>(*text) : std::nullopt),
                  expected);
    }
}

TEST(DictionaryStringStringExt, ReadsNumbersOrGivesTheDefault) {
    const std::map<std::string, std::string> d = {{"i", " 42 "}, {"f", "4.2"}, {"e", "1e3"}, {"neg", "-5"},
                                                  {"plus", "+6"}, {"word", "abc"}, {"empty", ""},
                                                  {"big", "3000000000"}, {"pm", "+-1"}, {"pt", " -.5 "}};
    const std::vector<std::tuple<std::string, std::int32_t, double>> cases = {
        {"i", 42, 42},      {"f", -1, 4.2},  {"e", -1, 1000}, {"neg", -5, -5}, {"plus", 6, 6},
        {"word", -1, -1},   {"empty", -1, -1}, {"big", -1, 3e9}, {"pm", -1, -1}, {"pt", -1, -0.5},
        {"missing", -1, -1},
    };
    for (const auto& [key, asInt, asDouble] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(DictionaryStringStringExt::GetInt(d, key, -1), asInt);
        EXPECT_DOUBLE_EQ(DictionaryStringStringExt::GetDouble(d, key, -1), asDouble);
    }
}

} // namespace
