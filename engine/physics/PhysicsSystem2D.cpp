/*
 * Mirrors enabled bodies and colliders into a Box2D world, steps it, writes moving poses back to
 * the transforms and answers overlap queries. Registering a collider only lists it; its fixture is
 * made when SyncTransforms runs, before a query or before a step in which contacts are possible.
 * Box2D's callbacks only queue contact events, and DeliverContacts hands them to components once
 * the world is unlocked. Poses flow both ways: the synced values hold what both sides last agreed
 * on, so a transform that differs from them was moved from outside. Angles are degrees in the
 * engine and radians in Box2D.
 */
#include "engine/physics/PhysicsSystem2D.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/PointerRouter.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Collision2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/WorldPointerRaycaster.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace atl::engine {
namespace {

// Multiply to go into Box2D, divide to come back: 90 degrees is about 1.571 radians.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Box2D rejects polygons with no area; a collider shrunk to nothing keeps a
// sliver of this half size instead.
constexpr float kMinHalfSize = 0.005f;

// The one place that turns Box2D user data back into our colliders: the
// collider's object id, checked on use, so a fixture that somehow outlived
// its collider finds nothing instead of freed memory.
void StoreCollider(b2FixtureDef& def, Collider2D& collider) {
    def.userData.pointer = static_cast<std::uintptr_t>(collider.id().bits());
}
Collider2D* ColliderOf(b2Fixture* fixture) {
    if (!fixture) return nullptr;
    // Only colliders are stored, so the object found is one.
    return static_cast<Collider2D*>(Object::Find(ObjectId::FromBits(fixture->GetUserData().pointer)));
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

/// Box2D leaves a dynamic body without shapes massless, and a massless body
/// ignores gravity and forces; ours weighs 1 kg until a collider gives it mass.
void GiveMassIfBare(b2Body* body) {
    // Once a fixture exists, mass is left to Box2D, which derives it from the fixtures' densities.
    if (body->GetType() != b2_dynamicBody || body->GetFixtureList()) return;
    b2MassData mass;
    mass.mass = 1.0f;
    mass.center = {0, 0};
    mass.I = 1.0f;
    body->SetMassData(&mass);
}

/// The nearest enabled body on `object` or above it, or null.
Rigidbody2D* BodyFor(GameObject& object) {
    // The search starts at the object itself, so a body there wins over one on a parent. A
    // disabled body is passed over and the search goes on upward.
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
            if (rb && rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

/// The components on the object that implement `Handler`, held by reference:
/// a handler may destroy the next one.
template <class Handler>
std::vector<Ref<Component>> HandlersOn(GameObject& object) {
    // The list is complete before a handler runs, so handlers may add or remove components without
    // disturbing the caller's loop. Whether a component is enabled is tested here, not again
    // before its call.
    std::vector<Ref<Component>> found;
    for (const auto& c : object.components()) {
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) found.emplace_back(c.get());
    }
    return found;
}

} // namespace

const std::string& Collision2D::tag() const {
    // The function returns a reference, so the case without an object needs a string that outlives
    // the call.
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}
bool Collision2D::CompareTag(std::string_view t) const { return gameObject && gameObject->CompareTag(t); }

enum class ContactKind { Enter, Stay, Exit };

// A queued contact. The refs let delivery notice a collider that was destroyed while the event was
// waiting.
struct PhysicsSystem2D::ContactEvent {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    ContactKind kind;
    bool trigger;
    Vec2 point;
};

// One pair in contact, kept from its Enter to its Exit; FixedStep walks these to produce the Stay
// events.
struct PhysicsSystem2D::Touch {
    Collider2D* a;  // identity only; the refs say whether they still exist
    Collider2D* b;
    Ref<Collider2D> refA;
    Ref<Collider2D> refB;
    bool trigger;
    bool fresh;  // entered during the step being delivered
};

// Box2D calls this while it is busy updating contacts, when the world must not be changed, so
// events are queued here and handlers run later. The same object is the filter that decides which
// pairs may meet.
class PhysicsSystem2D::ContactListener final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactListener(PhysicsSystem2D& system) : system_(system) {}

    void BeginContact(b2Contact* contact) override { Record(contact, ContactKind::Enter); }
    void EndContact(b2Contact* contact) override { Record(contact, ContactKind::Exit); }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider2D* a = ColliderOf(fa);
        const Collider2D* b = ColliderOf(fb);
        if (!a || !b) return false;
        // Colliders of one body move as a unit and do not meet each other. Two colliders without a
        // body both have null here, which does not count as sharing one.
        if (a->attachedRigidbody() && a->attachedRigidbody() == b->attachedRigidbody()) return false;
        // One direction is enough because IgnoreLayerCollision writes both masks. With a on layer
        // 2 and b on layer 5, bit 5 of mask 2 decides.
        return (system_.layerMasks_[a->layer()] & (1u << b->layer())) != 0;
    }

private:
    void Record(b2Contact* contact, ContactKind kind) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        Vec2 point{};
        // The point stays zero for an Exit, and for sensors, whose contacts Box2D keeps without
        // manifold points.
        if (kind == ContactKind::Enter && contact->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            point = FromB2(wm.points[0]);
        }
        const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        system_.events_.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), kind, trigger, point});
    }

    PhysicsSystem2D& system_;
};

