/*
 * Finds the server's signing key or makes one. Load takes the first source that is set and stops
 * there: a named file or text key that fails its checks is an error, not a reason to try the next
 * source. Both key files go through ReadFile, which opens once and does its checks and its read on
 * that one descriptor. Failures return none and fill the error text when the caller passed a place
 * for it.
 */
#include "server/auth/SigningKey.hpp"

#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace atl::server {
namespace {

constexpr std::size_t kGeneratedLength = 32;
/// No key is this long; a larger file is not a key file.
constexpr off_t kLongestKeyFile = 64 * 1024;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

} // namespace

std::optional<std::string> SigningKey::ReadFile(const std::filesystem::path& file, bool followLinks,
                                                std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (error) *error = Errno("cannot open the signing key file " + file.string());
        return std::nullopt;
    }
    // The mode is read from the open file itself (a link's target), so it
    // cannot change between the check and the read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLongestKeyFile) {
        ::close(fd);
        if (error) *error = "the signing key file " + file.string() + " is not a regular file of a key";
        return std::nullopt;
    }
    // Any group or other bit refuses the file: 0640 leaves 0040 after the mask, while 0600 and
    // 0400 leave 0.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        if (error) {
            *error = "the signing key file " + file.string() +
                     " can be read or changed by others; make it mode 0600 (chmod 600 " + file.string() + ")";
        }
        return std::nullopt;
    }
    std::string key(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked or be interrupted by a signal, so it goes on until
    // the size from fstat is reached. A file that shrank meanwhile ends the loop early and fails
    // the size check below.
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != key.size()) {
        if (error) *error = Errno("cannot read the signing key file " + file.string());
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> SigningKey::Load(const std::string& configured,
                                            const std::filesystem::path& configuredFile,
                                            const std::filesystem::path& dataDir, std::string* error) {
    if (!configuredFile.empty()) {
        auto text = ReadFile(configuredFile, true, error);
        if (!text) return std::nullopt;
        // A text key written with an editor ends with a line end that is not
        // part of it.
        while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back()))) text->pop_back();
        // Measured after the trim, so 31 characters and a line end are refused.
        if (text->size() < MinimumConfiguredLength) {
            if (error) *error = "the signing key in " + configuredFile.string() + " must be at least 32 characters long";
            return std::nullopt;
        }
        return text;
    }
    if (!configured.empty()) {
        if (configured.size() < MinimumConfiguredLength) {
            if (error) *error = "the signing key setting must be at least 32 characters long";
            return std::nullopt;
        }
        return configured;
    }
    const auto file = dataDir / FileName;
    // Drawn before the file is created, so a failure here leaves no empty file behind. When a key
    // file already exists, these bytes are dropped.
    std::string key(kGeneratedLength, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
        if (error) *error = "no random bytes for a signing key";
        return std::nullopt;
    }
    // O_EXCL: two servers starting on one fresh folder cannot both write a
    // key; the loser reads the winner's.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno != EEXIST) {
            if (error) *error = Errno("cannot create " + file.string());
            return std::nullopt;
        }
        // The stored bytes are used untrimmed, unlike a configured file: a random key may well end
        // in a byte that counts as white space.
        auto kept = ReadFile(file, false, error);
        if (kept && kept->size() < kGeneratedLength) {
            if (error) *error = file.string() + " is too short to be a signing key";
            return std::nullopt;
        }
        return kept;
    }
    const ssize_t wrote = ::write(fd, key.data(), key.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file must go: the next start would find it, take the EEXIST path and refuse
    // it as too short.
    if (wrote != static_cast<ssize_t>(key.size()) || !synced) {
        ::unlink(file.c_str());
        if (error) *error = Errno("cannot write " + file.string());
        return std::nullopt;
    }
    return key;
}

} // namespace atl::server
