/*
 * Keeps the objects on the island in step with the player's records: animals, egg, trash, robot
 * and the bubbles over ready produce. MapInit forgets the old objects, lets the map builder
 * rebuild the tiles and raises request flags; Update serves those flags, watches the egg and
 * refreshes the bubbles about once a second. The registries pair a record, tile or id with a Ref
 * that reads null once its object is gone, so passes prune before they add. Taps and the robot
 * share the OnClick methods, which test readiness again before collecting.
 */
#include "game/world/SceneController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "game/input/ClickEvent.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/EggObject.hpp"
#include "game/world/ImageLoader.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/world/TrashObject.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/world/WorldPorts.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

namespace atl::game {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace {

void PlaySound(std::string_view name) {
    if (SoundPort* sound = CurrentPort<SoundPort>()) sound->PlaySE(name);
}

// An egg record with id 0 counts as no egg, so an empty nest can be a null record or a zero id.
bool HasEgg(const PlayerController& player) { return player.PlayerEggData && player.PlayerEggData->eggid > 0; }

std::string PointText(Vec3 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

} // namespace

// World objects hang under the map builder's own object, whose children SyncTile clears. That is
// why a rebuild takes animals, egg, trash and robot with it and the registries have to be emptied
// too.
GameObject* SceneController::WorldParent() const {
    if (auto* builder = MainMapBuilder.Get()) return &builder->gameObject();
    return nullptr;
}

void SceneController::OnEnable() {
    if (auto* builder = MainMapBuilder.Get()) {
        // The surface on this object goes to the builder, which keeps the mesh up to date. If
        // there is none, whatever the builder already holds stays.
        if (auto* surface = gameObject().GetComponent<engine::NavMeshSurface>()) builder->SelfNavMesh = surface;
    }
    if (auto* marker = TileIndicator.Get()) marker->SetActive(false);
    if (auto* bubble = EggIndicator.Get()) bubble->SetActive(false);
}

// Drops references without destroying anything, so it belongs directly before a rebuild that
// removes the objects. FirstAnimalUpdateTimer is not restarted: after a later rebuild the animals
// return at the next Update, with no second wait.
void SceneController::ClearRegistries() {
    // The rebuild destroys the objects; the registries must forget them so
    // that the next passes create the animals, egg and trash again.
    Animals.clear();
    AmberIndicator.clear();
    FoodIndicator.clear();
    TrashViewDic.clear();
    TrashProgressViewDic.clear();
    Egg = nullptr;
    RobotInstance = nullptr;
    // The animals come back with the next animal pass (after the first 3 seconds).
    ForceAnimalSync = true;
}

void SceneController::MapInit() {
    auto* builder = MainMapBuilder.Get();
    if (!builder) {
        engine::Log::Error("SceneController: no map builder in the scene");
        return;
    }
    ClearRegistries();
    // The order matters from here: the builder needs the record before SyncTile reads it, and the
    // robot is created afterwards because SyncTile would clear it along with the builder's other
    // children.
    builder->CurrentMapData = PlayerController::Get().PlayerMapData;
    builder->SyncTile();
    if (GameObject* robot = engine::Instantiate(Robot, &builder->transform())) {
        robot->transform().SetLocalPosition({36, 26, 0});
        RobotInstance = robot;
    }
    forceSyncTrash = true;
    FrameIsland();
}

// Centres the main camera on the bounding box of the tile positions, raised by 0.6, and keeps its
// z. Tiles spanning x 2 to 10 and y 1 to 5 put it at (6, 3.6). With no camera, player or tiles it
// stays where it is.
void SceneController::FrameIsland() const {
    engine::Camera* camera = engine::Camera::main();
    const auto* player = PlayerController::TryGet();
    if (!camera || !player || !player->PlayerMapData || player->PlayerMapData->TileDatas.empty()) return;
    // The minima start at the largest float and the maxima at its negative, so the first tile
    // replaces all four and no real position can lose against a start value.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const auto& tile : player->PlayerMapData->TileDatas) {
        const Vec3 p = TileBuilder::GetTilePosition(tile->Coordinate());
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const Vec3 at = camera->transform().position();
    camera->transform().SetPosition({(minX + maxX) / 2, (minY + maxY) / 2 + 0.6f, at.z});
}

void SceneController::Update() {
    const float dt = engine::Time::deltaTime();
    auto* player = PlayerController::TryGet();
    if (!player) return;

    // Egg.
    if (!Egg.Get() && HasEgg(*player)) {
        SyncEgg();
    } else if (auto* bubble = EggIndicator.Get();
               bubble && !bubble->activeSelf() && HasEgg(*player) && player->PlayerEggData->IsComplete(player->GameTime())) {
        bubble->SetActive(true);
    }

    // Bubbles over ready produce, once a second.
    IndicatorUpdateTimer += dt;
    if (IndicatorUpdateTimer > 1.0f) {
        SyncFoodIndicator();
        SyncAmberIndicator();
        IndicatorUpdateTimer = 0;
    }

    // Animals: none for the first 3 seconds, then whenever asked.
    FirstAnimalUpdateTimer -= dt;
    if (FirstAnimalUpdateTimer <= 0 && ForceAnimalSync) {
        SyncAnimal();
        ForceAnimalSync = false;
    }

    if (forceSyncTrash) {
        SyncTrash();
        forceSyncTrash = false;
    }
}

// Records are matched by address, not by content, so a copy of an AnimalData finds nothing. Null
// also comes back when the entry exists but its object is gone.
AnimalObject* SceneController::FindAnimal(const AnimalData& data) const {
    for (const auto& entry : Animals) {
        if (entry.data.get() == &data) return entry.object.Get();
    }
    return nullptr;
}

AnimalObject* SceneController::MakeAnimal(const std::shared_ptr<AnimalData>& data, Vec3 source) {
    GameObject* parent = WorldParent();
    if (!parent) return nullptr;
    Vec3 point{source.x, source.y, 0};
    engine::NavMeshHit hit;
    // Snaps the start to the nearest mesh point within 500 units so that the agent can walk from
    // there. If none is found the given point is used as it is; z is 0 either way.
    if (engine::NavMesh::SamplePosition(source, &hit, 500, 1)) {
        point = {hit.position.x, hit.position.y, 0};
        engine::Log::Debug("Find pos:" + PointText(point));
    } else {
        engine::Log::Debug("not found pos:" + PointText(point));
    }
    // A dead animal gets a tombstone, which is registered just like a living one, so later passes
    // treat its record as known.
    auto prefab = data->isalive ? ImageLoader::GetAnimalPrefabByID(data->animalid) : ImageLoader::GetAnimalTombstone();
    GameObject* object = engine::Instantiate(prefab, &parent->transform());
    if (!object) return nullptr;
    object->transform().SetPosition(point);
    auto* animal = object->GetComponent<AnimalObject>();
    if (!animal) animal = object->AddComponent<AnimalObject>();
    animal->Init(data);
    // Registered after everything else has succeeded: a failed Instantiate leaves the record
    // unknown, and a later pass can try it again.
    Animals.push_back({data, Ref<AnimalObject>(animal)});
    return animal;
}

// Adds objects for records that have none and removes nothing; RemoveAnimal does that. Each new
// animal starts at a random tile, and without tiles the whole pass ends, as no other record could
// be placed either.
void SceneController::SyncAnimal() {
    auto& player = PlayerController::Get();
    auto* builder = MainMapBuilder.Get();
    for (const auto& record : player.PlayerAnimalDatas) {
        if (!record) continue;
        const bool known = std::any_of(Animals.begin(), Animals.end(),
                                       [&](const AnimalEntry& e) { return e.data.get() == record.get(); });
        if (known) continue;
        if (!builder || !builder->IsTileExist()) return;
        auto tile = builder->CurrentMapData ? builder->CurrentMapData->GetRandomTile() : nullptr;
        if (!tile) return;
        MakeAnimal(record, TileBuilder::GetTilePosition(tile->Coordinate()));
    }
}

// Returns the object already registered for this record and then ignores pos; otherwise creates
// one near pos. An entry whose object has gone still blocks creation, and null is returned, until
// SyncAmberIndicator prunes it.
AnimalObject* SceneController::SyncAnimal(const std::shared_ptr<AnimalData>& data, Vec3 pos) {
    if (!data) return nullptr;
    for (const auto& entry : Animals) {
        if (entry.data.get() == data.get()) return entry.object.Get();
    }
    return MakeAnimal(data, pos);
}

// Puts the egg on the default tile and moves the bubble above the nest along with it, leaving the
// bubble's visibility to the callers. On failure Egg stays empty, which makes Update try again.
void SceneController::PlaceEgg() {
    auto& player = PlayerController::Get();
    GameObject* parent = WorldParent();
    if (!parent || !HasEgg(player)) return;
    GameObject* egg = engine::Instantiate(ImageLoader::GetEggPrefabByID(player.PlayerEggData->eggid), &parent->transform());
    if (!egg) return;
    egg->transform().SetPosition(TileBuilder::GetTilePosition(GlobalDefine::DefaultTileCoordinate));
    if (auto* component = egg->GetComponent<EggObject>()) component->Init(player.PlayerEggData);
    Egg = egg;
    if (auto* bubble = EggIndicator.Get()) bubble->transform().SetPosition(egg->transform().position());
}

void SceneController::SyncEgg() {
    if (GameObject* old = Egg.Get()) engine::Destroy(old);
    // Destroy just requests removal, so the old object can still be reachable for the rest of the
    // frame. Clearing the reference here keeps Egg from pointing at it if PlaceEgg creates
    // nothing.
    Egg = nullptr;
    if (!HasEgg(PlayerController::Get())) {
        if (auto* bubble = EggIndicator.Get()) bubble->SetActive(false);
        return;
    }
    PlaceEgg();
}

// The argument is unused: PlaceEgg reads the egg from PlayerController, so the new record has to
// be stored there before this call. The sound plays even if no egg could be placed.
void SceneController::PlayEggAppear(const std::shared_ptr<EggData>&) {
    if (GameObject* old = Egg.Get()) engine::Destroy(old);
    Egg = nullptr;
    PlaceEgg();
    if (GameObject* egg = Egg.Get()) {
        if (WorldInputPort* input = CurrentPort<WorldInputPort>()) input->CameraFocus(*egg, 0, 1.2f);
    }
    PlaySound("Jump");
}

void SceneController::OnClickEggBubble() {
    engine::Log::Debug("OnClickEgg");
    // The bubble goes away when CheckEgg returns true; otherwise it stays and can be tapped again.
    if (PlayerController::Get().CheckEgg()) {
        if (auto* bubble = EggIndicator.Get()) bubble->SetActive(false);
    }
}

// Does nothing without an egg object, since the egg's place decides where the animal appears: half
// a unit above it. The position is read and the camera aimed before the egg can be destroyed.
void SceneController::PlayEggBorn(const std::shared_ptr<AnimalData>& data) {
    GameObject* egg = Egg.Get();
    if (!egg) return;
    const Vec3 at = egg->transform().position();
    if (AnimalObject* animal = SyncAnimal(data, at + Vec3{0, 0.5f, 0})) animal->PlayBornAnimation();
    if (WorldInputPort* input = CurrentPort<WorldInputPort>()) input->CameraFocus(*egg, 0, 0.2f);
    if (auto* component = egg->GetComponent<EggObject>()) component->PlayBornAnimation();
    else engine::Destroy(egg);
    // From here Update sees no egg object, so the player's egg record must be gone by the next
    // frame or a new egg is placed.
    Egg = nullptr;
    PlaySound("Born");
}

void SceneController::OnClickNest() {
    if (HasEgg(PlayerController::Get())) return;
    if (WorldScreensPort* screens = CurrentPort<WorldScreensPort>()) screens->ShowEggShop();
}

// Brings the food bubbles in line with the tile records. A tile that is generating and ready gets
// a bubble if it has none; one that is no longer generating loses its bubble. A bubble on a
// generating tile is left alone.
void SceneController::SyncFoodIndicator() {
    auto* builder = MainMapBuilder.Get();
    if (!builder) return;
    const auto now = PlayerController::Get().GameTime();
    std::erase_if(FoodIndicator, [](const FoodEntry& e) { return !e.tile.Get(); });
    for (const auto& ref : builder->GetTileBuilders()) {
        TileBuilder* tile = ref.Get();
        if (!tile || !tile->SelfTileData) continue;
        auto it = std::find_if(FoodIndicator.begin(), FoodIndicator.end(),
                               [tile](const FoodEntry& e) { return e.tile.Get() == tile; });
        if (tile->SelfTileData->isgeneratingfood) {
            if (it != FoodIndicator.end() || !PlayerController::IsFoodReady(*tile->SelfTileData, now)) continue;
            GameObject* bubble = engine::Instantiate(FoodIndicatorPrefab, &tile->transform());
            if (!bubble) continue;
            if (auto* tap = bubble->GetComponent<ClickEvent>()) {
                // The listener holds a Ref, not the raw pointer, so a tap after the tile has been
                // destroyed passes null, which OnClickFoodIndicator accepts.
                Ref<TileBuilder> target(tile);
                tap->EndCallBackFunction.AddListener([target] {
                    if (auto* scene = SceneController::TryGet()) scene->OnClickFoodIndicator(target.Get());
                });
            }
            FoodIndicator.push_back({Ref<TileBuilder>(tile), Ref<GameObject>(bubble)});
        } else if (it != FoodIndicator.end()) {
            if (GameObject* bubble = it->bubble.Get()) engine::Destroy(bubble);
            // The iterator is invalid after this erase; the next tile searches the registry
            // afresh, so it is not used again.
            FoodIndicator.erase(it);
        }
    }
}

// Does for animals what SyncFoodIndicator does for tiles. Dead objects leave Animals first, which
// is what lets the loop use each animal without a null test; then bubble entries whose animal is
// gone are dropped.
void SceneController::SyncAmberIndicator() {
    const auto now = PlayerController::Get().GameTime();
    std::erase_if(Animals, [](const AnimalEntry& e) { return !e.object.Get(); });
    std::erase_if(AmberIndicator, [this](const AmberEntry& e) { return !FindAnimal(*e.data); });
    for (const auto& entry : Animals) {
        AnimalObject* animal = entry.object.Get();
        const AnimalData& data = *entry.data;
        auto it = std::find_if(AmberIndicator.begin(), AmberIndicator.end(),
                               [&](const AmberEntry& e) { return e.data.get() == &data; });
        if (data.isgeneratingamber) {
            if (it != AmberIndicator.end() || !PlayerController::IsAmberReady(data, now)) continue;
            GameObject* bubble = engine::Instantiate(AmberIndicatorPrefab, &animal->transform());
            if (!bubble) continue;
            if (auto* tap = bubble->GetComponent<ClickEvent>()) {
                // A weak pointer keeps the bubble's listener from holding the record alive after
                // the player has lost the animal; a tap then finds no record and does nothing.
                std::weak_ptr<AnimalData> target = entry.data;
                tap->EndCallBackFunction.AddListener([target] {
                    auto record = target.lock();
                    auto* scene = SceneController::TryGet();
                    if (record && scene) scene->OnClickAmberIndicator(record);
                });
            }
            AmberIndicator.push_back({entry.data, Ref<GameObject>(bubble)});
        } else if (it != AmberIndicator.end()) {
            if (GameObject* bubble = it->bubble.Get()) engine::Destroy(bubble);
            AmberIndicator.erase(it);
        }
    }
}

// Serves taps and the robot's arrival alike. Readiness is tested again because the other one may
// have collected while the robot was on its way. A null tile just leads to the refresh.
void SceneController::OnClickFoodIndicator(TileBuilder* tileBuilder) {
    if (tileBuilder && tileBuilder->SelfTileData) {
        auto& player = PlayerController::Get();
        const TileData& record = *tileBuilder->SelfTileData;
        if (record.isgeneratingfood && PlayerController::IsFoodReady(record, player.GameTime())) {
            player.CollectFood(record);
            if (WorldEffectsPort* effects = CurrentPort<WorldEffectsPort>())
                effects->PlayFoodEffect(5, tileBuilder->transform());
        }
    }
    // Refreshing now removes the bubble at once if the tile has stopped generating, instead of up
    // to a second later at the timed pass.
    SyncFoodIndicator();
}

void SceneController::OnClickAmberIndicator(const std::shared_ptr<AnimalData>& animalData) {
    if (animalData) {
        auto& player = PlayerController::Get();
        // Same second test as for food: the robot may arrive after the player has already taken
        // this amber.
        if (animalData->isgeneratingamber && PlayerController::IsAmberReady(*animalData, player.GameTime())) {
            player.CollectAmber(*animalData);
            if (AnimalObject* animal = FindAnimal(*animalData)) {
                if (WorldEffectsPort* effects = CurrentPort<WorldEffectsPort>())
                    effects->PlayAmberEffect(5, animal->transform());
            }
        }
    }
    SyncAmberIndicator();
}

void SceneController::PlayFeedEffect(const AnimalData& animalData) {
    if (AnimalObject* animal = FindAnimal(animalData)) {
        if (WorldEffectsPort* effects = CurrentPort<WorldEffectsPort>()) effects->PlayFeedEffect(animal->transform());
    }
}

void SceneController::RemoveAnimal(const AnimalData& data) {
    auto it = std::find_if(Animals.begin(), Animals.end(), [&](const AnimalEntry& e) { return e.data.get() == &data; });
    if (it == Animals.end()) return;
    if (AnimalObject* animal = it->object.Get()) engine::Destroy(&animal->gameObject());
    // Erasing may release a share of the record. After this point data is used for its address
    // alone and its contents are not read.
    Animals.erase(it);
    // Its bubble died with it.
    std::erase_if(AmberIndicator, [&](const AmberEntry& e) { return e.data.get() == &data; });
}

void SceneController::Remove(TileBuilder* tile) {
    if (!tile) return;
    // The bubble is a child of the tile and goes with it, so just the entry is dropped. That
    // happens while the Ref still resolves to the tile and can be matched.
    std::erase_if(FoodIndicator, [tile](const FoodEntry& e) { return e.tile.Get() == tile; });
    if (auto* builder = MainMapBuilder.Get()) builder->DestropyTile(tile);
}

void SceneController::ShowIndicator(Vec2Int coordinate) {
    if (auto* marker = TileIndicator.Get()) {
        marker->SetActive(true);
        const Vec3 p = TileBuilder::GetTilePosition(coordinate);
        // The marker sits 0.01 lower in z than the tile, so the two do not share one depth.
        marker->transform().SetPosition({p.x, p.y, p.z - 0.01f});
    }
}

void SceneController::CloseIndicator() {
    if (auto* marker = TileIndicator.Get()) marker->SetActive(false);
}

// Picks the centre of a random tile, or the origin when there is no builder or tile. The chosen
// Ref is used without a null test, relying on GetTileBuilders to have dropped destroyed tiles.
Vec2 SceneController::GetRandomPointOnIsland() const {
    auto* builder = MainMapBuilder.Get();
    if (!builder) return {0, 0};
    const auto& tiles = builder->GetTileBuilders();
    if (tiles.empty()) return {0, 0};
    const TileBuilder* tile = tiles[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tiles.size())))].Get();
    const Vec3 p = tile->transform().position();
    return {p.x, p.y};
}

