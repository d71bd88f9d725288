#pragma once

#include "game/gateway/RTDBCallback.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace atl::game {

/// The points where the start-up flow reaches managers that come with later
/// work: the scene controller, the screen manager, audio, camera and fonts.
/// (The gateway, the sign-in, the tables, the device language and the display
/// are reached directly.) Each slot says who fills it.
/// Every default writes a debug line and lets the flow go on, so the game runs
/// from the loading scene to play before those managers exist; request
/// callbacks default to real callbacks that only log.
///
/// One set exists per process (`Current()`); start-up code and tests assign
/// the slots they own and `Reset()` restores the defaults. Main loop only.
struct FlowConnections {
    // ---- SceneController (world work) ----
    std::function<void()> MapInit;
    /// Sets SceneController.ForceAnimalSync to true.
    std::function<void()> ForceAnimalSync;
    std::function<void()> SyncAnimal;

    // ---- UIController (screens work) ----
    std::function<void()> UIInit;
    /// UIController.GeneralErrorHandle, the general result handler during play.
    std::function<void(const std::string& resultText)> GeneralErrorHandle;
    /// Shows a screen by its name: "UIMain", "UINewbie", "UIEventPopup".
    std::function<void(std::string_view screen)> ShowScreen;

    /// The set of this process.
    [[nodiscard]] static FlowConnections& Current();
    /// Restores every slot of `Current()` to its default.
    static void Reset();
    /// A set with every slot at its default.
    [[nodiscard]] static FlowConnections Defaults();
};

} // namespace atl::game
