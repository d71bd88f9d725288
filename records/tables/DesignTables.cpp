#include "records/tables/DesignTables.hpp"

#include "engine/core/LocalFile.hpp"
#include "records/tables/CSVReader.hpp"
#include "records/tables/CsvRowReader.hpp"
#include "records/tables/CsvText.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace atl::game {

const std::array<std::string_view, 13> DesignTables::kFileNames = {
    "constanttile.csv",          "constantegg.csv",         "constantanimal.csv",
    "constantdna.csv",           "constantitem.csv",        "constantdailymission.csv",
    "constantdailybonus.csv",    "constantlocalization.csv", "constantpurchase.csv",
    "constantmerchandise.csv",   "constantdnacountreward.csv", "constantdnaunlockreward.csv",
    "constanttrash.csv",
};

namespace {

constexpr std::int32_t kEggDescriptionColumn = 15;
// Where the prices are read from (see each record's LoadTable).
constexpr std::int32_t kPriceColumn = 2; // tiles, eggs, both shops
constexpr std::int32_t kAnimalAmberPriceColumn = 3;
constexpr std::int32_t kAnimalFoodPriceColumn = 4;

/// A problem at a cell; `row` and `column` are grid indices.
struct Problem {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string reason;
};

/// `text` with control characters shown as \xNN, so a cell's bytes cannot
/// drive the terminal the message is printed on.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Where(const std::filesystem::path& folder, std::string_view file, const Problem& problem) {
    return Printable((folder / file).string()) + ":" + std::to_string(problem.row + 1) + ":" +
           std::to_string(problem.column + 1) + ": " + Printable(problem.reason);
}

