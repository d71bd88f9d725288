#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/AnimalSlotType.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace atl::game {

/// One animal the player owns. The world's animal object keeps a reference to
/// this record, so answers are merged into it with Overwrite.
struct AnimalData {
    using DNAMap = std::map<AnimalSlotType, std::int32_t>;

    /// The animal's unique ID, used in every animal call.
    std::string id;
    /// Species: key of the animal table.
    std::int32_t animalid = 0;
    std::int32_t level = 0;
    float talent = 0;
    float friendship = 0;
    /// Start of the current amber production (server seconds).
    std::int64_t startambertime = 0;
    /// Length of the production in seconds.
    float waitambertime = 0;
    bool isgeneratingamber = false;
    std::int32_t satietyvalue = 0;
    std::int32_t healthvalue = 0;
    bool isfull = false;
    bool isalive = false;
    /// DNA part per body slot; built from the dna… fields after a read. Never
    /// null. Overwrite hands the same map object to the target.
    std::shared_ptr<DNAMap> DNAs = std::make_shared<DNAMap>();
    std::int32_t dnabody = 0;
    std::int32_t dnafoot = 0;
    std::int32_t dnahead = 0;
    std::int32_t dnahorn = 0;
    std::int32_t dnaface = 0;
    std::int32_t dnahand = 0;
    std::int32_t dnawing = 0;
    std::int32_t dnafin = 0;
    std::int32_t dnatail = 0;

    void OnAfterRead();
    void OnBeforeWrite();

    [[nodiscard]] std::chrono::sys_seconds StartAmberTime() const;
    /// Copies every field but the nine dna… fields; the DNA map is taken over.
    void Overwrite(const AnimalData& data);
    /// NFT animals (species below 2000000) have the larger health scale.
    [[nodiscard]] bool IsNFT() const { return animalid < 2000000; }

    ATOLL_JSON_FIELDS(AnimalData, id, animalid, level, talent, friendship, startambertime, waitambertime,
                      isgeneratingamber, satietyvalue, healthvalue, isfull, isalive, dnabody, dnafoot, dnahead,
                      dnahorn, dnaface, dnahand, dnawing, dnafin, dnatail)

private:
    template <class F>
    void ForEachSlot(F&& f);
};

} // namespace atl::game
