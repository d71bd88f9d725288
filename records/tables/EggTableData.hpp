#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/AnimalSlotType.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/OrderedMap.hpp"

#include <cstdint>
#include <optional>

namespace atl::game {

/// One egg kind sold in the egg shop; its ID is also the `eggid` of the
/// player's egg, and finds the egg's icon and scene template.
struct EggTableData {
    /// Egg kind ID.
    std::int32_t id = 0;
    /// Content ID of the egg name.
    std::int32_t nametid = 0;
    /// Amber price in the egg shop.
    std::int32_t amberprice = 0;
    /// The server's hatching time (the player's egg carries its own).
    std::int32_t cycletime = 0;
    /// Talent range of the hatched animal (the server's business).
    float mintalent = 0;
    float maxtalent = 0;
    /// Rate per body slot, Body … Tail. Only CSV fills it: a record read from
    /// JSON has none, a CSV row always has one (empty when the row is empty).
    std::optional<OrderedMap<AnimalSlotType, float>> SlotRate;
    /// Content ID of the description in the shop's information pop-up. Only
    /// JSON fills it: a CSV row leaves it 0.
    std::int32_t descriptiontid = 0;

    /// The body slots of `SlotRate`, in their column order (columns 6 … 14).
    static constexpr AnimalSlotType kSlotColumns[] = {
        AnimalSlotType::Body, AnimalSlotType::Foot, AnimalSlotType::Head,
        AnimalSlotType::Horn, AnimalSlotType::Face, AnimalSlotType::Hand,
        AnimalSlotType::Wing, AnimalSlotType::Fin,  AnimalSlotType::Tail,
    };

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 5 in field order, then one rate per body slot.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(EggTableData, id, nametid, amberprice, cycletime, mintalent, maxtalent, descriptiontid)

    friend bool operator==(const EggTableData&, const EggTableData&) = default;
};

} // namespace atl::game
