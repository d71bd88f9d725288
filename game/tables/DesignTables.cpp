/*
 * Turns the texts of thirteen CSV files into one successful TableServerRespond, or into a single
 * error string that names a file and, for a bad cell, its line and column. Load fetches the files
 * into a map and hands it to Read, which parses each table, completes its records and then checks
 * text IDs across tables. The grid row of each record is carried along, so that the later stages
 * can still point at a cell. The first problem ends the work, and the answer is stored in the
 * result only after all stages have passed.
 */
#include "game/tables/DesignTables.hpp"

#include "game/tables/CSVReader.hpp"
#include "game/tables/CsvRowReader.hpp"
#include "game/tables/CsvText.hpp"
#include "game/tables/GlobalDefine.hpp"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace atl::game {

// Load fetches exactly these names, while Read spells the same names out again for its lookups. A
// name changed in one place only ends in a "missing" error.
const std::array<std::string_view, 13> DesignTables::kFileNames = {
    "constanttile.csv",          "constantegg.csv",         "constantanimal.csv",
    "constantdna.csv",           "constantitem.csv",        "constantdailymission.csv",
    "constantdailybonus.csv",    "constantlocalization.csv", "constantpurchase.csv",
    "constantmerchandise.csv",   "constantdnacountreward.csv", "constantdnaunlockreward.csv",
    "constanttrash.csv",
};

namespace {

// Counted from zero, so a problem here is reported as column 16. Both the reading of the cell and
// the check of its text ID use it.
constexpr std::int32_t kEggDescriptionColumn = 15;

/// A problem at a cell; `row` and `column` are grid indices.
struct Problem {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string reason;
};

// Adds one to both indices, because the grid counts from zero and an editor from one: row 4,
// column 1 is printed as ":5:2: ".
std::string Where(const std::filesystem::path& folder, std::string_view file, const Problem& problem) {
    return (folder / file).string() + ":" + std::to_string(problem.row + 1) + ":" +
           std::to_string(problem.column + 1) + ": " + problem.reason;
}

/// The first line break outside a quoted text: a bare carriage return or line
/// feed reads as a cell separator, which is never what a designer meant.
std::optional<Problem> FindStrayLineBreak(std::string_view text) {
    // The callbacks below return nothing and so cannot end the walk; the tests of `problem` keep
    // the first find from being overwritten by later ones.
    std::optional<Problem> problem;
    std::int32_t row = 0;
    csv::ForEachLine(text, [&](std::string_view line) {
        // A hit here may still be a line break inside a quoted text, which is allowed, so the
        // cells have to be walked to decide.
        if (!problem && line.find_first_of("\r\n") != std::string_view::npos) {
            std::int32_t column = 0;
            csv::ForEachCell(line, [&](std::string_view cell) {
                // A stray break shows as an empty cell that starts on the break character, which
                // needs ForEachCell to hand out views into `line` even for empty cells. The bounds
                // test must come before the dereference, since an empty cell may start at the very
                // end of the line.
                if (!problem && cell.empty() && cell.data() < line.data() + line.size() &&
                    (*cell.data() == '\r' || *cell.data() == '\n')) {
                    problem = Problem{row, column,
                                      *cell.data() == '\n' ? "line feed without carriage return (lines must end with CR LF)"
                                                           : "carriage return without line feed"};
                }
                ++column;
            });
        }
        ++row;
    });
    return problem;
}

/// One table's records in line order, with the grid row each came from.
template <class T>
struct ReadTable {
    std::vector<T> records;
    // Parallel to `records`: records[i] was read from grid row rows[i], so the two must grow
    // together.
    std::vector<std::int32_t> rows;
    // Kept after the parse because Complete for eggs reads one more cell from it.
    CsvGrid grid;
};

/// Reads every line after the header of `text` into `out`, stricter than the
/// CSV reader: a stray line break, an empty line (other than the one after
/// the final CR LF) or a repeated ID is a problem, not a record. Returns the
/// first problem; `out` is then not to be used.
template <class T>
std::optional<Problem> ReadRecords(std::string_view text, ReadTable<T>& out) {
    // Has to look at the raw text before the split; afterwards a bare line break can no longer be
    // told from an ordinary cell boundary.
    if (auto problem = FindStrayLineBreak(text)) return problem;
    out.grid = SplitCsvGrid(text);
    const CsvGrid& grid = out.grid;
    // Remembers the row where each ID was first seen, so that the message about a repeat can name
    // both lines.
    std::unordered_map<std::int32_t, std::int32_t> rowOfId;
    // Row 0 is the header and is skipped without a look at its names. A text with nothing but a
    // header gives an empty table and no problem.
    for (std::int32_t row = 1; row < grid.LineCount(); ++row) {
        if (grid.IsAbsent(0, row)) {
            if (row == grid.LineCount() - 1) break; // the empty line after the final CR LF
            return Problem{row, 0, "empty line"};
        }
        T record{};
        // The record names the failing cell itself, so its row and column are passed on unchanged.
        if (auto error = record.LoadTable(grid, row)) return Problem{error->row, error->column, error->reason};
        auto [at, added] = rowOfId.emplace(record.ID(), row);
        if (!added) {
            return Problem{row, 0, "ID " + std::to_string(record.ID()) + " repeats line " + std::to_string(at->second + 1)};
        }
        out.records.push_back(std::move(record));
        out.rows.push_back(row);
    }
    return std::nullopt;
}

/// What is done to a table's records after the CSV reader filled them.
template <class T>
std::optional<Problem> Complete(ReadTable<T>&) {
    // The general case adds nothing. The specialisations that follow must stay above Read, since a
    // specialisation has to be declared before the first use that would instantiate it.
    return std::nullopt;
}

// Copies the texts from the dictionary into one field per language. kLanguageFields[i] is taken to
// belong to Languages[i], so both lists must keep the same order and length.
template <>
std::optional<Problem> Complete(ReadTable<ContentData>& table) {
    for (ContentData& content : table.records) {
        for (std::size_t i = 0; i < GlobalDefine::Languages.size(); ++i) {
            content.*ContentData::kLanguageFields[i] = content.textDic.Get(GlobalDefine::Languages[i]);
        }
    }
    return std::nullopt;
}

template <>
std::optional<Problem> Complete(ReadTable<DailyBonusTableData>& table) {
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        DailyBonusTableData& calendar = table.records[i];
        // Both ends are allowed, so a calendar of 0 days passes. The message spells the limit out
        // as 30 and has to be kept in step with kDays.
        if (calendar.rewardqty < 0 || calendar.rewardqty > DailyBonusTableData::kDays) {
            return Problem{table.rows[i], 1, "a calendar has 0 to 30 days, not " + std::to_string(calendar.rewardqty)};
        }
        const auto& rewards = *calendar.RewardSturctures;
        // Spreads the list over the numbered day fields: entry 0 goes to the three members named
        // by kDayFields[0], and so on. Days beyond the end of the list keep the values they had.
        for (std::size_t day = 0; day < rewards.size(); ++day) {
            const auto& fields = DailyBonusTableData::kDayFields[day];
            calendar.*fields.type = rewards[day].RewardType;
            calendar.*fields.rewardId = rewards[day].RewardID;
            calendar.*fields.quantity = rewards[day].RewardQTY;
        }
    }
    return std::nullopt;
}

