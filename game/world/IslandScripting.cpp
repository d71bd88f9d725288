#include "game/world/IslandScripting.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/WorldPointerRaycaster.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/input/WorldMapClickReceiver.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace atl::game {
namespace {

/// The loaded scene's controller, never made for a script.
SceneController* FindScene() {
    return SceneController::TryGet();
}

bool Live(const engine::GameObject* object) {
    return object && object->activeInHierarchy() && !object->destroyRequested();
}

/// The food bubble over tile `id`, the amber bubble over animal `id`, or the
/// egg's for "egg"; null when none is up.
engine::GameObject* BubbleOf(const SceneController& scene, std::string_view id) {
    if (id == "egg") {
        engine::GameObject* egg = scene.EggIndicator.Get();
        return Live(egg) ? egg : nullptr;
    }
    for (const auto& entry : scene.FoodIndicator) {
        const TileBuilder* tile = entry.tile.Get();
        if (tile && tile->SelfTileData && tile->SelfTileData->id == id && Live(entry.bubble.Get()))
            return entry.bubble.Get();
    }
    for (const auto& entry : scene.AmberIndicator) {
        if (entry.data && entry.data->id == id && Live(entry.bubble.Get())) return entry.bubble.Get();
    }
    return nullptr;
}

bool HasBubble(std::string_view id) {
    const SceneController* scene = FindScene();
    return scene && BubbleOf(*scene, id);
}

std::string Bubbles() {
    const SceneController* scene = FindScene();
    if (!scene) return "there is no island";
    std::string shown;
    auto add = [&](const std::string& what) { shown += (shown.empty() ? "" : ", ") + what; };
    for (const auto& entry : scene->FoodIndicator) {
        const TileBuilder* tile = entry.tile.Get();
        if (tile && tile->SelfTileData && Live(entry.bubble.Get())) add("food over tile " + tile->SelfTileData->id);
    }
    for (const auto& entry : scene->AmberIndicator) {
        if (entry.data && Live(entry.bubble.Get())) add("amber over animal " + entry.data->id);
    }
    if (Live(scene->EggIndicator.Get())) add("the egg's");
    return shown.empty() ? "no bubble is up" : "bubbles up: " + shown;
}

/// A point of the first collider on `object` or below it (its tap area)
/// where a tap reaches it: the middle, or when something in front covers
/// the middle (trash lying over trash, an animal before a bubble's edge),
/// the free point of a 7 × 7 grid over the area nearest to the middle.
std::optional<engine::Vec2> TapAreaOf(engine::GameObject& object, std::string& why) {
    const auto* collider = object.GetComponentInChildren<engine::Collider2D>();
    if (!collider) {
        why = "it has no tap area";
        return std::nullopt;
    }
    const engine::Bounds bounds = collider->bounds();
    const engine::Vec2 middle = bounds.center.xy();
    const engine::Vec2 half = bounds.extents().xy();
    std::vector<engine::Vec2> points;
    constexpr int kSteps = 3;
    for (int i = -kSteps; i <= kSteps; ++i) {
        for (int j = -kSteps; j <= kSteps; ++j) {
            // 0.9: off the very edge, which a neighbour may share.
            points.push_back({middle.x + 0.9f * half.x * static_cast<float>(i) / kSteps,
                              middle.y + 0.9f * half.y * static_cast<float>(j) / kSteps});
        }
    }
    std::stable_sort(points.begin(), points.end(), [&](engine::Vec2 a, engine::Vec2 b) {
        return (a - middle).Length() < (b - middle).Length();
    });
    engine::WorldPointerRaycaster router(engine::Engine::Current());
    for (const engine::Vec2 p : points) {
        if (router.ColliderAt(p) == collider) return p;
    }
    why = "other objects cover it everywhere";
    return std::nullopt;
}

/// A point of the grid cell `cell` where a tap reaches the map itself rather
/// than what stands there (trash lies where the server put it, animals and
/// the robot walk): the cell's middle, or the free point of a grid over the
/// cell nearest to it.
std::optional<engine::Vec2> TapPointOfCell(Vec2Int cell, std::string& why) {
    const engine::Vec2 centre = TileBuilder::GetTilePosition(cell).xy();
    std::vector<engine::Vec2> points;
    constexpr int kSteps = 6;
    for (int i = -kSteps; i <= kSteps; ++i) {
        for (int j = -kSteps; j <= kSteps; ++j) {
            points.push_back({centre.x + TileBuilder::GetTileX() * static_cast<float>(i) / kSteps,
                              centre.y + TileBuilder::GetTileY() * static_cast<float>(j) / kSteps});
        }
    }
    std::stable_sort(points.begin(), points.end(), [&](engine::Vec2 a, engine::Vec2 b) {
        return (a - centre).Length() < (b - centre).Length();
    });
    engine::WorldPointerRaycaster router(engine::Engine::Current());
    for (const engine::Vec2 p : points) {
        if (TileBuilder::PointToCoordinate(p.x, p.y) != cell) continue;
        const engine::Collider2D* hit = router.ColliderAt(p);
        if (!hit || hit->gameObject().GetComponent<WorldMapClickReceiver>()) return p;
    }
    why = "what stands there covers all of the cell";
    return std::nullopt;
}

} // namespace

