// Eggs and animals: buying and hatching the egg, levelling, feeding,
// collecting amber, removing.

#include "records/player/AnimalDataServerRespond.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "server/game/Handlers.hpp"

#include <utility>
#include <algorithm>

namespace atl::server::handlers {

using game::GlobalDefine;

namespace {

/// How much satiety one feeding gives and one amber production uses.
constexpr std::int32_t kSatietyPerMeal = 8;
/// Friendship gained per feeding, up to 1.
constexpr float kFriendshipPerMeal = 0.01f;

// Working copies for one request: changes to the row or the animal reach the store only when the
// handler saves them. The species entry belongs to the rules' tables.
struct AnimalCall {
    PlayerRow row;
    game::AnimalData animal;
    const game::AnimalTableData* species = nullptr;
};

// The request's "animalid" names one animal of the player, while the animalid field of the record
// found is the key of its species. Every failure gives the same empty result, which callers
// refuse. Dead animals are returned too, so a handler that needs a living one must check isalive.
std::optional<AnimalCall> LoadAnimal(CallContext& c) {
    const auto id = c.args.Text("animalid");
    if (!id) return std::nullopt;
    auto row = LoadPlayer(c);
    if (!row) return std::nullopt;
    auto animal = c.tx.Animal(c.uid, *id);
    if (!animal) return std::nullopt;
    auto species = c.rules.tables.animals.find(animal->animalid);
    if (species == c.rules.tables.animals.end()) return std::nullopt;
    return AnimalCall{std::move(*row), std::move(*animal), species->second};
}

} // namespace

void AnimalLevelUp(CallContext& c) {
    auto call = LoadAnimal(c);
    if (!call || !call->animal.isalive || call->animal.level >= GlobalDefine::max_level) return Refuse(c);
    const std::int32_t price =
        GlobalDefine::CalculateAmberPrice(call->species->amberprice, call->animal.level);
    // A negative price has to be refused on its own: with 0 amber and a price of -5 the balance
    // check would pass and the subtraction would pay out 5.
    if (price < 0 || call->row.info.amber < price) return Refuse(c);
    call->row.info.amber -= price;
    call->animal.level += 1;
    c.tx.PutAnimal(c.uid, call->animal);
    SaveAndAnswer(c, call->row, {.info = true, .animal = &call->animal});
}

void BuyEgg(CallContext& c) {
    const auto type = c.args.Int("eggtype");
    if (!type) return Refuse(c);
    auto kind = c.rules.tables.eggs.find(*type);
    if (kind == c.rules.tables.eggs.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    if (auto egg = c.tx.Egg(c.uid); egg && egg->IsVaild()) return Refuse(c);
    // The quota check below reads animalnumber, so the count is refreshed first.
    RecountObjects(c, *row);
    if (row->info.animalnumber >= std::min(row->info.animalquota, GlobalDefine::max_quota)) return Refuse(c);
    if (row->info.amber < kind->second->amberprice) return Refuse(c);

    game::EggData egg;
    egg.id = c.tx.NewObjectId();
    egg.eggid = kind->second->id;
    // The table gives minutes and the egg stores seconds: a cycletime of 5 becomes 300. A negative
    // cycletime counts as 0, making the egg ready at once.
    egg.waittime = static_cast<float>(std::max(kind->second->cycletime, 0)) * 60.0f;
    egg.starttime = c.now;
    c.tx.PutEgg(c.uid, egg);
    row->info.amber -= kind->second->amberprice;
    SaveAndAnswer(c, *row, {.info = true, .egg = &egg});
}

void CheckEgg(CallContext& c) {
    const auto id = c.args.Text("eggid");
    if (!id) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    auto egg = c.tx.Egg(c.uid);
    // The id must match the egg held now, so a late request for an earlier egg cannot hatch its
    // successor.
    if (!egg || !egg->IsVaild() || egg->id != *id) return Refuse(c);
    // The wait ends on the exact second: started at 1000 with a wait of 300, the egg is refused at
    // 1299 and hatches at 1300.
    if (static_cast<double>(c.now - egg->starttime) < static_cast<double>(egg->waittime)) return Refuse(c);
    auto kind = c.rules.tables.eggs.find(egg->eggid);
    if (kind == c.rules.tables.eggs.end()) return Refuse(c);

    // Species that hatch from eggs: every species of the table but the NFT
    // ones, which only come from outside the game.
    std::vector<const game::AnimalTableData*> species;
    for (const auto& s : c.rules.tables.all.data->constantanimal) {
        if (s.id >= 2000000) species.push_back(&s);
    }
    // An empty list would make the draw below ask for an index from 0 to -1.
    if (species.empty()) return Refuse(c);
    const auto& chosen = *species[static_cast<std::size_t>(
        c.rules.random.Int(0, static_cast<std::int32_t>(species.size()) - 1))];
    game::AnimalData animal = NewAnimal(c, chosen, kind->second);
    c.tx.PutAnimal(c.uid, animal);
    c.tx.DeleteEgg(c.uid);
    EarnDnaUnlocks(c, animal);
    // Runs after the new animal is stored, so the answer's count includes it.
    RecountObjects(c, *row);
    SaveAndAnswer(c, *row, {.info = true, .animal = &animal});
}

// Feeding starts one amber production, and isgeneratingamber blocks another meal until
// CollectAmber clears it.
void SetAnimalProduce(CallContext& c) {
    auto call = LoadAnimal(c);
    if (!call || !call->animal.isalive || call->animal.isgeneratingamber) return Refuse(c);
    const std::int32_t price = GlobalDefine::CalculateFoodPrice(call->species->foodprice, call->animal.level);
    // An empty food store is refused even when the price is 0.
    if (price < 0 || call->row.info.food <= 0 || call->row.info.food < price) return Refuse(c);
    call->row.info.food -= price;
    auto& a = call->animal;
    a.isgeneratingamber = true;
    a.startambertime = c.now;
    a.waitambertime = static_cast<float>(std::max(call->species->cycletime, 0)) * 60.0f;
    a.satietyvalue = std::min(a.satietyvalue + kSatietyPerMeal, GlobalDefine::max_satiety_value);
    a.friendship = std::min(a.friendship + kFriendshipPerMeal, 1.0f);
    a.isfull = true;
    // The mission advances by the food spent, whereas CollectAmber counts 1 per collection.
    CountMission(c.rules, call->row.info, game::MissionType::UseFood, price);
    c.tx.PutAnimal(c.uid, a);
    SaveAndAnswer(c, call->row, {.info = true, .animal = &a});
}

void CollectAmber(CallContext& c) {
    auto call = LoadAnimal(c);
    if (!call || !call->animal.isgeneratingamber) return Refuse(c);
    auto& a = call->animal;
    if (static_cast<double>(c.now - a.startambertime) < static_cast<double>(a.waitambertime))
        return Refuse(c);
    // Friendship already includes the gain from the meal that started this production.
    const std::int32_t amber = GlobalDefine::CalculateAmberOutput(a.level, a.talent, a.friendship);
    call->row.info.amber = AddClamped(call->row.info.amber, std::max(amber, 0));
    a.isgeneratingamber = false;
    a.isfull = false;
    // Takes back one meal's worth: fed at 0 the animal rises to 8 and returns to 0 here.
    a.satietyvalue = std::max(a.satietyvalue - kSatietyPerMeal, 0);
    CountMission(c.rules, call->row.info, game::MissionType::CollectAmber, 1);
    c.tx.PutAnimal(c.uid, a);
    SaveAndAnswer(c, call->row, {.info = true, .animal = &a});
}

void GetPlayerAnimal(CallContext& c) {
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    game::AnimalDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    // Created even when the player has no animals, so the answer carries an empty list.
    auto& data = respond.data.emplace();
    for (auto& a : c.tx.Animals(c.uid))
        data.playeranimal.push_back(std::make_shared<game::AnimalData>(std::move(a)));
    Answer(c, std::move(respond), false);
}

void GetPlayerEgg(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    auto egg = c.tx.Egg(c.uid);
    // Having no egg is a normal answer with a null pointer, not a refusal.
    AnswerPlayer(c, *row, {.info = false, .egg = egg ? &*egg : nullptr}, false);
}

void RemoveAnimal(CallContext& c) {
    auto call = LoadAnimal(c);
    if (!call) return Refuse(c);
    c.tx.DeleteAnimal(c.uid, call->animal.id);
    // Counting after the deletion frees the animal's place in the quota that BuyEgg checks.
    RecountObjects(c, call->row);
    SaveAndAnswer(c, call->row, {.info = true});
}

} // namespace atl::server::handlers
