#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavShape.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/GeneralFunction.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/player/PlayerConnections.hpp"
#include "records/player/ElapsedSeconds.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/IslandArea.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/EggObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/TrashObject.hpp"
#include "game/world/WorldConnections.hpp"
#include "game/world/WorldSetup.hpp"
#include "game/input/ClickEvent.hpp"

#include <algorithm>

namespace atl::game {

using engine::GameObject;

void BuildWorldScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({18, 27, -100});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(6.5f);
    camera->SetBackgroundColor({0.184f, 0.561f, 0.847f, 1}); // the open sea

    GameObject* root = GameObject::Create("MapRoot");
    GameObject* shore = GameObject::Create("Shore");
    GameObject* map = GameObject::Create("Map");
    auto* builder = map->AddComponent<MapBuilder>();
    builder->MapRoot = root;
    builder->ShoreRoot = shore;

    // No tile may lie on the nest's cell (the server keeps it free, the
    // tile drag refuses it), so the cell has a patch of ground of its own:
    // the nest, its egg and the robot's starting place stand on land, the
    // surf goes round it with the tiles and animals may cross it.
    const engine::Vec3 nestAt = TileBuilder::GetTilePosition(GlobalDefine::DefaultTileCoordinate);
    GameObject* nestGround = GameObject::Create("NestGround");
    nestGround->transform().SetPosition(nestAt);
    auto* groundSprite =
        nestGround->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Island/NestGround"));
    groundSprite->SetSortingOrder(-5); // a tile ground's
    groundSprite->SetStatic(true);
    auto* groundShape = nestGround->AddComponent<engine::NavShape>();
    groundShape->SetPoints(engine::NavShape::TileGround(TileBuilder::Tile_x, 2 * TileBuilder::Tile_y));
    groundShape->SetArea(IslandArea::kLand);
    builder->HomeCell = GlobalDefine::DefaultTileCoordinate;
    builder->HomeGround = nestGround;

    GameObject* nest = GameObject::Create("Nest");
    nest->transform().SetPosition({nestAt.x, nestAt.y, nestAt.z + 0.3f});
    auto* nestSprite = nest->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Island/Nest"));
    nestSprite->SetPivot({0.5f, 0.47f});
    nestSprite->SetSortingOrder(-3);
    nestSprite->SetStatic(true);

    GameObject* marker = GameObject::Create("TileIndicator");
    auto* markerSprite =
        marker->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Island/TileIndicator"));
    markerSprite->SetSortingOrder(-3);

    GameObject* eggBubble = GameObject::Create("EggIndicator");
    GameObject* eggPicture = GameObject::Create("Bubble", &eggBubble->transform());
    eggPicture->transform().SetLocalPosition({0.2f, 1.4f, -1});
    auto* eggSprite =
        eggPicture->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Island/BubbleEgg"));
    eggSprite->SetPivot({0.5f, 0.09f});
    eggSprite->SetSortingOrder(5);
    auto* eggBox = eggPicture->AddComponent<engine::BoxCollider2D>();
    eggBox->SetSize({1.2f, 1.4f});
    eggBox->SetOffset({0, 0.7f});
    auto* eggTap = eggPicture->AddComponent<ClickEvent>();
    eggTap->EndCallBackFunction.AddListener([] {
        if (auto* scene = SceneController::TryGet()) scene->OnClickEggBubble();
    });

    // The flying icons live on a canvas of their own, over the screens.
    GameObject* effectCanvas = GameObject::Create("EffectCanvas");
    effectCanvas->AddComponent<engine::RectTransform>();
    effectCanvas->AddComponent<engine::Canvas>()->SetSortingOrder(100);
    ResourceEffect::Create(effectCanvas->transform());

    GameObject* controllerObject = GameObject::Create("SceneController");
    auto* surface = controllerObject->AddComponent<engine::NavMeshSurface>();
    surface->SetCollectChildrenOnly(false);
    // Fields first, then the component becomes active with them in place.
    controllerObject->SetActive(false);
    auto* scene = controllerObject->AddComponent<SceneController>();
    scene->MainMapBuilder = builder;
    scene->Robot = engine::Resources::Load<engine::Template>("RobotPrefab/Robot");
    scene->TileIndicator = marker;
    scene->EggIndicator = eggBubble;
    scene->FoodIndicatorPrefab = engine::Resources::Load<engine::Template>("World/FoodIndicator");
    scene->AmberIndicatorPrefab = engine::Resources::Load<engine::Template>("World/AmberIndicator");
    scene->ProgressPrefab = engine::Resources::Load<engine::Template>("World/Progress");
    controllerObject->SetActive(true);
}

