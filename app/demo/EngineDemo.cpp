// The engine demo: one small island that shows the engine's layers at work
// together. Tile pictures on the staggered grid, a pond of ocean tiles in the
// middle, a navigation mesh built from the tiles' ground (land and water),
// skeleton animals that idle, walk to random places round the pond and swim
// across it, and colliders that take taps through the pointer router.

#include "app/demo/EngineDemo.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavShape.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace atl::app {

namespace {

using namespace atl::engine;

// The demo island's two area kinds.
constexpr int kLand = 0;
constexpr int kWater = 1;

// The island's grid: columns 3.625 apart, rows 2.72 apart, odd columns half a
// row higher (the tiles' pictures are drawn for this pitch).
constexpr float kColumnPitch = 3.625f;
constexpr float kRowPitch = 2.72f;
constexpr int kColumns = 5;
constexpr int kRows = 4;
// Ground kinds of the tile pictures (TilePrefabs/Tile{kind}{look}).
constexpr int kGrass = 1, kBeach = 2, kOcean = 3, kSand = 4, kSoil = 6;

// The island, column by column from the bottom row up: the four ocean tiles
// in the middle make the pond, with land all round it.
constexpr int kGround[kColumns][kRows] = {
    {kBeach, kGrass, kGrass, kSoil},
    {kSand, kOcean, kGrass, kGrass},
    {kBeach, kOcean, kOcean, kGrass},
    {kSand, kOcean, kGrass, kSoil},
    {kBeach, kGrass, kGrass, kGrass},
};
constexpr int kLooks[kColumns][kRows] = {
    {0, 1, 0, 0}, {1, 0, 2, 1}, {1, 0, 1, 0}, {0, 1, 0, 2}, {1, 2, 1, 0},
};

constexpr float kTapLabelHeight = 1.55f; // world units above the feet
constexpr int kDumpRank = DumpRank::Camera + 5;
constexpr const char* kDumpSection = "demo";

Vec2 TileCentre(int column, int row) {
    return {kColumnPitch * static_cast<float>(column),
            kRowPitch * static_cast<float>(row) + (column % 2 != 0 ? kRowPitch / 2 : 0.0f)};
}

std::string TilePicture(int kind, int look) {
    char name[64];
    std::snprintf(name, sizeof name, "TilePrefabs/Tile%02d%02d", kind, look);
    return name;
}

SpriteRenderer* Picture(const std::string& path, Vec3 at, Vec2 pivot, int order, bool isStatic) {
    auto texture = Resources::Load<Texture>(path);
    if (!texture) Log::Warning("demo: missing picture " + path);
    auto* go = GameObject::Create(path);
    go->transform().SetPosition(at);
    auto* sprite = go->AddComponent<SpriteRenderer>(std::move(texture));
    sprite->SetPivot(pivot);
    sprite->SetSortingOrder(order);
    sprite->SetStatic(isStatic);
    return sprite;
}

struct DemoTile {
    int column = 0;
    int row = 0;
    Vec2 centre;
    int area = kLand;
};

enum class Role { Standing, Land, Ocean };

const char* RoleName(Role role) {
    switch (role) {
    case Role::Standing: return "standing";
    case Role::Land: return "land";
    case Role::Ocean: return "ocean";
    }
    return "standing";
}

class EngineDemo;

/// One animal of the demo: plays its idle and move loops, walks (when it has
/// an agent) to random places of its own area, and answers a tap with its
/// touch animation and a label counting the taps.
class DemoCreature final : public Component, public IPointerClickHandler {
public:
    DemoCreature(Role role, std::vector<DemoTile> ground, Text* label, Canvas* canvas)
        : role_(role), ground_(std::move(ground)), label_(label), canvas_(canvas) {}

    [[nodiscard]] Role role() const { return role_; }
    [[nodiscard]] int taps() const { return taps_; }
    [[nodiscard]] std::string_view animation() const {
        return anim_ && anim_->valid() ? anim_->currentAnimationName() : std::string_view{};
    }
    [[nodiscard]] const NavMeshAgent* agent() const { return agent_; }
    [[nodiscard]] const Text* label() const { return label_.Get(); }

    void OnPointerClick(const PointerEventData&) override {
        ++taps_;
        if (auto* label = label_.Get()) {
            label->SetText("Taps: " + std::to_string(taps_));
            label->gameObject().SetActive(true);
        }
        if (agent_) agent_->SetIsStopped(true);
        const Animation* touch = anim_->valid() ? anim_->skeletonData()->FindAnimation("touch") : nullptr;
        if (touch) {
            anim_->SetAnimation(0, "touch", false);
            touchLeft_ = touch->duration;
        } else {
            touchLeft_ = 0.5f;
        }
    }

protected:
    void Awake() override {
        anim_ = gameObject().GetComponent<SkeletonAnimation>();
        agent_ = gameObject().GetComponent<NavMeshAgent>();
    }

