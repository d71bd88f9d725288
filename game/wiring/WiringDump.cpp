/*
 * Adds a section to the state dump that shows whether the game's managers and ports are in the
 * state the wiring intends. Registration only stores a callback; the figures are gathered when a
 * dump is written. Live objects are counted by searching the engine, while the made and fill
 * counts come from the game context, so the two sources can be compared.
 */
#include "game/wiring/WiringDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/GameController.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/input/CameraControl.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/UIController.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/SceneController.hpp"

namespace atl::game {
namespace {

/// Beside the state machine's own state.
constexpr int kContextRank = engine::DumpRank::GameState + 5;

// Writes one manager as an object under its type name. A live count above 1 points to a duplicate,
// and a made count above the live one to managers that were destroyed since.
template <class T>
void WriteManager(json::JsonBuilder& out, const engine::Engine& engine, const GameContext& context) {
    out.Object(TypeName<T>(), [&] {
        out.Field("live", static_cast<std::int64_t>(engine.FindObjectsOfType<T>(true).size()));
        out.Field("made", context.MadeCount<T>());
    });
}

} // namespace

void RegisterWiringDump(engine::StateDump& dump) {
    dump.Register("context", kContextRank, [](json::JsonBuilder& out) {
        // The engine is looked up at dump time, so the callback captures nothing that could
        // outlive it. Without a current engine it writes nothing.
        engine::Engine* engine = engine::Engine::TryCurrent();
        if (!engine) return;
        const GameContext& context = GameContext::Of(*engine);
        out.Object([&] {
            out.Object("managers", [&] {
                WriteManager<GameController>(out, *engine, context);
                WriteManager<RTDBConnection>(out, *engine, context);
                WriteManager<TableController>(out, *engine, context);
                WriteManager<PlayerController>(out, *engine, context);
                WriteManager<SceneController>(out, *engine, context);
                WriteManager<CameraControl>(out, *engine, context);
                WriteManager<AudioController>(out, *engine, context);
                WriteManager<UIController>(out, *engine, context);
                WriteManager<FontController>(out, *engine, context);
            });
            out.Object("ports", [&] {
                // The names come from the port list itself, so a port added there appears here
                // without a change.
                for (const auto& [name, fills] : PortFills(context)) out.Field(name, fills);
            });
        });
    });
}

} // namespace atl::game
