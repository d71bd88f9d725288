#include "engine/platform/CredentialStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace atl::engine {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

CredentialStore::CredentialStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path CredentialStore::DefaultFile() { return Paths::DataDir() / "credentials.json"; }

CredentialStore& CredentialStore::Default() {
    static std::mutex mutex;
    // One store per file, kept for the whole run, so a reference stays valid
    // after the data folder changes.
    static std::map<std::filesystem::path, std::unique_ptr<CredentialStore>> stores;
    std::lock_guard lock(mutex);
    auto& store = stores[DefaultFile()];
    if (!store) store = std::make_unique<CredentialStore>(DefaultFile());
    return *store;
}

void CredentialStore::LoadLocked() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();

    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (ec || !std::filesystem::exists(status)) return;  // nothing stored yet
    if ((status.permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
        std::filesystem::perms::none) {
        // Someone widened the file's access: take it back before reading secrets from it.
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
        Log::Warning("CredentialStore: " + file_.string() + " was readable by others; made it owner-only");
    }

    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Log::Warning("CredentialStore: cannot read " + file_.string() + "; no stored credentials");
        return;
    }
    const auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    Values values;
    bool ok = parsed.is_object();
    if (ok) {
        for (const auto& [key, value] : parsed.items()) {
            if (!value.is_string() || key.empty()) {
                ok = false;
                break;
            }
            values.emplace(key, value.get<std::string>());
        }
    }
    if (!ok) {
        // Its content stays out of the log: a damaged file can still hold secrets.
        Log::Warning("CredentialStore: " + file_.string() + " is damaged; starting with no stored credentials");
        return;
    }
    values_ = std::move(values);
}

bool CredentialStore::WriteLocked(const Values& values, std::string* error) {
    std::string text;
    try {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : values) json[key] = value;
        text = json.dump(2);  // throws on text that is not UTF-8
    } catch (const nlohmann::json::exception&) {
        return Fail(error, "a key or value is not UTF-8 text");
    }

    const auto dir = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    if (!Paths::EnsureDir(dir)) return Fail(error, "cannot create the folder " + dir.string());

    // Write a private temporary beside the file, then rename it over: readers
    // see the old file or the new one, never half of one.
    std::string temp = (dir / (file_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return Fail(error, "cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    // The reason reported is that of the first step that failed (errno is
    // left as it was by the steps that succeed).
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, "cannot write " + file_.string() + ": " + std::strerror(err));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> CredentialStore::Get(std::string_view key) {
    std::lock_guard lock(mutex_);
    LoadLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool CredentialStore::Set(std::string_view key, std::string_view value, std::string* error) {
    if (key.empty()) return Fail(error, "the key is empty");
    std::lock_guard lock(mutex_);
    LoadLocked();
    Values next = values_;
    next.insert_or_assign(std::string(key), std::string(value));
    if (!WriteLocked(next, error)) return false;
    values_ = std::move(next);
    return true;
}

bool CredentialStore::Delete(std::string_view key, std::string* error) {
    std::lock_guard lock(mutex_);
    LoadLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return true;
    Values next = values_;
    next.erase(std::string(key));
    if (!WriteLocked(next, error)) return false;
    values_ = std::move(next);
    return true;
}

} // namespace atl::engine