void RegisterBubbleWait(engine::WaitConditions& conditions) {
    conditions.Register("bubble", {.check = {}, .holds = HasBubble, .describe = Bubbles});
    // An animal standing still on a trash, or the robot before a bubble, can
    // cover all of it for a while; a player waits until it can be tapped.
    conditions.Register("reachable",
                        {.check = {},
                         .holds =
                             [](std::string_view name) {
                                 std::string why;
                                 return LocateIslandObject(name, why).has_value();
                             },
                         .describe = [] { return std::string("the object is covered or not there"); }});
}

std::optional<engine::Vec2> LocateIslandObject(std::string_view name, std::string& why) {
    const SceneController* scene = FindScene();
    if (!scene) {
        why = "there is no island";
        return std::nullopt;
    }
    if (name == "nest") return TapPointOfCell(GlobalDefine::DefaultTileCoordinate, why);
    const auto colon = name.find(':');
    const std::string_view kind = name.substr(0, colon);
    const std::string_view id = colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
    if (id.empty()) {
        why = "names are animal:ID, bubble:ID, bubble:egg, trash:ID, tile:ID or nest";
        return std::nullopt;
    }
    if (kind == "bubble") {
        engine::GameObject* bubble = BubbleOf(*scene, id);
        if (!bubble) {
            why = Bubbles();
            return std::nullopt;
        }
        return TapAreaOf(*bubble, why);
    }
    if (kind == "animal") {
        for (const auto& entry : scene->Animals) {
            AnimalObject* animal = entry.object.Get();
            if (entry.data && entry.data->id == id && animal && Live(&animal->gameObject()))
                return TapAreaOf(animal->gameObject(), why);
        }
        why = "no animal of that id is on the island";
        return std::nullopt;
    }
    if (kind == "tile") {
        if (MapBuilder* builder = scene->MainMapBuilder.Get()) {
            for (const auto& ref : builder->GetTileBuilders()) {
                const TileBuilder* tile = ref.Get();
                if (tile && tile->SelfTileData && tile->SelfTileData->id == id && Live(&tile->gameObject()))
                    return TapPointOfCell(tile->SelfTileData->Coordinate(), why);
            }
        }
        why = "no tile of that id is on the island";
        return std::nullopt;
    }
    if (kind == "trash") {
        for (const auto& [trashId, ref] : scene->TrashViewDic) {
            engine::GameObject* trash = ref.Get();
            if (std::to_string(trashId) == id && Live(trash)) return TapAreaOf(*trash, why);
        }
        why = "no trash of that kind is on the island";
        return std::nullopt;
    }
    why = "names are animal:ID, bubble:ID, bubble:egg, trash:ID, tile:ID or nest";
    return std::nullopt;
}

} // namespace atl::game
