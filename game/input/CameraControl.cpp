/*
 * Steers a camera through a target position and size that the methods here write and Step turns
 * into motion. Each Step that is not cut short first takes the last shake offset off the view,
 * then collects touch, mouse and key input into a proposed position, clamps it, lets an active
 * follow override it, glides the camera part of the way and adds the new shake offset last. The
 * focus calls only change the state that Step reads, except the immediate one, which also moves
 * the camera itself. The shake coroutine only produces a rotation, and Step alone turns that into
 * an offset.
 */
#include "game/input/CameraControl.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "game/input/TouchQuery.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace atl::game {

using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using engine::Input::GetKey;
using engine::Input::GetKeyDown;

namespace {
// Turns degrees into radians for the sine calls of the shake.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
} // namespace

// A camera assigned beforehand is kept; otherwise one on the same object is preferred to the main
// camera. The target starts at the camera's present place and size, so the first Step has nothing
// to glide towards.
void CameraControl::Start() {
    if (!_camera) {
        engine::Camera* own = gameObject().GetComponent<engine::Camera>();
        _camera = own ? own : engine::Camera::main();
    }
    if (engine::Camera* camera = _camera.Get()) {
        targetPosition = camera->transform().position();
        if (camera->orthographic()) targetSize = camera->orthographicSize();
    }
}

void CameraControl::OnSingletonDestroy() {
    if (lastFakeTouch) lastFakeTouch = nullptr;
}

Vec3 CameraControl::basePosition() const {
    const engine::Camera* camera = _camera.Get();
    if (!camera) return {};
    // Subtracts exactly the offset that Step recorded, so the result is right whether or not a
    // shake is running.
    return camera->transform().position() - Vec3(appliedShake_);
}

void CameraControl::CameraFocus(engine::GameObject& target, float cameraSize, float duration) {
    focusTarget = &target;
    focusOnPoint_ = false;
    foucsTimer = duration;
    isFoucsTime = true;
    if (cameraSize > 0) {
        foucsSize = cameraSize;
        isFoucsSize = true;
    }
    // With the offset off, Step overwrites the position with the object's own place each frame, so
    // panning has no lasting effect during this follow.
    isOffsetAvailable = false;
    focusOffset = {};
}

void CameraControl::CameraFocus(Vec2 pos, float cameraSize, float duration) {
    foucsTimer = duration;
    isFoucsTime = true;
    focusTarget = nullptr;
    focusOnPoint_ = true;
    // The point is written into the target just once, so the player can still pan away while the
    // timer runs, and the area limits still apply to it.
    targetPosition = {pos.x, pos.y, transform().position().z};
    if (cameraSize > 0) {
        foucsSize = cameraSize;
        isFoucsSize = true;
    }
    isOffsetAvailable = false;
    focusOffset = {};
}

void CameraControl::CameraFocus(engine::GameObject& target, bool offsetAvailable) {
    focusTarget = &target;
    focusOnPoint_ = false;
    // Clearing both flags drops the timer and forced zoom of an earlier focus, which would
    // otherwise end or resize this open-ended follow.
    isFoucsTime = false;
    isFoucsSize = false;
    isOffsetAvailable = offsetAvailable;
    focusOffset = {};
}

void CameraControl::CancelFocus() {
    focusTarget = nullptr;
    focusOnPoint_ = false;
    foucsTimer = 0;
    isFoucsTime = false;
    isFoucsSize = false;
}

// Leaves the target position and size as they are, so the camera finishes its glide to the last
// followed place instead of springing back.
void CameraControl::EndFollow() {
    focusOnPoint_ = false;
    foucsTimer = 0;
    focusTarget = nullptr;
    isFoucsTime = false;
    isFoucsSize = false;
}

