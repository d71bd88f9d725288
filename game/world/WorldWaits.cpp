// The `wait-for world NAME` conditions of scripted play: what the island
// shows, so a script can wait for a bubble, the robot or a hatch.

#include "game/world/WorldDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/script/WaitConditions.hpp"
#include "records/player/ElapsedSeconds.hpp"
#include "game/player/PlayerController.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/RobotObject.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

#include <charconv>
#include <optional>
#include <string>

namespace atl::game {
namespace {

// A bubble over one tile, animal or the egg is `wait-for bubble ID`.
constexpr const char* kNames = "no-food-bubble, food-ready, \"food-ready-in SECONDS\", robot-walking, "
                               "robot-to-food, robot-standing, egg, no-egg, \"animals COUNT\"";

// `number` is set exactly for the conditions that take one. Read refuses any other pairing, which
// is why Holds may dereference it unchecked.
struct Query {
    std::string what;
    std::optional<double> number;
};

bool TakesNumber(const std::string& what) { return what == "food-ready-in" || what == "animals"; }

// A new condition needs its name here or in TakesNumber, a branch in Holds and an entry in kNames;
// without the branch, Holds answers false for ever.
bool IsName(const std::string& what) {
    for (const char* known :
         {"no-food-bubble", "food-ready", "robot-walking", "robot-to-food", "robot-standing", "egg", "no-egg"}) {
        if (what == known) return true;
    }
    return TakesNumber(what);
}

/// "what" or "what NUMBER"; nothing when it is neither.
std::optional<Query> Read(std::string_view name) {
    // "animals 3" becomes the name "animals" and the number 3; "egg" has no space, so the whole
    // text is the name.
    Query query;
    const auto space = name.find(' ');
    query.what = std::string(name.substr(0, space));
    if (space != std::string_view::npos) {
        const std::string_view rest = name.substr(space + 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // The number must fill the rest of the text: "animals 3x" stops at the x and is refused,
        // as are "animals " with nothing after the space and negative values.
        if (ec != std::errc() || end != rest.data() + rest.size() || value < 0) return std::nullopt;
        query.number = value;
    }
    // Comparing the two flags refuses both mistakes at once: "animals" without its count and "egg
    // 2" with a number it does not take.
    if (!IsName(query.what) || TakesNumber(query.what) != query.number.has_value()) return std::nullopt;
    return query;
}

SceneController* FindScene() { return SceneController::TryGet(); }

const RobotObject* FindRobot(const SceneController& scene) {
    const engine::GameObject* robot = scene.RobotInstance.Get();
    return robot ? robot->GetComponent<RobotObject>() : nullptr;
}

std::size_t LiveAnimals(const SceneController& scene) {
    std::size_t n = 0;
    for (const auto& entry : scene.Animals) {
        // An object already marked for destruction can still be reached through its reference, so
        // it is left out explicitly.
        if (const AnimalObject* animal = entry.object.Get(); animal && !animal->gameObject().destroyRequested()) ++n;
    }
    return n;
}

/// The least food wait left of the growing tiles that are not ready yet.
std::optional<double> NextFoodIn(SceneController& scene, const PlayerController& player) {
    MapBuilder* builder = scene.MainMapBuilder.Get();
    if (!builder) return std::nullopt;
    // The time is taken once, so all tiles are measured against the same moment.
    const auto now = player.GameTime();
    std::optional<double> least;
    for (const auto& ref : builder->GetTileBuilders()) {
        const TileBuilder* tile = ref.Get();
        if (!tile || !tile->SelfTileData || !tile->SelfTileData->isgeneratingfood) continue;
        const TileData& record = *tile->SelfTileData;
        // Ready tiles are skipped so that they cannot win as the least wait. A tile that needs 60
        // seconds and started 45 seconds ago leaves 15.
        if (PlayerController::IsFoodReady(record, now)) continue;
        const double left = static_cast<double>(record.waitfoodtime) - ElapsedSeconds(record.startfoodtime, now);
        if (!least || left < *least) least = left;
    }
    return least;
}

bool AnyFoodReady(SceneController& scene, const PlayerController& player) {
    MapBuilder* builder = scene.MainMapBuilder.Get();
    if (!builder) return false;
    const auto now = player.GameTime();
    for (const auto& ref : builder->GetTileBuilders()) {
        const TileBuilder* tile = ref.Get();
        if (tile && tile->SelfTileData && PlayerController::IsFoodReady(*tile->SelfTileData, now)) return true;
    }
    return false;
}

bool Holds(std::string_view name) {
    const auto query = Read(name);
    SceneController* scene = FindScene();
    const PlayerController* player = PlayerController::TryGet();
    // Without a scene or player even the negative conditions "no-egg" and "no-food-bubble" fail,
    // so a script does not pass them before the island exists.
    if (!query || !scene || !player) return false;
    const std::string& what = query->what;
    const bool hasEgg = scene->Egg.Get() != nullptr;
    if (what == "no-food-bubble") return scene->LiveFoodIndicators() == 0;
    if (what == "food-ready") return AnyFoodReady(*scene, *player);
    if (what == "food-ready-in") {
        const auto left = NextFoodIn(*scene, *player);
        // When no tile is still growing there is no wait to compare and the condition is false,
        // however large the given number.
        return left && *left <= *query->number;
    }
    if (what == "robot-walking" || what == "robot-standing") {
        const RobotObject* robot = FindRobot(*scene);
        // Each state other than Move counts as standing. Without a robot both conditions are
        // false, so one is not simply the opposite of the other.
        return robot && (robot->_state == RobotState::Move) == (what == "robot-walking");
    }
    if (what == "robot-to-food") {
        const RobotObject* robot = FindRobot(*scene);
        // The target is checked as well because its tile may be gone while the robot is still
        // walking.
        return robot && robot->_state == RobotState::Move && robot->isFood && robot->targetTile.Get();
    }
    if (what == "egg") return hasEgg;
    if (what == "no-egg") return !hasEgg;
    if (what == "animals") return static_cast<double>(LiveAnimals(*scene)) >= *query->number;
    return false;
}

// Reports the current state through the same helpers as Holds, so the counts in the text agree
// with what the conditions test. The next food time is left out when no tile is growing towards
// it.
std::string Describe() {
    SceneController* scene = FindScene();
    const PlayerController* player = PlayerController::TryGet();
    if (!scene || !player) return "there is no island";
    const RobotObject* robot = FindRobot(*scene);
    std::string text = std::to_string(scene->LiveFoodIndicators()) + " food and " +
                       std::to_string(scene->LiveAmberIndicators()) + " amber bubbles, " +
                       std::to_string(LiveAnimals(*scene)) + " animals, " + (scene->Egg.Get() ? "an" : "no") +
                       " egg, the robot " + (!robot ? "absent" : robot->_state == RobotState::Move ? "walking" : "standing");
    if (const auto left = NextFoodIn(*scene, *player)) text += ", the next food in " + std::to_string(*left) + " s";
    return text;
}

} // namespace

void RegisterWorldWaits(engine::WaitConditions& conditions) {
    // The check looks at the wording alone and needs no island, returning an empty string for a
    // valid name and a message listing the choices otherwise. Holds parses the name again on each
    // call.
    conditions.Register("world", {.check = [](std::string_view name) -> std::string {
                                      if (Read(name)) return {};
                                      return "unknown island condition \"" + std::string(name) + "\" (" + kNames + ")";
                                  },
                                  .holds = Holds,
                                  .describe = Describe});
}

} // namespace atl::game