PhysicsSystem2D::PhysicsSystem2D(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2{0, 0})),
      listener_(std::make_unique<ContactListener>(*this)),
      raycaster_(std::make_unique<WorldPointerRaycaster>(engine)) {
    // The world starts without gravity until SetGravity is called. One object is installed as both
    // contact listener and contact filter.
    layerMasks_.fill(kAllLayers);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    RegisterWithRouter();
}

void PhysicsSystem2D::RegisterWithRouter() {
    // This runs from the constructor and again each frame; once a router is found it returns here,
    // so the raycaster is added a single time.
    if (router_) return;
    router_ = engine_.GetSystem<PointerRouter>();
    if (router_) router_->AddRaycaster(raycaster_.get());
}

// A router added after this system is found at the start of the next frame,
// before it reads the pointers (this system's BeginFrame runs first).
void PhysicsSystem2D::BeginFrame() { RegisterWithRouter(); }

PhysicsSystem2D::~PhysicsSystem2D() {
    // The raycaster stays registered: systems go only with the engine, when
    // no pointer is routed any more, and the router may already be gone.
    // Scenes are torn down before systems, so nothing should be left; if a
    // component still points here, cut it loose rather than leave it dangling.
    for (Collider2D* c : colliders_) {
        // Fixtures and bodies belong to the world and go with it. With system_ null, a later
        // OnDisable or destructor of the collider does nothing.
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->system_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->system_ = nullptr;
    }
    // Detached first, so that no contact can be reported while the world is torn down.
    world_->SetContactListener(nullptr);
    world_.reset();
}

// The system is created on first use, for example by the first collider that is enabled or the
// first query.
PhysicsSystem2D& PhysicsSystem2D::For(Engine& engine) {
    if (auto* existing = engine.GetSystem<PhysicsSystem2D>()) return *existing;
    return engine.AddSystem(std::make_unique<PhysicsSystem2D>(engine));
}

Vec2 PhysicsSystem2D::gravity() const { return FromB2(world_->GetGravity()); }
void PhysicsSystem2D::SetGravity(Vec2 g) { world_->SetGravity(ToB2(g)); }

void PhysicsSystem2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0…31");
    // Both masks change together to keep the table symmetric: ignoring layers 2 and 5 clears bit 5
    // of mask 2 and bit 2 of mask 5.
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Contacts that already exist were filtered under the old masks; Refilter makes Box2D ask
    // ShouldCollide about them again.
    for (Collider2D* c : colliders_) {
        if (c->fixture_) c->fixture_->Refilter();
    }
}

