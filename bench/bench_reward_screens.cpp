// Whole frames with a reward screen open over the main screen and the
// island behind them, as the player gets them: the software renderer at
// 1280×720, the island built by the world's own scene code, the shipped
// design tables and texts. The islands: a first day's (the three tiles, the
// slime and the trash a new account gets) and a late game's (50 tiles, 100
// animals, the egg, every bubble). The index is measured with a third of the
// parts found and with every part found (a slime on each of its 27 cards). Warmed by two seconds of frames,
// so every raster the screen asks for is made and kept. Run with
//   atoll_bench_reward_screens --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians. Also reported: the drawn frame's pictures copied and
// filtered, and rasters made per frame (none once warm).
//
// The gateway is never started: the index's list requests answer at once
// with "not initialised", and nothing changes the records.

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/ui/UIController.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/WorldSetup.hpp"
#include "records/tables/DesignTables.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace atl;

namespace {

// Times one step of the whole game, drawn by the software renderer, with a chosen screen open.
// Each run of the benchmark function builds its own Rig, which sets up the engine, fills the
// player's records, builds the scene and shows the main screen; Open then puts one more screen on
// top, and the timed loop calls nothing but Step. Tables must be loaded before records are made,
// and records must be in place before the scene and the screens start, because each stage reads
// what the one before it left. Clock, log sink and random seed are process-wide, so rigs live one
// after another.
constexpr float kFrame = 1.0f / 60;

// Index and IndexAllFound open the same screen; the second first replaces the player's unlock
// records, so the pair shows what a fuller index costs.
enum class Shown { MainOnly, Missions, DailyBonus, Index, IndexAllFound, EventPopup };
enum class IslandSize { FirstDay, LateGame };

// Owns the engine and borrows the rest: renderer belongs to the render system it was moved into,
// and manager is looked up once the screens exist. Neither pointer may be used after the engine is
// gone. The engine is the first member, so it is destroyed last.
struct Rig {
    engine::Engine engine;
    engine::SdlRenderer* renderer = nullptr;
    game::UIController* manager = nullptr;
    // Starts at 10:00 on 1 March 2024 and moves only in Step, so a run's timers don't depend on
    // the day or on the machine's speed.
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + std::chrono::hours(10));

