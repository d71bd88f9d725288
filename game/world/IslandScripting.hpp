#pragma once

#include "engine/core/Math.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace atl::engine {
class WaitConditions;
}

namespace atl::game {

/// Registers `wait-for bubble ID`: until a bubble stands on the island over
/// the tile (food) or the animal (amber) whose record id is ID, or over the
/// egg for ID "egg". A script taps a bubble as soon as it appears, before
/// the robot (which walks to ready bubbles every few seconds) takes it.
/// Registers `wait-for reachable NAME` too: until `tap-object NAME` finds a
/// point where a tap reaches the object (nothing in front covers all of it).
void RegisterBubbleWait(engine::WaitConditions& conditions);

/// Where `tap-object NAME` taps on the island, at this moment (animals walk
/// and fly): the middle of the tap area of `animal:ID` (the animal whose
/// record id is ID), of `bubble:ID` (the food bubble of tile ID or the amber
/// bubble of animal ID), of `bubble:egg` or of `trash:ID` (the trash of kind
/// ID), or the point of that area nearest the middle that nothing in front
/// covers; the centre of `tile:ID`. Nothing, with `why`, when there is no
/// such thing on the island or it is covered everywhere.
[[nodiscard]] std::optional<engine::Vec2> LocateIslandObject(std::string_view name, std::string& why);

} // namespace atl::game