// Plays the end of a cleared trash: taps are blocked at once, and 2.5 seconds later the reward
// effect plays and the object goes. The object is remembered before the wait, because the entry
// for this id may point to another one afterwards.
engine::Coroutine SceneController::CompleteTrash(std::int32_t trashID) {
    Ref<SceneController> self(this);
    Ref<GameObject> trash;
    if (auto it = TrashViewDic.find(trashID); it != TrashViewDic.end()) trash = it->second;
    if (GameObject* object = trash.Get()) {
        if (auto* component = object->GetComponent<TrashObject>()) component->SetUnClickable();
    }
    co_await engine::WaitForSeconds(2.5f);
    // The controller itself may have been destroyed during the wait, and its members must not be
    // touched then.
    if (!self.Get()) co_return;
    const auto* table = TableController::Get().TrashTable.TryGet(trashID);
    GameObject* object = trash.Get();
    if (WorldEffectsPort* effects = CurrentPort<WorldEffectsPort>(); table && object && effects) {
        // Picks the effect method by reward type and calls it through a member pointer: Food with
        // quantity 3 becomes PlayFoodEffect(3, transform). Other types play nothing, yet the trash
        // is still removed below.
        const auto effect = table->rewardtype == RewardType::Amber  ? &WorldEffectsPort::PlayAmberEffect
                            : table->rewardtype == RewardType::Food ? &WorldEffectsPort::PlayFoodEffect
                            : table->rewardtype == RewardType::Seed ? &WorldEffectsPort::PlaySeedEffect
                                                                    : nullptr;
        if (effect) (effects->*effect)(table->rewardqty, object->transform());
    }
    if (object) engine::Destroy(object);
    // Only the entry of the object this sequence ended: a trash of the same
    // kind placed meanwhile keeps its own.
    if (auto it = TrashViewDic.find(trashID); it != TrashViewDic.end() && (it->second == trash.Get() || !it->second.Get()))
        TrashViewDic.erase(it);
}

