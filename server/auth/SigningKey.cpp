/*
 * Picks the raw key bytes: the configured setting wins, otherwise a key file in the data folder is
 * created or, if already there, read. Creation is tried first and reading is the fallback, so no
 * separate existence check can go stale. Each failure returns none and fills the caller's error
 * text if it passed one.
 */
#include "server/auth/SigningKey.hpp"

#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atl::server {
namespace {

constexpr std::size_t kGeneratedLength = 32;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

std::optional<std::string> ReadKeyFile(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (error) *error = Errno("cannot open " + file.string());
        return std::nullopt;
    }
    struct stat info {};
    // The checks query the open descriptor, not the path, so they describe the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) *error = file.string() + " is not a regular file";
        return std::nullopt;
    }
    // Any group or other bit counts, not just read: 0640 is refused, 0600 and 0400 pass.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        if (error) *error = file.string() + " can be read by others; make it mode 0600 (chmod 600) or remove it";
        return std::nullopt;
    }
    std::string key(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t got = key.empty() ? 0 : ::read(fd, key.data(), key.size());
    ::close(fd);
    if (got < 0 || static_cast<std::size_t>(got) != key.size() || key.size() < kGeneratedLength) {
        if (error) *error = file.string() + " is too short or unreadable";
        return std::nullopt;
    }
    return key;
}

} // namespace

std::optional<std::string> SigningKey::Load(const std::string& configured, const std::filesystem::path& dataDir,
                                            std::string* error) {
    if (!configured.empty()) {
        if (configured.size() < MinimumConfiguredLength) {
            if (error) *error = "the signing key setting must be at least 32 characters long";
            return std::nullopt;
        }
        return configured;
    }
    const auto file = dataDir / FileName;
    // Drawn before the file is created, so a failed random source leaves no file behind.
    std::string key(kGeneratedLength, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
        if (error) *error = "no random bytes for a signing key";
        return std::nullopt;
    }
    // O_EXCL: two servers starting on one fresh folder cannot both write a
    // key; the loser reads the winner's.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // O_EXCL reports EEXIST for a symbolic link too; ReadKeyFile then refuses it through
        // O_NOFOLLOW.
        if (errno == EEXIST) return ReadKeyFile(file, error);
        if (error) *error = Errno("cannot create " + file.string());
        return std::nullopt;
    }
    const ssize_t wrote = ::write(fd, key.data(), key.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A partial file must go, or the next start would find it and ReadKeyFile would refuse it as
    // too short.
    if (wrote != static_cast<ssize_t>(key.size()) || !synced) {
        ::unlink(file.c_str());
        if (error) *error = Errno("cannot write " + file.string());
        return std::nullopt;
    }
    return key;
}

} // namespace atl::server
