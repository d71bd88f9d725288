/*
 * Hands the state dump one callback per engine section, each reading the engine when it runs, so
 * no value is fixed at registration.
 */
#include "engine/script/EngineDumpSections.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/DumpFields.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/UiQuery.hpp"

namespace atl::engine {

void RegisterEngineDumpSections(StateDump& dump, Engine& engine) {
    // Captured by value below: a reference to this local pointer would dangle once the function
    // returns.
    Engine* e = &engine;
    dump.Register("frame", DumpRank::Frame, [e](json::JsonBuilder& out) { out.Value(e->frameCount()); });
    dump.Register("gameTime", DumpRank::GameTime, [e](json::JsonBuilder& out) { out.Value(e->time()); });
    dump.Register("scene", DumpRank::Scene, [e](json::JsonBuilder& out) { out.Value(e->activeScene().path()); });
    // Labels and buttons each run their own UI query and keep one list of its result.
    dump.Register("labels", DumpRank::Labels, [e](json::JsonBuilder& out) { out.Value(QueryUi(*e).labels); });
    dump.Register("buttons", DumpRank::Buttons, [e](json::JsonBuilder& out) { out.Value(QueryUi(*e).buttons); });
}

} // namespace atl::engine