void CameraControl::CameraFocusImmediate(Vec2 pos, float cameraSize) {
    targetSize = cameraSize;
    targetPosition = {pos.x, pos.y, transform().position().z};
    if (engine::Camera* camera = _camera.Get()) {
        camera->SetOrthographicSize(cameraSize);
        // The shake offset is added because the next Step subtracts it again; without it the view
        // would land beside the target.
        camera->transform().SetPosition(targetPosition + Vec3(appliedShake_));
    }
    CancelFocus();
}

void CameraControl::ShakeCamera(float amount, float duration, bool smoothShake) {
    smooth = smoothShake;
    shakeAmount += amount;
    shakeDuration += duration;
    // What is left of a running shake plus the new request becomes the new starting point. With 1
    // and 0.5 left, adding 2 and 1 gives an amount of 3 and a duration of 1.5, and the fade begins
    // again from full strength. The running coroutine picks these up, so no second one is started.
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    if (!isShaking) StartCoroutine(Shake());
}

engine::Coroutine CameraControl::Shake() {
    isShaking = true;
    while (shakeDuration > 0.01f) {
        const Vec3 r = engine::Random::insideUnitSphere();
        const float a = shakeAmount;
        shakePercentage = startDuration > 0 ? shakeDuration / startDuration : 0;
        shakeAmount = startAmount * shakePercentage;
        const float dt = engine::Time::deltaTime();
        // The duration shrinks by a share of itself, so it decays exponentially rather than
        // counting seconds: from 1 it takes about 4.6 seconds to reach the 0.01 that ends the
        // loop. Capping the share at 1 keeps a very long frame from making it negative.
        shakeDuration -= shakeDuration * std::min(dt, 1.0f);
        const Vec2 wanted{r.x * a, r.y * a};
        if (smooth) {
            // Covers only part of the way to the random value each frame, which softens the
            // jitter; the clamp prevents overshooting on slow frames.
            shakeRotation_ += (wanted - shakeRotation_) * std::clamp(dt * smoothAmount, 0.0f, 1.0f);
        } else {
            shakeRotation_ = wanted;
        }
        co_await engine::NextFrame();
    }
    shakeRotation_ = {};
    isShaking = false;
}

void CameraControl::FitAreas(std::span<const Vec3> points, Vec2 margin) {
    if (points.empty()) return;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{-lo.x, -lo.y};
    for (const Vec3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    islandMin_ = lo - margin;
    islandMax_ = hi + margin;
    fitted_ = true;
    // Forgetting the fitted screen size gets the call below past its unchanged-size check. If the
    // screen has no size yet, Step tries again each frame.
    fittedWidth_ = fittedHeight_ = 0;
    RefitAreas();
}

void CameraControl::RefitAreas() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (!fitted_ || w <= 0 || h <= 0 || (w == fittedWidth_ && h == fittedHeight_)) return;
    fittedWidth_ = w;
    fittedHeight_ = h;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const Vec2 centre = (islandMin_ + islandMax_) * 0.5f;
    // An area narrower than the widest view would pin that view to its right
    // and top edges; grown about the island's middle, the view stays centred.
    Vec2 size = islandMax_ - islandMin_;
    // An orthographic size is half the view's height, hence the factor 2. With an aspect of 2 and
    // a cameraMaxSize of 8, the area is at least 32 by 16.
    size = {std::max(size.x, 2 * cameraMaxSize * aspect), std::max(size.y, 2 * cameraMaxSize)};
    origin = centre - size * 0.5f;
    visibleSize = size;
    Vec2 bounce = size + Vec2{2 * bounceMargin, 2 * bounceMargin};
    bounce = {std::max(bounce.x, 2 * BounceCameraMaxSize * aspect),
              std::max(bounce.y, 2 * BounceCameraMaxSize)};
    BounceOrigin = centre - bounce * 0.5f;
    BounceVisibleSize = bounce;
}

