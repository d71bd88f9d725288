#pragma once

// The check of a state dump against expected values, shared by
// atoll_dump_check and its tests.
//
// EXPECT is a JSON object. A key that starts with "/" is a JSON pointer into
// the dump, its value what the dump must hold there:
//   "/gameState": "LoginAccount"            the value itself (numbers by value: 1 is 1.0)
//   "/tileShop": "$absent"                  nothing may be there
//   "/player/record/amber": "$same:/server/record/amber"
//                                           the value found at the other pointer of the
//                                           same dump (both must be there)
//   "/gateway/sent": "$same:start.json#/gateway/sent"
//                                           the value at the pointer of another dump
//                                           of the run: nothing changed in between
//   "/server/uid": "$differs:before.json#/server/uid"
//                                           both there, and not the same (a new account
//                                           after a deletion); either form of $same
// Any other key names another dump file, relative to the folder of DUMP (the
// scenario's `dump FILE` lines write there), and its value is an object of
// the same checks for that file:
//   "bought.json": { "/player/record/amber": 400 }

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <iosfwd>

namespace atl::scenarios {

enum class CheckResult {
    Matches = 0,
    Mismatch = 1,
    /// An unreadable dump or expectation file, or a malformed expectation.
    BadInput = 2,
};

/// Checks `dump` (read from `dumpFile`) against `expect`, printing one line
/// per mismatch to `errors` ("FILE: POINTER: expected ..., found ...") and
/// the count of checked values to `report` when all match.
CheckResult CheckDump(const std::filesystem::path& dumpFile, const nlohmann::json& expect, std::ostream& report,
                      std::ostream& errors);

/// Reads both files, then CheckDump.
CheckResult CheckDumpFiles(const std::filesystem::path& dumpFile, const std::filesystem::path& expectFile,
                           std::ostream& report, std::ostream& errors);

} // namespace atl::scenarios