// Shows the bar for a trash kind, creating it at the first call below 1 and removing it at 1 or
// more. Without a living trash object no new bar is made.
void SceneController::SetTrashProgress(float progress, std::int32_t trashID) {
    if (progress >= 1) {
        if (auto it = TrashProgressViewDic.find(trashID); it != TrashProgressViewDic.end()) {
            if (GameObject* bar = it->second.Get()) engine::Destroy(bar);
            TrashProgressViewDic.erase(it);
        }
        return;
    }
    GameObject* bar = nullptr;
    if (auto it = TrashProgressViewDic.find(trashID); it != TrashProgressViewDic.end()) bar = it->second.Get();
    if (!bar) {
        GameObject* parent = WorldParent();
        auto trashIt = TrashViewDic.find(trashID);
        GameObject* trash = trashIt != TrashViewDic.end() ? trashIt->second.Get() : nullptr;
        if (!parent || !trash) return;
        bar = engine::Instantiate(ProgressPrefab, &parent->transform());
        if (!bar) return;
        TrashProgressViewDic[trashID] = bar;
        float halfHeight = 0;
        if (auto* box = trash->GetComponent<engine::BoxCollider2D>()) halfHeight = box->bounds().extents().y;
        const Vec3 p = trash->transform().position();
        // The bar is placed once, two half heights above the trash's position: an extent of 0.4
        // lifts it by 0.8. Without a collider it sits on the trash itself.
        bar->transform().SetPosition({p.x, p.y + 2 * halfHeight, 0});
    }
    // The first child is the filling, stretched in x alone: progress 0.5 gives a scale of 1.52,
    // and a full bar would reach 3.04.
    if (bar->transform().childCount() > 0) bar->transform().GetChild(0).SetLocalScale({3.04f * progress, 1, 1});
}

