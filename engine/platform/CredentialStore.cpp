/*
 * Keeps string secrets in a JSON file, with a copy in memory that is loaded on first use. Each
 * public operation on the values takes `mutex_`, then calls LoadLocked, which fills `values_` or
 * records in `problem_` why the file cannot be used. Set and Delete build a changed copy of the
 * map, have WriteLocked put it on disk, and swap it into memory only once that worked. A recorded
 * problem makes WriteLocked refuse, so a file that could not be read is not replaced.
 */
#include "engine/platform/CredentialStore.hpp"

#include "engine/core/JsonDepth.hpp"
#include "engine/core/LocalFile.hpp"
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

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// One write may take only part of the data, so it goes on from `done` until all is out. A call
// interrupted by a signal is repeated; on other errors errno is left for the caller to report.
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
    // A path seen for the first time gets a null entry here, which the next line fills.
    auto& store = stores[DefaultFile()];
    if (!store) store = std::make_unique<CredentialStore>(DefaultFile());
    return *store;
}

// Call with `mutex_` held. `loaded_` is set before any work, so a failed load is not tried again:
// its `problem_` stays for the life of this store object.
void CredentialStore::LoadLocked() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    problem_.reset();

    // A bare file name has an empty parent path; "." stands for the current folder.
    const auto dir = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    if (std::string reason; !Paths::IsPrivateDir(dir, &reason)) {
        problem_ = reason;
        Log::Error("CredentialStore: " + reason + "; not using it for credentials");
        return;
    }
    LocalFileText file = ReadLocalFile(file_, 1u << 20);
    if (file.status == LocalFileText::Status::Missing) return;  // nothing stored yet
    if (file.status == LocalFileText::Status::NotRegular || file.status == LocalFileText::Status::Unreadable) {
        problem_ = file.error;
        Log::Error("CredentialStore: " + file.error + "; the stored credentials are left as they are");
        return;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (!ec && (status.permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                   std::filesystem::perms::none) {
        // Someone widened the file's access: take it back before reading secrets from it.
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
        Log::Warning("CredentialStore: " + file_.string() + " was readable by others; made it owner-only");
    }

    // Entries are collected here and reach `values_` only at the end, so the early return below
    // leaves the store empty with a problem set.
    Values values;
    bool damaged = !file.ok() || !JsonDepthWithin(file.text);
    if (!damaged) {
        // With exceptions off, a syntax error gives a discarded value, which is not an object;
        // broken text and a top-level array thus both count as damaged.
        const auto parsed = nlohmann::json::parse(file.text, nullptr, /*allow_exceptions=*/false);
        damaged = !parsed.is_object();
        if (!damaged) {
            // A bad entry does not cost the good ones: they are kept, the
            // whole file goes aside below.
            for (const auto& [key, value] : parsed.items()) {
                // With {"a":"x","b":5} the entry "a" is kept, while "b" marks the file as damaged.
                if (value.is_string() && !key.empty()) {
                    values.insert_or_assign(key, value.get<std::string>());
                } else {
                    damaged = true;
                }
            }
        }
    }
    if (damaged) {
        // Its content stays out of the log: a damaged file can still hold secrets.
        const auto aside = SetAsideDamagedFile(file_);
        // An empty path means the move failed. The problem set then blocks later writes, which
        // would otherwise replace the damaged original.
        if (aside.empty()) {
            problem_ = file_.string() + " is damaged and cannot be moved aside";
            Log::Error("CredentialStore: " + *problem_);
            return;
        }
        Log::Warning("CredentialStore: " + file_.string() + " is damaged; kept as " + aside.string() + " and " +
                     std::to_string(values.size()) + " readable entries taken from it");
    }
    // Entries saved from a damaged file are not written back here; they return to disk with the
    // next successful write.
    values_ = std::move(values);
}

std::optional<std::string> CredentialStore::Problem() {
    std::lock_guard lock(mutex_);
    LoadLocked();
    return problem_;
}

bool CredentialStore::KeepCopy(std::string_view key, std::string* error) {
    std::lock_guard lock(mutex_);
    LoadLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return true;
    std::string text;
    try {
        // Only the one entry is written, as an object of the same form as the store file.
        nlohmann::json json = nlohmann::json::object();
        json[it->first] = it->second;
        text = json.dump(2);
    } catch (const nlohmann::json::exception&) {
        return Fail(error, "a key or value is not UTF-8 text");
    }
    // Tries credentials.json.removed, then .removed.1 up to .removed.999 for a store of that name.
    // O_EXCL makes open fail on an existing name, so no earlier copy is overwritten; only that
    // failure moves on to the next number.
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path copy = file_;
        copy += n == 0 ? std::string(".removed") : ".removed." + std::to_string(n);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(error, "cannot create " + copy.string() + ": " + std::strerror(errno));
        }
        bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
        // Saved now because close and unlink may change errno.
        const int err = ok ? 0 : errno;
        // close stands first so that it runs even when the write failed; otherwise the descriptor
        // would leak.
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(copy.c_str());
            return Fail(error, "cannot write " + copy.string() + ": " + std::strerror(err));
        }
        return true;
    }
    return Fail(error, "too many copies beside " + file_.string());
}

// Call with `mutex_` held, after LoadLocked. It writes the map it is given and leaves `values_`
// alone; the caller takes the new map over on success. The text is built first, so a value that is
// not UTF-8 fails before anything on disk is touched.
bool CredentialStore::WriteLocked(const Values& values, std::string* error) {
    std::string text;
    try {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : values) json[key] = value;
        text = json.dump(2);  // throws on text that is not UTF-8
    } catch (const nlohmann::json::exception&) {
        return Fail(error, "a key or value is not UTF-8 text");
    }

    if (problem_) return Fail(error, *problem_);
    const auto dir = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    if (std::string reason; !Paths::EnsureDir(dir, &reason)) return Fail(error, reason);

    // Write a private temporary beside the file, then rename it over: readers
    // see the old file or the new one, never half of one.
    std::string temp = (dir / (file_.filename().string() + ".XXXXXX")).string();
    // mkostemp replaces the X's in place, hence the writable `temp.data()`. The temporary is in
    // the target's own folder because rename cannot cross file systems.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return Fail(error, "cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    // The reason reported is that of the first step that failed (errno is
    // left as it was by the steps that succeed).
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    // A failed close can be a late write error, so it also prevents the rename. It sets `err` only
    // if no earlier step failed.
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
    // Failing to open the folder is not an error: the rename has already put the new file in
    // place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Gives nothing both for a missing key and for a store that could not be loaded; Problem() tells
// the two apart.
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
    // The change is made on a copy, so a failed write leaves memory matching the old file.
    Values next = values_;
    next.insert_or_assign(std::string(key), std::string(value));
    if (!WriteLocked(next, error)) return false;
    values_ = std::move(next);
    return true;
}

bool CredentialStore::Delete(std::string_view key, std::string* error) {
    std::lock_guard lock(mutex_);
    LoadLocked();
    // An unreadable store may well hold the key: its absence proves nothing.
    if (problem_) return Fail(error, *problem_);
    const auto it = values_.find(key);
    // Nothing to remove, so the file is not rewritten.
    if (it == values_.end()) return true;
    Values next = values_;
    next.erase(std::string(key));
    if (!WriteLocked(next, error)) return false;
    values_ = std::move(next);
    return true;
}

} // namespace atl::engine
