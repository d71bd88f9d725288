/*
 * Tries three places for the tables in order; only the installed folder is checked for existence
 * before it is returned.
 */
#include "server/core/TablesDir.hpp"

#include <cstdlib>
#include <system_error>

namespace atl::server {

std::filesystem::path DefaultTablesDir() {
    if (const char* assets = std::getenv("ATOLL_ASSETS_DIR"); assets && *assets) {
        return std::filesystem::path(assets) / "tables";
    }
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program at /opt/atoll/bin/server gives /opt/atoll/share/atoll/tables.
        const auto installed = program.parent_path().parent_path() / "share" / "atoll" / "tables";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return ATOLL_DEFAULT_TABLES_DIR;
}

} // namespace atl::server