void RegisterWorld(engine::Engine& engine) {
    RegisterWorldTemplates(engine);
    engine.RegisterScene(kWorldScenePath, [](engine::Scene&) { BuildWorldScene(); });
}

void ConnectWorld() {
    auto& world = WorldConnections::Current();
    world.PlayFoodEffect = [](int n, engine::Transform& from) {
        if (auto* effect = ResourceEffect::Find()) effect->PlayFoodEffect(n, from);
    };
    world.PlayAmberEffect = [](int n, engine::Transform& from) {
        if (auto* effect = ResourceEffect::Find()) effect->PlayAmberEffect(n, from);
    };
    world.PlaySeedEffect = [](int n, engine::Transform& from) {
        if (auto* effect = ResourceEffect::Find()) effect->PlaySeedEffect(n, from);
    };
    world.PlayFeedEffect = [](engine::Transform& animal) {
        if (auto* effect = ResourceEffect::Find()) effect->PlayFeedEffect(animal);
    };
    world.BoomIn = [](GameObject& target, float delay) { return GeneralFunction::BoomIn(target, delay); };

    auto& flow = FlowConnections::Current();
    flow.MapInit = [] {
        if (auto* scene = SceneController::TryGet()) scene->MapInit();
    };
    flow.ForceAnimalSync = [] {
        if (auto* scene = SceneController::TryGet()) scene->SetAnimalDirty();
    };
    flow.SyncAnimal = [] {
        if (auto* scene = SceneController::TryGet()) scene->SyncAnimal();
    };
    flow.ResetSceneController = [] { SceneController::ResetStatus(); };

    auto& player = PlayerConnections::Current();
    player.SyncTile = [](const std::shared_ptr<TileData>& tile) {
        auto* scene = SceneController::TryGet();
        if (auto* builder = scene ? scene->MainMapBuilder.Get() : nullptr) builder->SyncTile(tile);
    };
    player.PlayEggAppear = [] {
        auto* scene = SceneController::TryGet();
        if (auto* p = PlayerController::TryGet(); scene && p) scene->PlayEggAppear(p->PlayerEggData);
    };
    player.PlayEggBorn = [](const std::shared_ptr<AnimalData>& animal) {
        if (auto* scene = SceneController::TryGet()) scene->PlayEggBorn(animal);
    };
    player.SyncEgg = [] {
        if (auto* scene = SceneController::TryGet()) scene->SyncEgg();
    };
    player.forceSyncTrash = [] {
        if (auto* scene = SceneController::TryGet()) scene->SetTrashDirty();
    };
    player.CompleteTrash = [](std::int32_t trashId) -> engine::Coroutine {
        if (auto* scene = SceneController::TryGet()) return scene->CompleteTrash(trashId);
        return [](std::int32_t) -> engine::Coroutine { co_return; }(trashId);
    };
    player.SetTrashProgress = [](std::int32_t trashId, float progress) {
        if (auto* scene = SceneController::TryGet()) scene->SetTrashProgress(progress, trashId);
    };
}