    void Start() override {
        // Walkers rest a moment first. Each starts at its own point of its
        // loop, so they do not bob in step.
        Loop("idle");
        if (anim_->valid()) anim_->state().Update(Random::Range(0.0f, 1.0f));
        restLeft_ = Random::Range(0.2f, 1.0f);
    }

    void Update() override {
        const float dt = Time::deltaTime();
        if (touchLeft_ > 0) {
            touchLeft_ -= dt;
            if (touchLeft_ > 0) return;
            touchLeft_ = 0;
            if (agent_) agent_->SetIsStopped(false);
            Loop(agent_ && agent_->hasPath() ? "move" : "idle");
        }
        if (!agent_) return;
        if (agent_->hasPath() || agent_->pathPending()) return;
        if (walking_) {
            // Arrived: a short rest before the next walk.
            walking_ = false;
            restLeft_ = Random::Range(0.6f, 1.8f);
            Loop("idle");
            return;
        }
        restLeft_ -= dt;
        if (restLeft_ <= 0 && WalkSomewhere()) {
            walking_ = true;
            Loop("move");
        }
    }

    void LateUpdate() override {
        Transform& t = transform();
        Vec3 p = t.position();
        if (agent_) {
            // Nearer the bottom of the screen is drawn in front.
            if (p.z != p.y) t.SetPosition({p.x, p.y, p.y});
            // The art faces left: mirrored while walking right.
            const float vx = agent_->velocity().x;
            if (std::abs(vx) > 0.05f) {
                const Vec3 s = t.localScale();
                const float want = vx > 0 ? -std::abs(s.x) : std::abs(s.x);
                if (s.x != want) t.SetLocalScale({want, s.y, s.z});
            }
        }
        if (auto* label = label_.Get(); label && label->gameObject().activeSelf()) {
            const Camera* camera = Camera::main();
            auto* rect = label->gameObject().GetComponent<RectTransform>();
            const Canvas* canvas = canvas_.Get();
            if (camera && rect && canvas) {
                const Vec3 screen = camera->WorldToScreenPoint({p.x, p.y + kTapLabelHeight, p.z});
                const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
                const Vec2 at{std::round(screen.x / scale), std::round(screen.y / scale)};
                if (rect->anchoredPosition() != at) rect->SetAnchoredPosition(at);
            }
        }
    }

private:
    void Loop(std::string_view name) {
        if (!anim_->valid() || !anim_->skeletonData()->FindAnimation(name)) return;
        if (anim_->currentAnimationName() == name) return;
        anim_->SetAnimation(0, name, true);
    }

    /// A random place on a random tile of this animal's own ground.
    bool WalkSomewhere() {
        if (ground_.empty()) return false;
        for (int attempt = 0; attempt < 6; ++attempt) {
            const DemoTile& tile = ground_[static_cast<std::size_t>(Random::Range(0, static_cast<int>(ground_.size())))];
            const Vec3 wish{tile.centre.x + Random::Range(-1.2f, 1.2f), tile.centre.y + Random::Range(-0.8f, 0.8f), 0};
            NavMeshHit hit;
            if (!NavMesh::SamplePosition(wish, &hit, 0.6f, agent_->areaMask())) continue;
            if ((hit.position.xy() - transform().position().xy()).Length() < 1.0f) continue;
            if (agent_->SetDestination(hit.position)) return true;
        }
        return false;
    }

    Role role_;
    std::vector<DemoTile> ground_;
    Ref<Text> label_;
    Ref<Canvas> canvas_;
    SkeletonAnimation* anim_ = nullptr;
    NavMeshAgent* agent_ = nullptr;
    int taps_ = 0;
    float touchLeft_ = 0;
    float restLeft_ = 0;
    bool walking_ = false;
};

/// The scene's root: owns the tile list and writes the dump's `demo` section
/// while the scene is open.
class EngineDemo final : public Component {
public:
    std::vector<DemoTile> tiles;
    std::vector<Ref<DemoCreature>> creatures;

