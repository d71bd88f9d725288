#pragma once

namespace atl::engine {

/// A platform service plugged into the frame loop (input, physics, audio,
/// drawing). Each hook runs at its place in the frame; the default does nothing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// First thing of a frame: poll events, read input.
    virtual void BeginFrame() {}
    /// After the FixedUpdate calls of one fixed step; `step` in seconds.
    virtual void FixedStep(float /*step*/) {}
    /// Last thing of a frame, after the deferred destroys.
    virtual void Render() {}
};

} // namespace atl::engine
