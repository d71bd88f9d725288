/*
 * Gives the start-up flow one process-wide set of callbacks in which every slot starts out
 * callable, so invoking one that nobody has filled does not throw std::bad_function_call.
 */
#include "game/flow/FlowConnections.hpp"

#include "engine/core/Log.hpp"
#include "game/audio/AudioController.hpp"
#include "game/gateway/RTDBConnection.hpp"

namespace atl::game {

using engine::Log;

namespace {

void NotConnected(std::string_view slot) { Log::Debug("FlowConnections: " + std::string(slot) + " not connected yet"); }

std::function<void()> LoggingAction(std::string slot) {
    return [slot = std::move(slot)] { NotConnected(slot); };
}

} // namespace

FlowConnections FlowConnections::Defaults() {
    FlowConnections c;
    c.MapInit = LoggingAction("MapInit");
    c.ForceAnimalSync = LoggingAction("ForceAnimalSync");
    c.SyncAnimal = LoggingAction("SyncAnimal");
    c.UIInit = LoggingAction("UIInit");
    // Drops the text without logging, unlike the other defaults.
    c.GeneralErrorHandle = [](const std::string&) {};
    c.ShowScreen = [](std::string_view screen) { NotConnected("ShowScreen(" + std::string(screen) + ")"); };
    return c;
}

FlowConnections& FlowConnections::Current() {
    static FlowConnections current = Defaults();
    return current;
}

// Assigns into the same static object, so references from Current() stay valid while slots filled
// earlier are lost.
void FlowConnections::Reset() { Current() = Defaults(); }

} // namespace atl::game
