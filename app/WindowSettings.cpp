/*
 * Writes the window's size and full-screen flag into a TOML settings file while keeping its other
 * lines and comments. The text is edited line by line, since writing out the parsed table would
 * lose comments and layout. The line scan knows only simple TOML, so the result is parsed again
 * and compared with the original table plus the three new values, and a mismatch refuses the edit.
 * A text that passes goes to a temporary file, which is then renamed over the real one.
 */
#include "app/WindowSettings.hpp"

#include "engine/core/LocalFile.hpp"

#include <toml++/toml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atl::game {
namespace {

// The index of a key here is also its index in done[] of WithWindowSettings, and missing keys are
// written in this order. ValueOf takes any name but width and height for fullscreen, so a new key
// needs a branch there, a larger done[] and higher loop bounds.
constexpr std::string_view kKeys[] = {"width", "height", "fullscreen"};

// The '\r' is stripped at the end only: lines are split at '\n', so those of a CRLF file still
// carry it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// The table a header line opens ("[window]", "[ window ] # …"); empty for
/// any other line, "[[…]]" included.
std::string_view HeaderName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 3 || line[0] != '[' || line[1] == '[') return {};
    const auto close = line.find(']');
    if (close == std::string_view::npos) return {};
    return Trim(line.substr(1, close - 1));
}

// Broader than HeaderName: "[[item]]" counts too, so an array of tables also ends the [window]
// section.
bool IsHeader(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line[0] == '[';
}

/// The key a plain "key = value" line sets, or empty.
std::string_view KeyOf(std::string_view line) {
    line = Trim(line);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    return Trim(line.substr(0, equals));
}

std::string ValueOf(std::string_view key, const WindowSettings& window) {
    if (key == "width") return std::to_string(window.width);
    if (key == "height") return std::to_string(window.height);
    return window.fullscreen ? "true" : "false";
}

/// The line setting `key`, with the comment that followed the old value.
std::string Replaced(std::string_view line, std::string_view key, const WindowSettings& window) {
    std::string out;
    // With a width of 1024, "  width = 800 # px" becomes "  width = 1024 # px": indent and comment
    // stay, the spacing around '=' is normalised.
    const auto indent = line.find_first_not_of(" \t");
    out.append(line.substr(0, indent == std::string_view::npos ? 0 : indent));
    out.append(key).append(" = ").append(ValueOf(key, window));
    // The values are numbers and booleans: a '#' after '=' starts a comment.
    const auto comment = line.find('#', line.find('='));
    if (comment != std::string_view::npos) out.append(" ").append(line.substr(comment));
    return out;
}