// Places an object for trash records that have none, up to as many objects as there are tile
// records. With 3 tiles and 5 kinds of trash, 3 are placed and the rest wait for a later pass.
void SceneController::SyncTrash() {
    auto* builder = MainMapBuilder.Get();
    GameObject* parent = WorldParent();
    if (!builder || !parent || !builder->CurrentMapData) return;
    const auto& records = builder->CurrentMapData->TileDatas;
    const std::size_t n = records.size();
    // Pruning comes first for two reasons: dead entries would count against the limit, and the
    // loop below dereferences each Ref without testing it.
    std::erase_if(TrashViewDic, [](const auto& pair) { return !pair.second.Get(); });
    if (n == 0 || TrashViewDic.size() >= n) return;
    std::set<const TileBuilder*> occupied;
    for (const auto& [id, ref] : TrashViewDic) {
        if (auto* trash = ref->GetComponent<TrashObject>()) occupied.insert(trash->targetTile.Get());
    }
    // With every tile taken, the redraw below could never end; a trash then
    // shares a tile instead.
    const bool roomLeft = occupied.size() < builder->GetTileBuilders().size();
    for (const auto& [id, taps] : PlayerController::Get().TrashData) {
        if (TrashViewDic.contains(id)) continue;
        auto prefab = ImageLoader::GetTrashPrefabByID(id);
        TileBuilder* tile = nullptr;
        Vec2Int coordinate{};
        // Redraws while the tile belongs to trash that lay there before this pass. The cap of 1000
        // ends an unlucky series, and the last tile drawn is then used even if taken.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const auto record = builder->CurrentMapData->GetRandomTile();
            if (!record) break;
            coordinate = record->Coordinate();
            tile = builder->GetTileBuilder(coordinate);
            if (!roomLeft || !occupied.contains(tile)) break;
        }
        const Vec3 p = TileBuilder::GetTilePosition(coordinate);
        GameObject* object = engine::Instantiate(prefab, &parent->transform());
        if (!object) continue;
        // Shifts the trash by up to half a tile in each direction, so it stays inside the tile's
        // bounding rectangle but off a strict grid.
        const float dx = engine::Random::Range(-TileBuilder::GetTileX() / 2, TileBuilder::GetTileX() / 2);
        const float dy = engine::Random::Range(-TileBuilder::GetTileY() / 2, TileBuilder::GetTileY() / 2);
        object->transform().SetLocalPosition({p.x + dx, p.y + dy, 0});
        auto* trash = object->GetComponent<TrashObject>();
        if (!trash) trash = object->AddComponent<TrashObject>();
        trash->SetData(id, tile);
        TrashViewDic[id] = object;
        if (TrashViewDic.size() >= n) break;
    }
}