template <>
std::optional<Problem> Complete(ReadTable<EggTableData>& table) {
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        CsvRowReader cells(table.grid, table.rows[i]);
        // An egg whose line has no such cell keeps the description ID it already had; this is not
        // a problem.
        if (cells.IsAbsent(kEggDescriptionColumn)) continue;
        cells.Read(kEggDescriptionColumn, table.records[i].descriptiontid);
        // A bad cell is reported through the reader and not by Read itself, so the error must be
        // asked for before the next egg gets a new reader.
        if (const auto& error = cells.Error()) return Problem{error->row, error->column, error->reason};
    }
    return std::nullopt;
}

/// Every text that a record names must exist.
template <class T, class Member>
std::optional<Problem> CheckTexts(const ReadTable<T>& table, Member T::*member, std::int32_t column,
                                  const std::unordered_set<std::int32_t>& texts, bool zeroAllowed) {
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        const std::int32_t id = table.records[i].*member;
        // Zero stands for "no text" only where the caller allows it. Elsewhere 0 is looked up like
        // any other ID and reported if no text has it.
        if (id == 0 && zeroAllowed) continue;
        if (!texts.contains(id)) {
            return Problem{table.rows[i], column, "text " + std::to_string(id) + " is not in constantlocalization.csv"};
        }
    }
    return std::nullopt;
}

} // namespace

