// Tile, egg and animal actions of the player controller.

#include "game/player/PlayerController.hpp"

#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/player/ElapsedSeconds.hpp"
#include "game/player/PlayerAnswer.hpp"
#include "game/player/PlayerPorts.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"

#include <algorithm>

namespace atl::game {

namespace {

/// Production time left, in single precision as the server's own check does.
bool ProductionOver(float waitSeconds, std::int64_t startSeconds, std::chrono::system_clock::time_point now) {
    // With a wait of 600 s, 599 elapsed seconds leave 1 and the production still runs; at exactly
    // 600 the rest is 0 and it counts as over.
    return waitSeconds - static_cast<float>(ElapsedSeconds(startSeconds, now)) <= 0.0f;
}

// An id the table does not know gives null and a warning. Callers must test for null and then
// refuse the action, because without the kind there is no price to check.
const TileTableData* TileKind(std::int32_t tileid) {
    const TileTableData* kind = TableController::Get().TileTable.TryGet(tileid);
    if (!kind) engine::Log::Warning("Tile kind not in the tile table: " + std::to_string(tileid));
    return kind;
}

const AnimalTableData* AnimalKind(std::int32_t animalid) {
    const AnimalTableData* kind = TableController::Get().AnimalTable.TryGet(animalid);
    if (!kind) engine::Log::Warning("Animal species not in the animal table: " + std::to_string(animalid));
    return kind;
}

} // namespace

bool PlayerController::IsFoodReady(const TileData& tile, TimePoint now) {
    // The flag comes first because an idle tile may still hold the times of an earlier production,
    // which would look finished.
    return tile.isgeneratingfood && ProductionOver(tile.waitfoodtime, tile.startfoodtime, now);
}

bool PlayerController::IsAmberReady(const AnimalData& animal, TimePoint now) {
    return animal.isgeneratingamber && ProductionOver(animal.waitambertime, animal.startambertime, now);
}

void PlayerController::BuyTile(const TileTableData& tileTableData) {
    // Only a check: the amber is not taken here but changes with the record in the answer. Having
    // exactly the price is enough.
    if (PlayerData->amber < tileTableData.amberprice) return;
    const Vec2Int at = PlayerMapData->GetEmptyCoordinate();
    RTDBConnection::Get().BuyTile(std::to_string(tileTableData.id), at.x, at.y,
                                        Callback(&PlayerController::OnBuyTileRespond));
}

void PlayerController::OnBuyTileRespond(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    const auto& tile = answer->data->playertile;
    // The player record above is taken even when the answer has no tile; the world and the sound
    // are only for a tile that really came.
    if (!tile) return;
    PlayerMapData->SetTileData(tile);
    // The world builds the record that the map now holds for this id.
    for (const auto& held : PlayerMapData->TileDatas) {
        if (held->id == tile->id) {
            // SetTileData may have merged the values into a record that was already there, so the
            // world gets the map's own object and not the answer's copy, which later updates would
            // not reach.
            if (auto* world = CurrentPort<PlayerWorldPort>()) world->SyncTile(held);
            break;
        }
    }
    if (auto* sound = CurrentPort<SoundPort>()) sound->PlaySE("Jump");
}

bool PlayerController::TileLevelUp(const TileData& tileData) {
    // The checks run from cheap to costly, and an unknown kind is refused like a missing amount of
    // amber. True means only that the request was sent; the level changes with the answer.
    if (tileData.level >= GlobalDefine::max_level) return false;
    const TileTableData* kind = TileKind(tileData.tileid);
    if (!kind || PlayerData->amber < GlobalDefine::CalculateAmberPrice(kind->amberprice, tileData.level)) return false;
    RTDBConnection::Get().TileLevelUp(tileData.id, Callback(&PlayerController::TileLevelUpResponed));
    return true;
}

void PlayerController::TileLevelUpResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    PlayerMapData->SetTileData(answer->data->playertile);
    // Told last, so the screen redraws from the new record and tile.
    if (auto* screens = CurrentPort<PlayerScreensPort>()) screens->UpdateCurrentUI();
}

