/*
 * Keeps an animal's nine flat DNA fields and its slot map in step, and merges one record into
 * another. OnAfterRead fills the map from the fields, and OnBeforeWrite carries map values back
 * into them. Both go through ForEachSlot, the one place that pairs slots with fields.
 */
#include "records/player/AnimalData.hpp"

#include "records/tables/GlobalDefine.hpp"

namespace atl::game {

template <class F>
void AnimalData::ForEachSlot(F&& f) {
    // Fields are passed as lvalues, so OnBeforeWrite can assign through a reference while
    // OnAfterRead takes copies.
    f(AnimalSlotType::Body, dnabody);
    f(AnimalSlotType::Foot, dnafoot);
    f(AnimalSlotType::Head, dnahead);
    f(AnimalSlotType::Horn, dnahorn);
    f(AnimalSlotType::Face, dnaface);
    f(AnimalSlotType::Hand, dnahand);
    f(AnimalSlotType::Wing, dnawing);
    f(AnimalSlotType::Fin, dnafin);
    f(AnimalSlotType::Tail, dnatail);
}

void AnimalData::OnAfterRead() {
    if (!DNAs) DNAs = std::make_shared<DNAMap>();
    ForEachSlot([this](AnimalSlotType slot, std::int32_t value) {
        if (value > 0) (*DNAs)[slot] = value;
    });
}

void AnimalData::OnBeforeWrite() {
    if (!DNAs) return;
    ForEachSlot([this](AnimalSlotType slot, std::int32_t& value) {
        auto found = DNAs->find(slot);
        // A slot missing from the map leaves its field as it was.
        if (found != DNAs->end()) value = found->second;
    });
}

std::chrono::sys_seconds AnimalData::StartAmberTime() const { return GlobalDefine::ConvertToDatetime(startambertime); }

void AnimalData::Overwrite(const AnimalData& data) {
    if (&data == this) return;
    id = data.id;
    animalid = data.animalid;
    level = data.level;
    talent = data.talent;
    friendship = data.friendship;
    startambertime = data.startambertime;
    waitambertime = data.waitambertime;
    isgeneratingamber = data.isgeneratingamber;
    satietyvalue = data.satietyvalue;
    healthvalue = data.healthvalue;
    isfull = data.isfull;
    isalive = data.isalive;
    // Both records then share one map, so a later change through either shows in both.
    DNAs = data.DNAs ? data.DNAs : std::make_shared<DNAMap>();
}

} // namespace atl::game
