/*
 * Compares shipped art with the design tables and collects the mismatches. CheckSkin first
 * instantiates the slime template under a hidden holder to reach its skeleton, hands that skeleton
 * and the DNA names to the engine's checker, then destroys the holder. The egg pass follows and
 * creates no objects, as it just tries to load a template for each egg ID. Both passes fill one
 * Report, so a failed skeleton load still leaves the egg results usable.
 */
#include "game/world/ResourceChecker.hpp"

#include "engine/anim/ResourceChecker.hpp"
#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/ImageLoader.hpp"
#include "records/tables/EnumMember.hpp"

namespace atl::game {

using engine::Log;

namespace {

/// The DNA table's skin names, in table order.
std::vector<std::string> DnaSkinNames(const TableController& tables) {
    // If a record's body part is named Head and its skin horn, the entry is "Head/horn". Records
    // that share both parts give the same name twice, as nothing is filtered here.
    std::vector<std::string> names;
    names.reserve(tables.DNATable.size());
    for (const auto& [id, dna] : tables.DNATable)
        names.push_back(EnumName(dna.bodypart) + "/" + dna.skinname);
    return names;
}

} // namespace

ResourceChecker::Report ResourceChecker::CheckSkin() {
    Report report;
    const TableController* tables = TableController::TryGet();
    if (!tables || !tables->IsInit) {
        Log::Warning("ResourceChecker: the design tables are not loaded; nothing checked");
        return report;
    }

    // The slime is built under an object that is never active, so none of its
    // components wakes: no animal joins the island, walks or plays a sound.
    // Its animal behaviour is removed all the same, as nothing of it may run
    // should the holder ever be shown.
    engine::GameObject* holder = engine::GameObject::Create("ResourceChecker (inert slime)", &transform());
    // Must come before the slime is instantiated: under an active holder its components could wake
    // during the Instantiate call itself.
    holder->SetActive(false);
    engine::GameObject* slime =
        engine::Instantiate(engine::Resources::Load<engine::Template>(kAnimalTemplate), &holder->transform());
    // The argument true includes inactive objects; without it the search would pass over the
    // skeleton, since everything below the holder is inactive.
    const engine::SkeletonAnimation* skeleton =
        slime ? slime->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
    if (slime) {
        if (auto* behaviour = slime->GetComponent<AnimalObject>()) engine::DestroyImmediate(behaviour);
    }
    if (!skeleton || !skeleton->skeletonData()) {
        Log::Error(std::string("Missing animal template or its skeleton : ") + kAnimalTemplate);
        report.noAnimalTemplate = true;
    } else {
        const std::vector<std::string> names = DnaSkinNames(*tables);
        auto skins = engine::ResourceChecker::CheckSkin(*skeleton->skeletonData(), names, kAnimalTemplate);
        report.missingInSkeleton = std::move(skins.missingInSkeleton);
        report.missingInTable = std::move(skins.missingInTable);
    }
    // Has to follow the last use of skeleton, which belongs to the slime under this holder. It
    // also runs after the error branch, so a failed check leaves no holder behind.
    engine::DestroyImmediate(holder);

    for (const auto& [id, egg] : tables->EggTable) {
        if (engine::Resources::Load<engine::Template>(ImageLoader::EggPrefabPathOf(egg.id))) continue;
        Log::Error("Missing Egg template : " + std::to_string(egg.id));
        report.missingEggTemplates.push_back(egg.id);
    }
    Log::Debug("ResourceChecker: " + std::to_string(tables->DNATable.size()) + " DNA parts and " +
               std::to_string(tables->EggTable.size()) + " eggs checked: " +
               std::to_string(report.missingInSkeleton.size()) + " parts missing in the skeleton, " +
               std::to_string(report.missingInTable.size()) + " skins no part names, " +
               std::to_string(report.missingEggTemplates.size()) + " eggs without a template");
    return report;
}

} // namespace atl::game
