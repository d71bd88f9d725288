#pragma once

#include "engine/json/JsonWriter.hpp"
#include "records/tables/DesignTables.hpp"

#include <filesystem>
#include <string>

namespace atl::test {

/// A full table answer (design tables and texts), as the server sends it
/// for the table calls: the shipped tables, read once per test program.
inline const std::string& TableAnswer() {
    static const std::string text = [] {
        auto tables = game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets" / "tables");
        return tables.ok() ? json::Write(*tables.respond) : std::string();
    }();
    return text;
}

} // namespace atl::test
