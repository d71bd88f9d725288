/*
 * Builds the island's main scene in code and registers it with the engine. The camera, map roots,
 * nest, marker, egg bubble and effect canvas are made first, because the scene controller at the
 * end takes references to several of them. RegisterWorld puts the templates in place before it
 * registers the scene builder, so the template paths loaded while the scene is built are already
 * known. Taps on the egg bubble travel the other way, from the bubble's click event to the
 * controller.
 */
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavShape.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/GeneralFunction.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/IslandArea.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/WorldSetup.hpp"
#include "game/input/ClickEvent.hpp"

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
    // The tiles' grounds use this same outline and size, so the cell joins the navigation mesh
    // like one more land tile and agents limited to land can cross it.
    auto* groundShape = nestGround->AddComponent<engine::NavShape>();
    groundShape->SetPoints(engine::NavShape::TileGround(TileBuilder::Tile_x, 2 * TileBuilder::Tile_y));
    groundShape->SetArea(IslandArea::kLand);
    builder->HomeCell = GlobalDefine::DefaultTileCoordinate;
    builder->HomeGround = nestGround;

    GameObject* nest = GameObject::Create("Nest");
    // The camera stands at z -100, so the extra 0.3 puts the nest slightly farther from it than
    // the cell's own position.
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
    // The picture is a child so that the controller can place the indicator by its parent while
    // the picture keeps its offset above that point.
    GameObject* eggPicture = GameObject::Create("Bubble", &eggBubble->transform());
    eggPicture->transform().SetLocalPosition({0.2f, 1.4f, -1});
    auto* eggSprite =
        eggPicture->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Island/BubbleEgg"));
    eggSprite->SetPivot({0.5f, 0.09f});
    eggSprite->SetSortingOrder(5);
    auto* eggBox = eggPicture->AddComponent<engine::BoxCollider2D>();
    eggBox->SetSize({1.2f, 1.4f});
    // A box 1.4 high centred at 0.7 reaches from 0 to 1.4, so the tap area starts at the picture's
    // anchor and covers the bubble above it.
    eggBox->SetOffset({0, 0.7f});
    auto* eggTap = eggPicture->AddComponent<ClickEvent>();
    // The controller is looked up at the tap, not captured, because it is created further down; a
    // tap with no controller does nothing.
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
    // The nest's ground and the map objects are not children of this object, so collecting
    // children only would leave them out of the navigation mesh.
    surface->SetCollectChildrenOnly(false);
    // Fields first, then the component becomes active with them in place.
    controllerObject->SetActive(false);
    auto* scene = controllerObject->AddComponent<SceneController>();
    scene->MainMapBuilder = builder;
    // This path exists only if the robot's file was found in its asset folder, whereas the three
    // "World/" templates below are registered by fixed name.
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

} // namespace atl::game