bool PhysicsSystem2D::GetIgnoreLayerCollision(int a, int b) const {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0…31");
    return (layerMasks_[a] & (1u << b)) == 0;
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsSystem2D::AddCollider(Collider2D& collider) {
    collider.system_ = this;
    collider.shapeDirty_ = true;
    // Enabling a collider again gives it a new, higher number, so it counts as the newest once
    // more.
    collider.enableOrder_ = ++enableCounter_;
    colliders_.push_back(&collider);
    // Choosing the body waits for the next sync, since the Rigidbody2D may be registered after its
    // colliders.
    attachmentsDirty_ = true;
}

void PhysicsSystem2D::RemoveCollider(Collider2D& collider) {
    // The fixture goes before the body, because DestroyBody would free it as well and leave
    // fixture_ dangling.
    DestroyFixture(collider);
    if (collider.ownBody_) {
        world_->DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    }
    collider.rigidbody_ = nullptr;
    collider.system_ = nullptr;
    std::erase(colliders_, &collider);
    // Sends the Exit events that removing the fixture queued. It comes last, when the collider is
    // fully unlinked, because handlers can run in here and change other colliders.
    DeliverContacts();
}

void PhysicsSystem2D::AddBody(Rigidbody2D& rb) {
    rb.system_ = this;
    const Transform& t = rb.transform();
    const Vec3 p = t.position();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType_);
    def.position = {p.x, p.y};
    def.angle = t.rotationZ() * kDegToRad;
    // RemoveBody saves the velocities in these fields, so a body that is disabled and enabled
    // again goes on at its old speed.
    def.linearVelocity = ToB2(rb.pendingVelocity_);
    def.angularVelocity = rb.pendingAngularVelocity_ * kDegToRad;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    rb.body_ = world_->CreateBody(&def);
    GiveMassIfBare(rb.body_);
    // Recording the pose the body was created with keeps the next SyncBodies from taking it for a
    // move.
    rb.syncedPosition_ = p;
    rb.syncedRotation_ = t.rotationZ();
    bodies_.push_back(&rb);
    // Colliders on this object or below it may now belong to this body instead of a static one or
    // a body higher up.
    attachmentsDirty_ = true;
}