// Counts through the same filter that the robot later picks from, so within one decision a count
// above zero means the list is not empty.
std::size_t SceneController::LiveFoodIndicators() const { return LiveFoodTiles().size(); }

std::size_t SceneController::LiveAmberIndicators() const { return LiveAmberAnimals().size(); }

std::vector<TileBuilder*> SceneController::LiveFoodTiles() const {
    std::vector<TileBuilder*> tiles;
    for (const auto& entry : FoodIndicator) {
        // An object can still resolve after Destroy was requested, so the request is tested as
        // well; otherwise the robot could set out for a tile about to vanish.
        if (TileBuilder* tile = entry.tile.Get(); tile && entry.bubble.Get() && !tile->gameObject().destroyRequested())
            tiles.push_back(tile);
    }
    return tiles;
}

std::vector<std::pair<std::shared_ptr<AnimalData>, GameObject*>> SceneController::LiveAmberAnimals() const {
    std::vector<std::pair<std::shared_ptr<AnimalData>, GameObject*>> animals;
    for (const auto& entry : AmberIndicator) {
        GameObject* bubble = entry.bubble.Get();
        // Requires a lasting bubble and a living animal object, since the caller walks to the
        // bubble's position and collects from the record.
        if (bubble && !bubble->destroyRequested() && FindAnimal(*entry.data)) animals.emplace_back(entry.data, bubble);
    }
    return animals;
}

} // namespace atl::game
