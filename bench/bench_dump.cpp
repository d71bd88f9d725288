// Writing the state dump of a full island: the player's records (50 tiles,
// 100 animals, mail, trash, rewards) and the loading scene's interface, as a
// script's `dump` or --dump-state writes it. Nothing is cached between dumps:
// every iteration walks the records and the interface afresh.

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/audio/AudioDump.hpp"
#include "game/flow/FlowDump.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/gateway/GatewayDump.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerDump.hpp"
#include "game/tables/TableController.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace atl;
using namespace atl::game;

/// A late-game island on a running engine with the loading scene's interface.
struct Island {
    // Held by pointer so that the constructor can silence the log before the engine exists, and
    // the destructor can end the engine before the log is restored.
    std::unique_ptr<engine::Engine> engine;
    // Belongs to its game object, so it is valid only as long as the engine.
    PlayerController* player = nullptr;
    engine::StateDump* dump = nullptr; // the engine's

    Island() {
        // Drops every log line, so that console output doesn't disturb the timings or the report.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Screen::SetSize(1280, 720);
        engine = std::make_unique<engine::Engine>();
        // The loading scene's managers, as the game's start makes them.
        auto& context = GameContext::Of(*engine);
        context.MakeCrossScene<GameController>();
        context.MakeCrossScene<RTDBConnection>();
        context.MakeCrossScene<TableController>();
        // The scenes have to be registered before one can be loaded by its path.
        RegisterFlowScenes(*engine);
        engine->LoadScene(kLoadingScenePath);
        // One frame for the loaded scene, so the dumps are taken from an interface that has
        // already run.
        engine->Step(0.02f);
        player = engine::GameObject::Create("player")->AddComponent<PlayerController>();
        Fill(*player);
        dump = &engine::StateDump::Of(*engine);
        // Sections are registered once here; the timed loops then only ask for the text.
        engine::RegisterEngineDumpSections(*dump, *engine);
        RegisterFlowDump(*dump);
        RegisterPlayerDump(*dump);
        RegisterGatewayDump(*dump);
        RegisterAudioDump(*dump);
    }
    ~Island() {
        // Reset by hand: as a member the engine would outlive this body, and whatever it logs
        // while closing would reach the restored sink.
        engine.reset();
        engine::Log::SetSink({});
    }

    // All values follow from the loop index, so each run writes the same records and the byte
    // counts can be compared between runs.
    static void Fill(PlayerController& p) {
        p.PlayerData->amber = 123456;
        p.PlayerData->recommendlink = "https://example.invalid/r/abcdef";
        p.GameUser->userid = "user-0123456789";
        for (int i = 0; i < 50; ++i) {
            auto tile = std::make_shared<TileData>();
            // Starting at 100000 keeps all the ids equally long.
            tile->id = "tile-" + std::to_string(100000 + i);
            tile->tileid = 1001 + i % 7;
            // Ten columns by five rows without duplicates: tile 37 stands at (7, 3).
            tile->coorx = i % 10;
            tile->coory = i / 10;
            tile->level = 1 + i % 5;
            tile->startfoodtime = 1700000000 + i;
            tile->waitfoodtime = 3600.5f;
            // Alternates, so both states appear in the dump.
            tile->isgeneratingfood = i % 2 == 0;
            tile->tileobj1id = 5;
            tile->tileobj1posx = 0.25f;
            tile->tileobj1posy = -0.75f;
            // The pointer is moved away, so the tile must be complete before this line.
            p.PlayerMapData->TileDatas.push_back(std::move(tile));
        }
        for (int i = 0; i < 100; ++i) {
            auto animal = std::make_shared<AnimalData>();
            animal->id = "animal-" + std::to_string(200000 + i);
            animal->animalid = 2000001 + i % 12;
            animal->level = 1 + i % 9;
            // Gives fractions of varying length to format, from 0 up to about 36.63 for the last
            // animal.
            animal->talent = 0.37f * static_cast<float>(i);
            animal->friendship = 12.5f;
            animal->startambertime = 1700000100 + i;
            animal->waitambertime = 7200;
            animal->isgeneratingamber = i % 3 == 0;
            animal->satietyvalue = 80;
            animal->healthvalue = 95;
            animal->isalive = true;
            // Nine slots for each animal, 900 entries in all; animal 6 gets 302 in slot 3. The map
            // is dereferenced unchecked, so a new AnimalData must already have one.
            for (int slot = 1; slot <= 9; ++slot)
                (*animal->DNAs)[static_cast<AnimalSlotType>(slot)] = 100 * slot + i % 4;
            p.PlayerAnimalDatas.push_back(std::move(animal));
        }
        p.PlayerEggData = std::make_shared<EggData>(
            EggData{.id = "egg-1", .eggid = 3, .waittime = 600, .starttime = 1700000500});
        for (int i = 0; i < 20; ++i)
            p.MailData.push_back(
                {.id = 9000 + i, .subjecttid = 10, .contenttid = 11, .isreward = i % 2 == 0});
        // Amounts run 1, 2, 0 and repeat, so kinds 3 and 6 are present with a zero.
        for (int i = 1; i <= 8; ++i)
            p.TrashData[i] = i % 3;
        for (int i = 1; i <= 60; ++i)
            p.DNAUnlockData.push_back({i, RewardState::Checked});
        // Ids 101 to 110, in another reward state than the unlocks above, so the dump holds both.
        for (int i = 1; i <= 10; ++i)
            p.DNARankData.push_back({100 + i, RewardState::Available});
    }
};

// Times the player's records alone by calling their writer directly, without the StateDump. Set
// beside the whole dump, it shows how much of the cost the records make up.
void PlayerSectionOfAFullIsland(benchmark::State& state) {
    Island island;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new builder each time, so building the tree and turning it into text are both in the
        // figure.
        json::JsonBuilder out;
        WritePlayerSection(out, *island.player);
        const std::string text = out.Dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The size of the last text, reported next to the time so that a slower run can be told from a
    // larger dump.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PlayerSectionOfAFullIsland)->Unit(benchmark::kMicrosecond);

void WholeDumpOfAFullIsland(benchmark::State& state) {
    Island island;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Goes through all the registered sections and builds the text in memory, without touching
        // the disk.
        const std::string text = island.dump->Text();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WholeDumpOfAFullIsland)->Unit(benchmark::kMicrosecond);

void WholeDumpOfAFullIslandToAFile(benchmark::State& state) {
    Island island;
    // The process id keeps two runs at the same time from writing to one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("atoll_bench_dump_" + std::to_string(::getpid()) + ".json");
    for (auto _ : state) {
        // A failed write marks the benchmark as failed, so its time isn't reported as a result.
        if (!island.dump->WriteFile(file)) state.SkipWithError("cannot write the dump");
    }
    // Outside the loop, so the removal isn't timed and each write after the first goes to a path
    // already in use.
    std::filesystem::remove(file);
}
BENCHMARK(WholeDumpOfAFullIslandToAFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
