#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace atl::engine {

/// What became of reading one of the game's own files.
struct LocalFileText {
    enum class Status {
        Ok,
        /// Nothing at the path: a first start.
        Missing,
        /// Something is there but it is not a regular file (a folder, a FIFO,
        /// a device): never opened for reading, never replaced.
        NotRegular,
        /// A regular file that cannot be read (permissions, I/O error).
        Unreadable,
        /// Larger than the caller's limit; not read.
        TooLarge,
    };
    Status status = Status::Missing;
    std::string text;
    /// Why it was not read, for a log line or a message (names the path).
    std::string error;

    [[nodiscard]] bool ok() const { return status == Status::Ok; }
};

/// Reads a whole settings or save file. Only a regular file is read: the
/// open never blocks (a FIFO in its place would stall the start forever) and
/// the type is checked on the opened file itself, so a swap between check
/// and read cannot slip one in.
[[nodiscard]] LocalFileText ReadLocalFile(const std::filesystem::path& path,
                                          std::size_t maxBytes = 16u << 20);

/// Moves a damaged file out of the way as `path`.corrupt, or .corrupt.1,
/// .corrupt.2 … when earlier copies are there: an earlier copy is never
/// overwritten. Returns where it went, or an empty path when it could not be
/// moved (the file then stays where it is).
std::filesystem::path SetAsideDamagedFile(const std::filesystem::path& path);

} // namespace atl::engine
