/*
 * Runs the 2D physics through a real Engine: each test places objects, advances time in frames of
 * 0.02 s and then checks transforms, velocities, callbacks and overlap queries. Transforms and
 * bodies act on each other in both directions, since a step writes a body's motion to its object
 * and a position set by game code moves the body. Contacts are observed through ContactLog
 * components, which must be attached before the steps whose events they should record. Queries are
 * expected to see moved, scaled or disabled colliders at once, without a step in between.
 */
#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/Collision2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

/// Writes down every contact callback it receives, with the other side's tag.
class ContactLog final : public Component, public ICollisionHandler2D, public ITriggerHandler2D {
public:
    // Enter and exit events in the order they arrive, so a test can compare the whole history and
    // catch a repeated or missing event.
    std::vector<std::string> entries;
    // Counts collision and trigger stays together. They are kept out of entries because their
    // number depends on how many steps the contact lasts.
    int stays = 0;

    void OnCollisionEnter2D(const Collision2D& c) override { entries.push_back("enter " + c.tag()); }
    void OnCollisionStay2D(const Collision2D&) override { ++stays; }
    void OnCollisionExit2D(const Collision2D& c) override { entries.push_back("exit " + c.tag()); }
    void OnTriggerEnter2D(Collider2D& other) override { entries.push_back("trigger enter " + other.gameObject().tag()); }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    void OnTriggerExit2D(Collider2D& other) override { entries.push_back("trigger exit " + other.gameObject().tag()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so engine_ exists before its physics system
    // is looked up. GoogleTest builds a new fixture for each test, which gives each one its own
    // engine.
    PhysicsTest() { physics_ = &PhysicsSystem2D::For(engine_); }

    // The size is the full width and height, so a box of height 1 at y = 0 has its top at 0.5.
    // Without a Rigidbody2D the box stands still as ground or wall; tests add one to make it move.
    GameObject* Box(const char* name, Vec2 at, Vec2 size, const char* tag = "Untagged") {
        auto* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform().SetPosition({at.x, at.y, 0});
        go->AddComponent<BoxCollider2D>(size);
        return go;
    }
    void StepFrames(int frames) {
        // 0.02 s per frame makes 50 frames one second, which the distances below are worked out
        // from.
        for (int i = 0; i < frames; ++i) engine_.Step(0.02f);
    }

    Engine engine_;
    PhysicsSystem2D* physics_ = nullptr;
};

TEST_F(PhysicsTest, DynamicBodyFallsOntoStaticGroundAndTheTransformFollows) {
    physics_->SetGravity({0, -10});
    Box("ground", {0, 0}, {10, 1});
    auto* crate = Box("crate", {0, 3}, {1, 1});
    crate->transform().SetPosition({0, 3, 7});  // z belongs to drawing order and must survive
    auto* rb = crate->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);

    StepFrames(150);  // 3 s: long enough to fall 2.5 units and settle

    const Vec3 p = crate->transform().position();
    // The centre drops from 3 to 1, which takes about 0.63 s at this gravity; the rest of the 3 s
    // lets the crate come to rest.
    EXPECT_NEAR(p.y, 1.0f, 0.03f) << "rests on the ground's top (0.5) with its half height (0.5)";
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    EXPECT_GT(rb->mass(), 0.9f);

    // A transform moved by game code teleports the body at the next step.
    crate->transform().SetPosition({4, 6, 7});
    StepFrames(1);
    EXPECT_NEAR(rb->position().x, 4.0f, 1e-3f);
    // One step of gravity lowers the body by about 10 × 0.02 × 0.02 = 0.004, so 5.9 leaves ample
    // room while still proving that the body left the ground for its new place.
    EXPECT_GT(rb->position().y, 5.9f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndPushesDynamicBodies) {
    auto* pusher = Box("pusher", {0, 0}, {1, 1});
    auto* kin = pusher->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto* ball = GameObject::Create("ball");
    ball->transform().SetPosition({1.5f, 0, 0});
    ball->AddComponent<CircleCollider2D>(0.5f);
    ball->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);

    // The box's right face goes from 0.5 to 0.9 and the ball starts at 1.0, so this first move is
    // checked without any contact.
    kin->MovePosition({0.4f, 0});
    StepFrames(1);
    EXPECT_NEAR(pusher->transform().position().x, 0.4f, 1e-3f);
    EXPECT_NEAR(kin->velocity().x, 0.0f, 1e-6f) << "MovePosition leaves no velocity behind";
    for (int i = 0; i < 20; ++i) {
        // The target advances 0.1 per step and ends at 2.4, with the box's face at 2.9. It has to
        // be set again before each step, since a move leaves no velocity to carry the box on.
        kin->MovePosition({0.4f + 0.1f * static_cast<float>(i + 1), 0});
        StepFrames(1);
    }
    EXPECT_GT(ball->transform().position().x, 2.4f) << "the kinematic box pushed the ball ahead of it";

    // Turned dynamic, with or without colliders, a body answers to gravity.
    PhysicsSystem2D::For(engine_).SetGravity({0, -10});
    auto* bare = GameObject::Create("bare");
    auto* bareBody = bare->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    // This step runs while both bodies are still kinematic, so the change of type is tested on
    // bodies that have already been through the simulation.
    StepFrames(1);
    kin->SetBodyType(RigidbodyType2D::Dynamic);
    bareBody->SetBodyType(RigidbodyType2D::Dynamic);
    const float before = pusher->transform().position().y;
    // 0.2 s of free fall at 10 units/s² is about 0.2 units, twice the 0.1 that the checks ask for.
    StepFrames(10);
    EXPECT_LT(pusher->transform().position().y, before - 0.1f);
    EXPECT_LT(bare->transform().position().y, -0.1f);
}

TEST_F(PhysicsTest, CollisionCallbacksReachBothObjectsWithTheOtherTag) {
    auto* wall = Box("wall", {3, 0}, {1, 4}, "Gameboy");
    auto* wallLog = wall->AddComponent<ContactLog>();
    auto* cat = GameObject::Create("cat");
    cat->SetTag("Player");
    cat->AddComponent<CircleCollider2D>(0.5f);
    auto* rb = cat->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* catLog = cat->AddComponent<ContactLog>();
    rb->SetVelocity({5, 0});

    StepFrames(30);
    // The cat touches the wall's face at 2.5 when its centre reaches 2.0, after about 20 of the 30
    // frames. The later frames must show up as stays and not as further enters, so the whole list
    // is compared.
    ASSERT_EQ(catLog->entries, std::vector<std::string>{"enter Gameboy"});
    ASSERT_EQ(wallLog->entries, std::vector<std::string>{"enter Player"});
    const int staysSoFar = catLog->stays;

    // Pulled away: the contact ends, once, on both sides.
    cat->transform().SetPosition({-5, 0, 0});
    // With its velocity cleared the cat stays where it was put and does not head for the wall
    // again.
    rb->SetVelocity({0, 0});
    StepFrames(3);
    EXPECT_EQ(catLog->entries, (std::vector<std::string>{"enter Gameboy", "exit Gameboy"}));
    EXPECT_EQ(wallLog->entries, (std::vector<std::string>{"enter Player", "exit Player"}));
    // The step that ends the contact must not count as a stay either, so the number is the same as
    // before the move.
    EXPECT_EQ(catLog->stays, staysSoFar) << "no stay after the exit";
}

TEST_F(PhysicsTest, DestroyingAColliderEndsItsContactsForTheOtherSide) {
    auto* wall = Box("wall", {0, 0}, {2, 2}, "Wall");
    (void)wall;
    // The crate's bottom is at 0.9 and the wall's top at 1.0, so they overlap from the start and
    // the contact needs no movement to begin.
    auto* crate = Box("crate", {0, 1.4f}, {1, 1}, "Crate");
    crate->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* log = crate->AddComponent<ContactLog>();
    StepFrames(2);
    ASSERT_EQ(log->entries, std::vector<std::string>{"enter Wall"});
    Destroy(wall);
    StepFrames(1);
    // The exit still carries the wall's tag, although the wall was destroyed before the step that
    // reports it.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"enter Wall", "exit Wall"}));
}

TEST_F(PhysicsTest, TriggersReportEnterStayExitAndPushNothing) {
    auto* zone = Box("zone", {2, 0}, {1, 1}, "Zone");
    // One trigger in the pair is enough: the mover's collider stays solid, yet both objects get
    // trigger callbacks and no collision callbacks.
    zone->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* mover = Box("mover", {0, 0}, {0.5f, 0.5f}, "Mover");
    auto* rb = mover->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* moverLog = mover->AddComponent<ContactLog>();
    rb->SetVelocity({5, 0});

    // The boxes overlap while the mover's centre is between 1.25 and 2.75, about 0.3 s or 15
    // frames, which leaves time for stays between enter and exit.
    StepFrames(50);  // 1 s at 5 units/s: through the zone and out
    EXPECT_EQ(zoneLog->entries, (std::vector<std::string>{"trigger enter Mover", "trigger exit Mover"}));
    EXPECT_EQ(moverLog->entries, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
    EXPECT_GT(moverLog->stays, 0);
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f) << "a trigger does not slow what passes through";
    EXPECT_NEAR(mover->transform().position().x, 5.0f, 0.05f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughWithoutCallbacksButStayQueryable) {
    physics_->IgnoreLayerCollision(3, 4);
    // Asked with the layers swapped: the rule belongs to the pair, whichever layer is named first.
    EXPECT_TRUE(physics_->GetIgnoreLayerCollision(4, 3));
    auto* wall = Box("wall", {2, 0}, {1, 4}, "Wall");
    wall->GetComponent<BoxCollider2D>()->SetLayer(3);
    auto* ghost = Box("ghost", {0, 0}, {0.5f, 0.5f}, "Ghost");
    ghost->GetComponent<BoxCollider2D>()->SetLayer(4);
    auto* rb = ghost->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* log = ghost->AddComponent<ContactLog>();
    rb->SetVelocity({5, 0});
    StepFrames(40);
    EXPECT_TRUE(log->entries.empty());
    // Unhindered, 0.8 s at 5 units/s ends at x = 4, beyond the wall's far face at 2.5.
    EXPECT_GT(ghost->transform().position().x, 3.5f);
    EXPECT_EQ(physics_->OverlapPoint({2, 1}, 1u << 3), wall->GetComponent<BoxCollider2D>());

    // Turned back on, the same pair collides.
    physics_->IgnoreLayerCollision(3, 4, false);
    ghost->transform().SetPosition({0, 0, 0});
    rb->SetVelocity({5, 0});
    StepFrames(40);
    // The wall's near face is at 1.5 and the ghost's half width is 0.25, so it is held at about
    // 1.25.
    EXPECT_LT(ghost->transform().position().x, 1.5f);
    // Just the first entry is compared, so later events of the same contact do not matter here.
    EXPECT_EQ(log->entries.front(), "enter Wall");
}

TEST_F(PhysicsTest, PointAndAreaQueriesSeeMovedTransformsAndHonourTheLayerMask) {
    auto* a = Box("a", {0, 0}, {2, 2});
    auto* b = Box("b", {5, 0}, {2, 2});
    b->GetComponent<BoxCollider2D>()->SetLayer(2);
    auto* c = GameObject::Create("c");
    c->transform().SetPosition({0, 5, 0});
    c->AddComponent<CircleCollider2D>(1.0f);

    struct Case {
        Vec2 point;
        std::uint32_t mask;
        GameObject* expected;
    };
    const Case cases[] = {
        {{0.9f, 0.9f}, kAllLayers, a},  // inside a's corner
        {{1.1f, 0}, kAllLayers, nullptr},  // just outside a
        {{5, 0}, kAllLayers, b},
        {{5, 0}, 1u << 0, nullptr},  // b is on layer 2
        {{5, 0}, 1u << 2, b},
        {{0.7f, 5.7f}, kAllLayers, c},  // inside the circle (0.99 from its centre)
        {{0.75f, 5.75f}, kAllLayers, nullptr},  // inside its box, outside the circle
    };
    for (const Case& k : cases) {
        Collider2D* hit = physics_->OverlapPoint(k.point, k.mask);
        // A miss is turned into a null object before the comparison, because the collider pointer
        // must not be followed when nothing was hit.
        EXPECT_EQ(hit ? &hit->gameObject() : nullptr, k.expected) << k.point.x << "," << k.point.y;
    }

    // Moved by game code, with no fixed step in between.
    a->transform().SetPosition({-10, 0, 0});
    EXPECT_EQ(physics_->OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(physics_->OverlapPoint({-10.5f, 0.5f}), nullptr);

    // Scaled by its object: the shape grows with it.
    b->transform().SetLocalScale({3, 1, 1});
    // Three times the width makes b reach from 2 to 8, so x = 7.5 is now inside; before the
    // scaling it ended at 6.
    EXPECT_NE(physics_->OverlapPoint({7.5f, 0}, 1u << 2), nullptr);

    EXPECT_EQ(Physics2D::OverlapBoxAll({2.5f, 0}, {1, 1}).size(), 1u) << "only b (scaled to 6 wide) reaches x = 2.5";
    // The circle's lowest point is at y = 4. From 3.5 a radius of 0.6 reaches 4.1 and touches it,
    // while 0.4 stops at 3.9.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 3.5f}, 0.6f).size(), 1u);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 3.5f}, 0.4f).empty());
}

TEST_F(PhysicsTest, BoundsAreInWorldUnitsWithOffsetScaleAndParent) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 20, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    auto* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 4});
    auto* box = child->AddComponent<BoxCollider2D>(Vec2{1, 3});
    box->SetOffset({0, 0.5f});

