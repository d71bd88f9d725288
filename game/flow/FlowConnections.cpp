#include "game/flow/FlowConnections.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"

namespace atl::game {

using engine::Log;

namespace {

void NotConnected(std::string_view slot) { Log::Debug("FlowConnections: " + std::string(slot) + " not connected yet"); }

std::function<void()> LoggingAction(std::string slot) {
    return [slot = std::move(slot)] { NotConnected(slot); };
}

/// Runs an action in the next frame's Update and then removes itself: the
/// stand-in sign-ins report back on a later frame, as a real one does.
class NextFrameAction final : public engine::Component {
public:
    explicit NextFrameAction(std::function<void()> action) : action_(std::move(action)) {}

protected:
    void Update() override {
        if (!action_) return;
        auto action = std::move(action_);
        action_ = nullptr;
        engine::Destroy(&gameObject());
        action();
    }

private:
    std::function<void()> action_;
};

void RunNextFrame(std::string_view what, std::function<void()> action) {
    engine::GameObject::Create("(stand-in) " + std::string(what))->AddComponent<NextFrameAction>(std::move(action));
}

} // namespace

FlowConnections FlowConnections::Defaults() {
    FlowConnections c;
    c.initGateway = [] {
        if (auto* gateway = RTDBConnection::Instance()) gateway->Init();
    };
    c.currentUserId = []() -> std::optional<std::string> {
        NotConnected("currentUserId");
        return std::nullopt;
    };
    c.runBackendSignIn = [](bool, SignInDone onFinish, SignInDone) {
        NotConnected("runBackendSignIn");
        if (onFinish) RunNextFrame("backend sign-in", std::move(onFinish));
    };
    c.runAppleSignIn = [](SignInDone onFinish, SignInDone) {
        NotConnected("runAppleSignIn");
        if (onFinish) RunNextFrame("Apple sign-in", std::move(onFinish));
    };
    c.MapInit = LoggingAction("MapInit");
    c.ForceAnimalSync = LoggingAction("ForceAnimalSync");
    c.SyncAnimal = LoggingAction("SyncAnimal");
    c.UIInit = LoggingAction("UIInit");
    c.GeneralErrorHandle = [](const std::string&) {};
    c.ShowScreen = [](std::string_view screen) { NotConnected("ShowScreen(" + std::string(screen) + ")"); };
    c.ResetAudioController = LoggingAction("ResetAudioController");
    c.ResetCameraControl = LoggingAction("ResetCameraControl");
    c.ResetFontController = LoggingAction("ResetFontController");
    c.ResetSceneController = LoggingAction("ResetSceneController");
    c.ResetUIController = LoggingAction("ResetUIController");
    return c;
}

FlowConnections& FlowConnections::Current() {
    static FlowConnections current = Defaults();
    return current;
}

void FlowConnections::Reset() { Current() = Defaults(); }

} // namespace atl::game
