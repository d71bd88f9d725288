// A start-up call that fails or answers with nothing usable stops the start
// with a message and a retry; play never begins with nothing loaded.

#include "backend/HttpAuth.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "game/tables/TableController.hpp"
#include "tests/game/flow/FlowFixture.hpp"
#include "tests/game/flow/TableAnswer.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace atl;
using namespace atl::game;

namespace {

// Lets one test body play many starts in a row. Each pass of a loop ends with StartOver, so the
// next PlayToLogin meets neither objects nor calls of the pass before.
class StartupFailureTest : public test::FlowTest {
protected:
    /// As a new run of the game: no controller, no tables, a fresh server.
    void StartOver() {
        // Destroyed at once rather than at the end of a frame, since no frame runs between this
        // and the next start.
        if (auto* c = controller()) engine::DestroyImmediate(&c->gameObject());
        if (auto* tables = TableController::TryGet()) engine::DestroyImmediate(&tables->gameObject());
        // A new transport counts its calls from 0 again, which is why every pass can answer the
        // login as call 0.
        transport = std::make_shared<test::ScriptedTransport>();
        backend::Functions::SetDefaultInstance(test::ScriptedTransport::MakeFunctions(transport));
    }
};

// The login needs player data inside "data", while the calls after it are content with the empty
// object of kUsable. As a login answer, that same empty object stops the start.
constexpr const char* kLoginAnswer = R"({"resultcode":1,"data":{"playerinfo":{"amber":7}}})";
constexpr const char* kUsable = R"({"resultcode":1,"data":{}})";

/// What a needed call may get instead of a usable answer.
struct BadAnswer {
    const char* name;
    std::optional<std::string> text;  // none: the call faults (HTTP 500, 401, no connection …)
};
// The cases go from no answer at all, through text that is not JSON, to well-formed JSON whose
// result code or data cannot be used. Each must lead to the same message and retry.
const BadAnswer kBadAnswers[] = {
    {"faulted", std::nullopt},
    {"empty 200", std::string()},
    {"garbage", std::string("<html>oops</html>")},
    {"refused", std::string(R"({"resultcode":0})")},
    {"success without data", std::string(R"({"resultcode":1})")},
    {"data of the wrong type", std::string(R"({"resultcode":1,"data":"x"})")},
};

void Give(test::ScriptedTransport& transport, std::size_t index, const BadAnswer& bad) {
    // Tests whether a text is present, not whether it has characters: the "empty 200" case holds
    // an empty string and is delivered as a success, and only nullopt becomes a fault.
    if (bad.text) {
        transport.Finish(index, test::CallOutcome::Success(*bad.text));
    } else {
        transport.Finish(index, test::CallOutcome::Fault({{backend::InnerErrorKind::Function, "INTERNAL", "HTTP 500"}}));
    }
}

TEST_F(StartupFailureTest, ALoginWithoutReadablePlayerDataStopsWithARetry) {
    for (const char* answer : {R"({"resultcode":1})", R"({"resultcode":1,"data":7})", R"({"resultcode":1,"data":{}})"}) {
        SCOPED_TRACE(answer);
        PlayToLogin();
        Answer(0, answer);
        Frames(4);
        EXPECT_EQ(state(), GameState::LoginRTDB);
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), LoadingTexts::kStartupFailedEn);
        // The retry sends the login again; a good answer goes on.
        popup()->OneButton->Press();
        // Exactly two calls: the first login and its repetition. The press sends it directly, with
        // no frame run in between.
        ASSERT_EQ(transport->Calls().size(), 2u);
        EXPECT_EQ(transport->Calls()[1].function, "loginFromServer");
        Answer(1, kLoginAnswer);
        Frames(1);
        EXPECT_EQ(state(), GameState::InitPlayerData);
        StartOver();
    }
}

TEST_F(StartupFailureTest, AFailedPlayerDataCallStopsBeforeTheTablesAndRetriesThem) {
    // Calls 1 … 4 after the login: tiles, egg, animals, server time.
    for (std::size_t needed = 1; needed <= 4; ++needed) {
        for (const BadAnswer& bad : kBadAnswers) {
            SCOPED_TRACE(std::string(bad.name) + " for call " + std::to_string(needed));
            PlayToLogin();
            Answer(0, kLoginAnswer);
            Frames(1);
            ASSERT_EQ(state(), GameState::InitPlayerData);
            // Kept for the failure message of the retry below, so that it names the function and
            // not only its index.
            const std::string function = transport->Calls()[needed].function;
            // The bad answer goes in first; the next line then gives usable ones to the calls
            // still pending, so a stop can only come from this one call.
            Give(*transport, needed, bad);
            AnswerAllPending(kUsable);
            Frames(12);
            EXPECT_EQ(state(), GameState::InitPlayerData);
            EXPECT_FALSE(controller()->StartupFailure().empty());
            ASSERT_TRUE(popup()->IsOpen());
            EXPECT_EQ(popup()->Text(), LoadingTexts::kStartupFailedEn);
            // Ten is the login at index 0 plus nine calls after it. The count must stay there
            // until the button is pressed, although twelve frames have passed.
            EXPECT_EQ(transport->Calls().size(), 10u) << "nothing more is asked for";

            // The retry asks for the player's data again; usable answers go on.
            popup()->OneButton->Press();
            EXPECT_GT(transport->Calls().size(), 10u);
            AnswerAllPending(kUsable);
            ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 12)) << function;
            StartOver();
        }
    }
}

