/*
 * Adds five sections to a state dump, each as a callback that writes a single JSON value and
 * leaves the section's name to the dump. The callbacks keep a pointer to the engine and read it
 * when they run, so the output shows the state at that moment, not at registration.
 */
#include "engine/script/EngineDumpSections.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/UiQuery.hpp"

namespace atl::engine {
namespace {

// Writes one complete object, so the caller must have put a key or opened an array just before. It
// serves labels and buttons alike, which keeps their rectangles in one format.
void WriteRect(json::JsonBuilder& out, const Rect& r) {
    out.BeginObject();
    out.Key("x");
    out.Float(r.x);
    out.Key("y");
    out.Float(r.y);
    out.Key("width");
    out.Float(r.width);
    out.Key("height");
    out.Float(r.height);
    out.EndObject();
}

} // namespace

void RegisterEngineDumpSections(StateDump& dump, Engine& engine) {
    // Captured by value below, since the callbacks run after this function has returned.
    Engine* e = &engine;
    dump.Register("frame", DumpRank::Frame, [e](json::JsonBuilder& out) { out.UInt(e->frameCount()); });
    dump.Register("gameTime", DumpRank::GameTime, [e](json::JsonBuilder& out) { out.Double(e->time()); });
    dump.Register("scene", DumpRank::Scene,
                  [e](json::JsonBuilder& out) { out.String(e->activeScene().path()); });
    dump.Register("labels", DumpRank::Labels, [e](json::JsonBuilder& out) {
        // Queried again on each run; the buttons section makes its own query and doesn't rely on
        // this one having run first.
        const UiSnapshot ui = QueryUi(*e);
        out.BeginArray();
        for (const UiLabel& label : ui.labels) {
            out.BeginObject();
            out.Key("text");
            out.String(label.text);
            out.Key("name");
            out.String(label.name);
            out.Key("rect");
            WriteRect(out, label.rect);
            out.EndObject();
        }
        out.EndArray();
    });
    dump.Register("buttons", DumpRank::Buttons, [e](json::JsonBuilder& out) {
        const UiSnapshot ui = QueryUi(*e);
        out.BeginArray();
        for (const UiButton& button : ui.buttons) {
            out.BeginObject();
            out.Key("text");
            out.String(button.text);
            out.Key("name");
            out.String(button.name);
            out.Key("rect");
            WriteRect(out, button.rect);
            out.Key("interactable");
            out.Bool(button.interactable);
            out.EndObject();
        }
        out.EndArray();
    });
}

} // namespace atl::engine
