#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "game/common/Singleton.hpp"
#include "game/ui/GameMode.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UITAG.hpp"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace atl::game {

class UITextPopUp;

/// The screen manager of the main scene. Every screen is a template
/// ("UIComponent/<tag name>") loaded on first request and kept under the
/// manager's object; the manager keeps the stack of open screens (closing
/// one brings back the one beneath), releases the least recently requested
/// of the non-cached screens beyond twenty, owns the interaction mode, shows
/// the loading indicator while a server call is outstanding and turns a
/// maintenance answer into a message pop-up. Main loop only.
///
/// Its object carries the canvas the screens are drawn in. It lives in the
/// main scene (CreateInActiveScene); a restart takes it away with the scene.
class UIController : public Singleton<UIController> {
public:
    static constexpr int ExecutionOrder = 100;
    /// Resource folder of the screen templates.
    static constexpr std::string_view UIComponentPath = "UIComponent/";
    /// Non-cached screens kept loaded at most.
    static constexpr std::size_t kMaxLoaded = 20;

    /// The open screens, top (current) last. References only: the screens
    /// belong to the object tree.
    std::vector<engine::Ref<UIControllerBasic>> UIStack;
    /// Every screen instance loaded so far.
    std::map<UITAG, engine::Ref<engine::GameObject>> UIComponent;
    /// Release order of the loaded non-cached screens, oldest first.
    std::deque<UITAG> removeList;

    /// The main scene's manager: the running one, or one made (with its
    /// canvas) in the active scene. The main scene's making calls it.
    static UIController* CreateInActiveScene();
    /// True when a template is registered for the tag's screen.
    [[nodiscard]] static bool HasScreen(UITAG tag);
    /// "UIComponent/<name>".
    [[nodiscard]] static std::string TemplatePath(UITAG tag);

    [[nodiscard]] GameMode gameMode() const { return gameMode_; }

    /// Sets the mode to Normal.
    void Init();
    /// CreateUIController(tag).
    UIControllerBasic* GetController(UITAG tag) { return CreateUIController(tag); }
    /// The screen as its class T. Null when the tag has no template; a screen
    /// of another class is a programmer error (std::bad_cast).
    template <class T>
    T* GetController(UITAG tag) {
        UIControllerBasic* screen = CreateUIController(tag);
        if (!screen) return nullptr;
        return &dynamic_cast<T&>(*screen);
    }
    /// The screen of the tag, loaded (inactive) first when needed; null, with
    /// a warning, when no template is registered for it.
    UIControllerBasic* CreateUIController(UITAG tag);
    /// Release bookkeeping for a screen just requested.
    void ReleaseUnuesdUI(UITAG tag);
    void PushToUIStack(UIControllerBasic* UI);
    /// Adjusts the current screen when one is opened over it (false) or the
    /// one above it closed (true), then refreshes it.
    void ModifyPreviousUI(bool isShow);
    void RemoveFromStack();
    /// Pops every screen, top first, and closes it.
    void PopAllFromUIStack();
    /// The current screen, or null.
    [[nodiscard]] UIControllerBasic* CheckCurrentUI() const;
    [[nodiscard]] bool StackContain(UITAG uITAG) const;
    /// UpdatePage on the current screen.
    void UpdateCurrentUI();
    /// Shows the screen at the end of this frame.
    void RegisterDelayShowUI(UITAG uitag);
    engine::Coroutine DelayShowUI(UITAG uitag);
    /// Forgets every screen (destroying them) and sets the mode to Normal.
    void ResetData();
    /// Destroys every loaded screen; the stack and the release list stay.
    void ClearAllUI();
    /// Asks the current screen to refresh its resource counts.
    void ResourcesUpdate();
    void SwitchGameMode(GameMode mode);
    /// The general result handler during play: a maintenance answer shows
    /// the maintenance message.
    void GeneralErrorHandle(const std::string& result);

    /// The front-most open screen: the last active one in drawing order
    /// (pop-ups above all, the main screen beneath); null when none is open.
    [[nodiscard]] UIControllerBasic* FrontScreen() const;
    /// Escape: the front-most screen is left as its back, close or "No"
    /// control would leave it. When there is none to leave (the island with
    /// only the main screen) a tile move ends as a tap off the tiles ends it;
    /// otherwise nothing happens.
    void OnPressEscape();
    /// Enter: the front-most screen's default button (OK, Yes, confirm).
    void OnPressEnter();

    /// The loaded screen of the tag if it is active; never loads.
    [[nodiscard]] UIControllerBasic* FindOpen(UITAG tag) const;
    /// The loaded screen of the tag, active or not; never loads.
    [[nodiscard]] UIControllerBasic* FindLoaded(UITAG tag) const;
    /// True while the gateway (if one runs) has a call outstanding that the
    /// player waits for (background refreshes do not count).
    [[nodiscard]] static bool CallOutstanding();
    /// Plays a sound effect by name through the game's sound slot.
    static void PlaySE(std::string_view name);

protected:
    void OnSingletonAwake() override;
    /// Escape and Enter, unless a text field has the keyboard.
    void Update() override;
    /// The loading indicator follows outstanding server calls.
    void FixedUpdate() override;

private:
    [[nodiscard]] UIControllerBasic* Top() const;
    void DropDeadEntries();

    GameMode gameMode_ = GameMode::Normal;
};

} // namespace atl::game
