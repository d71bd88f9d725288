#pragma once

#include <string>
#include <string_view>

namespace atl::game {

/// What the state machine needs of the composition root: the managers of a
/// signed-in player (the tables and the player controller), made when the
/// server accepts the login, so nothing of a player runs, or shows in the
/// state dump, on the sign-in screen; and, for the restart, the end of the
/// fonts' manager, which belongs to the screens (FlowToManagers.cpp).
class FlowManagersPort {
public:
    virtual ~FlowManagersPort() = default;
    /// Makes the player's managers that are missing.
    virtual void MakePlayerManagers() = 0;
    /// Destroys the object of the fonts' manager (FontController) at the end
    /// of the frame, as Destroy does; nothing when there is none. The next
    /// main scene makes a new one.
    virtual void DestroyFonts() = 0;
};

/// What the state machine needs of the island once the main scene is in,
/// and for its demo restart (FlowToWorld.cpp). Unfilled: play begins on the
/// empty main scene.
class FlowWorldPort {
public:
    virtual ~FlowWorldPort() = default;
    /// SceneController.MapInit: build the map from the player's records.
    virtual void MapInit() = 0;
    /// Sets SceneController.ForceAnimalSync to true.
    virtual void ForceAnimalSync() = 0;
    /// SceneController.SyncAnimal: re-create the animals.
    virtual void SyncAnimal() = 0;
};

/// What the state machine needs of the screens when play begins
/// (FlowToScreens.cpp). Unfilled: no screen opens, and the general result
/// handler of play does nothing.
class FlowScreensPort {
public:
    virtual ~FlowScreensPort() = default;
    /// UIController.Init, the screen manager made in the main scene first.
    virtual void UIInit() = 0;
    /// UIController.GeneralErrorHandle, the general result handler during play.
    virtual void GeneralErrorHandle(const std::string& resultText) = 0;
    /// Shows a screen by its name: "UIMain", "UINewbie", "UIEventPopup".
    virtual void ShowScreen(std::string_view screen) = 0;
};

} // namespace atl::game
