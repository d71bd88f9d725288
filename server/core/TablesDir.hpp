#pragma once

#include <filesystem>

namespace atl::server {

/// Where the design tables are when no setting says: $ATOLL_ASSETS_DIR/tables,
/// else an installed share/atoll/tables beside the program's folder, else the
/// source tree's assets/tables.
[[nodiscard]] std::filesystem::path DefaultTablesDir();

} // namespace atl::server