void PhysicsSystem2D::RemoveBody(Rigidbody2D& rb) {
    if (rb.body_) {
        rb.pendingVelocity_ = FromB2(rb.body_->GetLinearVelocity());
        rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() / kDegToRad;
        // DestroyBody frees the fixtures along with the body, so each collider has to let go of
        // its own first. The dirty flag set below makes the next sync find them a body further up
        // or a static one.
        for (Collider2D* c : colliders_) {
            if (c->rigidbody_ == &rb) {
                DestroyFixture(*c);
                c->rigidbody_ = nullptr;
            }
        }
        world_->DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    rb.system_ = nullptr;
    std::erase(bodies_, &rb);
    attachmentsDirty_ = true;
    DeliverContacts();
}

void PhysicsSystem2D::ReattachColliders() {
    attachmentsDirty_ = false;
    for (Collider2D* c : colliders_) {
        Rigidbody2D* rb = BodyFor(c->gameObject());
        if (rb && !rb->body_) rb = nullptr;  // enabled but not registered yet: static for now
        // A collider whose body is unchanged keeps its fixture, and with it the contacts it is in.
        if (rb == c->rigidbody_ && c->fixture_) continue;
        DestroyFixture(*c);
        c->rigidbody_ = rb;
        // Its fixture was destroyed above, so the static body is empty by now and nothing else
        // points to it.
        if (rb && c->ownBody_) {
            world_->DestroyBody(c->ownBody_);
            c->ownBody_ = nullptr;
        }
        // A static body that already exists is reused; SyncColliders moves it if the transform has
        // changed since.
        if (!rb && !c->ownBody_) {
            const Transform& t = c->transform();
            b2BodyDef def;
            def.type = b2_staticBody;
            const Vec3 p = t.position();
            def.position = {p.x, p.y};
            def.angle = t.rotationZ() * kDegToRad;
            c->ownBody_ = world_->CreateBody(&def);
            c->syncedPosition_ = p;
            c->syncedRotation_ = t.rotationZ();
        }
        BuildFixture(*c);
    }
}

void PhysicsSystem2D::BuildFixture(Collider2D& c) {
    // Box2D clones the shape into the fixture, so a new size means a new fixture. Replacing it
    // ends its contacts: a touching pair gets an Exit, and an Enter later if the two still meet.
    DestroyFixture(c);
    b2Body* body = c.rigidbody_ ? c.rigidbody_->body_ : c.ownBody_;
    if (!body) return;
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    const ColliderShape2D shape = c.Shape();

    // The shape in the body's frame: the collider may sit on a child of the
    // body's object, moved and turned relative to it.
    b2Vec2 center = ToB2(Vec2{shape.center.x * scale.x, shape.center.y * scale.y});
    // On the body's own object the body already supplies position and rotation, so scale alone is
    // applied: offset (1, 0) at scale 2 gives (2, 0).
    float angle = 0;
    if (c.rigidbody_ && &c.rigidbody_->gameObject() != &c.gameObject()) {
        // Going through world space takes in the position, scale and rotation of the objects in
        // between. A centre at world (5, 2) on an unturned body at (3, 2) becomes (2, 0).
        const Vec3 world = t.TransformPoint(Vec3(shape.center));
        const b2Transform& xf = body->GetTransform();
        center = b2MulT(xf, b2Vec2{world.x, world.y});
        angle = (t.rotationZ() - c.rigidbody_->transform().rotationZ()) * kDegToRad;
    }

    b2FixtureDef def;
    StoreCollider(def, c);
    def.isSensor = c.isTrigger_;
    def.density = c.density_;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    b2PolygonShape box;
    b2CircleShape circle;
    if (shape.kind == ColliderShape2D::Kind::Box) {
        // The centre keeps the sign of the scale, so a mirrored object mirrors its offset, but a
        // size must be positive: half size 0.5 at scale -2 gives 1.
        box.SetAsBox(std::max(kMinHalfSize, std::abs(shape.halfSize.x * scale.x)),
                     std::max(kMinHalfSize, std::abs(shape.halfSize.y * scale.y)), center, angle);
        def.shape = &box;
    } else {
        circle.m_p = center;
        circle.m_radius = std::max(kMinHalfSize, shape.radius * std::max(std::abs(scale.x), std::abs(scale.y)));
        def.shape = &circle;
    }
    c.fixture_ = body->CreateFixture(&def);
    // SyncColliders compares the transform with these values to decide whether the fixture is out
    // of date.
    c.builtScale_ = scale;
    c.builtLocalPosition_ = t.localPosition();
    c.builtLocalRotation_ = t.localRotationZ();
    c.shapeDirty_ = false;
}

void PhysicsSystem2D::DestroyFixture(Collider2D& c) {
    if (!c.fixture_) return;
    b2Fixture* fixture = c.fixture_;
    // Cleared before the Box2D call, so fixture_ does not point at a dying fixture while callbacks
    // run.
    c.fixture_ = nullptr;
    // Box2D reports the end of this fixture's contacts from inside the call.
    b2Body* body = fixture->GetBody();
    body->DestroyFixture(fixture);
    // What rested on it, or the body itself, may have to move now.
    body->SetAwake(true);
    // Box2D recomputes the mass without this fixture, which leaves a dynamic body massless if it
    // was the last one.
    GiveMassIfBare(body);
}

void PhysicsSystem2D::SyncTransforms() {
    // The order matters. Attachments come first so that colliders have a body, then body poses,
    // then the colliders. Events go last, because handlers may add or remove entries in the lists
    // walked before.
    if (attachmentsDirty_) ReattachColliders();
    SyncBodies();
    SyncColliders();
    DeliverContacts();
}

void PhysicsSystem2D::SyncBodies() {
    for (Rigidbody2D* rb : bodies_) {
        const Transform& t = rb->transform();
        const Vec3 p = t.position();
        const float r = t.rotationZ();
        // A difference means the transform was moved since the last sync, and that move overrides
        // the simulation. Exact comparison works because the stored values were read from the same
        // getters.
        if (p.x != rb->syncedPosition_.x || p.y != rb->syncedPosition_.y || r != rb->syncedRotation_) {
            rb->body_->SetTransform({p.x, p.y}, r * kDegToRad);
            // SetTransform leaves a sleeping body asleep, and it would then hang at its new place
            // without falling.
            rb->body_->SetAwake(true);
        }
        rb->syncedPosition_ = p;
        rb->syncedRotation_ = r;
    }
}

void PhysicsSystem2D::SyncColliders() {
    for (Collider2D* c : colliders_) {
        const Transform& t = c->transform();
        // Colliders attached to a Rigidbody2D have no body of their own and ride on that one, so
        // they need no pose update here.
        if (c->ownBody_) {
            const Vec3 p = t.position();
            const float r = t.rotationZ();
            if (p.x != c->syncedPosition_.x || p.y != c->syncedPosition_.y || r != c->syncedRotation_) {
                c->ownBody_->SetTransform({p.x, p.y}, r * kDegToRad);
                c->syncedPosition_ = p;
                c->syncedRotation_ = r;
            }
        }
        // FIXME: a collider on a grandchild of its body does not notice its
        // parent moving relative to the body; only its own local pose is watched.
        const bool childOfBody = c->rigidbody_ && &c->rigidbody_->gameObject() != &c->gameObject();
        // Box2D shapes cannot be rescaled, so a new scale means a rebuild. The local pose counts
        // only on a child of the body's object; on the object itself it is the body's pose, which
        // SyncBodies handles.
        if (c->shapeDirty_ || !c->fixture_ || !(t.lossyScale() == c->builtScale_) ||
            (childOfBody && (!(t.localPosition() == c->builtLocalPosition_) ||
                             t.localRotationZ() != c->builtLocalRotation_))) {
            BuildFixture(*c);
        }
    }
}

// ---------------------------------------------------------------------------
// Stepping

void PhysicsSystem2D::FixedStep(float step) {
    // Box2D makes contacts only where a dynamic body takes part. Without one,
    // the colliders matter to queries alone, and every query syncs them
    // first: a walking herd with tap boxes then costs no broad-phase update
    // per step, only when something asks where they are.
    const bool contactsPossible = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) {
        return rb->bodyType_ == RigidbodyType2D::Dynamic;
    });
    if (contactsPossible) {
        SyncTransforms();
    } else {
        // Poses are still needed without contacts, because the moves below start from the body's
        // position.
        SyncBodies();
        DeliverContacts();
    }
    struct Kinematic {
        Rigidbody2D* rb;
        b2Vec2 velocity;
    };
    std::vector<Kinematic> moved;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->moveTarget_) continue;
        const Vec2 target = *rb->moveTarget_;
        // A target is used up by one step; to keep moving, a new one must be set before the next.
        rb->moveTarget_.reset();
        if (rb->bodyType_ == RigidbodyType2D::Kinematic && step > 0) {
            // The body gets the speed that reaches the target within this step: from x = 1 to x =
            // 2 in 0.02 seconds is 50 units per second. Its own velocity is saved to be put back
            // afterwards.
            moved.push_back({rb, rb->body_->GetLinearVelocity()});
            rb->body_->SetLinearVelocity(ToB2((target - FromB2(rb->body_->GetPosition())) / step));
        } else {
            // Other body types, or a step of zero length that would divide by zero above, jump to
            // the target.
            rb->body_->SetTransform(ToB2(target), rb->body_->GetAngle());
            rb->body_->SetAwake(true);
        }
    }
    // The last two arguments are Box2D's velocity and position iterations: more make contacts and
    // joints stiffer but cost time.
    world_->Step(step, 8, 3);
    // No handler has run since the list was filled, so its pointers still hold.
    for (const Kinematic& k : moved) k.rb->body_->SetLinearVelocity(k.velocity);

    // Moving bodies write their pose back; z stays where the game put it.
    for (Rigidbody2D* rb : bodies_) {
        if (rb->bodyType_ == RigidbodyType2D::Static || !rb->body_->IsAwake()) continue;
        Transform& t = rb->transform();
        const b2Vec2 p = rb->body_->GetPosition();
        t.SetPosition({p.x, p.y, t.position().z});
        if (!rb->freezeRotation_) t.SetRotationZ(rb->body_->GetAngle() / kDegToRad);
        // Read back from the transform instead of copied from Box2D, since the trip through local
        // space and degrees may round. Otherwise the next SyncBodies could mistake the rounding
        // for a move.
        rb->syncedPosition_ = t.position();
        rb->syncedRotation_ = t.rotationZ();
    }
    // Older pairs lose the mark first, then delivery adds this step's new pairs with it set. A new
    // pair so gets its Enter now and its first Stay in the next step.
    for (Touch& touch : touching_) touch.fresh = false;
    DeliverContacts();
    // Then every pair still in touch that did not start now.
    std::vector<ContactEvent> stays;
    for (const Touch& touch : touching_) {
        if (!touch.fresh && touch.refA && touch.refB) {
            // A Stay carries no contact point; it is left at zero.
            stays.push_back({touch.refA, touch.refB, ContactKind::Stay, touch.trigger, {}});
        }
    }
    events_.insert(events_.end(), stays.begin(), stays.end());
    DeliverContacts();
}

