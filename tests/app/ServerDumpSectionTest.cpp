// The dump's `server` section over a real game service and store: what the
// store holds for the signed-in player, read while the game runs.

#include "app/ServerDump.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/script/StateDump.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/Store.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <atomic>
#include <thread>
#include <filesystem>
#include <unistd.h>

using namespace atl;

namespace {

// Gives each test a game service of its own over an empty data directory, an engine to put the
// gateway in, and a dump with the `server` section registered. The tests change the store through
// game_->Call and read it back only through Dump().
class ServerDumpSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in one process
        // share the path, so leftovers are removed before the directory is made.
        dir_ = std::filesystem::temp_directory_path() / ("atoll_server_dump_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        server::GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = std::filesystem::path(ATOLL_SOURCE_DIR) / "assets" / "tables";
        // A fixed instant and a fixed seed let the tests expect exact amounts and tile positions.
        settings.clock = std::make_shared<engine::ManualClock>(std::chrono::system_clock::time_point{
            std::chrono::seconds(1798110000)});
        settings.randomSeed = 7;
        std::string error;
        game_ = server::OpenGameService(settings, &error);
        // A fatal failure in SetUp keeps the test body from running, and it returns before *game_
        // is dereferenced below.
        ASSERT_NE(game_, nullptr) << error;
        engine_ = std::make_unique<engine::Engine>();
        app::RegisterServerDump(dump_, *game_);
    }
    void TearDown() override {
        // The service goes before its data directory is removed, so nothing still works on the
        // files when they are deleted.
        engine_.reset();
        game_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Signs the player in, which on an empty store also creates the starting records the tests
    // count on. The uid is pasted into the JSON without escaping, so it must hold no quotes or
    // backslashes. A failed ASSERT here leaves this helper, not the calling test.
    void Login(const std::string& uid) {
        const auto answer = game_->Call(
            "loginFromServer",
            R"({"authaccount":")" + uid + R"(","language":"10","deeplinksource":"0","recommendationsource":"0"})", uid);
        ASSERT_EQ(answer.resultcode, 1) << answer.result;
    }

    // Parses a new snapshot on every call; a text that is not valid JSON throws and fails the
    // test. Values taken from an earlier result do not follow the store.
    nlohmann::json Dump() const { return nlohmann::json::parse(dump_.Text()); }

    std::filesystem::path dir_;
    std::unique_ptr<server::GameService> game_;
    std::unique_ptr<engine::Engine> engine_;
    engine::StateDump dump_;
};

TEST_F(ServerDumpSectionTest, AbsentUntilTheGameKnowsWhoSignedIn) {
    EXPECT_FALSE(Dump().contains("server")) << "no gateway";
    auto* gateway = engine::GameObject::Create("gateway")->AddComponent<game::RTDBConnection>();
    EXPECT_FALSE(Dump().contains("server")) << "a gateway that has not logged in";
    // Setting the account is enough to make the section appear. No login call is made, so the
    // store has no record for this name, and the section must show null and an empty list instead
    // of vanishing.
    gateway->AuthAccount = "nobody";
    const auto state = Dump();
    ASSERT_TRUE(state.contains("server"));
    EXPECT_EQ(state["server"]["uid"], "nobody");
    EXPECT_EQ(state["server"]["record"], nullptr) << "the store has no such player";
    EXPECT_EQ(state["server"]["map"]["tiles"], nlohmann::json::array());
}

TEST_F(ServerDumpSectionTest, TheSignedInPlayersStoredRecordsWithThePlayerSectionsKeys) {
    // The other player is stored first, so a section that took the first record instead of the
    // gateway's account would fail on the uid.
    Login("someone-else");
    Login("player-1");
    auto* gateway = engine::GameObject::Create("gateway")->AddComponent<game::RTDBConnection>();
    gateway->AuthAccount = "player-1";

    // The section is copied out, since the whole dump is a temporary that ends with this
    // statement.
    auto state = Dump()["server"];
    EXPECT_EQ(state["uid"], "player-1");
    EXPECT_EQ(state["user"]["userid"], "player-1");
    EXPECT_EQ(state["record"]["amber"], 500);
    EXPECT_EQ(state["record"]["tilenumber"], 3);
    ASSERT_EQ(state["map"]["tiles"].size(), 3u);
    EXPECT_EQ(state["map"]["tiles"][0]["coorx"], 10);
    EXPECT_EQ(state["map"]["tiles"][0]["coory"], 11);
    ASSERT_EQ(state["animals"].size(), 1u);
    EXPECT_EQ(state["egg"], nullptr);
    EXPECT_FALSE(state["trash"].empty());
    EXPECT_EQ(state["trash"][0].size(), 2u) << "trashid and clickcount, as the client keeps them";
    EXPECT_EQ(state["mail"].size(), 1u) << "the welcome message";
    EXPECT_TRUE(state["state"].contains("missionday"));

    // A call changes the store; the next dump shows it.
    const auto tile = state["map"]["tiles"][1]["id"].get<std::string>();
    // Raising the second tile from level 1 to 2 costs 130 amber: 500 - 130 = 370.
    const auto answer =
        game_->Call("tileLevelUpFromServer", R"({"authaccount":"player-1","tileid":")" + tile + R"("})", "player-1");
    ASSERT_EQ(answer.resultcode, 1) << answer.result;
    state = Dump()["server"];
    EXPECT_EQ(state["map"]["tiles"][1]["level"], 2);
    EXPECT_EQ(state["record"]["amber"], 370);
}

// The client appends a new tile to its list; ids are counters kept as text,
// so the store's own order ("10" before "9") is not the client's.
TEST_F(ServerDumpSectionTest, TilesAreInTheOrderOfTheirIdsAsNumbers) {
    Login("someone-else"); // ids 1-4
    Login("player-1");     // tiles 5-7, animal 8
    // The animal already took id 8, so these two tiles get 9 and 10. Sorted as text, "10" would
    // come first of all five.
    for (const char* cell : {R"("tilecoorx":"5","tilecoory":"5")", R"("tilecoorx":"6","tilecoory":"6")"}) {
        const auto bought = game_->Call(
            "buyTileFromServer", std::string(R"({"authaccount":"player-1","tiletype":"1",)") + cell + "}", "player-1");
        ASSERT_EQ(bought.resultcode, 1) << bought.result;
    }
    auto* gateway = engine::GameObject::Create("gateway")->AddComponent<game::RTDBConnection>();
    gateway->AuthAccount = "player-1";
    const auto state = Dump();
    std::vector<std::string> ids;
    for (const auto& tile : state["server"]["map"]["tiles"]) ids.push_back(tile["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"5", "6", "7", "9", "10"}));
}

// The dump reads on the main loop while the server's workers write: each
// dump sees whole calls, never a tile paid for and not yet placed.
TEST_F(ServerDumpSectionTest, ADumpBesideWritingCallsSeesWholeCalls) {
    Login("player-1");
    auto* gateway = engine::GameObject::Create("gateway")->AddComponent<game::RTDBConnection>();
    gateway->AuthAccount = "player-1";
    std::atomic<bool> done{false};
    // Five purchases at 100 each use up the starting 500 amber exactly, so the last one still
    // succeeds.
    std::thread buyer([this, &done] {
        for (int x = 0; x < 5; ++x) {
            const auto bought = game_->Call("buyTileFromServer",
                                            R"({"authaccount":"player-1","tiletype":"1","tilecoorx":")" +
                                                std::to_string(x) + R"(","tilecoory":"3"})",
                                            "player-1");
            // EXPECT, not ASSERT: an early return would skip setting `done`, and the loop below
            // would never end.
            EXPECT_EQ(bought.resultcode, 1) << bought.result;
        }
        done = true;
    });
    int dumps = 0;
    for (bool last = false; !last;) {
        // The flag is read before the dump. Once it is true all five purchases have returned, so
        // the dump that follows must show them.
        last = done.load(); // one more dump after the last call
        const auto state = Dump();
        const auto& server = state["server"];
        // Amber plus 100 per tile stays at 800: 500 + 300 at first, 300 + 500 after two purchases.
        // A dump between payment and placement would give 400 + 300 = 700.
        const auto tiles = static_cast<int>(server["map"]["tiles"].size());
        // 500 amber and three tiles to begin with; each tile bought costs 100.
        EXPECT_EQ(server["record"]["amber"].get<int>() + 100 * tiles, 800) << server["record"].dump();
        // Earlier passes may see any count from 3 to 8, depending on timing; only the last one is
        // certain to see 3 + 5.
        if (last) {
            EXPECT_EQ(tiles, 8);
        }
        ++dumps;
    }
    // The thread uses game_ and locals of this test, so it must end before they go; destroying a
    // joinable std::thread would also terminate the program.
    buyer.join();
    EXPECT_GE(dumps, 1);
}

} // namespace