// Tests the view the camera shows now, not the one it would have at next, so a target outside the
// area is corrected only once the view itself crosses an edge. With the view's right edge at 12,
// the area's at 10 and a half width of 4, next.x becomes 6.
void CameraControl::ClampToArea(Vec2& next, Vec2 areaOrigin, Vec2 areaSize) const {
    // An area never set (no island yet) does not hold the camera anywhere.
    if (areaSize.x <= 0 || areaSize.y <= 0) return;
    const engine::Camera& camera = *_camera.Get();
    const Vec3 lo = camera.ScreenToWorldPoint({0, 0, 0});
    const Vec3 hi = camera.ScreenToWorldPoint(
        {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()), 0});
    const Vec2 half{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f};
    const Vec2 areaMax = areaOrigin + areaSize;
    if (hi.x > areaMax.x) {
        next.x = areaMax.x - half.x;
    } else if (lo.x < areaOrigin.x) {
        next.x = areaOrigin.x + half.x;
    }
    if (hi.y > areaMax.y) {
        next.y = areaMax.y - half.y;
    } else if (lo.y < areaOrigin.y) {
        next.y = areaOrigin.y + half.y;
    }
}

Vec2 CameraControl::PanTarget(Vec2 target, Vec2 screenDelta) const {
    const engine::Camera& camera = *_camera.Get();
    Vec3 screen = camera.WorldToScreenPoint({target.x, target.y, 0});
    // Subtracting makes the world follow the finger: a drag to the right moves the target left.
    // The scale is that of the current view, not of the target size.
    screen -= Vec3(screenDelta);
    return camera.ScreenToWorldPoint(screen).xy();
}

void CameraControl::ZoomAbout(Vec2& next, Vec2 screenPoint, float factor, float minSize, float maxSize) {
    const engine::Camera& camera = *_camera.Get();
    const float old = targetSize;
    const float size = std::clamp(old * factor, minSize, maxSize);
    const float height = static_cast<float>(camera.pixelHeight());
    if (height <= 0) return;
    // The world point under `screenPoint` in the target view stays there.
    const Vec2 centre{static_cast<float>(camera.pixelWidth()) * 0.5f, height * 0.5f};
    // One pixel spans 2 * size / height world units. At a height of 1000, zooming from 5 to 4
    // about a point 250 pixels right of the centre moves next.x by 0.5: the point was 2.5 from the
    // centre and is now 2. When the clamp leaves the size unchanged, nothing shifts.
    next += (screenPoint - centre) * (2 * (old - size) / height);
    targetSize = size;
}

bool CameraControl::DesktopInput(Vec2& next) {
    const Vec2 mouse = engine::Input::mousePosition();
    const bool held = engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(2);
    const bool pressed = engine::Input::GetMouseButtonDown(1) || engine::Input::GetMouseButtonDown(2);
    // Whether a drag belongs to the world is decided at the press, so it goes on when the pointer
    // later crosses a panel.
    if (pressed) mousePanning_ = !TouchQuery::PointOverUserInterface(mouse);
    if (!held) mousePanning_ = false;
    const Vec2 moved = mouse - lastMouse_;
    const bool wasKnown = mouseKnown_;
    // Stored before the StopControl return, so movement made while stopped does not arrive as one
    // jump afterwards.
    lastMouse_ = mouse;
    mouseKnown_ = true;
    if (StopControl) return false;

    if (mousePanning_ && wasKnown && !pressed && (moved.x != 0 || moved.y != 0)) {
        next = PanTarget(next, moved);
        lastGesture_ = "mouse-pan";
    }
    const Vec2 scroll = engine::Input::mouseScrollDelta();
    if (scroll.y != 0 && !TouchQuery::PointOverUserInterface(mouse)) {
        // The negative exponent makes a positive scroll zoom in: one step takes size 5 to 5 /
        // 1.15, about 4.35.
        ZoomAbout(next, mouse, std::pow(wheelZoomStep, -scroll.y), cameraMinSize, cameraMaxSize);
        lastGesture_ = "wheel";
    }

    // Keys typed into a text field (a name, an address) are not camera moves.
    if (engine::Input::keyboardTaken()) return mousePanning_;
    const float dt = engine::Time::deltaTime();
    // Each axis is a difference of two booleans, so it is -1, 0 or 1 and opposite keys cancel out.
    const Vec2 direction{
        static_cast<float>((GetKey(Key::Right) || GetKey(Key::D)) - (GetKey(Key::Left) || GetKey(Key::A))),
        static_cast<float>((GetKey(Key::Up) || GetKey(Key::W)) - (GetKey(Key::Down) || GetKey(Key::S)))};
    if (direction.x != 0 || direction.y != 0) {
        next += direction * (keyPanSpeed * targetSize * dt);
        lastGesture_ = "keys";
    }
    float zoom = 1;
    // The press itself gives one whole step, so a short tap has a fixed effect whatever the frame
    // rate; later frames scale with time.
    if (GetKeyDown(Key::Plus)) {
        zoom /= keyZoomStep;
    } else if (GetKey(Key::Plus)) {
        zoom *= std::pow(keyZoomStep, -keyZoomRate * dt);
    }
    if (GetKeyDown(Key::Minus)) {
        zoom *= keyZoomStep;
    } else if (GetKey(Key::Minus)) {
        zoom *= std::pow(keyZoomStep, keyZoomRate * dt);
    }
    if (zoom != 1) {
        const engine::Camera& camera = *_camera.Get();
        // Zooming about the screen's centre changes the size without shifting next.
        ZoomAbout(next, {camera.pixelWidth() * 0.5f, camera.pixelHeight() * 0.5f}, zoom, cameraMinSize,
                  cameraMaxSize);
        lastGesture_ = "keys";
    }
    return mousePanning_;
}