namespace {

void DeliverOne(Collider2D& self, Collider2D& other, ContactKind kind, bool trigger, Vec2 point) {
    // The body's object hears of the contact too when the body sits on a parent. The comparison
    // keeps an object that holds both from being told twice.
    std::vector<GameObject*> receivers{&self.gameObject()};
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject()) {
        receivers.push_back(&rb->gameObject());
    }
    const Ref<Collider2D> otherRef(&other);
    for (GameObject* object : receivers) {
        if (trigger) {
            for (const auto& ref : HandlersOn<ITriggerHandler2D>(*object)) {
                auto* h = dynamic_cast<ITriggerHandler2D*>(ref.Get());
                // A handler destroyed by an earlier one yields null and is skipped. Once the other
                // collider is gone, the remaining handlers are not called.
                if (!h || !otherRef) continue;
                switch (kind) {
                case ContactKind::Enter: h->OnTriggerEnter2D(other); break;
                case ContactKind::Stay: h->OnTriggerStay2D(other); break;
                case ContactKind::Exit: h->OnTriggerExit2D(other); break;
                }
            }
        } else {
            Collision2D collision;
            collision.otherCollider = &self;
            collision.collider = &other;
            collision.rigidbody = other.attachedRigidbody();
            collision.gameObject = collision.rigidbody ? &collision.rigidbody->gameObject() : &other.gameObject();
            const Vec2 mine = self.attachedRigidbody() ? self.attachedRigidbody()->velocity() : Vec2{};
            const Vec2 theirs = other.attachedRigidbody() ? other.attachedRigidbody()->velocity() : Vec2{};
            // A side without a body counts as standing still. With the other at (3, 0) and this
            // one at (1, 0) the result is (2, 0), taken at delivery and not at the moment of
            // contact.
            collision.relativeVelocity = theirs - mine;
            collision.point = point;
            for (const auto& ref : HandlersOn<ICollisionHandler2D>(*object)) {
                auto* h = dynamic_cast<ICollisionHandler2D*>(ref.Get());
                if (!h || !otherRef) continue;
                switch (kind) {
                case ContactKind::Enter: h->OnCollisionEnter2D(collision); break;
                case ContactKind::Stay: h->OnCollisionStay2D(collision); break;
                case ContactKind::Exit: h->OnCollisionExit2D(collision); break;
                }
            }
        }
    }
}

} // namespace

