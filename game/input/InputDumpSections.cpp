/*
 * Writes the camera and gesture sections of the state dump through explicit begin, key, value and
 * end calls. RegisterInputDumpSections hands WriteCamera and WriteGesture to the dump, and the
 * small helpers above them write points and rectangles as objects. The builder receives a flat
 * stream of calls, so each key needs exactly one value after it and each begin its matching end on
 * every branch. Key names and their order match the writers in InputDump.cpp, so a layout change
 * has to be made in both to keep them alike.
 */
#include "game/input/InputDumpSections.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/input/CameraControl.hpp"
#include "game/input/IslandPort.hpp"
#include "game/input/WorldMapClickReceiver.hpp"

namespace atl::game {

namespace {

// Writes a complete object, so it can stand wherever one value is expected, such as right after a
// key.
void Point(json::JsonBuilder& out, engine::Vec2 p) {
    out.BeginObject();
    out.Key("x");
    out.Float(p.x);
    out.Key("y");
    out.Float(p.y);
    out.EndObject();
}

void Point3(json::JsonBuilder& out, engine::Vec3 p) {
    out.BeginObject();
    out.Key("x");
    out.Float(p.x);
    out.Key("y");
    out.Float(p.y);
    out.Key("z");
    out.Float(p.z);
    out.EndObject();
}

// The origin is the lower-left corner when the caller passes the lower screen corner's world
// point, as the view does. Size is written as given, without ordering the corners.
void Area(json::JsonBuilder& out, engine::Vec2 origin, engine::Vec2 size) {
    out.BeginObject();
    out.Key("x");
    out.Float(origin.x);
    out.Key("y");
    out.Float(origin.y);
    out.Key("width");
    out.Float(size.x);
    out.Key("height");
    out.Float(size.y);
    out.EndObject();
}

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
    // Serves a value outside the enumerators; the named phases have all returned by here.
    return "Began";
}

void WriteCamera(json::JsonBuilder& out) {
    const CameraControl* control = CameraControl::TryGet();
    const engine::Camera* camera = control ? control->_camera.Get() : nullptr;
    // Has to come before BeginObject, because leaving after it would keep the object open.
    if (!camera) return;
    out.BeginObject();
    out.Key("position");
    Point3(out, control->basePosition());
    out.Key("size");
    out.Float(camera->orthographicSize());
    out.Key("targetPosition");
    Point3(out, control->targetPosition);
    out.Key("targetSize");
    out.Float(control->targetSize);
    out.Key("moving");
    out.Bool(control->cameraDirty);
    // What the player sees, in world units.
    const engine::Vec3 lo = camera->ScreenToWorldPoint({0, 0, 0});
    const engine::Vec3 hi = camera->ScreenToWorldPoint(
        {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()), 0});
    // The offset is the middle of the visible rectangle minus the base position, worked out per
    // axis. Subtracting it moves the rectangle back around the base position and leaves its size
    // alone. For a base y of 10 and edges at 8 and 16, the middle is 12 and the offset 2, so the
    // view runs from 6 to 14.
    const engine::Vec2 shakeOffset{lo.x - control->basePosition().x + (hi.x - lo.x) / 2,
                                   lo.y - control->basePosition().y + (hi.y - lo.y) / 2};
    out.Key("view");
    Area(out, lo.xy() - shakeOffset, hi.xy() - lo.xy());
    out.Key("area");
    Area(out, control->origin, control->visibleSize);
    out.Key("bounceArea");
    Area(out, control->BounceOrigin, control->BounceVisibleSize);
    out.Key("zoomLimits");
    // A range written as a point: limits of 2 and 8 come out as x 2 and y 8.
    Point(out, {control->cameraMinSize, control->cameraMaxSize});
    out.Key("bounceZoomLimits");
    Point(out, {control->BounceCameraMinSize, control->BounceCameraMaxSize});
    out.Key("bounce");
    out.Bool(control->Bounce);
    out.Key("freeze");
    out.Bool(control->Freeze);
    out.Key("stopControl");
    out.Bool(control->StopControl);
    // The key is written ahead of the branch, so both outcomes must supply a value: an object for
    // a followed target, null for none.
    out.Key("follow");
    if (const engine::GameObject* followed = control->focusTarget.Get()) {
        out.BeginObject();
        out.Key("target");
        out.String(followed->name());
        out.Key("timed");
        out.Bool(control->isFoucsTime);
        out.Key("timeLeft");
        out.Float(control->foucsTimer);
        out.Key("offset");
        Point3(out, control->focusOffset);
        out.EndObject();
    } else {
        out.Null();
    }
    out.Key("shaking");
    out.Bool(control->isShaking);
    out.Key("shake");
    Point(out, control->shakeRotation());
    out.EndObject();
}

void WriteGesture(json::JsonBuilder& out) {
    out.BeginObject();
    out.Key("touches");
    out.BeginArray();
    // With no touch the loop does not run and the array stays empty, but it is still written.
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch t = engine::Input::GetTouch(i);
        out.BeginObject();
        out.Key("fingerId");
        out.Int(t.fingerId);
        out.Key("position");
        Point(out, t.position);
        out.Key("phase");
        out.String(PhaseName(t.phase));
        out.EndObject();
    }
    out.EndArray();
    out.Key("camera");
    if (const CameraControl* control = CameraControl::TryGet()) {
        out.String(control->lastGesture());
    } else {
        out.Null();
    }
    out.Key("island");
    const WorldMapClickReceiver* receiver = WorldMapClickReceiver::Find();
    // Null here means that no receiver was found; a receiver without a press still gets its
    // object, with "pressed" false.
    if (!receiver) {
        out.Null();
    } else {
        out.BeginObject();
        out.Key("pressed");
        out.Bool(receiver->IsMouseDown);
        out.Key("canceled");
        out.Bool(receiver->TouchCanceled);
        out.Key("held");
        out.Float(receiver->LongPressSecend);
        out.Key("tile");
        engine::Component* tile = receiver->CurrentOpenTile.Get();
        // Without an island port the tile cannot be turned into a coordinate, so null is written
        // even if a tile is held.
        if (tile && receiver->island()) {
            const Vec2Int c = receiver->island()->TileCoordinate(*tile);
            out.BeginObject();
            out.Key("x");
            out.Int(c.x);
            out.Key("y");
            out.Int(c.y);
            out.EndObject();
        } else {
            out.Null();
        }
        out.EndObject();
    }
    out.EndObject();
}

} // namespace

// The rank places the gesture section after the camera section, whichever is registered first.
void RegisterInputDumpSections(engine::StateDump& dump) {
    dump.Register("camera", engine::DumpRank::Camera, WriteCamera);
    dump.Register("gesture", kGestureDumpRank, WriteGesture);
}

} // namespace atl::game