TEST_F(StartupFailureTest, TheSceneLoadsOnlyWithTheTablesInPlace) {
    // A copy, because the extra case added below suits the table calls only: it is a readable
    // success whose tables have no rows.
    std::vector<BadAnswer> bads(std::begin(kBadAnswers), std::end(kBadAnswers));
    // Read, but with nothing in it: the world could not be built.
    bads.push_back({"every table empty", std::string(R"({"resultcode":1,"data":{"constanttile":[],"constantlocalization":[]}})")});
    for (std::size_t needed : {0u, 1u}) {  // the design tables, then their texts
        for (const BadAnswer& bad : bads) {
            SCOPED_TRACE(std::string(bad.name) + " for table call " + std::to_string(needed));
            PlayToLogin();
            Answer(0, kLoginAnswer);
            Frames(1);
            AnswerAllPending(kUsable);
            ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 12));
            // The indexes of the table calls depend on how many calls went before, so they are
            // looked up and not written as numbers.
            const auto pending = transport->PendingIndexes();
            ASSERT_EQ(pending.size(), 2u);
            Give(*transport, pending[needed], bad);
            // The other table call gets a full answer: with needed 0 the bad text goes to
            // pending[0] and this one to pending[1], with needed 1 the reverse.
            Answer(pending[1 - needed], test::TableAnswer());
            Frames(12);
            EXPECT_EQ(state(), GameState::InitTable) << "the main scene is not loaded";
            ASSERT_NE(popup(), nullptr);
            ASSERT_TRUE(popup()->IsOpen());
            EXPECT_EQ(popup()->Text(), LoadingTexts::kStartupFailedEn);

            popup()->OneButton->Press();
            AnswerAllPending(test::TableAnswer());
            // Both states are accepted because the scene may already be loaded when the condition
            // is next tested.
            ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitScene || state() == GameState::Gameplay; }, 12));
            ASSERT_NE(TableController::TryGet(), nullptr);
            EXPECT_TRUE(TableController::Get().IsComplete());
            ASSERT_TRUE(RunUntil([&] { return state() == GameState::Gameplay; }, 20));
            StartOver();
        }
    }
}

// Maintenance can begin between the login and the calls that follow it.
// The player is told it is maintenance (not that the data could not be
// loaded), and the message's button tries the stopped phase again, which
// goes on once maintenance is over.
TEST_F(StartupFailureTest, MaintenanceMetAfterTheLoginIsToldAsMaintenanceAndRetried) {
    struct Case {
        const char* phase;
        GameState state;
    };
    for (const Case& k : {Case{"player data", GameState::InitPlayerData}, Case{"tables", GameState::InitTable}}) {
        SCOPED_TRACE(k.phase);
        PlayToLogin();
        Answer(0, kLoginAnswer);
        Frames(1);
        ASSERT_EQ(state(), GameState::InitPlayerData);
        if (k.state == GameState::InitTable) {
            AnswerAllPending(kUsable);
            ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 12));
        }
        // Counted before the answers go out, so that the same number afterwards shows that
        // maintenance triggered no further calls, and a larger one after the press shows the
        // retry.
        const auto sent = transport->Calls().size();
        AnswerAllPending(R"({"resultcode":999})");
        Frames(12);
        EXPECT_EQ(state(), k.state);
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), LoadingTexts::kMaintainEn);
        EXPECT_EQ(transport->Calls().size(), sent) << "nothing more is asked for";

        popup()->OneButton->Press();
        EXPECT_GT(transport->Calls().size(), sent) << "the button tries again";
        // Each phase needs its own kind of answer to go on: full tables for InitTable, while the
        // empty data object is enough for the player's data.
        AnswerAllPending(k.state == GameState::InitTable ? test::TableAnswer() : std::string(kUsable));
        ASSERT_TRUE(RunUntil([&] { return state() != k.state; }, 12));
        // The retry resumes the stopped phase and moves one step on: InitPlayerData leads to
        // InitTable, and InitTable to InitScene.
        EXPECT_EQ(state(), k.state == GameState::InitTable ? GameState::InitScene : GameState::InitTable);
        StartOver();
    }
}