void PlayerController::MoveTile(TileData& tileData, Vec2Int coordinate) {
    if (coordinate == tileData.Coordinate()) return;
    // Runs before SetCoordinate because the entry must keep the cell the store still has.
    // try_emplace leaves an existing entry alone, so cells passed during a drag do not overwrite
    // it. Example: from (1,1) to (2,1) stores (1,1) and sends (2,1); going on to (3,1) and (4,1)
    // meanwhile only sets `next`, and the answer then sends (4,1).
    auto [move, fresh] = tileMoves_.try_emplace(tileData.id, TileMove{tileData.Coordinate(), std::nullopt});
    tileData.SetCoordinate(coordinate);
    if (!fresh) {
        // A move of this tile is out: the server answers moves in any order
        // it likes, so this cell waits for that answer.
        move->second.next = coordinate;
        return;
    }
    SendMove(tileData.id, coordinate);
}

void PlayerController::SendMove(const std::string& id, Vec2Int coordinate) {
    engine::Ref<PlayerController> self(this);
    // The id is captured by value, since the caller's string may be gone when the answer comes.
    // The tile's entry in tileMoves_ must exist before this call: MoveTileAnswered ignores an
    // answer without one.
    RTDBConnection::Get().MoveTile(id, coordinate.x, coordinate.y,
                                   [self, id](RTDBConnection*, const GeneralEventArgs& result) {
                                       if (PlayerController* controller = self.Get())
                                           controller->MoveTileAnswered(id, result);
                                   });
}

// Runs for successes and failures alike, since the entry has to be moved on or erased either way.
// If it stayed, every later move of this tile would wait for an answer that never comes.
void PlayerController::MoveTileAnswered(const std::string& id, const GeneralEventArgs& result) {
    std::shared_ptr<TileData> held;
    for (const auto& tile : PlayerMapData->TileDatas) {
        if (tile && tile->id == id) {
            held = tile;
            break;
        }
    }
    const auto move = tileMoves_.find(id);
    if (move == tileMoves_.end()) return; // not ours (the records were replaced meanwhile)
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    // Only a successful answer about this very tile changes the stored cell. After anything else
    // the cell known before the move still holds, and the steps below fall back to it.
    if (answer && answer->data->playertile && answer->data->playertile->id == id) {
        move->second.stored = answer->data->playertile->Coordinate();
        // The server's values, but the tile stays where the finger put it
        // until the last move is answered.
        const Vec2Int shown = held ? held->Coordinate() : move->second.stored;
        PlayerMapData->SetTileData(answer->data->playertile);
        if (held) held->SetCoordinate(shown);
    }
    // A refused or failed move leaves the tile where the store had it.
    const Vec2Int stored = move->second.stored;
    const std::optional<Vec2Int> next = move->second.next;
    // Cleared before sending, so the entry describes a move with no follower yet and the next
    // MoveTile can fill it again.
    move->second.next.reset();
    // A waiting cell equal to the stored one needs no request. Example: a move from (1,1) to (2,1)
    // is refused after the finger has returned to (1,1); stored and next are both (1,1), so the
    // entry is simply erased. A tile no longer on the map gets no further move either.
    if (held && next && *next != stored) {
        SendMove(id, *next);
        return;
    }
    tileMoves_.erase(move);
    // After an accepted last move both cells agree and nothing happens. If a move to (2,1) was
    // refused, the tile shows (2,1) while stored is (1,1), so it is set back and the world is
    // told. The erased iterator is no longer used here; `stored` is a copy.
    if (held && held->Coordinate() != stored) {
        held->SetCoordinate(stored);
        if (auto* world = CurrentPort<PlayerWorldPort>()) world->SyncTile(held);
    }
}

void PlayerController::MoveTileResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    PlayerMapData->SetTileData(answer->data->playertile);
}

