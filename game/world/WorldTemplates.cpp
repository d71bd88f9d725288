/*
 * Turns asset files into templates that are loaded by path. RegisterWorldTemplates scans five
 * folders and ties each matching file to a builder that runs when the template is instantiated;
 * bubbles and the progress bar get fixed paths instead. The builders share small helpers for
 * sprites, tap areas and skeletons. File names carry meaning: an animal's name decides its
 * movement, agent and default skin, and a ground's name decides its navigation area. Renaming an
 * asset can therefore change behaviour as well as its path.
 */
#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavShape.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/input/ClickEvent.hpp"
#include "records/tables/TileType.hpp"
#include "game/world/IslandArea.hpp"
#include "game/world/AnimalDefaultSkin.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/EggObject.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/TrashObject.hpp"
#include "game/world/WorldSetup.hpp"

#include <filesystem>
#include <string>

namespace atl::game {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

namespace {

// Grounds lie under decorations, and the nest and tile marker of the main scene use -3, above
// both. Bubbles are at 5, with the progress bar's back at 6 and its fill at 7.
constexpr int kGroundOrder = -5;
constexpr int kDecorationOrder = -4;
constexpr int kBubbleOrder = 5;

// Grounds and decorations pass true for `isStatic`; bubbles and the progress bar pass false, the
// bar's fill being meant to change its scale.
engine::SpriteRenderer* AddSprite(GameObject& object, const std::string& picture, Vec2 pivot, int order,
                                  bool isStatic) {
    auto* sprite = object.AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>(picture));
    sprite->SetPivot(pivot);
    sprite->SetSortingOrder(order);
    sprite->SetStatic(isStatic);
    return sprite;
}

/// A tap area: the collider the pointer router hands presses to, and the
/// detector that tells a tap (let go within 50 pixels, wherever) from a pan
/// of the camera that happened to start on the object.
void AddTap(GameObject& object, Vec2 size, Vec2 offset) {
    auto* box = object.AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    object.AddComponent<ClickEvent>();
}

/// The skeleton of `path` on a child "Picture" (or on `object` itself).
engine::SkeletonAnimation* AddSkeleton(GameObject& object, const std::string& path, bool onChild) {
    // Animals and the robot keep the skeleton on a child, apart from the root that carries their
    // agent; eggs and trash have no agent and hold it themselves.
    GameObject* holder = onChild ? GameObject::Create("Picture", &object.transform()) : &object;
    return holder->AddComponent<engine::SkeletonAnimation>(engine::SkeletonJson::Load(path));
}

/// Agent kinds of the island: land animals keep to the land, swimmers and
/// the robot may cross the shallow-water tiles.
int LandAgent() {
    // A negative result means the type is not registered yet. Looking it up first lets all land
    // animals share one type instead of adding another for each animal built. The mask has only
    // the land bit set, which keeps these agents off water.
    const int found = engine::NavMesh::FindAgentType("Land");
    return found >= 0 ? found
                      : engine::NavMesh::AddAgentType({.name = "Land", .radius = 0.3f, .speed = 1.2f,
                                                       .areaMask = 1 << IslandArea::kLand});
}
// Found or added once like the land type, but with every area allowed. The robot uses it too and
// then sets its own speed on the agent.
int SwimAgent() {
    const int found = engine::NavMesh::FindAgentType("Ocean");
    return found >= 0 ? found
                      : engine::NavMesh::AddAgentType({.name = "Ocean", .radius = 0.3f, .speed = 1.2f,
                                                       .areaMask = engine::NavMesh::AllAreas});
}

/// How a species moves: the 2004xxx birds and bats fly, the seal and the
/// dolphin swim, the rest walk.
AnimalMoveType MoveTypeOf(const std::string& name) {
    // Flyers match by prefix, so "Animal2004001" gives Sky, while the swimmers and the tombstone
    // need their exact names. A new species walks unless it is added here.
    if (name.starts_with("Animal2004")) return AnimalMoveType::Sky;
    if (name == "Animal2002002" || name == "Animal2002003") return AnimalMoveType::Ocean;
    if (name == "Animal_Tombstone") return AnimalMoveType::Land_Immovable;
    return AnimalMoveType::Land;
}

// Names must match exactly: "Animal2001003" is a slime, "Animal2001002" is not. "Default" is in
// the list, so the animal used as fallback gets feet as well.
bool IsSlime(const std::string& name) {
    return name == "Default" || name == "Animal2001001" || name == "Animal2001003" || name == "Animal2001004";
}

GameObject* BuildAnimal(const std::string& path, const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    auto* skeleton = AddSkeleton(*object, path, true);
    if (IsSlime(name)) {
        // Without DNA a slime shows the stub feet it stands on. Added before
        // the animal so that a custom look, assembled at the animal's start,
        // comes after it.
        auto* look = object->AddComponent<AnimalDefaultSkin>();
        look->skeletonAnimation = skeleton;
        look->SkinList = {"Foot/Foot_Stub"};
    }
    auto* animal = object->AddComponent<AnimalObject>();
    animal->animalMoveType = MoveTypeOf(name);
    // Flying and immovable animals get no agent, so code working on animals in general must not
    // count on finding one.
    if (animal->animalMoveType == AnimalMoveType::Land || animal->animalMoveType == AnimalMoveType::Ocean) {
        auto* agent = object->AddComponent<engine::NavMeshAgent>();
        agent->SetAgentTypeID(animal->animalMoveType == AnimalMoveType::Ocean ? SwimAgent() : LandAgent());
        agent->SetAcceleration(6);
    }
    // The box is 1.5 high and centred at 0.75, so it spans 0 to 1.5 above the animal's origin,
    // where its feet stand.
    AddTap(*object, {1.4f, 1.5f}, {0, 0.75f});
    return object;
}

// An egg gets no tap area of its own; in the main scene the tap is taken by the egg bubble.
GameObject* BuildEgg(const std::string& path, const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    auto* skeleton = AddSkeleton(*object, path, false);
    object->AddComponent<EggObject>()->skeletonAnimation = skeleton;
    return object;
}

GameObject* BuildTrash(const std::string& path, const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    AddSkeleton(*object, path, false);
    AddTap(*object, {1.0f, 0.8f}, {0, 0.4f});
    object->AddComponent<TrashObject>();
    return object;
}

GameObject* BuildRobot(const std::string& path, Transform* parent) {
    GameObject* object = GameObject::Create("Robot", parent);
    auto* skeleton = AddSkeleton(*object, path, true);
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->SetAgentTypeID(SwimAgent());
    // Replaces the 1.2 of the shared agent type for this agent only, so swimmers keep their slower
    // pace.
    agent->SetSpeed(2.0f);
    agent->SetRadius(0.3f);
    object->AddComponent<RobotObject>()->skeletonAnimation = skeleton;
    return object;
}

GameObject* BuildGround(const std::string& path, const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    AddSprite(*object, path, {0.5f, 0.5f}, kGroundOrder, true);
    auto* shape = object->AddComponent<engine::NavShape>();
    shape->SetPoints(engine::NavShape::TileGround(TileBuilder::Tile_x, 2 * TileBuilder::Tile_y));
    // "Tile03vv" is the shallow-water kind.
    const int kind = std::stoi(name.substr(4, 2));
    // The kind is read from the two characters after "Tile": "Tile0301" gives "03", hence 3. The
    // name must therefore keep two digits at that place.
    shape->SetArea(kind == static_cast<int>(TileType::Ocean) ? IslandArea::kWater : IslandArea::kLand);
    return object;
}

// `picture` serves both as the object's name and as the texture path. `height` lifts the bubble
// above its parent, and z -1 brings it nearer the camera.
GameObject* BuildBubble(const char* picture, Transform* parent, float height) {
    GameObject* object = GameObject::Create(picture, parent);
    object->transform().SetLocalPosition({0, height, -1});
    AddSprite(*object, picture, {0.5f, 0.09f}, kBubbleOrder, false);
    AddTap(*object, {1.2f, 1.4f}, {0, 0.7f});
    return object;
}

GameObject* BuildProgress(Transform* parent) {
    GameObject* back = GameObject::Create("Progress", parent);
    AddSprite(*back, "Island/ProgressBack", {0.5f, 0.5f}, kBubbleOrder + 1, false);
    GameObject* fill = GameObject::Create("Fill", &back->transform());
    // The fill's pivot is the middle of its left edge, placed at x -1.52. Its x scale starts at 0,
    // so the bar begins empty, and raising the scale grows it rightwards: 0.5 shows half of the
    // full length.
    fill->transform().SetLocalPosition({-1.52f, 0, -0.01f});
    fill->transform().SetLocalScale({0, 1, 1});
    AddSprite(*fill, "Island/ProgressFill", {0, 0.5f}, kBubbleOrder + 2, false);
    return back;
}

/// Registers one exact template per file of `folder` with `extension`.
template <class Build>
void RegisterFolder(engine::Resources& resources, const std::string& folder, const char* extension, Build build) {
    std::error_code ec;
    const auto dir = resources.assetRoot() / folder;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and nothing is registered for it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // The extension is compared with its leading dot, so callers pass ".svg" and not "svg".
        if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
        const std::string name = entry.path().stem().string();
        const std::string path = folder + "/" + name;
        // The path drops the extension, as in "TilePrefabs/Tile0301". Everything is captured by
        // value because the builder runs long after this loop's strings are gone.
        resources.RegisterTemplate(path, [build, path, name](Transform* parent) { return build(path, name, parent); });
    }
}

} // namespace