TEST_F(StartupFailureTest, ALoginTurnedDownForItsTokenAsksForANewSignIn) {
    for (const char* status : {"UNAUTHENTICATED", "PERMISSION_DENIED"}) {
        SCOPED_TRACE(status);
        PlayToLogin();
        transport->Finish(0, test::CallOutcome::Fault({{backend::InnerErrorKind::Function, status, "no"}}));
        Frames(1);
        ASSERT_TRUE(popup()->IsOpen());
        EXPECT_EQ(popup()->Text(), LoadingTexts::kLoginUnauthorizedEn);
        popup()->OneButton->Press();
        // Unlike the other failures, the button does not repeat the call; it brings back the
        // choice of sign-in.
        EXPECT_TRUE(Active(handler()->LoginButtons));
        StartOver();
    }
}

TEST_F(StartupFailureTest, AFailedSignInSaysSoAndWhy) {
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler() && handler()->loadingState == LoadingState::ChooseLogin; }));
    handler()->OnClickAnonymousSignIn();
    FailSignIn();
    ASSERT_TRUE(popup()->IsOpen());
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the text; the reason may follow it, as the next check requires.
    EXPECT_EQ(popup()->Text().rfind(LoadingTexts::kSignInFailedEn, 0), 0u) << popup()->Text();
    EXPECT_NE(popup()->Text().find("UNAVAILABLE: scripted"), std::string::npos) << popup()->Text();
    EXPECT_TRUE(Active(handler()->LoginButtons));
}

TEST_F(StartupFailureTest, AStoreThatCannotBeReadIsToldToThePlayer) {
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler() && handler()->loadingState == LoadingState::ChooseLogin; }));
    handler()->OnClickAnonymousSignIn();
    ASSERT_FALSE(auth->signIns.empty());
    // The fault text begins with kStoreProblem, and the message must then open with the store text
    // instead of the general sign-in failure, with the detail after it.
    auth->signIns.back()->Fault(std::string(backend::HttpAuth::kStoreProblem) + ": /home/p/credentials.json is not a regular file");
    Frames(2);
    ASSERT_TRUE(popup()->IsOpen());
    EXPECT_EQ(popup()->Text().rfind(LoadingTexts::kStoreProblemEn, 0), 0u) << popup()->Text();
    EXPECT_NE(popup()->Text().find("credentials.json is not a regular file"), std::string::npos);
    EXPECT_EQ(transport->Calls().size(), 0u) << "no login goes out";
}

/// Our own corpus of hostile answer texts.
std::vector<std::pair<std::string, std::string>> HostileCorpus() {
    std::vector<std::pair<std::string, std::string>> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ATOLL_SOURCE_DIR) / "tests/data/hostile")) {
        // Binary mode keeps the bytes as they are in the file, including line ends and invalid
        // characters.
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return corpus;
}

TEST_F(StartupFailureTest, HostileAnswersToEveryStartupCallStopTheStartWithAMessage) {
    const auto corpus = HostileCorpus();
    // Guards against a missing or thinned-out corpus, with which the loops would pass while
    // testing little.
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& [name, text] : corpus) {
        // The login, each player data call, each table call.
        for (std::size_t call = 0; call <= 6; ++call) {
            SCOPED_TRACE(name + " as the answer of call " + std::to_string(call));
            PlayToLogin();
            if (call == 0) {
                Answer(0, text);
            } else {
                Answer(0, kLoginAnswer);
                Frames(1);
                ASSERT_EQ(state(), GameState::InitPlayerData);
                if (call <= 4) {
                    Answer(call, text);
                    AnswerAllPending(kUsable);
                } else {
                    AnswerAllPending(kUsable);
                    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 12));
                    const auto pending = transport->PendingIndexes();
                    ASSERT_EQ(pending.size(), 2u);
                    Answer(pending[call - 5], text);
                    AnswerAllPending(test::TableAnswer());
                }
            }
            Frames(12);
            // The phase in which the start stops differs with the call, so only the two states
            // beyond the tables are ruled out.
            EXPECT_NE(state(), GameState::InitScene);
            EXPECT_NE(state(), GameState::Gameplay);
            ASSERT_NE(popup(), nullptr);
            ASSERT_TRUE(popup()->IsOpen()) << "the start stops with a message";
            StartOver();
        }
    }
}

} // namespace