    explicit Rig(IslandSize size) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Screen::SetSize(1280, 720);
        // A fixed seed gives each rig the same sequence of random numbers, so runs stay
        // comparable.
        engine::Random::InitState(11);
        engine::Clock::Set(clock);
        engine.AddSystem(std::make_unique<engine::PhysicsSystem2D>(engine));
        engine.AddSystem(std::make_unique<engine::EventSystem>(engine));
        auto sdl =
            engine::SdlRenderer::Create({.target = engine::SdlTarget::Surface, .width = 1280, .height = 720});
        // Taken before the move below, which leaves sdl empty; the counters are read through this
        // pointer later.
        renderer = sdl.get();
        auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, std::move(sdl)));
        render.AddPass(std::make_unique<engine::UiRenderPass>(engine));
        auto& context = game::GameContext::Of(engine);
        context.MakeCrossScene<game::RTDBConnection>();
        context.MakeCrossScene<game::TableController>();
        auto* player = &context.MakeCrossScene<game::PlayerController>();
        context.MakeCrossScene<game::FontController>();
        game::RegisterWorldTemplates(engine);
        game::RegisterEffectTemplates(engine.resources());
        game::RegisterScreenTemplates(engine.resources());
        game::WireFlowToScreens(context);
        game::WirePlayerToScreens(context);
        // Has to come before the island and the rewards: FirstDay loops over TrashTable and
        // Rewards over DNAUnlockRewardTable, and with empty tables both loops would add nothing.
        LoadTables();
        if (size == IslandSize::FirstDay)
            FirstDay(*player);
        else
            LateGame(*player);
        // Runs for both islands, so the reward screens start from the same records whichever one
        // lies behind them.
        Rewards(*player);
        game::BuildWorldScene();
        engine::Camera::main()->SetOrthographicSize(8.6f);
        game::SceneController::Get().MapInit();
        game::CurrentPort<game::FlowScreensPort>()->UIInit();
        // Looked up after UIInit, since the next line uses the result without a null check.
        manager = game::UIController::TryGet();
        manager->GetController(game::UITAG::UIMain)->Show();
    }
    // Takes the manual clock and the silent sink out of the globals; this body runs before the
    // members, the engine among them, are destroyed.
    ~Rig() {
        engine::Clock::Set(nullptr);
        engine::Log::SetSink({});
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Step() {
        // The clock moves before the engine steps, so a frame sees its own time. 16,667 µs is
        // kFrame rounded to whole microseconds: 60 steps advance the clock by 1.00002 s.
        clock->Advance(std::chrono::microseconds(16667));
        engine.Step(kFrame);
    }

    static void LoadTables() {
        // Static, so the files are read for the first rig only and later rigs fill their own
        // controller from the same result. A failed load is kept too: each rig then returns early
        // and leaves its tables as they were.
        static const auto tables =
            game::DesignTables::Load(engine::Engine::Current().resources().assetRoot() / "tables");
        if (!tables.ok()) return;
        const auto& d = *tables.respond->data;
        auto* t = &game::TableController::Get();
        t->ContentTable = game::TableController::ListToDictionary(d.constantlocalization);
        t->TileTable = *game::TableController::ListToDictionary(d.constanttile);
        t->AnimalTable = *game::TableController::ListToDictionary(d.constantanimal);
        t->DNATable = *game::TableController::ListToDictionary(d.constantdna);
        t->EggTable = *game::TableController::ListToDictionary(d.constantegg);
        t->TrashTable = *game::TableController::ListToDictionary(d.constanttrash);
        t->MissionTable = *game::TableController::ListToDictionary(d.constantdailymission);
        t->DailyBonusTable = *game::TableController::ListToDictionary(d.constantdailybonus);
        t->ItemTable = *game::TableController::ListToDictionary(d.constantitem);
        t->DNAUnlockRewardTable = *game::TableController::ListToDictionary(d.constantdnaunlockreward);
        t->DNACountRewardTable = *game::TableController::ListToDictionary(d.constantdnacountreward);
    }

    // Whole seconds since the epoch, the unit in which the records below keep their start times.
    static std::int64_t Now(const game::PlayerController& player) {
        return std::chrono::duration_cast<std::chrono::seconds>(player.GameTime().time_since_epoch()).count();
    }

    /// What a new account has: three grass tiles beside the nest, the first
    /// growing, one slime with the first part of every slot, every trash.
    static void FirstDay(game::PlayerController& player) {
        const std::int64_t now = Now(player);
        const int cells[3][2] = {{10, 11}, {11, 10}, {11, 11}};
        for (int i = 0; i < 3; ++i) {
            auto tile = std::make_shared<game::TileData>();
            tile->id = std::to_string(i + 1);
            tile->tileid = 1;
            tile->coorx = cells[i][0];
            tile->coory = cells[i][1];
            // Only the first tile grows food. Its 30 seconds are about 1,800 steps, and warming up
            // takes 420 of them, so the wait is not yet over when timing begins.
            tile->isgeneratingfood = i == 0;
            tile->startfoodtime = now;
            tile->waitfoodtime = 30;
            player.PlayerMapData->TileDatas.push_back(tile);
        }
        auto slime = std::make_shared<game::AnimalData>();
        slime->id = "4";
        slime->animalid = 2001001;
        slime->isalive = true;
        // A part's id is 3001 plus 100 times the slot's number: slot number 2 gets 3201.
        for (auto slot : {game::AnimalSlotType::Body, game::AnimalSlotType::Foot, game::AnimalSlotType::Head,
                          game::AnimalSlotType::Horn, game::AnimalSlotType::Face, game::AnimalSlotType::Hand,
                          game::AnimalSlotType::Wing, game::AnimalSlotType::Fin, game::AnimalSlotType::Tail})
            (*slime->DNAs)[slot] = 3001 + 100 * static_cast<int>(slot);
        player.PlayerAnimalDatas.push_back(slime);
        for (const auto& [id, kind] : game::TableController::Get().TrashTable)
            player.TrashData[id] = 0;
    }

    /// The late game of the island benchmark: 50 tiles, 100 animals, the egg.
    static void LateGame(game::PlayerController& player) {
        const std::int64_t now = Now(player);
        // Half of the twelve entries are 1, so 26 of the 50 tiles are of that type: six in each of
        // four full rounds, and two more from the start of the fifth.
        const int kinds[] = {1, 1, 6, 4, 1, 2, 5, 1, 6, 1, 3, 1};
        int n = 0;
        // The running number n decides everything but the cell, so the order of the calls matters.
        // Tile 14, for example, gets type kinds[2] = 6, view 0, no food, and object 1 at x = 0.5.
        auto add = [&](int x, int y) {
            auto tile = std::make_shared<game::TileData>();
            tile->id = "tile" + std::to_string(n);
            tile->tileid = kinds[n % 12];
            tile->viewindex = n % 2;
            tile->coorx = x;
            tile->coory = y;
            tile->isgeneratingfood = n % 3 == 0;
            tile->waitfoodtime = 10;
            // Started 100 seconds ago with a wait of 10, so the food has been due for 90 seconds;
            // this holds for the 17 tiles whose number divides by three.
            tile->startfoodtime = now - 100;
            tile->TileObjects->push_back({1 + n % 2, {0.5f * static_cast<float>(n % 3 - 1), 0.4f}});
            player.PlayerMapData->TileDatas.push_back(tile);
            ++n;
        };
        // Eight columns of six make 48 tiles, and the two calls after the loop bring them to 50.
        for (int x = 7; x < 15; ++x)
            for (int y = 7; y < 13; ++y)
                add(x, y);
        add(15, 9);
        add(15, 10);
        const int species[] = {2001001, 2001002, 2001003, 2001004, 2002001, 2002002,
                               2002003, 2003001, 2003002, 2004001, 2004002, 2004003};
        for (int i = 0; i < 100; ++i) {
            auto animal = std::make_shared<game::AnimalData>();
            animal->id = "animal" + std::to_string(i);
            animal->animalid = species[i % 12];
            animal->isalive = true;
            // Every fourth animal, 25 in all. As 4 divides the 12 species, these are always
            // entries 0, 4 and 8 of the list.
            animal->isgeneratingamber = i % 4 == 0;
            animal->waitambertime = 10;
            animal->startambertime = now - 100;
            player.PlayerAnimalDatas.push_back(animal);
        }
        player.PlayerEggData = std::make_shared<game::EggData>();
        player.PlayerEggData->eggid = 1003;
        // The wait of 10 seconds ended 990 seconds ago, so the egg is past its time from the first
        // frame.
        player.PlayerEggData->starttime = now - 1000;
        player.PlayerEggData->waittime = 10;
    }

    /// Something in every state on each screen: a mission claimable, one
    /// taken; three days taken; a third of the parts found, some claimable.
    static void Rewards(game::PlayerController& player) {
        auto& d = *player.PlayerData;
        d.amber = 1200;
        d.food = 80;
        d.seed = 40;
        d.battery = 3;
        d.mission1counter = 10;
        d.mission1checkerstate = game::RewardState::Available;
        d.mission2counter = 5;
        d.mission2checkerstate = game::RewardState::Checked;
        d.mission3counter = 1;
        d.dailybonuscounter = 3;
        d.dailybonuscheckerstate = game::RewardState::Available;
        // Called after the assignments above, so that it works on the final counters and states.
        d.OnAfterRead();
        int i = 0;
        // Takes entries 0, 3, 6 and so on, in table order. Among those the parity of i alternates,
        // so the states do as well: 0 is Checked, 3 Available, 6 Checked. With 27 entries that
        // makes nine parts, five Checked and four Available.
        for (const auto& [id, reward] : game::TableController::Get().DNAUnlockRewardTable) {
            if (i % 3 == 0)
                player.DNAUnlockData.push_back(
                    {id, i % 2 ? game::RewardState::Available : game::RewardState::Checked});
            ++i;
        }
        player.DNARankData = {{1, game::RewardState::Checked}};
    }
};

