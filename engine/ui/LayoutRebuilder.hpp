#pragma once

#include <span>

namespace atl::engine {

class Canvas;
class Engine;
class RectTransform;

/// Runs layout groups and size fitters. The interface's layout phase runs
/// them all before it places the graphics, whenever something changed; a
/// screen that needs the final sizes at once (to scroll to an entry just
/// added) forces a rebuild of one subtree.
///
/// Order: size fitters from the deepest up (a fitted child is sized before
/// the group that holds it asks for its size), then groups from the top down
/// (a group sizes a nested group before that one places its children).
namespace LayoutRebuilder {
/// Lays out `root` and everything below it now.
void ForceRebuildLayoutImmediate(RectTransform& root);
/// Lays out these canvases (outermost ones of the engine's loaded scenes)
/// with everything inside them.
void RunLayoutPhase(Engine& engine, std::span<Canvas* const> canvases);
} // namespace LayoutRebuilder

} // namespace atl::engine
