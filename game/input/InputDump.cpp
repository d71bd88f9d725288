/*
 * Writes the state of the camera and of the current touches into the state dump, as two JSON
 * objects. RegisterInputDump hands the two writers to the dump. Each run looks up the camera
 * control and the click receiver afresh instead of keeping pointers, so either may be absent.
 * WriteCamera then adds nothing, while WriteGesture still writes its object with the touches of
 * the frame.
 */
#include "game/input/InputDump.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/render/Rect.hpp"
#include "engine/script/DumpFields.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/input/CameraControl.hpp"
#include "game/input/IslandPort.hpp"
#include "game/input/WorldMapClickReceiver.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace atl::game {

namespace {

std::string_view PhaseName(engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Began:
        return "Began";
    case engine::TouchPhase::Moved:
        return "Moved";
    case engine::TouchPhase::Stationary:
        return "Stationary";
    case engine::TouchPhase::Ended:
        return "Ended";
    case engine::TouchPhase::Canceled:
        return "Canceled";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "Began";
}

/// A world rectangle from its lower-left corner and its size.
engine::Rect Area(engine::Vec2 origin, engine::Vec2 size) { return {origin.x, origin.y, size.x, size.y}; }

void WriteCamera(json::JsonBuilder& out) {
    const CameraControl* control = CameraControl::TryGet();
    const engine::Camera* camera = control ? control->_camera.Get() : nullptr;
    // Leaves before the object is opened, so no half-written section results. This also covers a
    // control whose camera reference is empty.
    if (!camera) return;
    out.Object([&] {
        out.Field("position", control->basePosition());
        out.Field("size", camera->orthographicSize());
        out.Field("targetPosition", control->targetPosition);
        out.Field("targetSize", control->targetSize);
        out.Field("moving", control->cameraDirty);
        // What the player sees, in world units.
        const engine::Vec3 lo = camera->ScreenToWorldPoint({0, 0, 0});
        const engine::Vec3 hi = camera->ScreenToWorldPoint(
            {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()), 0});
        // How far the centre of the visible rectangle lies from the base position. Taking it off
        // gives a view centred on the base position, so a shake does not make the dumped view
        // jitter. With a base x of 3 and edges at 1 and 7, the centre is 4 and the offset 1, so
        // the view starts at 0 and keeps its width of 6.
        const engine::Vec2 shakeOffset{lo.x - control->basePosition().x + (hi.x - lo.x) / 2,
                                       lo.y - control->basePosition().y + (hi.y - lo.y) / 2};
        out.Field("view", Area(lo.xy() - shakeOffset, hi.xy() - lo.xy()));
        out.Field("area", Area(control->origin, control->visibleSize));
        out.Field("bounceArea", Area(control->BounceOrigin, control->BounceVisibleSize));
        // Both zoom limits travel as a vector: x holds the smallest size, y the largest.
        out.Field("zoomLimits", engine::Vec2{control->cameraMinSize, control->cameraMaxSize});
        out.Field("bounceZoomLimits", engine::Vec2{control->BounceCameraMinSize, control->BounceCameraMaxSize});
        out.Field("bounce", control->Bounce);
        out.Field("freeze", control->Freeze);
        out.Field("stopControl", control->StopControl);
        if (const engine::GameObject* followed = control->focusTarget.Get()) {
            out.Object("follow", [&] {
                out.Field("target", followed->name());
                out.Field("timed", control->isFoucsTime);
                // Written for an untimed follow too, so read it together with "timed".
                out.Field("timeLeft", control->foucsTimer);
                out.Field("offset", control->focusOffset);
            });
        } else {
            out.Field("follow", nullptr);
        }
        out.Field("shaking", control->isShaking);
        out.Field("shake", control->shakeRotation());
    });
}

void WriteGesture(json::JsonBuilder& out) {
    out.Object([&] {
        std::vector<engine::Touch> touches;
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            touches.push_back(engine::Input::GetTouch(i));
        out.Sequence("touches", touches, [](json::JsonBuilder& out, const engine::Touch& t) {
            out.Object([&] {
                out.Field("fingerId", t.fingerId);
                out.Field("position", t.position);
                out.Field("phase", PhaseName(t.phase));
            });
        });
        const CameraControl* control = CameraControl::TryGet();
        out.Field("camera", control ? std::optional(control->lastGesture()) : std::nullopt);
        const WorldMapClickReceiver* receiver = WorldMapClickReceiver::Find();
        // The return leaves only this lambda; the touches and the camera field are already
        // written.
        if (!receiver) {
            out.Field("island", nullptr);
            return;
        }
        out.Object("island", [&] {
            out.Field("pressed", receiver->IsMouseDown);
            out.Field("canceled", receiver->TouchCanceled);
            out.Field("held", receiver->LongPressSecend);
            engine::Component* tile = receiver->CurrentOpenTile.Get();
            // The tile is empty when the press began on no tile and after a press has ended. The
            // coordinate comes from the island port, which may be unset, so both are checked.
            if (tile && receiver->island())
                out.Field("tile", receiver->island()->TileCoordinate(*tile));
            else
                out.Field("tile", nullptr);
        });
    });
}

} // namespace

void RegisterInputDump(engine::StateDump& dump) {
    dump.Register("camera", engine::DumpRank::Camera, WriteCamera);
    dump.Register("gesture", kGestureDumpRank, WriteGesture);
}

} // namespace atl::game