// Expects the main screen to be showing already, as the Rig's constructor leaves it; MainOnly
// therefore has nothing to do.
void Open(Rig& rig, Shown shown) {
    switch (shown) {
    case Shown::MainOnly:
        break;
    case Shown::Missions:
        rig.manager->GetController(game::UITAG::UIMission)->Show();
        break;
    case Shown::DailyBonus:
        rig.manager->GetController(game::UITAG::UIDailyBonus)->Show();
        break;
    case Shown::Index:
        rig.manager->GetController(game::UITAG::UIIndex)->Show();
        break;
    case Shown::IndexAllFound: {
        // Every part found: a slime on every card.
        auto& unlocks = game::PlayerController::Get().DNAUnlockData;
        // Rewards has already added a third of the parts; without clearing, those ids would be
        // listed twice. The list is refilled before Show, so the screen opens on the full set.
        unlocks.clear();
        int i = 0;
        for (const auto& [id, reward] : game::TableController::Get().DNAUnlockRewardTable)
            unlocks.push_back({id, i++ % 2 ? game::RewardState::Available : game::RewardState::Checked});
        rig.manager->GetController(game::UITAG::UIIndex)->Show();
        break;
    }
    case Shown::EventPopup:
        rig.manager->GetController(game::UITAG::UIEventPopup)->Show();
        break;
    }
}

