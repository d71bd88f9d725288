// The `world` section of the state dump: what the island shows, object by
// object, for scripts and tests to check.

#include "game/world/WorldDump.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "records/player/ElapsedSeconds.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/EggObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/TrashObject.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace atl::game {
namespace {

using json::JsonBuilder;

/// A world point as `[x, y, z]`.
std::array<float, 3> Point(engine::Vec3 p) { return {p.x, p.y, p.z}; }

/// A grid cell as `[x, y]`.
std::array<std::int32_t, 2> Cell(Vec2Int c) { return {c.x, c.y}; }

/// The cell of a tile's record, or none.
std::optional<std::array<std::int32_t, 2>> CellOf(const TileBuilder* tile) {
    if (!tile || !tile->SelfTileData) return std::nullopt;
    return Cell(tile->SelfTileData->Coordinate());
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

/// "bubbleAt": the world point `[x, y]` a tap on the bubble aims at (the
/// middle of its collider, which may sit on a child), or null without a bubble.
std::optional<std::array<float, 2>> BubbleAt(const engine::GameObject* bubble) {
    const engine::BoxCollider2D* box = nullptr;
    if (bubble) {
        box = bubble->GetComponent<engine::BoxCollider2D>();
        if (!box) box = bubble->GetComponentInChildren<engine::BoxCollider2D>();
    }
    if (!box) return std::nullopt;
    const engine::Vec3 c = box->bounds().center;
    return std::array{c.x, c.y};
}

/// What track 0 of a skeleton plays, or none.
std::optional<std::string_view> Animation(const engine::SkeletonAnimation* skeleton) {
    const std::string_view name = skeleton && skeleton->valid() ? skeleton->currentAnimationName(0) : "";
    if (name.empty()) return std::nullopt;
    return name;
}

/// The scene controller of the loaded scene, never made for the dump.
SceneController* FindScene() { return SceneController::TryGet(); }

void WriteTile(JsonBuilder& out, const SceneController& scene, const TileBuilder& tile,
               PlayerController::TimePoint now) {
    const TileData& record = *tile.SelfTileData;
    const engine::GameObject* bubble = nullptr;
    for (const auto& e : scene.FoodIndicator) {
        if (e.tile.Get() == &tile && e.bubble.Get()) bubble = e.bubble.Get();
    }
    out.Object([&] {
        out.Fields<&TileData::id>(record);
        out.Field("kind", "tile");
        out.Field("coordinate", Cell(record.Coordinate()));
        out.Field("position", Point(tile.transform().position()));
        out.Field("state", !record.isgeneratingfood                      ? "idle"
                           : PlayerController::IsFoodReady(record, now) ? "ready"
                                                                        : "growing");
        // Game seconds until the food is ready (negative: ready that long ago).
        out.Field("readyIn", record.isgeneratingfood ? std::optional(FoodWaitLeft(record, now)) : std::nullopt);
        out.Field("ground", tile.GroundView.Get() != nullptr);
        out.Field("decorations", tile.ObjectViews.size());
        out.Field("bubble", bubble ? "food" : nullptr);
        out.Field("bubbleAt", BubbleAt(bubble));
    });
}

void WriteAnimal(JsonBuilder& out, const SceneController& scene, const MapBuilder& builder,
                 const SceneController::AnimalEntry& entry, const AnimalObject& animal) {
    const engine::GameObject* bubble = nullptr;
    for (const auto& e : scene.AmberIndicator) {
        if (e.data.get() == entry.data.get() && e.bubble.Get()) bubble = e.bubble.Get();
    }
    const engine::Vec3 p = animal.transform().position();
    // Where it is, and where it stands: a flying animal's ground point lies
    // ShiftY below it (a newborn flyer's starts 5 below the egg).
    const Vec2Int ground = TileBuilder::PointToCoordinate(p.x, p.y - animal.ShiftY);
    out.Object([&] {
        out.Field("id", animal.UUID);
        out.Field("kind", entry.data->isalive ? "animal" : "tombstone");
        out.Fields<&AnimalData::animalid>(*entry.data);
        out.Field("position", Point(p));
        out.Field("cell", Cell(TileBuilder::PointToCoordinate(p.x, p.y)));
        out.Field("groundCell", Cell(ground));
        out.Field("onTile", builder.GetTileBuilder(ground) != nullptr);
        out.Field("onLand", StandsOnLand(builder, {p.x, p.y - animal.ShiftY}));
        out.Field("state", AnimalStateName(animal.currentState));
        out.Field("animation", Animation(animal.skeletonAnimation.Get()));
        out.Field("bubble", bubble ? "amber" : nullptr);
        out.Field("bubbleAt", BubbleAt(bubble));
    });
}

void WriteEgg(JsonBuilder& out, const SceneController& scene, const engine::GameObject& egg) {
    const auto* component = egg.GetComponent<EggObject>();
    const engine::Vec3 p = egg.transform().position();
    const engine::GameObject* bubble = scene.EggIndicator.Get();
    const bool shown = bubble && bubble->activeSelf();
    out.Object([&] {
        out.Field("id", component && component->CacheEggData ? component->CacheEggData->eggid : 0);
        out.Field("kind", "egg");
        out.Field("position", Point(p));
        out.Field("cell", Cell(TileBuilder::PointToCoordinate(p.x, p.y)));
        out.Field("state", component && component->hatching() ? "hatching" : "resting");
        out.Field("animation", Animation(component ? component->skeletonAnimation.Get() : nullptr));
        out.Field("bubble", shown ? "egg" : nullptr);
        out.Field("bubbleAt", BubbleAt(shown ? bubble : nullptr));
    });
}

void WriteTrash(JsonBuilder& out, const SceneController& scene, std::int32_t id, const engine::GameObject& object) {
    const auto* trash = object.GetComponent<TrashObject>();
    const auto bar = scene.TrashProgressViewDic.find(id);
    const engine::GameObject* fill = bar != scene.TrashProgressViewDic.end() && bar->second.Get() &&
                                             bar->second->transform().childCount() > 0
                                         ? &bar->second->transform().GetChild(0).gameObject()
                                         : nullptr;
    out.Object([&] {
        out.Field("id", id);
        out.Field("kind", "trash");
        out.Field("position", Point(object.transform().position()));
        out.Field("tile", CellOf(trash ? trash->targetTile.Get() : nullptr));
        out.Field("state", trash && trash->clickable ? "dirty" : "cleaned");
        out.Field("animation", Animation(object.GetComponent<engine::SkeletonAnimation>()));
        out.Field("progress", fill ? std::optional(fill->transform().localScale().x / 3.04f) : std::nullopt);
    });
}

void WriteRobot(JsonBuilder& out, const engine::GameObject& robot) {
    const auto* component = robot.GetComponent<RobotObject>();
    const bool moving = component && component->_state == RobotState::Move;
    const TileBuilder* targetTile = moving ? component->targetTile.Get() : nullptr;
    out.Object([&] {
        out.Field("id", "robot");
        out.Field("kind", "robot");
        out.Field("position", Point(robot.transform().position()));
        out.Field("state", component ? RobotStateName(component->_state) : "None");
        out.Field("animation", Animation(component ? component->skeletonAnimation.Get() : nullptr));
        out.Field("targetTile", CellOf(targetTile));
        if (targetTile && targetTile->SelfTileData)
            out.Field("target", targetTile->SelfTileData->id);
        else if (moving && component->targetAnimal)
            out.Field("target", component->targetAnimal->id);
        else
            out.Field("target", nullptr);
    });
}

void WriteWorld(JsonBuilder& out) {
    SceneController* scene = FindScene();
    MapBuilder* builder = scene ? scene->MainMapBuilder.Get() : nullptr;
    if (!scene || !builder) return;
    const auto* player = PlayerController::TryGet();
    const auto now = player ? player->GameTime() : PlayerController::TimePoint{};
    out.Object([&] {
        // One list of every kind of object: tiles, animals, the egg, trash, the robot.
        out.Key("objects");
        out.BeginArray();
        for (const auto& ref : builder->GetTileBuilders()) {
            const TileBuilder* tile = ref.Get();
            if (tile && tile->SelfTileData && !tile->gameObject().destroyRequested()) WriteTile(out, *scene, *tile, now);
        }
        for (const auto& entry : scene->Animals) {
            const AnimalObject* animal = entry.object.Get();
            if (animal && !animal->gameObject().destroyRequested()) WriteAnimal(out, *scene, *builder, entry, *animal);
        }
        if (const engine::GameObject* egg = scene->Egg.Get()) WriteEgg(out, *scene, *egg);
        for (const auto& [id, ref] : scene->TrashViewDic) {
            const engine::GameObject* object = ref.Get();
            if (object && !object->destroyRequested()) WriteTrash(out, *scene, id, *object);
        }
        if (const engine::GameObject* robot = scene->RobotInstance.Get()) WriteRobot(out, *robot);
        out.EndArray();
        // The nest's cell: whether it has ground under it (its own, or a tile's).
        out.Object("nest", [&] {
            out.Field("cell", Cell(GlobalDefine::DefaultTileCoordinate));
            out.Field("ground", builder->IsLandCell(GlobalDefine::DefaultTileCoordinate) ||
                                    builder->GetTileBuilder(GlobalDefine::DefaultTileCoordinate) != nullptr);
        });
        out.Field("foodBubbles", scene->LiveFoodIndicators());
        out.Field("amberBubbles", scene->LiveAmberIndicators());
        out.Field("navMeshBuilds", builder->navMeshBuilds());
    });
}

} // namespace

void RegisterWorldDump(engine::StateDump& dump) { dump.Register("world", engine::DumpRank::World, WriteWorld); }

} // namespace atl::game
