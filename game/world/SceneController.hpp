#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "game/common/Singleton.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/EggData.hpp"
#include "records/tables/Vec2Int.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace atl::engine {
class GameObject;
struct Template;
} // namespace atl::engine

namespace atl::game {

class AnimalObject;
class MapBuilder;
class TileBuilder;

/// Owns the island's objects and keeps them in step with the player's
/// records: the map, the animals, the egg, the trash, the robot and the
/// bubbles over ready produce; it receives the taps on those bubbles.
/// One per load of the main scene. Main loop only.
class SceneController final : public Singleton<SceneController> {
public:
    using Prefab = std::shared_ptr<const engine::Template>;
    struct AnimalEntry {
        std::shared_ptr<AnimalData> data;
        engine::Ref<AnimalObject> object;
    };
    struct AmberEntry {
        std::shared_ptr<AnimalData> data;
        engine::Ref<engine::GameObject> bubble;
    };
    struct FoodEntry {
        engine::Ref<TileBuilder> tile;
        engine::Ref<engine::GameObject> bubble;
    };

    engine::Ref<MapBuilder> MainMapBuilder;
    Prefab Robot;
    engine::Ref<engine::GameObject> TileIndicator;
    engine::Ref<engine::GameObject> EggIndicator;
    Prefab AmberIndicatorPrefab;
    Prefab FoodIndicatorPrefab;
    Prefab ProgressPrefab;
    engine::Ref<engine::GameObject> Egg;
    /// Keyed by the very records of PlayerController.PlayerAnimalDatas, in the order they were made.
    std::vector<AnimalEntry> Animals;
    std::vector<AmberEntry> AmberIndicator;
    std::vector<FoodEntry> FoodIndicator;
    std::map<std::int32_t, engine::Ref<engine::GameObject>> TrashViewDic;
    std::map<std::int32_t, engine::Ref<engine::GameObject>> TrashProgressViewDic;
    float IndicatorUpdateTimer = 0;
    bool ForceAnimalSync = true;
    float FirstAnimalUpdateTimer = 3;
    bool forceSyncTrash = false;
    /// The robot made by the last map build.
    engine::Ref<engine::GameObject> RobotInstance;

    void MapInit();
    void SetAnimalDirty() { ForceAnimalSync = true; }
    void SetTrashDirty() { forceSyncTrash = true; }
    void SyncAnimal();
    AnimalObject* SyncAnimal(const std::shared_ptr<AnimalData>& data, engine::Vec3 pos);
    void PlayEggAppear(const std::shared_ptr<EggData>& eggData);
    void PlayEggBorn(const std::shared_ptr<AnimalData>& data);
    void SyncEgg();
    void OnClickEggBubble();
    void OnClickNest();
    void OnClickFoodIndicator(TileBuilder* tileBuilder);
    void OnClickAmberIndicator(const std::shared_ptr<AnimalData>& animalData);
    void PlayFeedEffect(const AnimalData& animalData);
    void RemoveAnimal(const AnimalData& data);
    void Remove(const AnimalData& animalData) { RemoveAnimal(animalData); }
    void Remove(TileBuilder* tile);
    void ShowIndicator(Vec2Int coordinate);
    void CloseIndicator();
    [[nodiscard]] engine::Vec2 GetRandomPointOnIsland() const;
    [[nodiscard]] engine::Coroutine CompleteTrash(std::int32_t trashID);
    void SetTrashProgress(float progress, std::int32_t trashID);

    void SyncFoodIndicator();
    void SyncAmberIndicator();
    void SyncTrash();

    /// The object of an animal record (by identity), or null.
    [[nodiscard]] AnimalObject* FindAnimal(const AnimalData& data) const;
    /// Bubbles whose tile or animal still lives (what the robot may go for).
    [[nodiscard]] std::size_t LiveFoodIndicators() const;
    [[nodiscard]] std::size_t LiveAmberIndicators() const;
    [[nodiscard]] std::vector<TileBuilder*> LiveFoodTiles() const;
    [[nodiscard]] std::vector<std::pair<std::shared_ptr<AnimalData>, engine::GameObject*>> LiveAmberAnimals() const;

    /// Puts the main camera over the middle of the island.
    void FrameIsland() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::GameObject* WorldParent() const;
    AnimalObject* MakeAnimal(const std::shared_ptr<AnimalData>& data, engine::Vec3 source);
    void PlaceEgg();
    void ClearRegistries();
};

} // namespace atl::game
