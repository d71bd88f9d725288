#pragma once

#include "records/tables/TableServerRespond.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace atl::game {

/// The design tables read from CSV: the answer the server sends for both
/// table calls, or the first problem found.
struct DesignTablesResult {
    /// resultcode Success and all thirteen lists; none on failure.
    std::optional<TableServerRespond> respond;
    /// "file:line:column: reason" for a bad cell, "file: reason" for a file
    /// that cannot be read; empty on success.
    std::string error;
    /// "file:line:column: reason" for text that loads but is likely not what
    /// was meant (a quoted text with more text after its closing quote).
    std::vector<std::string> warnings;

    [[nodiscard]] bool ok() const { return respond.has_value(); }
};

/// The CSV design tables: one file per table named after its JSON key
/// ("constanttile.csv" … "constanttrash.csv", "constantlocalization.csv"),
/// lines ended by CR LF, a header line first, then one record per line in the
/// column order of the record's CSV reader.
///
/// Beyond what the CSV reader itself checks, a designer's file must not:
/// - end lines with a bare line feed or carriage return (inside a quoted text
///   they are part of the text);
/// - contain an empty line (the CSV reader would make it a record with ID 0),
///   except the one after a final CR LF;
/// - repeat an ID (the CSV reader would keep the later line silently);
/// - give the calendar more than 30 days or fewer than 0;
/// - name a text (`nametid`, `descriptiontid`) that constantlocalization.csv lacks.
/// The egg table may carry one more column after the nine slot rates: the
/// `descriptiontid` of the shop's information pop-up, which the CSV reader
/// does not read.
///
/// The CSV texts fill only a text record's language map and a calendar's
/// reward list; the loader copies them into the language fields and the day
/// fields, so that the answer carries them as JSON.
class DesignTables {
public:
    DesignTables() = delete;

    /// The file names, in the order of the answer's lists.
    static const std::array<std::string_view, 13> kFileNames;

    /// Reads every table of `folder`. Nothing is returned but the first error
    /// when any file is missing or bad.
    [[nodiscard]] static DesignTablesResult Load(const std::filesystem::path& folder);

    /// The same from texts in memory, by file name. `folder` only names the
    /// files in error messages.
    [[nodiscard]] static DesignTablesResult Read(const std::map<std::string, std::string, std::less<>>& files,
                                                 const std::filesystem::path& folder);
};

} // namespace atl::game
