/*
 * Holds one reward calendar in two forms: flat day fields, which JSON can carry, and an ordered
 * reward list. Reading JSON fills the day fields and OnAfterRead derives the list from them.
 * Reading a CSV row goes the other way: LoadTable fills the list, and the design table reader then
 * copies it back into the day fields through kDayFields, which has to happen before the record is
 * written as JSON. Equality compares both forms, so two records with the same day fields can still
 * differ in their lists.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/CsvError.hpp"
#include "records/tables/CsvGrid.hpp"
#include "records/tables/RewardSturcture.hpp"
#include "records/tables/RewardType.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace atl::game {

/// The daily bonus calendar. Only the first record of the table is used: its
/// reward list is the calendar, day 1 first.
///
/// JSON carries the calendar as thirty day groups (`rewardtyped`d,
/// `rewardidd`d, `rewardqtyd`d); after reading, the record builds
/// `RewardSturctures` from the first `rewardqty` days, skipping days whose type
/// is None (later days then move up). A CSV row holds `rewardqty` = n and n
/// groups of three columns (type name, ID, quantity) from column 2; the reader
/// appends every group as it stands and leaves the day fields at 0.
struct DailyBonusTableData {
    // Upper bound for rewardqty and length of kDayFields. The design table reader accepts counts
    // from 0 to 30 and then indexes kDayFields by list position, so the bound keeps that index in
    // range. Raising it also takes three new fields, a new kDayFields row and new JSON names for
    // each added day; rows left out of the table would hold null member pointers, and using one is
    // undefined behaviour.
    static constexpr int kDays = 30;

    // The design table reader refuses a negative ID and an ID that an earlier row of the same
    // table already has.
    std::int32_t id = 0;
    /// Number of calendar days, at most 30.
    std::int32_t rewardqty = 0;
    /// The calendar, day 1 first. Not in JSON. None until read from JSON or
    /// from a CSV row with a first cell.
    std::optional<std::vector<RewardSturcture>> RewardSturctures;
    // Each day has the same three fields, and their defaults mark a day without a reward. The
    // design table reader overwrites only as many days as the list has entries: with a list of 7,
    // days 1 to 7 are set and days 8 to 30 keep None, 0 and 0.
    RewardType rewardtyped1 = RewardType::None;
    // On the CSV path this is copied from the RewardID of the list entry at index 0; day d takes
    // the entry at index d - 1.
    std::int32_t rewardidd1 = 0;
    // This is the amount for day 1 alone, whereas rewardqty without a day suffix is the number of
    // days.
    std::int32_t rewardqtyd1 = 0;
    RewardType rewardtyped2 = RewardType::None;
    std::int32_t rewardidd2 = 0;
    std::int32_t rewardqtyd2 = 0;
    RewardType rewardtyped3 = RewardType::None;
    std::int32_t rewardidd3 = 0;
    std::int32_t rewardqtyd3 = 0;
    RewardType rewardtyped4 = RewardType::None;
    std::int32_t rewardidd4 = 0;
    std::int32_t rewardqtyd4 = 0;
    RewardType rewardtyped5 = RewardType::None;
    std::int32_t rewardidd5 = 0;
    std::int32_t rewardqtyd5 = 0;
    RewardType rewardtyped6 = RewardType::None;
    std::int32_t rewardidd6 = 0;
    std::int32_t rewardqtyd6 = 0;
    RewardType rewardtyped7 = RewardType::None;
    std::int32_t rewardidd7 = 0;
    std::int32_t rewardqtyd7 = 0;
    RewardType rewardtyped8 = RewardType::None;
    std::int32_t rewardidd8 = 0;
    std::int32_t rewardqtyd8 = 0;
    RewardType rewardtyped9 = RewardType::None;
    std::int32_t rewardidd9 = 0;
    std::int32_t rewardqtyd9 = 0;
    RewardType rewardtyped10 = RewardType::None;
    std::int32_t rewardidd10 = 0;
    std::int32_t rewardqtyd10 = 0;
    RewardType rewardtyped11 = RewardType::None;
    std::int32_t rewardidd11 = 0;
    std::int32_t rewardqtyd11 = 0;
    RewardType rewardtyped12 = RewardType::None;
    std::int32_t rewardidd12 = 0;
    std::int32_t rewardqtyd12 = 0;
    RewardType rewardtyped13 = RewardType::None;
    std::int32_t rewardidd13 = 0;
    std::int32_t rewardqtyd13 = 0;
    RewardType rewardtyped14 = RewardType::None;
    std::int32_t rewardidd14 = 0;
    std::int32_t rewardqtyd14 = 0;
    RewardType rewardtyped15 = RewardType::None;
    std::int32_t rewardidd15 = 0;
    std::int32_t rewardqtyd15 = 0;
    RewardType rewardtyped16 = RewardType::None;
    std::int32_t rewardidd16 = 0;
    std::int32_t rewardqtyd16 = 0;
    RewardType rewardtyped17 = RewardType::None;
    std::int32_t rewardidd17 = 0;
    std::int32_t rewardqtyd17 = 0;
    RewardType rewardtyped18 = RewardType::None;
    std::int32_t rewardidd18 = 0;
    std::int32_t rewardqtyd18 = 0;
    RewardType rewardtyped19 = RewardType::None;
    std::int32_t rewardidd19 = 0;
    std::int32_t rewardqtyd19 = 0;
    RewardType rewardtyped20 = RewardType::None;
    std::int32_t rewardidd20 = 0;
    std::int32_t rewardqtyd20 = 0;
    RewardType rewardtyped21 = RewardType::None;
    std::int32_t rewardidd21 = 0;
    std::int32_t rewardqtyd21 = 0;
    RewardType rewardtyped22 = RewardType::None;
    std::int32_t rewardidd22 = 0;
    std::int32_t rewardqtyd22 = 0;
    RewardType rewardtyped23 = RewardType::None;
    std::int32_t rewardidd23 = 0;
    std::int32_t rewardqtyd23 = 0;
    RewardType rewardtyped24 = RewardType::None;
    std::int32_t rewardidd24 = 0;
    std::int32_t rewardqtyd24 = 0;
    RewardType rewardtyped25 = RewardType::None;
    std::int32_t rewardidd25 = 0;
    std::int32_t rewardqtyd25 = 0;
    RewardType rewardtyped26 = RewardType::None;
    std::int32_t rewardidd26 = 0;
    std::int32_t rewardqtyd26 = 0;
    RewardType rewardtyped27 = RewardType::None;
    std::int32_t rewardidd27 = 0;
    std::int32_t rewardqtyd27 = 0;
    RewardType rewardtyped28 = RewardType::None;
    std::int32_t rewardidd28 = 0;
    std::int32_t rewardqtyd28 = 0;
    RewardType rewardtyped29 = RewardType::None;
    std::int32_t rewardidd29 = 0;
    std::int32_t rewardqtyd29 = 0;
    // Last day group, reached through kDayFields[29]. It is filled from CSV only when the calendar
    // has the full 30 days.
    RewardType rewardtyped30 = RewardType::None;
    std::int32_t rewardidd30 = 0;
    std::int32_t rewardqtyd30 = 0;

    /// The three fields of day d (1 … 30).
    struct DayFields {
        // These are pointers to members, so they hold no reward themselves and need a record to
        // act on, as in calendar.*fields.type. One constant table can therefore serve every
        // record.
        RewardType DailyBonusTableData::*type;
        std::int32_t DailyBonusTableData::*rewardId;
        // The ID and the quantity have the same pointer type, so swapping them in a table row
        // would still compile and would silently exchange the two values.
        std::int32_t DailyBonusTableData::*quantity;
    };
    // Lets a loop reach the numbered fields by index: day d is at d - 1, so day 1 is at 0 and day
    // 30 at 29. Rows must stay in day order, because the index is the only link to the day. The
    // table has to come after the day fields, since its initializer can name only members that are
    // already declared.
    static constexpr std::array<DayFields, kDays> kDayFields{{
        DayFields{&DailyBonusTableData::rewardtyped1, &DailyBonusTableData::rewardidd1, &DailyBonusTableData::rewardqtyd1},
        DayFields{&DailyBonusTableData::rewardtyped2, &DailyBonusTableData::rewardidd2, &DailyBonusTableData::rewardqtyd2},
        DayFields{&DailyBonusTableData::rewardtyped3, &DailyBonusTableData::rewardidd3, &DailyBonusTableData::rewardqtyd3},
        DayFields{&DailyBonusTableData::rewardtyped4, &DailyBonusTableData::rewardidd4, &DailyBonusTableData::rewardqtyd4},
        DayFields{&DailyBonusTableData::rewardtyped5, &DailyBonusTableData::rewardidd5, &DailyBonusTableData::rewardqtyd5},
        DayFields{&DailyBonusTableData::rewardtyped6, &DailyBonusTableData::rewardidd6, &DailyBonusTableData::rewardqtyd6},
        DayFields{&DailyBonusTableData::rewardtyped7, &DailyBonusTableData::rewardidd7, &DailyBonusTableData::rewardqtyd7},
        DayFields{&DailyBonusTableData::rewardtyped8, &DailyBonusTableData::rewardidd8, &DailyBonusTableData::rewardqtyd8},
        DayFields{&DailyBonusTableData::rewardtyped9, &DailyBonusTableData::rewardidd9, &DailyBonusTableData::rewardqtyd9},
        DayFields{&DailyBonusTableData::rewardtyped10, &DailyBonusTableData::rewardidd10, &DailyBonusTableData::rewardqtyd10},
        DayFields{&DailyBonusTableData::rewardtyped11, &DailyBonusTableData::rewardidd11, &DailyBonusTableData::rewardqtyd11},
        DayFields{&DailyBonusTableData::rewardtyped12, &DailyBonusTableData::rewardidd12, &DailyBonusTableData::rewardqtyd12},
        DayFields{&DailyBonusTableData::rewardtyped13, &DailyBonusTableData::rewardidd13, &DailyBonusTableData::rewardqtyd13},
        DayFields{&DailyBonusTableData::rewardtyped14, &DailyBonusTableData::rewardidd14, &DailyBonusTableData::rewardqtyd14},
        DayFields{&DailyBonusTableData::rewardtyped15, &DailyBonusTableData::rewardidd15, &DailyBonusTableData::rewardqtyd15},
        DayFields{&DailyBonusTableData::rewardtyped16, &DailyBonusTableData::rewardidd16, &DailyBonusTableData::rewardqtyd16},
        DayFields{&DailyBonusTableData::rewardtyped17, &DailyBonusTableData::rewardidd17, &DailyBonusTableData::rewardqtyd17},
        DayFields{&DailyBonusTableData::rewardtyped18, &DailyBonusTableData::rewardidd18, &DailyBonusTableData::rewardqtyd18},
        DayFields{&DailyBonusTableData::rewardtyped19, &DailyBonusTableData::rewardidd19, &DailyBonusTableData::rewardqtyd19},
        DayFields{&DailyBonusTableData::rewardtyped20, &DailyBonusTableData::rewardidd20, &DailyBonusTableData::rewardqtyd20},
        DayFields{&DailyBonusTableData::rewardtyped21, &DailyBonusTableData::rewardidd21, &DailyBonusTableData::rewardqtyd21},
        DayFields{&DailyBonusTableData::rewardtyped22, &DailyBonusTableData::rewardidd22, &DailyBonusTableData::rewardqtyd22},
        DayFields{&DailyBonusTableData::rewardtyped23, &DailyBonusTableData::rewardidd23, &DailyBonusTableData::rewardqtyd23},
        DayFields{&DailyBonusTableData::rewardtyped24, &DailyBonusTableData::rewardidd24, &DailyBonusTableData::rewardqtyd24},
        DayFields{&DailyBonusTableData::rewardtyped25, &DailyBonusTableData::rewardidd25, &DailyBonusTableData::rewardqtyd25},
        DayFields{&DailyBonusTableData::rewardtyped26, &DailyBonusTableData::rewardidd26, &DailyBonusTableData::rewardqtyd26},
        DayFields{&DailyBonusTableData::rewardtyped27, &DailyBonusTableData::rewardidd27, &DailyBonusTableData::rewardqtyd27},
        DayFields{&DailyBonusTableData::rewardtyped28, &DailyBonusTableData::rewardidd28, &DailyBonusTableData::rewardqtyd28},
        DayFields{&DailyBonusTableData::rewardtyped29, &DailyBonusTableData::rewardidd29, &DailyBonusTableData::rewardqtyd29},
        DayFields{&DailyBonusTableData::rewardtyped30, &DailyBonusTableData::rewardidd30, &DailyBonusTableData::rewardqtyd30},
    }};

    // Key by which the design table reader detects repeated rows.
    [[nodiscard]] std::int32_t ID() const { return id; }
    // Returns the error, or nothing on success. The group of day d starts at column 2 + 3 * (d -
    // 1): day 1 takes columns 2 to 4 and day 30 columns 89 to 91. The design table reader checks
    // the day count before this call, so that a wrong count is reported at column 1 and not at
    // some cell further right. It also skips or refuses rows without a first cell, and so can
    // dereference the list after a successful load.
    [[nodiscard]] std::optional<CsvError> LoadTable(const CsvGrid& grid, std::int32_t row);

    // Needs the day fields and rewardqty to be filled already. With rewardqty 3 and day 2 of type
    // None, the list gets two entries, and day 3 moves to index 1. A list position therefore
    // matches a day number only when no earlier day was skipped.
    void OnAfterRead();
    // Does nothing, so the day fields are written as they stand. A change made only to the list
    // does not reach the JSON unless it is first copied into the day fields.
    void OnBeforeWrite() {}

    // A new day field must be named here as well as declared, or JSON will not carry it. The list
    // is left out because it can be rebuilt from these fields.
    ATOLL_JSON_FIELDS(DailyBonusTableData, id, rewardqty, rewardtyped1, rewardidd1, rewardqtyd1, rewardtyped2, rewardidd2, rewardqtyd2, rewardtyped3, rewardidd3, rewardqtyd3, rewardtyped4, rewardidd4, rewardqtyd4, rewardtyped5, rewardidd5, rewardqtyd5, rewardtyped6, rewardidd6, rewardqtyd6, rewardtyped7, rewardidd7, rewardqtyd7, rewardtyped8, rewardidd8, rewardqtyd8, rewardtyped9, rewardidd9, rewardqtyd9, rewardtyped10, rewardidd10, rewardqtyd10, rewardtyped11, rewardidd11, rewardqtyd11, rewardtyped12, rewardidd12, rewardqtyd12, rewardtyped13, rewardidd13, rewardqtyd13, rewardtyped14, rewardidd14, rewardqtyd14, rewardtyped15, rewardidd15, rewardqtyd15, rewardtyped16, rewardidd16, rewardqtyd16, rewardtyped17, rewardidd17, rewardqtyd17, rewardtyped18, rewardidd18, rewardqtyd18, rewardtyped19, rewardidd19, rewardqtyd19, rewardtyped20, rewardidd20, rewardqtyd20, rewardtyped21, rewardidd21, rewardqtyd21, rewardtyped22, rewardidd22, rewardqtyd22, rewardtyped23, rewardidd23, rewardqtyd23, rewardtyped24, rewardidd24, rewardqtyd24, rewardtyped25, rewardidd25, rewardqtyd25, rewardtyped26, rewardidd26, rewardqtyd26, rewardtyped27, rewardidd27, rewardqtyd27, rewardtyped28, rewardidd28, rewardqtyd28, rewardtyped29, rewardidd29, rewardqtyd29, rewardtyped30, rewardidd30, rewardqtyd30)

    friend bool operator==(const DailyBonusTableData&, const DailyBonusTableData&) = default;
};

} // namespace atl::game