namespace {

void Position(json::JsonBuilder& out, engine::Vec3 p) {
    out.Key("position");
    out.BeginArray();
    out.Float(p.x);
    out.Float(p.y);
    out.Float(p.z);
    out.EndArray();
}

void Cell(json::JsonBuilder& out, Vec2Int cell) {
    out.BeginArray();
    out.Int(cell.x);
    out.Int(cell.y);
    out.EndArray();
}

void Cell(json::JsonBuilder& out, const char* key, Vec2Int cell) {
    out.Key(key);
    Cell(out, cell);
}

/// Game seconds until a growing tile's food is ready (negative once it is).
double FoodWaitLeft(const TileData& record, PlayerController::TimePoint now) {
    return static_cast<double>(record.waitfoodtime) - ElapsedSeconds(record.startfoodtime, now);
}

/// Whether a ground point lies on land: in a land cell, or on the edge of one
/// (a point sampled onto the mesh next to a water tile lies on the very line
/// between the two cells, which the grid gives to either).
bool StandsOnLand(const MapBuilder& builder, engine::Vec2 point) {
    constexpr float kEdge = 0.05f;
    for (const engine::Vec2 d : {engine::Vec2{0, 0}, engine::Vec2{-kEdge, 0}, engine::Vec2{kEdge, 0},
                                 engine::Vec2{0, -kEdge}, engine::Vec2{0, kEdge}}) {
        if (builder.IsLandCell(TileBuilder::PointToCoordinate(point.x + d.x, point.y + d.y))) return true;
    }
    return false;
}

/// "bubbleAt": the world point a tap on the bubble aims at (the middle of its
/// collider, which may sit on a child), or null without a bubble.
void BubbleAt(json::JsonBuilder& out, const GameObject* bubble) {
    out.Key("bubbleAt");
    const engine::BoxCollider2D* box = nullptr;
    if (bubble) {
        box = bubble->GetComponent<engine::BoxCollider2D>();
        if (!box) box = bubble->GetComponentInChildren<engine::BoxCollider2D>();
    }
    if (!box) {
        out.Null();
        return;
    }
    const engine::Vec3 c = box->bounds().center;
    out.BeginArray();
    out.Float(c.x);
    out.Float(c.y);
    out.EndArray();
}

/// What track 0 of a skeleton plays, or null.
void Animation(json::JsonBuilder& out, const engine::SkeletonAnimation* skeleton) {
    out.Key("animation");
    const std::string_view name = skeleton && skeleton->valid() ? skeleton->currentAnimationName(0) : "";
    name.empty() ? out.Null() : out.String(name);
}

/// The scene controller of the loaded scene, never made for the dump.
SceneController* FindScene() {
    auto found = engine::FindObjectsOfType<SceneController>();
    return found.empty() ? nullptr : found.front();
}

void WriteWorld(json::JsonBuilder& out) {
    SceneController* scene = FindScene();
    MapBuilder* builder = scene ? scene->MainMapBuilder.Get() : nullptr;
    if (!scene || !builder) return;
    const auto* player = PlayerController::TryGet();
    const auto now = player ? player->GameTime() : PlayerController::TimePoint{};
    out.BeginObject();
    out.Key("objects");
    out.BeginArray();
    for (const auto& ref : builder->GetTileBuilders()) {
        const TileBuilder* tile = ref.Get();
        if (!tile || !tile->SelfTileData || tile->gameObject().destroyRequested()) continue;
        const TileData& record = *tile->SelfTileData;
        out.BeginObject();
        out.Key("id");
        out.String(record.id);
        out.Key("kind");
        out.String("tile");
        out.Key("coordinate");
        out.BeginArray();
        out.Int(record.coorx);
        out.Int(record.coory);
        out.EndArray();
        Position(out, tile->transform().position());
        out.Key("state");
        out.String(!record.isgeneratingfood ? "idle" : PlayerController::IsFoodReady(record, now) ? "ready" : "growing");
        // Game seconds until the food is ready (negative: ready that long ago).
        out.Key("readyIn");
        record.isgeneratingfood ? out.Double(FoodWaitLeft(record, now)) : out.Null();
        out.Key("ground");
        out.Bool(tile->GroundView.Get() != nullptr);
        out.Key("decorations");
        out.UInt(tile->ObjectViews.size());
        const GameObject* bubble = nullptr;
        for (const auto& e : scene->FoodIndicator) {
            if (e.tile.Get() == tile && e.bubble.Get()) bubble = e.bubble.Get();
        }
        out.Key("bubble");
        bubble ? out.String("food") : out.Null();
        BubbleAt(out, bubble);
        out.EndObject();
    }
    for (const auto& entry : scene->Animals) {
        const AnimalObject* animal = entry.object.Get();
        if (!animal || animal->gameObject().destroyRequested()) continue;
        out.BeginObject();
        out.Key("id");
        out.String(animal->UUID);
        out.Key("kind");
        out.String(entry.data->isalive ? "animal" : "tombstone");
        out.Key("animalid");
        out.Int(entry.data->animalid);
        const engine::Vec3 p = animal->transform().position();
        Position(out, p);
        // Where it is, and where it stands: a flying animal's ground point
        // lies ShiftY below it (a newborn flyer's starts 5 below the egg).
        Cell(out, "cell", TileBuilder::PointToCoordinate(p.x, p.y));
        const Vec2Int cell = TileBuilder::PointToCoordinate(p.x, p.y - animal->ShiftY);
        Cell(out, "groundCell", cell);
        out.Key("onTile");
        out.Bool(builder->GetTileBuilder(cell) != nullptr);
        out.Key("onLand");
        out.Bool(StandsOnLand(*builder, {p.x, p.y - animal->ShiftY}));
        out.Key("state");
        out.String(AnimalStateName(animal->currentState));
        Animation(out, animal->skeletonAnimation.Get());
        const GameObject* bubble = nullptr;
        for (const auto& e : scene->AmberIndicator) {
            if (e.data.get() == entry.data.get() && e.bubble.Get()) bubble = e.bubble.Get();
        }
        out.Key("bubble");
        bubble ? out.String("amber") : out.Null();
        BubbleAt(out, bubble);
        out.EndObject();
    }
    if (const GameObject* egg = scene->Egg.Get()) {
        out.BeginObject();
        out.Key("id");
        const auto* component = egg->GetComponent<EggObject>();
        out.Int(component && component->CacheEggData ? component->CacheEggData->eggid : 0);
        out.Key("kind");
        out.String("egg");
        const engine::Vec3 p = egg->transform().position();
        Position(out, p);
        Cell(out, "cell", TileBuilder::PointToCoordinate(p.x, p.y));
        out.Key("state");
        out.String(component && component->hatching() ? "hatching" : "resting");
        Animation(out, component ? component->skeletonAnimation.Get() : nullptr);
        const GameObject* bubble = scene->EggIndicator.Get();
        const bool shown = bubble && bubble->activeSelf();
        out.Key("bubble");
        shown ? out.String("egg") : out.Null();
        BubbleAt(out, shown ? bubble : nullptr);
        out.EndObject();
    }
    for (const auto& [id, ref] : scene->TrashViewDic) {
        const GameObject* object = ref.Get();
        if (!object || object->destroyRequested()) continue;
        const auto* trash = object->GetComponent<TrashObject>();
        out.BeginObject();
        out.Key("id");
        out.Int(id);
        out.Key("kind");
        out.String("trash");
        Position(out, object->transform().position());
        const TileBuilder* tile = trash ? trash->targetTile.Get() : nullptr;
        out.Key("tile");
        tile && tile->SelfTileData ? Cell(out, tile->SelfTileData->Coordinate()) : out.Null();
        out.Key("state");
        out.String(trash && trash->clickable ? "dirty" : "cleaned");
        Animation(out, object->GetComponent<engine::SkeletonAnimation>());
        out.Key("progress");
        const auto bar = scene->TrashProgressViewDic.find(id);
        const GameObject* fill = bar != scene->TrashProgressViewDic.end() && bar->second.Get() &&
                                         bar->second->transform().childCount() > 0
                                     ? &bar->second->transform().GetChild(0).gameObject()
                                     : nullptr;
        fill ? out.Float(fill->transform().localScale().x / 3.04f) : out.Null();
        out.EndObject();
    }
    if (const GameObject* robot = scene->RobotInstance.Get()) {
        const auto* component = robot->GetComponent<RobotObject>();
        out.BeginObject();
        out.Key("id");
        out.String("robot");
        out.Key("kind");
        out.String("robot");
        Position(out, robot->transform().position());
        out.Key("state");
        out.String(component ? RobotStateName(component->_state) : "None");
        Animation(out, component ? component->skeletonAnimation.Get() : nullptr);
        const TileBuilder* targetTile =
            component && component->_state == RobotState::Move ? component->targetTile.Get() : nullptr;
        out.Key("targetTile");
        targetTile && targetTile->SelfTileData ? Cell(out, targetTile->SelfTileData->Coordinate()) : out.Null();
        out.Key("target");
        if (component && component->_state == RobotState::Move && component->targetTile.Get() &&
            component->targetTile->SelfTileData) {
            out.String(component->targetTile->SelfTileData->id);
        } else if (component && component->_state == RobotState::Move && component->targetAnimal) {
            out.String(component->targetAnimal->id);
        } else {
            out.Null();
        }
        out.EndObject();
    }
    out.EndArray();
    // The nest's cell: whether it has ground under it (its own, or a tile's).
    out.Key("nest");
    out.BeginObject();
    Cell(out, "cell", GlobalDefine::DefaultTileCoordinate);
    out.Key("ground");
    out.Bool(builder->IsLandCell(GlobalDefine::DefaultTileCoordinate) ||
             builder->GetTileBuilder(GlobalDefine::DefaultTileCoordinate) != nullptr);
    out.EndObject();
    out.Key("foodBubbles");
    out.UInt(scene->LiveFoodIndicators());
    out.Key("amberBubbles");
    out.UInt(scene->LiveAmberIndicators());
    out.Key("navMeshBuilds");
    out.UInt(builder->navMeshBuilds());
    out.EndObject();
}

} // namespace

void RegisterWorldDump(engine::StateDump& dump) { dump.Register("world", engine::DumpRank::World, WriteWorld); }

} // namespace atl::game