void PlayerController::RemoveTile(const std::string& id) {
    // Sends the request only; the map's list is not touched here.
    RTDBConnection::Get().RemoveTile(id, Callback(&PlayerController::RemoveTileRespond));
}

void PlayerController::RemoveTileRespond(RTDBConnection*, const GeneralEventArgs& result) {
    // The tile screen has already removed the tile. The answer's player
    // record carries the new tile count: without it the tile shop would go
    // on counting the removed tile against the quota (and refuse a purchase
    // the server allows) until the next start.
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    if (auto* screens = CurrentPort<PlayerScreensPort>()) screens->UpdateCurrentUI();
}

bool PlayerController::BuyEgg(const EggTableData& eggTableData) {
    // One egg at a time: a held egg blocks the purchase, while a record with eggid 0 counts as an
    // empty nest.
    if (PlayerEggData && PlayerEggData->eggid > 0) return false;
    if (PlayerData->amber < eggTableData.amberprice) return false;
    RTDBConnection::Get().BuyEgg(std::to_string(eggTableData.id), Callback(&PlayerController::BuyEggResponed));
    return true;
}

void PlayerController::BuyEggResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    // Assigned before the world is told, so the new egg is in place when its appearance is played.
    PlayerEggData = answer->data->playeregg;
    if (auto* world = CurrentPort<PlayerWorldPort>()) world->PlayEggAppear();
}

bool PlayerController::CheckEgg() {
    // The game clock decides whether to ask at all. The egg is kept until a successful answer
    // arrives, so a failed call can be repeated.
    if (!PlayerEggData || !PlayerEggData->IsComplete(GameTime())) return false;
    RTDBConnection::Get().CheckEgg(PlayerEggData->id, Callback(&PlayerController::CheckEggResponed));
    return true;
}

void PlayerController::CheckEggResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    // Cleared on each success, with or without an animal in the answer, and before the world is
    // told.
    PlayerEggData = nullptr;
    const auto& animal = answer->data->playeranimal;
    if (animal) {
        SetAnimalData(animal);
        // Searched again by id because SetAnimalData either merged into an existing record or
        // appended the answer's. The world must get the object the list holds, or later merges
        // would not reach it.
        auto held = std::find_if(PlayerAnimalDatas.begin(), PlayerAnimalDatas.end(),
                                 [&](const auto& a) { return a->id == animal->id; });
        if (auto* world = CurrentPort<PlayerWorldPort>(); world && held != PlayerAnimalDatas.end()) world->PlayEggBorn(*held);
        // A newborn with DNA parts may have discovered some: the server made
        // them claimable, and the index's red dot should say so now rather
        // than when the index is next opened.
        if (animal->DNAs && !animal->DNAs->empty()) ReloadRewardStates();
    }
    // Comes after PlayEggBorn and also runs when no animal came, so the world learns in both cases
    // that the egg is gone.
    if (auto* world = CurrentPort<PlayerWorldPort>()) world->SyncEgg();
}

AnimalData* PlayerController::AnimalLevelUp(AnimalData& animalData) {
    if (animalData.level >= GlobalDefine::max_level) return nullptr;
    const AnimalTableData* kind = AnimalKind(animalData.animalid);
    // The price depends on the present level and is checked against the local amber, which stays
    // unchanged until the answer. A null result tells the caller that nothing was sent.
    if (!kind || PlayerData->amber < GlobalDefine::CalculateAmberPrice(kind->amberprice, animalData.level)) {
        return nullptr;
    }
    RTDBConnection::Get().AnimalLevelUp(animalData.id, Callback(&PlayerController::AnimalLevelUpResponed));
    return &animalData;
}

void PlayerController::AnimalLevelUpResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    SetAnimalData(answer->data->playeranimal);
    if (auto* screens = CurrentPort<PlayerScreensPort>()) screens->UpdateCurrentUI();
}

