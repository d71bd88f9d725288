/*
 * Connects the game to the desktop through environment variables, SDL and a spawned helper
 * process. SystemLanguage picks a locale name and hands it to LanguageFromLocale, which resolves
 * it against a fixed table. The clipboard, text input and sleep functions first ask whether SDL's
 * video subsystem is running, and without it they fall back to a stored value or do nothing.
 * OpenURL starts only what OpenUrlCommand has accepted, then leaves the child process to a
 * detached thread. One mutex guards the stored clipboard text, opener name and sleep timeout.
 */
#include "engine/platform/Platform.hpp"

#include "engine/core/Letterbox.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

// POSIX leaves this declaration to the program; OpenURL passes it on so that the opener inherits
// the game's environment.
extern char** environ;

namespace atl::engine {

namespace {

using Lang = ::atl::engine::SystemLanguage;

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which bytes above 0x7f would be where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Codes must be lower case, since they are compared with text that has been through Lower.
struct LanguageCode {
    std::string_view code;
    Lang language;
};

// ISO 639 codes (and the older ones some systems still use) of the languages we can name.
constexpr LanguageCode LanguageCodes[] = {
    {"af", Lang::Afrikaans},  {"ar", Lang::Arabic},     {"eu", Lang::Basque},     {"be", Lang::Belarusian},
    {"bg", Lang::Bulgarian},  {"ca", Lang::Catalan},    {"zh", Lang::Chinese},    {"cs", Lang::Czech},
    {"da", Lang::Danish},     {"nl", Lang::Dutch},      {"en", Lang::English},    {"et", Lang::Estonian},
    {"fo", Lang::Faroese},    {"fi", Lang::Finnish},    {"fr", Lang::French},     {"de", Lang::German},
    {"el", Lang::Greek},      {"he", Lang::Hebrew},     {"iw", Lang::Hebrew},     {"hu", Lang::Hungarian},
    {"is", Lang::Icelandic},  {"id", Lang::Indonesian}, {"in", Lang::Indonesian}, {"it", Lang::Italian},
    {"ja", Lang::Japanese},   {"ko", Lang::Korean},     {"lv", Lang::Latvian},    {"lt", Lang::Lithuanian},
    {"no", Lang::Norwegian},  {"nb", Lang::Norwegian},  {"nn", Lang::Norwegian},  {"pl", Lang::Polish},
    {"pt", Lang::Portuguese}, {"ro", Lang::Romanian},   {"ru", Lang::Russian},    {"sh", Lang::SerboCroatian},
    {"sr", Lang::SerboCroatian}, {"hr", Lang::SerboCroatian}, {"bs", Lang::SerboCroatian},
    {"sk", Lang::Slovak},     {"sl", Lang::Slovenian},  {"es", Lang::Spanish},    {"sv", Lang::Swedish},
    {"th", Lang::Thai},       {"tr", Lang::Turkish},    {"uk", Lang::Ukrainian},  {"vi", Lang::Vietnamese},
    {"c", Lang::English},     {"posix", Lang::English}, {"", Lang::English},
};

std::mutex g_mutex;  // guards the values below
std::string g_clipboard;
std::string g_opener = "xdg-open";
int g_sleepTimeout = SleepTimeout::SystemSetting;

} // namespace

Lang Platform::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or BCP 47 with '-' and a script subtag.
    const auto cut = locale.find_first_of(".@");
    // "de_DE@euro" becomes "de_DE", so a codeset or modifier never ends up among the parts.
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= rather than <, an empty locale still yields one empty part, which parts.front()
    // below relies on.
    while (start <= locale.size()) {
        const auto end = locale.find_first_of("_-", start);
        const auto stop = end == std::string_view::npos ? locale.size() : end;
        parts.push_back(Lower(locale.substr(start, stop - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::string& language = parts.front();

    if (language == "zh") {
        // The first telling subtag wins: "zh_Hans_HK" splits into zh, hans, hk and returns
        // Simplified at hans, before hk could say Traditional.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return Lang::ChineseTraditional;
            if (p == "hans" || p == "cn" || p == "sg") return Lang::ChineseSimplified;
        }
        return Lang::Chinese;
    }
    for (const auto& entry : LanguageCodes) {
        if (entry.code == language) return entry.language;
    }
    return Lang::Unknown;
}

Lang Platform::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides even when its language is not in the table: the
        // result is then Unknown, and later variables are not tried.
        if (value && *value) return LanguageFromLocale(value);
    }
    return Lang::English;
}

std::string_view Platform::ApplicationVersion() { return ATOLL_VERSION; }

bool Platform::CopyToClipboard(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // The copy supplies the terminating null that SDL needs and a string_view does not
        // promise.
        if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
            Log::Warning(std::string("Clipboard: SDL refused the text: ") + SDL_GetError());
            return false;
        }
        return true;
    }
    std::lock_guard lock(g_mutex);
    g_clipboard = text;
    return true;
}