void RegisterWorldTemplates(engine::Engine& engine) {
    auto& resources = engine.resources();
    // Only what exists on disk is registered, so a missing id loads as
    // nothing and the loader falls back to the folder's Default.
    RegisterFolder(resources, "TilePrefabs", ".svg", BuildGround);
    RegisterFolder(resources, "TileObjectPrefab", ".svg",
                   [](const std::string& path, const std::string& name, Transform* parent) {
                       GameObject* object = GameObject::Create(name, parent);
                       // A pivot at a tenth of the height puts the decoration's foot, not its
                       // middle, on the object's position.
                       AddSprite(*object, path, {0.5f, 0.1f}, kDecorationOrder, true);
                       return object;
                   });
    RegisterFolder(resources, "AnimalPrefab", ".json", BuildAnimal);
    RegisterFolder(resources, "EggPrefab", ".json", BuildEgg);
    RegisterFolder(resources, "TrashPrefab", ".json", BuildTrash);
    RegisterFolder(resources, "RobotPrefab", ".json",
                   [](const std::string& path, const std::string&, Transform* parent) { return BuildRobot(path, parent); });
    // The food bubble hangs 0.4 above its parent and the amber bubble 1.6.
    resources.RegisterTemplate("World/FoodIndicator",
                               [](Transform* parent) { return BuildBubble("Island/BubbleFood", parent, 0.4f); });
    resources.RegisterTemplate("World/AmberIndicator",
                               [](Transform* parent) { return BuildBubble("Island/BubbleAmber", parent, 1.6f); });
    resources.RegisterTemplate("World/Progress", BuildProgress);
}

} // namespace atl::game