    void Write(json::JsonBuilder& out) const {
        out.Object([&] {
            out.Sequence("tiles", tiles, [](json::JsonBuilder& out, const DemoTile& tile) {
                out.Object([&] {
                    out.Field("column", tile.column);
                    out.Field("row", tile.row);
                    out.Field("x", tile.centre.x);
                    out.Field("y", tile.centre.y);
                    out.Field("width", kColumnPitch);
                    out.Field("height", kRowPitch);
                    out.Field("area", tile.area == kWater ? "water" : "land");
                });
            });
            out.Sequence("creatures", creatures, [](json::JsonBuilder& out, const Ref<DemoCreature>& ref) {
                const DemoCreature* creature = ref.Get();
                if (!creature) return;
                const Vec3 p = creature->transform().position();
                out.Object([&] {
                    out.Field("name", creature->gameObject().name());
                    out.Field("role", RoleName(creature->role()));
                    out.Field("animation", creature->animation());
                    out.Field("taps", creature->taps());
                    out.Field("x", p.x);
                    out.Field("y", p.y);
                    if (const auto* agent = creature->agent()) {
                        out.Field("walking", agent->hasPath() && !agent->isStopped());
                        out.Field("speed", agent->velocity().Length());
                    }
                    const Text* label = creature->label();
                    const bool shown = label && label->gameObject().activeInHierarchy();
                    out.Field("label", shown ? &label->text() : nullptr);
                });
            });
        });
    }

protected:
    void OnEnable() override {
        const ObjectId me = id();
        StateDump::Of(Engine::Current()).Register(kDumpSection, kDumpRank, [me](json::JsonBuilder& out) {
            if (const auto* demo = Object::Find<EngineDemo>(me)) demo->Write(out);
        });
    }
    void OnDestroy() override {
        // Never makes a dump for the going: one that was never made has no section.
        if (auto* dump = Engine::Current().GetSystem<StateDump>()) dump->Unregister(kDumpSection);
    }
};

int AgentType(const char* name, float radius, float speed, int area) {
    if (const int id = NavMesh::FindAgentType(name); id >= 0) return id;
    return NavMesh::AddAgentType({.name = name, .radius = radius, .speed = speed, .areaMask = 1 << area});
}

Text* MakeLabel(GameObject* canvas, const std::string& name, int size) {
    auto* go = GameObject::Create(name, &canvas->transform());
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({160, 34});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor({0.2f, 0.2f, 0.2f, 1});
    return text;
}

void BuildEngineDemo(Scene&) {
    Random::InitState(20261224);

    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    // From the earth under the bottom row to the top of the odd columns.
    const Vec2 middle{kColumnPitch * (kColumns - 1) / 2, (-kRowPitch / 2 - 1.1f + kRowPitch * kRows) / 2};
    // A strip of sea above the island keeps the hint off the tiles.
    camObject->transform().SetPosition({middle.x, middle.y + 0.45f, -100});
    auto* camera = camObject->AddComponent<Camera>();
    camera->SetOrthographicSize(7.4f);
    camera->SetBackgroundColor({0.18f, 0.56f, 0.85f, 1});

    auto* root = GameObject::Create("EngineDemo");
    auto* demo = root->AddComponent<EngineDemo>();

    // The open sea: its picture repeats seamlessly, 2.56 units a side.
    for (int i = -4; i < 9; ++i)
        for (int j = -4; j < 6; ++j)
            Picture("Island/Water", {2.56f * static_cast<float>(i), 2.56f * static_cast<float>(j), 50}, {0, 0}, -10,
                    true);

    // The tiles, their ground for the navigation mesh, shores and decorations.
    auto* surfaceObject = GameObject::Create("NavMeshSurface");
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int kind = kGround[column][row];
            const Vec2 c = TileCentre(column, row);
            const Vec3 at{c.x, c.y, c.y};
            const int area = kind == kOcean ? kWater : kLand;
            demo->tiles.push_back({column, row, c, area});
            auto* tile = Picture(TilePicture(kind, kLooks[column][row]), at, {0.5f, 0.5f}, -5, true);
            tile->gameObject().AddComponent<NavShape>(NavShape::TileGround(kColumnPitch, kRowPitch), area);
            if (column == 0) Picture("Island/ShoreLeft", {c.x - kColumnPitch / 2, c.y, c.y}, {1, 0.5f}, -6, true);
            if (column == kColumns - 1)
                Picture("Island/ShoreRight", {c.x + kColumnPitch / 2, c.y, c.y}, {0, 0.5f}, -6, true);
            if (row == 0)
                Picture("Island/ShoreBottom", {c.x, c.y - kRowPitch / 2, c.y + 0.01f}, {0.5f, 1}, -6, true);
            if (kind != kOcean && (column + row) % 2 == 0) {
                char deco[64];
                std::snprintf(deco, sizeof deco, "TileObjectPrefab/TileObject%02d%02d", kind, 1 + column % 2);
                const float dx = (column % 2 != 0 ? 1.0f : -1.0f) * 1.0f;
                Picture(deco, {c.x + dx, c.y + 0.55f, c.y + 0.55f}, {0.5f, 0.1f}, -4, true);
            }
        }
    }
    auto* surface = surfaceObject->AddComponent<NavMeshSurface>();
    if (!surface->BuildNavMesh()) Log::Warning("demo: the navigation mesh could not be built");

    std::vector<DemoTile> land, water;
    for (const DemoTile& tile : demo->tiles) (tile.area == kWater ? water : land).push_back(tile);

    // The labels over tapped animals, and a line saying what to do.
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    auto* screen = canvas->AddComponent<Canvas>();
    {
        auto* hint = MakeLabel(canvas, "Hint", 28);
        auto* rect = hint->gameObject().GetComponent<RectTransform>();
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetSizeDelta({900, 48});
        rect->SetAnchoredPosition({0, -16});
        hint->SetText("Engine demo: tap an animal");
        hint->SetColor({1, 1, 1, 1});
    }

    const int landType = AgentType("DemoLand", 0.35f, 1.4f, kLand);
    const int oceanType = AgentType("DemoOcean", 0.4f, 1.1f, kWater);

    struct Placement {
        const char* skeleton;
        Role role;
        int column, row;
        Vec2 offset;
        const char* skin;
    };
    const Placement placements[] = {
        {"AnimalPrefab/Animal2001002", Role::Standing, 0, 1, {0.2f, -0.4f}, nullptr},  // puffin
        {"AnimalPrefab/Animal2002002", Role::Standing, 4, 2, {0.3f, -0.5f}, nullptr},  // seal
        {"AnimalPrefab/Animal2004002", Role::Standing, 2, 3, {-0.6f, -0.3f}, nullptr}, // parrot
        {"AnimalPrefab/Animal2001001", Role::Land, 0, 2, {0, 0}, "Foot/Foot_Stub"},    // slime
        {"AnimalPrefab/Animal2003001", Role::Land, 3, 0, {0, 0}, nullptr},             // hermit crab
        {"AnimalPrefab/Animal2003002", Role::Land, 4, 3, {0, 0}, nullptr},             // tortoise
        {"RobotPrefab/Robot", Role::Land, 1, 3, {0, 0}, nullptr},
        {"AnimalPrefab/Animal2002003", Role::Ocean, 2, 1, {0, 0}, nullptr},            // dolphin
    };
    for (const Placement& place : placements) {
        const Vec2 c = TileCentre(place.column, place.row) + place.offset;
        auto* go = GameObject::Create(place.skeleton);
        go->transform().SetPosition({c.x, c.y, c.y});
        auto* anim = go->AddComponent<SkeletonAnimation>();
        if (!anim->LoadSkeleton(place.skeleton)) {
            Log::Warning(std::string("demo: missing skeleton ") + place.skeleton);
            continue;
        }
        if (place.skin) {
            anim->skeleton().SetSkin(place.skin);
            anim->skeleton().SetSlotsToSetupPose();
        }
        if (place.role != Role::Standing) {
            auto* agent = go->AddComponent<NavMeshAgent>();
            agent->SetAgentTypeID(place.role == Role::Land ? landType : oceanType);
            agent->SetAcceleration(6);
            agent->SetStoppingDistance(0.05f);
            // Seen from above, an animal walks upright: mirrored, never turned.
            agent->SetUpdateRotation(false);
        }
        // The robot is a machine, not an animal: it only walks.
        const bool tappable = place.role != Role::Land || std::string_view(place.skeleton) != "RobotPrefab/Robot";
        Text* label = nullptr;
        if (tappable) {
            auto* collider = go->AddComponent<BoxCollider2D>(Vec2{1.4f, 1.5f});
            collider->SetOffset({0, 0.75f});
            label = MakeLabel(canvas, std::string("TapCount ") + place.skeleton, 24);
            label->gameObject().SetActive(false);
        }
        auto* creature = go->AddComponent<DemoCreature>(place.role, place.role == Role::Ocean ? water : land, label,
                                                             screen);
        demo->creatures.emplace_back(creature);
    }

    // An egg waiting in its nest, to show a third kind of skeleton.
    const Vec2 nest = TileCentre(4, 1) + Vec2{0.2f, 0.1f};
    Picture("Island/Nest", {nest.x, nest.y, nest.y + 0.3f}, {0.5f, 0.47f}, 0, false);
    auto* egg = GameObject::Create("EggPrefab/Egg1003");
    egg->transform().SetPosition({nest.x, nest.y, nest.y});
    if (auto* anim = egg->AddComponent<SkeletonAnimation>(); anim->LoadSkeleton("EggPrefab/Egg1003"))
        anim->SetAnimation(0, "idle", true);
}

} // namespace

void RegisterEngineDemo(engine::Engine& engine) {
    // Colliders take taps through the physics system's world raycaster.
    (void)engine::PhysicsSystem2D::For(engine);
    engine.RegisterScene(kEngineDemoScenePath, BuildEngineDemo);
}

} // namespace atl::app
