/*
 * Reads a whole file into memory under a size limit, and moves a damaged one to a free name beside
 * it. ReadLocalFile opens first, then checks type and size on the open descriptor, and reports
 * each refusal through the status. SetAsideDamagedFile works apart from it and tries numbered
 * names until one is free.
 */
#include "engine/core/LocalFile.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atl::engine {

LocalFileText ReadLocalFile(const std::filesystem::path& path, std::size_t maxBytes) {
    LocalFileText result;
    const std::string name = path.string();
    // O_NOCTTY keeps a terminal at this path from becoming the controlling terminal; O_CLOEXEC
    // keeps the descriptor out of programs started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because the stat below may overwrite errno.
        const int err = errno;
        struct stat info {};
        if (err == ENOENT) {
            result.status = LocalFileText::Status::Missing;
        } else if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            result.status = LocalFileText::Status::NotRegular;
            result.error = name + " is not a regular file";
        } else {
            result.status = LocalFileText::Status::Unreadable;
            result.error = name + " cannot be opened: " + std::strerror(err);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = LocalFileText::Status::NotRegular;
        result.error = name + " is not a regular file";
        return result;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.status = LocalFileText::Status::TooLarge;
        result.error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal arrived before any data was read, so trying again loses nothing.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            result.status = LocalFileText::Status::Unreadable;
            result.error = name + " cannot be read: " + std::strerror(err);
            return result;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each chunk of at most 65536 bytes, so the text exceeds the limit by no
        // more than one chunk before reading stops.
        if (text.size() > maxBytes) {
            // It grew while being read.
            ::close(fd);
            result.status = LocalFileText::Status::TooLarge;
            result.error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    ::close(fd);
    result.status = LocalFileText::Status::Ok;
    result.text = std::move(text);
    return result;
}

std::filesystem::path SetAsideDamagedFile(const std::filesystem::path& path) {
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = path;
        // For save.json the names tried are save.json.corrupt, save.json.corrupt.1 and so on up to
        // .corrupt.999.
        aside += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        // Neither way replaces a name that is taken, so no earlier copy is
        // lost, even to a second game started at the same moment. The rename
        // needs a file system that supports it; the link one with hard links.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        // These two errors mean that the no-replace rename is not supported here, and the hard
        // link gets its turn; other errors are final.
        if (errno != EINVAL && errno != ENOSYS) return {};
        // The new name is made before the old one is removed, so the content is never left without
        // a name.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

} // namespace atl::engine