// Works on the map alone, keyed by bare file name; `folder` serves only to word the errors, and no
// file is opened here.
DesignTablesResult DesignTables::Read(const std::map<std::string, std::string, std::less<>>& files,
                                      const std::filesystem::path& folder) {
    DesignTablesResult result;
    TableServerRespond respond;
    respond.resultcode = ServerRespondCode::Success;
    // Refers into `respond`, so every list must be stored through it before `respond` is moved
    // into the result.
    TableServerRespondData& data = respond.data.emplace();

    ReadTable<TileTableData> tiles;
    ReadTable<EggTableData> eggs;
    ReadTable<AnimalTableData> animals;
    ReadTable<DNATableData> dna;
    ReadTable<ItemTableData> items;
    ReadTable<MissionTableData> missions;
    ReadTable<DailyBonusTableData> calendars;
    ReadTable<ContentData> texts;
    ReadTable<PurchaseTableData> purchases;
    ReadTable<MerchandiseTableData> merchandise;
    ReadTable<DNACountRewardTableData> rankRewards;
    ReadTable<DNAUnlockRewardTableData> unlockRewards;
    ReadTable<TrashTableData> trash;

    // Finds, parses and completes one table. On failure it fills `result.error` itself, so the
    // caller only has to return.
    auto read = [&](std::string_view file, auto& table) -> bool {
        auto text = files.find(file);
        if (text == files.end()) {
            result.error = (folder / file).string() + ": missing";
            return false;
        }
        std::optional<Problem> problem = ReadRecords(text->second, table);
        if (!problem) problem = Complete(table);
        if (problem) {
            result.error = Where(folder, file, *problem);
            return false;
        }
        return true;
    };
    // The chain stops at the first false, so the error belongs to the first bad file in this order
    // and the files after it are not parsed.
    if (!read("constanttile.csv", tiles) || !read("constantegg.csv", eggs) ||
        !read("constantanimal.csv", animals) || !read("constantdna.csv", dna) ||
        !read("constantitem.csv", items) || !read("constantdailymission.csv", missions) ||
        !read("constantdailybonus.csv", calendars) || !read("constantlocalization.csv", texts) ||
        !read("constantpurchase.csv", purchases) || !read("constantmerchandise.csv", merchandise) ||
        !read("constantdnacountreward.csv", rankRewards) || !read("constantdnaunlockreward.csv", unlockRewards) ||
        !read("constanttrash.csv", trash)) {
        return result;
    }

    // Collected once all tables are read, because the records of seven other tables name texts
    // that live in this one.
    std::unordered_set<std::int32_t> textIds;
    for (const ContentData& content : texts.records) textIds.insert(content.id);
    struct Check {
        std::string_view file;
        std::optional<Problem> problem;
    };
    // All eight checks run while the array is built; the loop then reports the first failure in
    // array order. Eggs appear twice because their name is required, while their description may
    // be 0.
    const Check checks[] = {
        {"constanttile.csv", CheckTexts(tiles, &TileTableData::nametid, 1, textIds, false)},
        {"constantegg.csv", CheckTexts(eggs, &EggTableData::nametid, 1, textIds, false)},
        {"constantegg.csv", CheckTexts(eggs, &EggTableData::descriptiontid, kEggDescriptionColumn, textIds, true)},
        {"constantanimal.csv", CheckTexts(animals, &AnimalTableData::nametid, 1, textIds, false)},
        {"constantitem.csv", CheckTexts(items, &ItemTableData::nametid, 1, textIds, false)},
        {"constantdailymission.csv", CheckTexts(missions, &MissionTableData::nametid, 1, textIds, false)},
        {"constantpurchase.csv", CheckTexts(purchases, &PurchaseTableData::nametid, 1, textIds, false)},
        {"constantmerchandise.csv", CheckTexts(merchandise, &MerchandiseTableData::nametid, 1, textIds, false)},
    };
    for (const Check& check : checks) {
        if (check.problem) {
            result.error = Where(folder, check.file, *check.problem);
            return result;
        }
    }

    // The moves empty the tables read above, so the checks have to be finished by now.
    data.constanttile = std::move(tiles.records);
    data.constantegg = std::move(eggs.records);
    data.constantanimal = std::move(animals.records);
    data.constantdna = std::move(dna.records);
    data.constantitem = std::move(items.records);
    data.constantdailymission = std::move(missions.records);
    data.constantdailybonus = std::move(calendars.records);
    data.constantlocalization = std::move(texts.records);
    data.constantpurchase = std::move(purchases.records);
    data.constantmerchandise = std::move(merchandise.records);
    data.constantdnacountreward = std::move(rankRewards.records);
    data.constantdnaunlockreward = std::move(unlockRewards.records);
    data.constanttrash = std::move(trash.records);
    // The only place where the answer is set; each earlier return leaves it unset and `error`
    // filled.
    result.respond = std::move(respond);
    return result;
}

namespace {

/// The whole text of the file at `path`, or the reason it has none. Read with
/// stdio, which tells a read error (a folder in the file's place, a failing
/// disk) from the end of the file: a table that cannot be read must not pass
/// for an empty one.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error) {
    // Binary mode keeps CR LF pairs as they are on disk, which the search for stray line breaks
    // depends on. The pointer closes the file on every way out.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = path.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::string text;
    // A file of 150000 bytes arrives as pieces of 65536, 65536 and 18928 bytes. An empty file
    // gives an empty text, not a failure.
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so only this test tells a complete text
    // from one cut short.
    if (std::ferror(file.get())) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    return text;
}

} // namespace

DesignTablesResult DesignTables::Load(const std::filesystem::path& folder) {
    std::map<std::string, std::string, std::less<>> files;
    for (std::string_view name : kFileNames) {
        // Starts empty for each file, so an early return carries just the error of the file that
        // failed.
        DesignTablesResult result;
        std::optional<std::string> text = ReadWholeFile(folder / name, result.error);
        if (!text) return result;
        files.emplace(std::string(name), std::move(*text));
    }
    return Read(files, folder);
}

} // namespace atl::game