std::optional<toml::table> Parse(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> WithWindowSettings(std::string_view text, const WindowSettings& window) {
    const std::optional<toml::table> before = Parse(text);
    if (!before) return std::nullopt;

    std::vector<std::string_view> lines;
    // A final newline adds no empty last line: "a\nb\n" gives two lines. The newline itself is put
    // back when the lines are joined.
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? text.size() : end + 1;
    }

    std::vector<std::string> out;
    bool inWindow = false;
    bool sawWindow = false;
    bool done[3] = {false, false, false};
    std::size_t lastOfWindow = 0;  // where missing keys go: after the table's last non-blank line
    auto addMissing = [&](std::size_t at) {
        std::vector<std::string> missing;
        for (std::size_t k = 0; k < 3; ++k)
            if (!done[k]) missing.push_back(std::string(kKeys[k]) + " = " + ValueOf(kKeys[k], window));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), missing.begin(), missing.end());
    };
    for (std::string_view line : lines) {
        if (IsHeader(line)) {
            // Must run before the new header is pushed. For "[window]", "width = 800", "",
            // "[audio]" the index is 2, so height and fullscreen land right after width and the
            // blank line still precedes [audio].
            if (inWindow) addMissing(lastOfWindow);
            inWindow = HeaderName(line) == "window";
            if (inWindow) {
                if (sawWindow) return std::nullopt;  // a second [window]: not a valid file anyway
                sawWindow = true;
            }
            out.emplace_back(line);
            lastOfWindow = out.size();
            continue;
        }
        if (inWindow) {
            const std::string_view key = KeyOf(line);
            bool replaced = false;
            for (std::size_t k = 0; k < 3; ++k) {
                if (key == kKeys[k]) {
                    out.push_back(Replaced(line, key, window));
                    done[k] = true;
                    replaced = true;
                }
            }
            if (!replaced) out.emplace_back(line);
            if (!Trim(line).empty()) lastOfWindow = out.size();
            continue;
        }
        out.emplace_back(line);
    }
    // No header follows when [window] is the last table, so its missing keys are added here.
    if (inWindow) addMissing(lastOfWindow);

    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        result += out[i];
        if (i + 1 < out.size() || (!text.empty() && text.back() == '\n')) result += '\n';
    }
    // The new table goes at the end, where it cannot capture keys belonging to another table. Text
    // lacking a final newline gets one first, or the header would join its last line.
    if (!sawWindow) {
        if (!result.empty() && result.back() != '\n') result += '\n';
        if (!result.empty()) result += '\n';
        result += "[window]\n";
        for (std::string_view key : kKeys) result += std::string(key) + " = " + ValueOf(key, window) + "\n";
    }

    // What the edit must have done, checked on the parsed result: the
    // window's keys as asked, everything else as it was.
    toml::table expected = *before;
    toml::table* table = expected["window"].as_table();
    if (!table) {
        // The name is taken by something other than a table, as in window = 5, and replacing it
        // would destroy the user's value.
        if (expected.contains("window")) return std::nullopt;
        expected.insert("window", toml::table{});
        table = expected["window"].as_table();
    }
    table->insert_or_assign("width", static_cast<std::int64_t>(window.width));
    table->insert_or_assign("height", static_cast<std::int64_t>(window.height));
    table->insert_or_assign("fullscreen", window.fullscreen);
    // Forms the scan does not recognise are caught here: with a quoted "width" key, a second width
    // is added as missing, and the duplicate makes the parse fail.
    const std::optional<toml::table> after = Parse(result);
    if (!after || *after != expected) return std::nullopt;
    return result;
}

bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& window, std::string& error) {
    const engine::LocalFileText current = engine::ReadLocalFile(file, 1u << 20);
    // A missing file is not an error but counts as empty text, so the first save creates a file
    // with just the [window] table.
    if (current.status != engine::LocalFileText::Status::Missing && !current.ok()) {
        error = file.string() + ": cannot be read (" + current.error + ")";
        return false;
    }
    const std::optional<std::string> text = WithWindowSettings(current.ok() ? current.text : std::string(), window);
    if (!text) {
        error = file.string() + ": the [window] table cannot be updated in place; the file is left as it is";
        return false;
    }
    // Nothing changed, so the file is not rewritten.
    if (current.ok() && *text == current.text) return true;

    // An existing file keeps its permission bits; a new one is readable and writable by its owner
    // only.
    mode_t mode = 0600;
    if (struct stat info {}; ::stat(file.c_str(), &info) == 0) mode = info.st_mode & 07777;
    auto temp = file;
    temp += ".tmp";
    // The temporary file sits beside the target because a rename cannot cross file systems.
    // O_TRUNC drops what an interrupted save left there, and O_NOFOLLOW makes the open fail if the
    // name is a symbolic link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0;
    const char* bytes = text->data();
    std::size_t left = text->size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, so the loop advances by n; a result of 0 counts
        // as failure, which keeps it from spinning.
        ok = n > 0;
        if (ok) {
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // fchmod sets the mode explicitly, as the one given to open applies only to a new file and is
    // cut by the umask. The data is synced before the rename, so a crash should not leave the real
    // name on unwritten content.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close stands left of && so that the descriptor is released even after an earlier failure.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        // The reason is taken before the clean-up, since remove overwrites ec.
        const std::string why = ec ? ec.message() : std::strerror(errno);
        std::filesystem::remove(temp, ec);
        error = file.string() + ": cannot be written (" + why + ")";
        return false;
    }
    return true;
}

} // namespace atl::game