std::string Platform::ClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        // SDL allocates the returned text, so it is copied first and then released with SDL's own
        // free.
        SDL_free(text);
        return out;
    }
    std::lock_guard lock(g_mutex);
    return g_clipboard;
}

void Platform::SetTextInputActive(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void Platform::SetTextInputArea(float x, float y, float width, float height) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Window size and renderer output size can differ on high-density displays; without a renderer
    // the two are taken as equal.
    int ow = w;
    int oh = h;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // Frame y points up, so the top edge is y + height: a field at y 100 with height 30 has its
    // top at 130 and its bottom at 100.
    const Vec2 topLeft = Letterbox::FramePointToWindow(x, y + height, w, h, ow, oh, Screen::width(), Screen::height());
    const Vec2 bottomRight = Letterbox::FramePointToWindow(x + width, y, w, h, ow, oh, Screen::width(), Screen::height());
    SDL_Rect area{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                  std::max(1, static_cast<int>(bottomRight.x - topLeft.x)),
                  std::max(1, static_cast<int>(bottomRight.y - topLeft.y))};
    SDL_SetTextInputRect(&area);
}

std::optional<std::vector<std::string>> Platform::OpenUrlCommand(std::string_view url) {
    // Only web pages: file:, javascript:, custom schemes and option-looking
    // arguments could make the opener run or reveal something else.
    constexpr std::size_t MaxLength = 8192;
    if (url.empty() || url.size() > MaxLength) return std::nullopt;
    const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::size_t rest = 0;
    if (lower.starts_with("https://")) {
        rest = 8;
    } else if (lower.starts_with("http://")) {
        rest = 7;
    } else {
        return std::nullopt;
    }
    // A host must follow the scheme.
    const auto hostEnd = url.find_first_of("/?#", rest);
    if ((hostEnd == std::string_view::npos ? url.size() : hostEnd) == rest) return std::nullopt;
    // As unsigned char, UTF-8 bytes from 0x80 up pass the test below. Refusing byte 0 also means
    // the C string given to the opener is the whole address.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return std::nullopt;  // spaces and control characters
    }
    std::lock_guard lock(g_mutex);
    return std::vector<std::string>{g_opener, std::string(url)};
}

void Platform::SetUrlOpener(std::string program) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(program);
}

bool Platform::OpenURL(std::string_view url) {
    const auto command = OpenUrlCommand(url);
    if (!command) {
        // The address itself stays out of the log: it may carry account data.
        Log::Warning("OpenURL: refused an address that is not a plain http or https address");
        return false;
    }
    std::vector<char*> argv;
    std::vector<std::string> args = *command;
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn
    // call returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: a Ctrl-C in the game's terminal must not reach the browser.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        Log::Warning("OpenURL: cannot start " + args[0] + ": " + std::strerror(rc));
        return false;
    }
    // Collect the opener's exit so it leaves no zombie; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid, so EINTR retries. The exit status is dropped: OpenURL's
        // true means the opener started, not that a page appeared.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Platform::SetSleepTimeout(int timeout) {
    {
        std::lock_guard lock(g_mutex);
        g_sleepTimeout = timeout;
    }
    // Any other number, 30 for instance, allows the screen saver just as SystemSetting does, yet
    // sleepTimeout() still returns 30.
    const bool neverSleep = timeout == SleepTimeout::NeverSleep;
    // The hint covers a window opened later; the calls act on the running video.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, neverSleep ? "0" : "1");
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (neverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

int Platform::sleepTimeout() {
    std::lock_guard lock(g_mutex);
    return g_sleepTimeout;
}

} // namespace atl::engine