void PhysicsSystem2D::DeliverContacts() {
    if (world_->IsLocked()) return;  // inside a step: delivered after it
    // A handler may disable or destroy colliders, which queues more events:
    // keep going until none are left.
    while (!events_.empty()) {
        std::vector<ContactEvent> batch;
        // Swapping the queue out lets handlers add events while this batch is walked. A nested
        // call, as from RemoveCollider, then sees only the newer ones.
        batch.swap(events_);
        for (ContactEvent& e : batch) {
            Collider2D* a = e.a.Get();
            Collider2D* b = e.b.Get();
            if (e.kind == ContactKind::Enter) {
                // Recorded before the handlers run, so that an Exit caused by one of them has an
                // entry to erase in a nested or later delivery.
                touching_.push_back({a, b, e.a, e.b, e.trigger, true});
            } else if (e.kind == ContactKind::Exit) {
                // Box2D keeps the order of a contact's two fixtures for its lifetime, so the pair
                // is not compared the other way round.
                std::erase_if(touching_, [&](const Touch& t) {
                    return (t.refA == e.a && t.refB == e.b) || (t.a == a && t.b == b && a && b);
                });
            }
            // The bookkeeping above is done even when a collider is gone; handlers need both.
            if (!a || !b) continue;
            DeliverOne(*a, *b, e.kind, e.trigger, e.point);
            // The first side's handlers may have destroyed either collider, so both refs are asked
            // again.
            if (e.b && e.a) DeliverOne(*b, *a, e.kind, e.trigger, e.point);
        }
    }
    // Pairs whose colliders are gone (destroyed without being disabled first).
    std::erase_if(touching_, [](const Touch& t) { return !t.refA || !t.refB; });
}

// ---------------------------------------------------------------------------
// Queries

namespace {

// Only gathers fixtures while Box2D walks its tree; the callers filter by layer and test exact
// shapes afterwards.
class Collect final : public b2QueryCallback {
public:
    Collect(std::vector<b2Fixture*>& out) : out_(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        out_.push_back(fixture);
        // True tells Box2D to go on; false would end the query at the first fixture.
        return true;
    }

private:
    std::vector<b2Fixture*>& out_;
};

// A collider on layer 3 passes when bit 3 is set: mask 8 lets it through, mask 7 does not.
bool InMask(const Collider2D& c, std::uint32_t mask) { return (mask & (1u << c.layer())) != 0; }

} // namespace

