#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/AnimalSlotType.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace atl::game {

/// One DNA part, a piece of a custom animal's look. Its full skin name is the
/// AnimalSlotType name of `bodypart`, "/", and `skinname`.
struct DNATableData {
    /// DNA part ID.
    std::int32_t id = 0;
    /// Name of the skin piece inside the species' skeleton data.
    std::string skinname;
    /// Body slot that the piece covers.
    AnimalSlotType bodypart = AnimalSlotType::NONE;

    [[nodiscard]] std::int32_t ID() const { return id; }
    /// Columns 0 … 2 in field order.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    ATOLL_JSON_FIELDS(DNATableData, id, skinname, bodypart)

    friend bool operator==(const DNATableData&, const DNATableData&) = default;
};

} // namespace atl::game