void PlayerController::RemoveAnimal(const AnimalData& animalData) {
    const std::string id = animalData.id; // the record may go with the list entry
    // Compares addresses, not ids, so exactly the passed record leaves the list even if another
    // has the same id. After this line `animalData` may refer to a destroyed object; only the
    // copied id may be used.
    std::erase_if(PlayerAnimalDatas, [&](const auto& held) { return held.get() == &animalData; });
    RemoveAnimal(id);
}

bool PlayerController::RemoveAnimal(const std::string& id) {
    RTDBConnection::Get().RemoveAnimal(id, Callback(&PlayerController::RemoveAnimalRespond));
    // Reports that the request was sent, not that the server agreed. This overload leaves the
    // local list as it is.
    return true;
}

void PlayerController::RemoveAnimalRespond(RTDBConnection*, const GeneralEventArgs& result) {
    // Already removed locally; the answer adds nothing.
    (void)json::Read<PlayerDataServerRespond>(result.Result);
}

void PlayerController::SetTileProduce(const TileData& tileData) {
    // A tile already producing is left alone, and at least one seed is needed. The seed count and
    // the producing flag change only with the answer.
    if (tileData.isgeneratingfood || PlayerData->seed <= 0) return;
    RTDBConnection::Get().SetTileProduce(tileData.id, Callback(&PlayerController::SetTileProduceResponed));
}

void PlayerController::SetTileProduceResponed(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerAndTile(result);
}

void PlayerController::CollectFood(const TileData& tileData) {
    // Uses the same test that other code can call to see whether food is ready, so a tap too early
    // costs no request.
    if (!IsFoodReady(tileData, GameTime())) return;
    RTDBConnection::Get().CollectFood(tileData.id, Callback(&PlayerController::CollectFoodResponed));
}

void PlayerController::CollectFoodResponed(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerAndTile(result);
}

void PlayerController::TakePlayerAndTile(const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    // The player record is swapped as a whole, while the tile goes through SetTileData so that the
    // objects sharing the map's record see the new values.
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    PlayerMapData->SetTileData(answer->data->playertile);
}

bool PlayerController::SetAnimalProduce(const AnimalData& animalData) {
    // With no food at all the request is refused before the table is consulted; the next check
    // compares the food with the price for this species at its level.
    if (animalData.isgeneratingamber || PlayerData->food <= 0) return false;
    const AnimalTableData* kind = AnimalKind(animalData.animalid);
    if (!kind || PlayerData->food < GlobalDefine::CalculateFoodPrice(kind->foodprice, animalData.level)) return false;
    RTDBConnection::Get().SetAnimalProduce(animalData.id,
                                                 Callback(&PlayerController::SetAnimalProduceResponed));
    return true;
}

void PlayerController::SetAnimalProduceResponed(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerAndAnimal(result);
}

void PlayerController::CollectAmber(const AnimalData& animalData) {
    if (!IsAmberReady(animalData, GameTime())) return;
    RTDBConnection::Get().CollectAmber(animalData.id, Callback(&PlayerController::CollectAmberResponed));
}

void PlayerController::CollectAmberResponed(RTDBConnection*, const GeneralEventArgs& result) {
    TakePlayerAndAnimal(result);
}

void PlayerController::TakePlayerAndAnimal(const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    // The animal may be absent from the answer; SetAnimalData ignores null, and the player record
    // taken above still counts.
    SetAnimalData(answer->data->playeranimal);
}

void PlayerController::SetAnimalData(const std::shared_ptr<AnimalData>& data) {
    if (!data) return;
    bool matched = false;
    for (const auto& animal : PlayerAnimalDatas) {
        if (animal->id == data->id) {
            // Overwrites in place so that the world's objects, which share this pointer, see the
            // change. The loop does not stop at the first match, so duplicates of an id all get
            // the same values.
            animal->Overwrite(*data);
            matched = true;
        }
    }
    // The answer's own object becomes the shared record here. With ids a and b held, data for b
    // changes b and the list stays at two; data for c makes it three.
    if (!matched) PlayerAnimalDatas.push_back(data);
}

} // namespace atl::game