    // Read before any step has run, so the bounds have to come from the current transforms.
    const Bounds b = box->bounds();
    // Child at world (12, 20); offset 0.5 local = 1 world up; size 1×3 scaled by 2.
    EXPECT_NEAR(b.center.x, 12.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 21.0f, 1e-5f);
    EXPECT_NEAR(b.size.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.size.y, 6.0f, 1e-5f);
    EXPECT_NEAR(b.extents().y, 3.0f, 1e-5f);
    EXPECT_NEAR(b.min().y, 18.0f, 1e-5f);
    // The box covers x 11 to 13 and y 18 to 24, which puts this point just inside its upper right
    // corner and the next one just past its right side.
    EXPECT_TRUE(box->OverlapPoint({12.9f, 23.9f}));
    EXPECT_FALSE(box->OverlapPoint({13.1f, 21}));
    // The physics world agrees with the component's own test.
    EXPECT_EQ(physics_->OverlapPoint({12.9f, 23.9f}), box);
    EXPECT_EQ(physics_->OverlapPoint({13.1f, 21}), nullptr);
}

TEST_F(PhysicsTest, CollidersOnChildrenMoveWithTheParentBodyAndDisabledOnesVanish) {
    physics_->SetGravity({0, -10});
    auto* body = GameObject::Create("body");
    body->transform().SetPosition({0, 10, 0});
    auto* rb = body->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* foot = GameObject::Create("foot", &body->transform());
    foot->transform().SetLocalPosition({0, -1, 0});
    auto* footBox = foot->AddComponent<BoxCollider2D>(Vec2{1, 1});
    StepFrames(1);
    // The foot has no body of its own and attaches to the one on its parent.
    EXPECT_EQ(footBox->attachedRigidbody(), rb);
    body->SetTag("Body");
    auto* bodyLog = body->AddComponent<ContactLog>();
    auto* groundLog = Box("ground", {0, 0}, {10, 1}, "Ground")->AddComponent<ContactLog>();
    // The fall of 8 units takes about 1.3 of these 3 seconds; the remainder is for settling.
    StepFrames(150);
    // The foot (1 below the body) stands on the ground top at 0.5.
    EXPECT_NEAR(body->transform().position().y, 2.0f, 0.05f);

    // The foot's contact reaches the body's object too, and names the ground.
    EXPECT_EQ(bodyLog->entries, std::vector<std::string>{"enter Ground"});
    // The foot keeps its own tag, so "Body" here shows that the contact is named after the object
    // that holds the rigid body and not the one that holds the collider.
    EXPECT_EQ(groundLog->entries, std::vector<std::string>{"enter Body"}) << "the other side is the body's object";

    foot->SetActive(false);
    // Checked before the next step: switching the object off must hide its collider from queries
    // immediately.
    EXPECT_EQ(physics_->OverlapPoint(foot->transform().position().xy()), nullptr);
    StepFrames(60);
    // The body was at rest, so it also has to start moving again once its support is gone. 1.2 s
    // of free fall is about 7 units, far more than the one unit asked for.
    EXPECT_LT(body->transform().position().y, 1.0f) << "without its foot the body falls through";
}

} // namespace