Collider2D* PhysicsSystem2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> all;
    OverlapPointAll(point, all, layerMask);
    if (all.empty()) return nullptr;
    // The collider enabled last wins: of orders 4, 9 and 6, the one with 9 is returned.
    return *std::max_element(all.begin(), all.end(),
                             [](const Collider2D* a, const Collider2D* b) { return a->enableOrder() < b->enableOrder(); });
}

void PhysicsSystem2D::OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    // Syncing can deliver waiting contacts, so handlers may run inside a query. Hits are appended
    // to `out`, which is not cleared.
    SyncTransforms();
    // The broad phase keeps fattened boxes: ask it first, then test the shape.
    std::vector<b2Fixture*> candidates;
    Collect collect(candidates);
    b2AABB box;
    // QueryAABB takes a box, so the point is widened by a thousandth each way; TestPoint below
    // uses the point itself.
    box.lowerBound = {point.x - 0.001f, point.y - 0.001f};
    box.upperBound = {point.x + 0.001f, point.y + 0.001f};
    world_->QueryAABB(&collect, box);
    for (b2Fixture* f : candidates) {
        Collider2D* c = ColliderOf(f);
        if (c && InMask(*c, layerMask) && f->TestPoint({point.x, point.y})) out.push_back(c);
    }
}

void PhysicsSystem2D::QueryShape(const void* shapePtr, Vec2 center, float angle,
                                 std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    SyncTransforms();
    // The cast is unchecked: the caller must pass a pointer to a b2Shape.
    const auto* shape = static_cast<const b2Shape*>(shapePtr);
    b2Transform xf;
    xf.Set(ToB2(center), angle * kDegToRad);
    b2AABB box;
    // The box is computed with the rotation in xf, so it encloses the turned shape.
    shape->ComputeAABB(&box, xf, 0);
    std::vector<b2Fixture*> candidates;
    Collect collect(candidates);
    world_->QueryAABB(&collect, box);
    for (b2Fixture* f : candidates) {
        Collider2D* c = ColliderOf(f);
        if (!c || !InMask(*c, layerMask)) continue;
        // Each shape is tested under its own transform. The zeros are child indices, and boxes and
        // circles have a single child.
        if (b2TestOverlap(shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) out.push_back(c);
    }
}

void PhysicsSystem2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::vector<Collider2D*>& out,
                                    std::uint32_t layerMask) {
    b2PolygonShape box;
    // SetAsBox takes half sizes, so a 2 by 4 box becomes 1 by 2. Negative sizes count as positive,
    // and zero is raised to the minimum.
    box.SetAsBox(std::max(kMinHalfSize, std::abs(size.x) * 0.5f), std::max(kMinHalfSize, std::abs(size.y) * 0.5f));
    QueryShape(&box, center, angle, out, layerMask);
}

void PhysicsSystem2D::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out,
                                       std::uint32_t layerMask) {
    b2CircleShape circle;
    // A radius of zero or less is raised to the minimum. The circle's own centre stays at the
    // origin because QueryShape places it through xf.
    circle.m_radius = std::max(kMinHalfSize, radius);
    QueryShape(&circle, center, 0, out, layerMask);
}

namespace Physics2D {
// Uses the current engine's system, which is created if there is none yet; the answer is then
// null.
Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    return PhysicsSystem2D::For(Engine::Current()).OverlapPoint(point, layerMask);
}
// Builds a new vector per call; the member function with `out` lets a caller reuse one.
std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    PhysicsSystem2D::For(Engine::Current()).OverlapPointAll(point, out, layerMask);
    return out;
}
// `size` is the full width and height, and `angle` is in degrees.
std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    PhysicsSystem2D::For(Engine::Current()).OverlapBoxAll(center, size, angle, out, layerMask);
    return out;
}
// The radius is in world units, as no object's scale applies to it.
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    PhysicsSystem2D::For(Engine::Current()).OverlapCircleAll(center, radius, out, layerMask);
    return out;
}
} // namespace Physics2D

} // namespace atl::engine