void CameraControl::Step() {
    // Returning here or below for the interface also pauses focus timers and the glide. The shake
    // offset stays on the view and in appliedShake_, so the next full Step can still remove it.
    if (Freeze) {
        lastGesture_ = "frozen";
        return;
    }
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const int touches = engine::Input::touchCount();
    if (touches > 0 && TouchQuery::FirstOverUserInterface()) {
        lastGesture_ = "over-ui";
        return;
    }
    engine::Transform& view = camera->transform();
    // The glide and the clamps work on the camera itself, without the shake.
    if (appliedShake_.x != 0 || appliedShake_.y != 0) {
        view.SetPosition(view.position() - Vec3(appliedShake_));
        appliedShake_ = {};
    }
    RefitAreas();
    lastGesture_ = StopControl ? "stopped" : "none";

    // Input builds on the target rather than the camera's place, so movement made during a glide
    // adds up.
    Vec2 next = targetPosition.xy();
    bool mouseHolds = false;
    if (!StopControl) {
        if (touches == 2) {
            const engine::Touch a = engine::Input::GetTouch(0);
            const engine::Touch b = engine::Input::GetTouch(1);
            if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Began) {
                // Last frame's finger positions are rebuilt from the deltas, so no pinch state is
                // kept between frames.
                const Vec2 pa = a.position - a.deltaPosition;
                const Vec2 pb = b.position - b.deltaPosition;
                const float before = (pa - pb).Length();
                const float now = (a.position - b.position).Length();
                const float old = targetSize;
                if (camera->orthographic()) {
                    // Fingers on one spot: an infinite ratio is the largest
                    // size, an undefined one the smallest.
                    if (now == 0) {
                        targetSize = before == 0 ? BounceCameraMinSize : BounceCameraMaxSize;
                    } else {
                        // Spreading the fingers from 100 to 200 pixels halves the size, for
                        // example from 6 to 3.
                        targetSize =
                            std::clamp(before / now * targetSize, BounceCameraMinSize, BounceCameraMaxSize);
                    }
                }
                const Vec2 mid = (a.position + b.position) * 0.5f;
                const Vec2 midBefore = (pa + pb) * 0.5f;
                Vec3 screen = camera->WorldToScreenPoint(targetPosition);
                screen -= Vec3(mid - midBefore);
                next = camera->ScreenToWorldPoint(screen).xy();
                // The zoom keeps the world point under the fingers' centre.
                const float height = static_cast<float>(camera->pixelHeight());
                const Vec2 centre{static_cast<float>(camera->pixelWidth()) * 0.5f, height * 0.5f};
                if (height > 0) next += (mid - centre) * (2 * (old - targetSize) / height);
                lastGesture_ = "pinch";
            }
        } else if (touches == 1) {
            const engine::Touch a = engine::Input::GetTouch(0);
            if (a.phase == TouchPhase::Moved) {
                next = PanTarget(next, a.deltaPosition);
                lastGesture_ = "pan";
            }
        }
    }
    mouseHolds = DesktopInput(next);

    // A single touch in its Ended phase already counts as released, so the pull back starts in
    // that same frame.
    const bool released =
        !mouseHolds &&
        (touches == 0 || (touches == 1 && engine::Input::GetTouch(0).phase == TouchPhase::Ended));
    if (released) {
        ClampToArea(next, origin, visibleSize);
        if (camera->orthographic()) targetSize = std::clamp(targetSize, cameraMinSize, cameraMaxSize);
    } else if (Bounce) {
        ClampToArea(next, BounceOrigin, BounceVisibleSize);
    }

    // Must come before the target takes over next, since the difference is this frame's pan,
    // including any correction by the clamp.
    if (isOffsetAvailable) focusOffset += Vec3(next.x - targetPosition.x, next.y - targetPosition.y, 0);
    targetPosition.x = next.x;
    targetPosition.y = next.y;
    cameraDirty = true;
    // Applied after the gestures and clamps, so a forced zoom overrides both while it lasts.
    if (isFoucsSize) targetSize = foucsSize;

    if (engine::GameObject* followed = focusTarget.Get()) {
        const Vec3 at = followed->transform().position();
        targetPosition = {at.x + focusOffset.x, at.y + focusOffset.y,
                          transform().position().z + focusOffset.z};
        if (isFoucsTime) {
            foucsTimer -= engine::Time::deltaTime();
            if (foucsTimer <= 0) EndFollow();
        }
        // The permitted offset grows with the zoom: 2.5 units at size 3.4 and 5 at size 6.8, the
        // same share of the view.
        if (focusOffset.Length() > 2.5f * camera->orthographicSize() / 3.4f) EndFollow();
    } else if (focusOnPoint_ && isFoucsTime) {
        // A look at a point has no object to follow, yet its time runs out
        // too: otherwise its forced zoom would hold until someone cancels.
        foucsTimer -= engine::Time::deltaTime();
        if (foucsTimer <= 0) EndFollow();
    }

    // The glide is per frame: with 0.78 the camera covers 22 % of the
    // remaining way each frame.
    const Vec3 position = view.position() * FocusSpeed + targetPosition * (1 - FocusSpeed);
    const float size = camera->orthographicSize() * FocusSpeed + targetSize * (1 - FocusSpeed);
    // Blending alone would only keep approaching the target, so once both position and size are
    // close the camera snaps onto it.
    if (Vec3::Distance(position, targetPosition) < 0.02f && std::fabs(size - targetSize) < 0.1f) {
        view.SetPosition(targetPosition);
        camera->SetOrthographicSize(targetSize);
        cameraDirty = false;
    } else {
        view.SetPosition(position);
        camera->SetOrthographicSize(size);
    }

    if (shakeRotation_.x != 0 || shakeRotation_.y != 0) {
        // Rotation about y shifts the view along x, and rotation about x shifts it along y the
        // other way. At a depth of 10, 3 degrees give about 0.52 units. Recording the offset is
        // what lets the next Step take it off again.
        appliedShake_ = {shakeDepth * std::sin(shakeRotation_.y * kDegrees),
                         -shakeDepth * std::sin(shakeRotation_.x * kDegrees)};
        view.SetPosition(view.position() + Vec3(appliedShake_));
    }
}

} // namespace atl::game