namespace {

// Without a dynamic body no contact can happen, so steps leave the colliders
// for queries to bring up to date; a dynamic body arriving later must still
// meet them where they stand, and queries must find them there meanwhile.
TEST_F(PhysicsTest, CollidersMovedWhileNothingCanTouchThemAreWhereTheyStandForQueriesAndNewBodies) {
    auto* wall = Box("wall", {20, 0}, {1, 4}, "Wall");
    auto* marker = Box("marker", {-20, 0}, {1, 1}, "Marker");
    for (int i = 0; i < 18; ++i) {
        wall->transform().SetPosition({20.0f - static_cast<float>(i + 1), 0, 0});  // walks to x = 2
        StepFrames(1);
    }
    // Unlike the wall's walk in small steps, this is a single jump of 15 units, followed by steps
    // in which the marker stands still.
    marker->transform().SetPosition({-5, 0, 0});
    StepFrames(3);
    EXPECT_EQ(physics_->OverlapPoint({2, 1}), wall->GetComponent<BoxCollider2D>());
    // The place the wall started from must be empty; a collider left behind there would still be
    // found.
    EXPECT_EQ(physics_->OverlapPoint({20, 0}), nullptr);
    EXPECT_EQ(physics_->OverlapPoint({-5, 0}), marker->GetComponent<BoxCollider2D>());

    // The wall moves once more with no query after it; then a body runs into it.
    wall->transform().SetPosition({3, 0, 0});
    // No query follows this move, so the new position has to reach the simulation by the time the
    // dynamic body arrives.
    StepFrames(2);
    auto* mover = Box("mover", {0, 0}, {0.5f, 0.5f}, "Mover");
    auto* rb = mover->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    auto* log = mover->AddComponent<ContactLog>();
    rb->SetVelocity({5, 0});
    // The mover's centre can get to 2.5 - 0.25 = 2.25 before it touches the wall, after about 23
    // frames. Without a wall it would end at x = 4.
    StepFrames(40);
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries.front(), "enter Wall");
    EXPECT_LT(mover->transform().position().x, 2.5f) << "stopped at the wall's new place, x = 3";
}

} // namespace
