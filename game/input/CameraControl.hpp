#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Camera.hpp"
#include "game/common/Singleton.hpp"

#include <span>
#include <string_view>

namespace atl::game {

class TouchCreator;

/// Moves the orthographic camera that looks at the island. One finger pans,
/// two fingers pan and pinch; while a finger is down the view may overshoot
/// into the bounce area, and once it is lifted the view is pulled back into
/// the normal area and the zoom back inside its limits. Input only moves a
/// target; the camera glides towards it by a fixed fraction per frame. The
/// world can ask it to follow an object for a while, and to shake.
///
/// On desktops the mouse is the first finger; besides, the wheel zooms about
/// the pointer, a right or middle drag pans, the arrow keys and WASD pan and
/// +/- zoom, all through the same target, so the glide and the limits hold.
///
/// While the first touch is over the interface it does nothing at all. Lives
/// on the main scene's camera object. Main loop only.
class CameraControl : public Singleton<CameraControl> {
public:
    /// Before the screens, which place panels over world objects.
    static constexpr int ExecutionOrder = -50;

    /// The synthetic mouse touch of devices without a touch screen (nothing reads it).
    static inline TouchCreator* lastFakeTouch = nullptr;

    engine::Ref<engine::Camera> _camera;
    /// Touches neither pan nor zoom (a tile is being moved); the release limits still apply.
    bool StopControl = false;
    /// The bounce area applies while a finger is down.
    bool Bounce = true;
    /// The camera is left completely alone.
    bool Freeze = false;
    float orthoZoomSpeed = 0.1f;
    float acceleration = 1;
    /// Lower-left corner and size of the normal viewing area, world units.
    engine::Vec2 origin{0, 0};
    engine::Vec2 visibleSize{0, 0};
    float cameraMinSize = 2;
    float cameraMaxSize = 8;
    engine::Vec2 BounceOrigin{0, 0};
    engine::Vec2 BounceVisibleSize{0, 0};
    float BounceCameraMinSize = 2;
    float BounceCameraMaxSize = 8;
    bool cameraDirty = false;
    engine::Vec3 targetPosition;
    float targetSize = 5;
    engine::Ref<engine::GameObject> focusTarget;
    float foucsTimer = 0;
    float foucsSize = 0;
    bool isFoucsTime = false;
    bool isFoucsSize = false;
    bool isOffsetAvailable = false;
    engine::Vec3 focusOffset;
    /// Fraction of the old position and size kept per frame (0 jumps, 1 never moves).
    float FocusSpeed = 0.78f;
    float shakeAmount = 0;
    float shakeDuration = 0;
    float shakePercentage = 0;
    float startAmount = 0;
    float startDuration = 0;
    bool isShaking = false;
    bool smooth = false;
    float smoothAmount = 5;

    // ---- desktop input ----
    /// Size change per wheel step (zooming in divides by it).
    float wheelZoomStep = 1.15f;
    /// Size change of one +/- press; holding the key goes on at `keyZoomRate` steps a second.
    float keyZoomStep = 1.2f;
    float keyZoomRate = 3;
    /// Key pan speed in visible half-heights per second (the same feel at every zoom).
    float keyPanSpeed = 1.5f;
    /// The depth at which the shake's rotation is seen: a shake of a degrees
    /// moves the view by sin(a) times this many world units.
    float shakeDepth = 10;
    /// Extra room of the bounce area around the normal area, world units.
    float bounceMargin = 2;

    /// Follow `target` for `duration` seconds; `cameraSize` above 0 forces that zoom.
    void CameraFocus(engine::GameObject& target, float cameraSize, float duration);
    /// Look at a point for `duration` seconds.
    void CameraFocus(engine::Vec2 pos, float cameraSize, float duration);
    /// Follow `target` without a time limit; with `offsetAvailable` the
    /// player's pan accumulates and ends the follow when it grows too large.
    void CameraFocus(engine::GameObject& target, bool offsetAvailable);
    void setOffsetAvailable(bool offsetAvailable) { isOffsetAvailable = offsetAvailable; }
    void CancelFocus();
    [[nodiscard]] bool isFocus() const { return focusTarget.Get() != nullptr; }
    void SetFocusSpeed(float speed) { FocusSpeed = speed; }
    /// Jump there at once, with this zoom, and stop following.
    void CameraFocusImmediate(engine::Vec2 pos, float cameraSize);
    /// Adds to the running shake (strengthens and lengthens it) or starts one.
    void ShakeCamera(float amount, float duration, bool smooth);

    /// Sets the normal area to cover the points (tile centres) with `margin`
    /// world units around them, grown about its centre to hold the widest
    /// view (`cameraMaxSize` at the screen's aspect), and the bounce area
    /// `bounceMargin` beyond it (and large enough for `BounceCameraMaxSize`).
    /// The areas follow later changes of the screen's aspect.
    void FitAreas(std::span<const engine::Vec3> points, engine::Vec2 margin);

    /// The shake's current rotation about x and y, degrees.
    [[nodiscard]] engine::Vec2 shakeRotation() const { return shakeRotation_; }
    /// Where the camera is without the shake's offset.
    [[nodiscard]] engine::Vec3 basePosition() const;
    /// What the input did in the last frame: "none", "pan", "pinch",
    /// "mouse-pan", "wheel", "keys", "over-ui", "frozen", "stopped".
    [[nodiscard]] std::string_view lastGesture() const { return lastGesture_; }

    /// One frame of the camera (what Update runs).
    void Step();

protected:
    void Start() override;
    void Update() override { Step(); }
    void OnSingletonDestroy() override;

private:
    struct Area {
        engine::Vec2 origin, size;
    };
    /// Moves `next` so the current view lies inside the area (the right and
    /// top tests win).
    void ClampToArea(engine::Vec2& next, engine::Vec2 areaOrigin, engine::Vec2 areaSize) const;
    /// Pans the target by a screen movement, through the camera.
    [[nodiscard]] engine::Vec2 PanTarget(engine::Vec2 target, engine::Vec2 screenDelta) const;
    /// The desktop's mouse and keys; true when the mouse's right or middle button holds the view.
    bool DesktopInput(engine::Vec2& next);
    void ZoomAbout(engine::Vec2& next, engine::Vec2 screenPoint, float factor, float minSize, float maxSize);
    void RefitAreas();
    void EndFollow();
    engine::Coroutine Shake();

    bool focusOnPoint_ = false; // a timed look at a point, with no object to follow
    engine::Vec2 shakeRotation_;
    engine::Vec2 appliedShake_; // offset now added to the camera's position
    engine::Vec2 lastMouse_;
    bool mouseKnown_ = false;
    bool mousePanning_ = false; // a right or middle drag that began off the interface
    std::string_view lastGesture_ = "none";
    bool fitted_ = false;
    engine::Vec2 islandMin_, islandMax_;
    int fittedWidth_ = 0, fittedHeight_ = 0;
};

} // namespace atl::game