/// The first line break outside a quoted text: a bare carriage return or line
/// feed reads as a cell separator, which is never what a designer meant.
std::optional<Problem> FindStrayLineBreak(std::string_view text) {
    std::optional<Problem> problem;
    std::int32_t row = 0;
    csv::ForEachLine(text, [&](std::string_view line) {
        if (!problem && line.find_first_of("\r\n") != std::string_view::npos) {
            std::int32_t column = 0;
            csv::ForEachCell(line, [&](std::string_view cell) {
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

/// The grid position (line and cell) of byte `offset` of `text`.
Problem At(std::string_view text, std::size_t offset, std::string reason) {
    std::int32_t row = 0;
    std::size_t lineStart = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos && at < offset; at = text.find("\r\n", at + 2)) {
        ++row;
        lineStart = at + 2;
    }
    std::size_t lineEnd = text.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::int32_t column = 0;
    std::int32_t found = -1;
    csv::ForEachCell(line, [&](std::string_view cell) {
        const auto begin = static_cast<std::size_t>(cell.data() - text.data());
        // A quoted cell's view starts after its quote: count that quote in.
        if (found < 0 && offset + 1 >= begin && offset <= begin + cell.size()) found = column;
        ++column;
    });
    return Problem{row, found < 0 ? std::max(0, column - 1) : found, std::move(reason)};
}

/// The first byte of `text` that is not part of well-formed UTF-8, or npos.
std::size_t FirstBadUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) length = 2;
        else if (c == 0xe0) { length = 3; low = 0xa0; }
        else if (c >= 0xe1 && c <= 0xec) length = 3;
        else if (c == 0xed) { length = 3; high = 0x9f; }  // no surrogates
        else if (c >= 0xee && c <= 0xef) length = 3;
        else if (c == 0xf0) { length = 4; low = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3) length = 4;
        else if (c == 0xf4) { length = 4; high = 0x8f; }
        else return i;
        if (i + length > n) return i;
        if (s[i + 1] < low || s[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xbf) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

/// What makes a whole text unfit before any cell is read: no text, a
/// UTF-16 file, NUL bytes, bytes that are not UTF-8, a quote that does not
/// close on its line (a line break inside quotes splits the record).
std::optional<Problem> CheckText(std::string_view text) {
    if (text.empty()) return Problem{0, 0, "empty file (a header line and records are expected)"};
    if (text.size() >= 2 && ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff'))) {
        return Problem{0, 0, "UTF-16 text; save the table as UTF-8"};
    }
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return At(text, nul, nul == 1 || (nul > 0 && text[nul - 1] == '\0') ? "NUL byte (is this UTF-16 text? save it as UTF-8)"
                                                                              : "NUL byte");
    }
    if (const auto bad = FirstBadUtf8(text); bad != std::string_view::npos) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(text[bad]);
        return At(text, bad, std::string("invalid UTF-8 (byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf] + ")");
    }
    std::optional<Problem> problem;
    std::int32_t row = 0;
    csv::ForEachLine(text, [&](std::string_view line) {
        std::int32_t column = 0;
        csv::ForEachCell(line, [&](std::string_view cell) {
            // A cell read as plain text that starts with a quote and has no
            // other: its closing quote is on a later line.
            if (!problem && !cell.empty() && cell.front() == '"' && cell.find('"', 1) == std::string_view::npos) {
                problem = Problem{row, column, "a quoted text does not end on its line (line breaks inside quotes are not allowed)"};
            }
            ++column;
        });
        ++row;
    });
    return problem;
}

/// Quoted texts with more text right after their closing quote: `"ab"cd`
/// reads as the two cells ab and cd, which is rarely what a designer meant.
std::vector<Problem> QuotesFollowedByText(std::string_view text) {
    std::vector<Problem> found;
    std::int32_t row = 0;
    csv::ForEachLine(text, [&](std::string_view line) {
        std::int32_t column = 0;
        csv::ForEachCell(line, [&](std::string_view cell) {
            const char* begin = cell.data();
            const char* end = begin + cell.size();
            const char* lineEnd = line.data() + line.size();
            const bool quoted = begin > line.data() && begin[-1] == '"' && end < lineEnd && *end == '"';
            if (quoted && end + 1 < lineEnd && end[1] != ',' && end[1] != '\r' && end[1] != '\n' && found.size() < 20) {
                found.push_back(Problem{row, column, "text after a closing quote starts a cell of its own"});
            }
            ++column;
        });
        ++row;
    });
    return found;
}

/// Checks a record's cells before the record reads them.
template <class T>
std::optional<Problem> PreCheck(const CsvGrid&, std::int32_t) {
    return std::nullopt;
}

template <>
std::optional<Problem> PreCheck<DailyBonusTableData>(const CsvGrid& grid, std::int32_t row) {
    // The day count says how many cell groups follow: a count out of range
    // is the fault, not the cells it would look for.
    CsvRowReader cells(grid, row);
    std::int32_t days = 0;
    if (cells.IsAbsent(1)) return std::nullopt;
    cells.Read(1, days);
    if (cells.Failed()) return std::nullopt;  // the record's own read says why
    if (days < 0 || days > DailyBonusTableData::kDays) {
        return Problem{row, 1, "a calendar has 0 to 30 days, not " + std::to_string(days)};
    }
    return std::nullopt;
}

/// Figures that cannot be negative.
template <class T>
std::optional<Problem> CheckFigures(const T&, std::int32_t) {
    return std::nullopt;
}
std::optional<Problem> NotNegative(std::int32_t value, std::int32_t row, std::int32_t column, const char* what) {
    if (value >= 0) return std::nullopt;
    return Problem{row, column, std::string(what) + " " + std::to_string(value) + " is negative"};
}
template <>
std::optional<Problem> CheckFigures<MerchandiseTableData>(const MerchandiseTableData& record, std::int32_t row) {
    return NotNegative(record.price, row, kPriceColumn, "price");
}
template <>
std::optional<Problem> CheckFigures<PurchaseTableData>(const PurchaseTableData& record, std::int32_t row) {
    return NotNegative(record.price, row, kPriceColumn, "price");
}
template <>
std::optional<Problem> CheckFigures<TileTableData>(const TileTableData& record, std::int32_t row) {
    return NotNegative(record.amberprice, row, kPriceColumn, "price");
}
template <>
std::optional<Problem> CheckFigures<EggTableData>(const EggTableData& record, std::int32_t row) {
    return NotNegative(record.amberprice, row, kPriceColumn, "price");
}
template <>
std::optional<Problem> CheckFigures<AnimalTableData>(const AnimalTableData& record, std::int32_t row) {
    if (auto p = NotNegative(record.amberprice, row, kAnimalAmberPriceColumn, "price")) return p;
    return NotNegative(record.foodprice, row, kAnimalFoodPriceColumn, "price");
}

/// One table's records in line order, with the grid row each came from.
template <class T>
struct ReadTable {
    std::vector<T> records;
    std::vector<std::int32_t> rows;
    CsvGrid grid;
};

/// Reads every line after the header of `text` into `out`, stricter than the
/// CSV reader: a stray line break, an empty line (other than the one after
/// the final CR LF) or a repeated ID is a problem, not a record. Returns the
/// first problem; `out` is then not to be used.
template <class T>
std::optional<Problem> ReadRecords(std::string_view text, ReadTable<T>& out) {
    if (auto problem = CheckText(text)) return problem;
    if (auto problem = FindStrayLineBreak(text)) return problem;
    out.grid = SplitCsvGrid(text);
    const CsvGrid& grid = out.grid;
    std::unordered_map<std::int32_t, std::int32_t> rowOfId;
    for (std::int32_t row = 1; row < grid.LineCount(); ++row) {
        if (grid.IsAbsent(0, row)) {
            if (row == grid.LineCount() - 1) break; // the empty line after the final CR LF
            return Problem{row, 0, "empty line"};
        }
        if (auto problem = PreCheck<T>(grid, row)) return problem;
        T record{};
        if (auto error = record.LoadTable(grid, row)) return Problem{error->row, error->column, error->reason};
        if (record.ID() < 0) return Problem{row, 0, "ID " + std::to_string(record.ID()) + " is negative"};
        if (auto problem = CheckFigures(record, row)) return problem;
        auto [at, added] = rowOfId.emplace(record.ID(), row);
        if (!added) {
            return Problem{row, 0, "ID " + std::to_string(record.ID()) + " repeats line " + std::to_string(at->second + 1)};
        }
        out.records.push_back(std::move(record));
        out.rows.push_back(row);
    }
    // Every table of the game has rows: one without is a file saved wrongly,
    // and the game would start with nothing to show.
    if (out.records.empty()) return Problem{1, 0, "no records after the header line"};
    return std::nullopt;
}

/// What is done to a table's records after the CSV reader filled them.
template <class T>
std::optional<Problem> Complete(ReadTable<T>&) {
    return std::nullopt;
}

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
        if (calendar.rewardqty < 0 || calendar.rewardqty > DailyBonusTableData::kDays) {
            return Problem{table.rows[i], 1, "a calendar has 0 to 30 days, not " + std::to_string(calendar.rewardqty)};
        }
        const auto& rewards = *calendar.RewardSturctures;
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
        if (cells.IsAbsent(kEggDescriptionColumn)) continue;
        cells.Read(kEggDescriptionColumn, table.records[i].descriptiontid);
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
        if (id == 0 && zeroAllowed) continue;
        if (!texts.contains(id)) {
            return Problem{table.rows[i], column, "text " + std::to_string(id) + " is not in constantlocalization.csv"};
        }
    }
    return std::nullopt;
}

} // namespace

DesignTablesResult DesignTables::Read(const std::map<std::string, std::string, std::less<>>& files,
                                      const std::filesystem::path& folder) {
    DesignTablesResult result;
    TableServerRespond respond;
    respond.resultcode = ServerRespondCode::Success;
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

    auto read = [&](std::string_view file, auto& table) -> bool {
        auto text = files.find(file);
        if (text == files.end()) {
            result.error = (folder / file).string() + ": missing";
            return false;
        }
        for (const Problem& warning : QuotesFollowedByText(text->second)) {
            result.warnings.push_back(Where(folder, file, warning));
        }
        std::optional<Problem> problem = ReadRecords(text->second, table);
        if (!problem) problem = Complete(table);
        if (problem) {
            result.error = Where(folder, file, *problem);
            return false;
        }
        return true;
    };
    if (!read("constanttile.csv", tiles) || !read("constantegg.csv", eggs) ||
        !read("constantanimal.csv", animals) || !read("constantdna.csv", dna) ||
        !read("constantitem.csv", items) || !read("constantdailymission.csv", missions) ||
        !read("constantdailybonus.csv", calendars) || !read("constantlocalization.csv", texts) ||
        !read("constantpurchase.csv", purchases) || !read("constantmerchandise.csv", merchandise) ||
        !read("constantdnacountreward.csv", rankRewards) || !read("constantdnaunlockreward.csv", unlockRewards) ||
        !read("constanttrash.csv", trash)) {
        return result;
    }

    std::unordered_set<std::int32_t> textIds;
    for (const ContentData& content : texts.records) textIds.insert(content.id);
    struct Check {
        std::string_view file;
        std::optional<Problem> problem;
    };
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
    result.respond = std::move(respond);
    return result;
}

namespace {

/// The whole text of the file at `path`, or the reason it has none. Only a
/// regular file is read (a FIFO would block the tool forever), and a read
/// error is told apart from the end of the file: a table that cannot be read
/// must not pass for an empty one.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error) {
    engine::LocalFileText file = engine::ReadLocalFile(path, 256u << 20);
    switch (file.status) {
    case engine::LocalFileText::Status::Ok: return std::move(file.text);
    case engine::LocalFileText::Status::Missing: error = path.string() + ": cannot be opened"; break;
    case engine::LocalFileText::Status::NotRegular: error = path.string() + ": not a regular file"; break;
    default: error = path.string() + ": cannot be read"; break;
    }
    return std::nullopt;
}

} // namespace

DesignTablesResult DesignTables::Load(const std::filesystem::path& folder) {
    std::map<std::string, std::string, std::less<>> files;
    for (std::string_view name : kFileNames) {
        DesignTablesResult result;
        std::optional<std::string> text = ReadWholeFile(folder / name, result.error);
        if (!text) return result;
        files.emplace(std::string(name), std::move(*text));
    }
    return Read(files, folder);
}

} // namespace atl::game
