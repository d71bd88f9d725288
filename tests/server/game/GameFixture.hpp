/*
 * Gives each game test a running service whose time and stored data the test controls. Calls
 * travel the path of real ones, as JSON text into the service and JSON text back, while set-up and
 * comparison open the store file on their own and bypass the service. The settings outlive the
 * service, so a test can close and reopen it over the same data and the same clock. A player must
 * have logged in once before helpers that edit the player's record can be used.
 */
#pragma once

// A game service on a fresh store in a temporary folder, with the fixture
// tables of this folder and a manual clock.

#include "engine/core/Clock.hpp"
#include "engine/json/JsonWriter.hpp"
#include "server/game/OpenGameService.hpp"
#include "server/store/SqliteStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace atl::server::testing {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Args = std::vector<std::pair<std::string, std::string>>;

/// 2026-03-02 08:00:00 UTC: a Monday morning.
inline constexpr std::int64_t kStart = 1772438400;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps tests that run at the same time in separate folders.
        dir_ = fs::temp_directory_path() / ("atoll-game-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        clock_ = std::make_shared<engine::ManualClock>(
            std::chrono::system_clock::time_point{std::chrono::seconds{kStart}});
        settings_.dataDir = dir_;
        // The tables are read from the source tree, whose path the build supplies as a macro.
        settings_.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "tests/server/game/tables";
        settings_.clock = clock_;
        // A fixed seed, so that random choices are the same on each run.
        settings_.randomSeed = 42;
        Reopen();
    }
    void TearDown() override {
        // The service is closed before its folder is deleted, so it does not lose its files while
        // still in use.
        service_.reset();
        fs::remove_all(dir_);
    }

    // Closes the old service before opening the new one, so the two never hold the store together.
    // Folder and clock come from the kept settings, so stored data and the current time carry
    // over. A failure here during SetUp keeps the test body from running.
    void Reopen() {
        service_.reset();
        std::string error;
        service_ = OpenGameService(settings_, &error);
        ASSERT_TRUE(service_) << error;
    }

    // Moves only the manual clock; no real time passes.
    void Advance(std::chrono::seconds s) { clock_->Advance(s); }

    /// Calls `function` for `uid` with "authaccount" = uid added first.
    CallOutcome Raw(const std::string& function, const Args& args, const std::string& uid = "alice") {
        // All arguments go out as JSON strings, numbers included. They are set after the account,
        // so an argument named "authaccount" replaces the one in the body while the caller passed
        // beside it stays uid.
        Json data = Json::object();
        data["authaccount"] = uid;
        for (const auto& [k, v] : args)
            data[k] = v;
        return service_->Call(function, data.dump(), uid);
    }
    /// The answer object of a successful call.
    Json Call(const std::string& function, const Args& args = {}, const std::string& uid = "alice") {
        CallOutcome outcome = Raw(function, args, uid);
        EXPECT_EQ(outcome.status, CallStatus::Ok) << function << ": " << outcome.result;
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // which the object check below reports together with the text.
        Json answer = Json::parse(outcome.result, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << outcome.result;
        // The code inside the answer must agree with the one returned beside it; the -1 stands in
        // when the answer has none.
        EXPECT_EQ(answer.value("resultcode", -1), outcome.resultcode);
        return answer;
    }
    /// Logs in (creating the account on first call) and answers the player record.
    Json Login(const std::string& uid = "alice") {
        Json answer = Call("loginFromServer",
                           {{"language", "10"}, {"deeplinksource", "0"}, {"recommendationsource", "0"}}, uid);
        EXPECT_EQ(answer["resultcode"], 1);
        return answer["data"]["playerinfo"];
    }
    Json Player(const std::string& uid = "alice") {
        return Call("getPlayerInfoFromServer", {}, uid)["data"]["playerinfo"];
    }
    Json Tiles(const std::string& uid = "alice") {
        return Call("getPlayerTileFromServer", {}, uid)["data"]["playertile"];
    }
    Json Animals(const std::string& uid = "alice") {
        return Call("getPlayerAnimalFromServer", {}, uid)["data"]["playeranimal"];
    }

    /// Everything the store holds for `uid`, as one text: compared before and
    /// after a refused call.
    std::string Dump(const std::string& uid = "alice") {
        // Opens the file a second time next to the running service, so the text shows what was
        // really stored and not what the service answers.
        std::string error;
        auto store = SqliteStore::Open(dir_ / "game.sqlite3", &error);
        EXPECT_TRUE(store) << error;
        std::string out;
        store->Run(TxMode::Read, [&](StoreTransaction& tx) {
            // A player who does not exist adds nothing here, so the dump works for unknown ids
            // too.
            if (auto row = tx.LoadPlayer(uid)) {
                out += std::to_string(row->playerid) + json::Write(row->info) + json::Write(row->user) +
                       json::Write(row->state);
            }
            for (const auto& t : tx.Tiles(uid))
                out += json::Write(t);
            for (const auto& a : tx.Animals(uid))
                out += json::Write(a);
            if (auto egg = tx.Egg(uid)) out += json::Write(*egg);
            for (const auto& m : tx.Mails(uid))
                out += json::Write(m);
            for (auto list : {RewardList::Unlock, RewardList::Rank}) {
                for (const auto& r : tx.Rewards(uid, list))
                    out += json::Write(r);
            }
            for (const auto& t : tx.Trash(uid))
                out += json::Write(t);
            for (const auto& w : tx.Withdrawals(uid))
                out += json::Write(w);
            // These are not filtered by player: a text changed by anyone shows up in the dump of
            // each player.
            for (const auto& t : tx.Texts())
                out += json::Write(t);
            return true;
        });
        return out;
    }

    /// Changes the player's record directly in the store (test set-up).
    template <class F> void Edit(F&& f, const std::string& uid = "alice") {
        std::string error;
        auto store = SqliteStore::Open(dir_ / "game.sqlite3", &error);
        ASSERT_TRUE(store) << error;
        // What f returns is ignored, but the transaction as a whole must end with Ok. f works on
        // loaded copies, so it has to put a changed record back through tx itself.
        ASSERT_EQ(store->Run(TxMode::Write,
                             [&](StoreTransaction& tx) {
                                 f(tx, uid);
                                 return true;
                             }),
                  StoreStatus::Ok);
    }
    // Sets the three amounts outright instead of adding to them: SetResources(299, 0, 0) also
    // takes away all seed and food. The player must already exist, since the loaded row is used at
    // once.
    void SetResources(std::int32_t amber, std::int32_t seed, std::int32_t food,
                      const std::string& uid = "alice") {
        Edit(
            [&](StoreTransaction& tx, const std::string& u) {
                auto row = tx.LoadPlayer(u);
                row->info.amber = amber;
                row->info.seed = seed;
                row->info.food = food;
                tx.SavePlayer(*row);
            },
            uid);
    }

    /// The id of the player's tile at (x, y); empty when there is none.
    std::string TileAt(int x, int y, const std::string& uid = "alice") {
        for (const auto& t : Tiles(uid)) {
            if (t["coorx"] == x && t["coory"] == y) return t["id"];
        }
        return {};
    }
    // Answers a null value when the player has no tile with this id.
    Json TileById(const std::string& id, const std::string& uid = "alice") {
        for (const auto& t : Tiles(uid)) {
            if (t["id"] == id) return t;
        }
        return {};
    }
    // Answers an empty text for a player without animals instead of reading past the end of the
    // list.
    std::string FirstAnimal(const std::string& uid = "alice") {
        Json animals = Animals(uid);
        return animals.empty() ? std::string() : animals[0]["id"].get<std::string>();
    }

    /// A refused call: the expected code and a store left as it was.
    void ExpectRefused(const std::string& function, const Args& args, int code = 0,
                       const std::string& uid = "alice") {
        // Only the records of uid, the caller, and the shared texts are compared. When alice names
        // an animal of bob's, it is alice's side that is shown to be unchanged.
        const std::string before = Dump(uid);
        Json answer = Call(function, args, uid);
        // The whole object is compared, so a refusal that carries any data beside its code fails
        // as well.
        EXPECT_EQ(answer, Json({{"resultcode", code}})) << function;
        EXPECT_EQ(Dump(uid), before) << function << " changed the store";
    }

    fs::path dir_;
    // The same clock object sits in settings_, which is how Advance reaches a service that is
    // already open, and one opened later.
    std::shared_ptr<engine::ManualClock> clock_;
    GameServiceSettings settings_;
    std::unique_ptr<GameService> service_;
};

} // namespace atl::server::testing