// The library may call this several times while it settles on an iteration count, and each call
// pays for a fresh rig and its warm-up. None of that is timed, as only the loop over state is.
void BM_RewardScreenFrame(benchmark::State& state, Shown shown, IslandSize size) {
    Rig rig(size);
    // Past the island's pop-in, then the screen opened and warmed.
    for (int i = 0; i < 5 * 60; ++i)
        rig.Step();
    Open(rig, shown);
    for (int i = 0; i < 120; ++i)
        rig.Step();
    // Baseline taken after warming up, so that only rasters made in the timed frames count. The
    // counter divides the difference by the iterations: 3 rasters over 300 frames would show as
    // 0.01.
    const std::uint64_t made = rig.renderer->svgRasters();
    for (auto _ : state)
        rig.Step();
    state.counters["rasters_made"] = benchmark::Counter(
        static_cast<double>(rig.renderer->svgRasters() - made), benchmark::Counter::kAvgIterations);
    // These describe the last frame drawn, not an average over the run.
    const auto& counts = rig.renderer->lastFrameCounts();
    state.counters["copies"] = counts.copies;
    state.counters["filtered"] = counts.filtered;
    state.counters["filtered_px"] = static_cast<double>(counts.filteredPixels);
    // Everything the renderer holds by the end, warm-up included, in units of 1,048,576 bytes.
    state.counters["raster_MB"] = static_cast<double>(rig.renderer->rasterBytes()) / (1 << 20);
}

// Registers one benchmark per Shown value for an island. The prefix is pasted onto the case name,
// so FirstDay_ gives BM_RewardScreenFrame/FirstDay_MainOnly. The last registration has no
// semicolon; the line using the macro supplies it. A new Shown value needs its own entry here as
// well as a case in Open.
#define REWARD_FRAMES(name, island)                                                                          \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##MainOnly, Shown::MainOnly, island)                         \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##Missions, Shown::Missions, island)                         \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##DailyBonus, Shown::DailyBonus, island)                     \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##Index, Shown::Index, island)                               \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##IndexAllFound, Shown::IndexAllFound, island)               \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(BM_RewardScreenFrame, name##EventPopup, Shown::EventPopup, island)                     \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()

REWARD_FRAMES(FirstDay_, IslandSize::FirstDay);
REWARD_FRAMES(LateGame_, IslandSize::LateGame);

} // namespace

BENCHMARK_MAIN();
