/*
 * Turns the text of a script into a list of checked commands, or into one error that names the
 * first bad line. LoadScript reads the file and passes its text to ParseScript, which takes it
 * line by line: Tokenize splits the line, then ParseLine matches the first word against the table
 * in Usages. That table drives the checks of count, form and range, CheckCommand adds what single
 * commands need, and wait-for has its own grammar in ParseWaitFor. The helpers stop at the first
 * problem with a reason, to which ParseScript adds file and line.
 */
#include "engine/script/Script.hpp"

#include "engine/script/WaitConditions.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace atl::engine {
namespace {

// The quoted flag outlives the quotes themselves, because a quoted word is plain text to the
// parser: "5" is no number, "tap" no command and "timeout" no keyword.
struct Token {
    std::string text;
    bool quoted = false;
};

/// What a number may be.
enum class Range { Any, NonNegative, Positive };

/// One argument of a command's usage.
struct Parameter {
    const char* name;
    enum class Kind { Number, Text } kind = Kind::Number;
    Range range = Range::Any;
};

// The parameters stand in the order of the words after the verb. Numbers and texts are stored
// apart, and a command has room for one text, so a usage with two Text parameters would keep just
// the last.
struct Usage {
    const char* verbName;
    ScriptVerb verb;
    std::vector<Parameter> parameters;
};

using Kind = Parameter::Kind;

// Built on the first call and kept for the whole run, so pointers into the table stay valid. A new
// fixed-form command needs a row here; wait-for has none because its optional timeout does not fit
// a fixed list.
const std::vector<Usage>& Usages() {
    static const std::vector<Usage> usages = {
        {"wait", ScriptVerb::Wait, {{"SECONDS", Kind::Number, Range::NonNegative}}},
        {"tap", ScriptVerb::Tap, {{"X"}, {"Y"}}},
        {"tap-text", ScriptVerb::TapText, {{"\"TEXT\"", Kind::Text}}},
        {"tap-world", ScriptVerb::TapWorld, {{"X"}, {"Y"}}},
        {"tap-object", ScriptVerb::TapObject, {{"NAME", Kind::Text}}},
        {"press", ScriptVerb::Press, {{"X"}, {"Y"}}},
        {"move", ScriptVerb::Move, {{"X"}, {"Y"}}},
        {"release", ScriptVerb::Release, {{"X"}, {"Y"}}},
        {"drag",
         ScriptVerb::Drag,
         {{"X1"}, {"Y1"}, {"X2"}, {"Y2"}, {"SECONDS", Kind::Number, Range::NonNegative}}},
        {"drag-object",
         ScriptVerb::DragObject,
         {{"NAME", Kind::Text}, {"DX"}, {"DY"}, {"SECONDS", Kind::Number, Range::NonNegative}}},
        {"drag-object-to",
         ScriptVerb::DragObjectTo,
         {{"NAME", Kind::Text}, {"X"}, {"Y"}, {"SECONDS", Kind::Number, Range::NonNegative}}},
        {"pinch",
         ScriptVerb::Pinch,
         {{"X"},
          {"Y"},
          {"FACTOR", Kind::Number, Range::Positive},
          {"SECONDS", Kind::Number, Range::NonNegative}}},
        {"wheel", ScriptVerb::Wheel, {{"X"}, {"Y"}, {"STEPS"}}},
        {"key", ScriptVerb::Key, {{"NAME", Kind::Text}}},
        {"type", ScriptVerb::Type, {{"\"TEXT\"", Kind::Text}}},
        {"compose", ScriptVerb::Compose, {{"\"TEXT\"", Kind::Text}}},
        {"clipboard", ScriptVerb::Clipboard, {{"\"TEXT\"", Kind::Text}}},
        {"screenshot", ScriptVerb::Screenshot, {{"FILE", Kind::Text}}},
        {"dump", ScriptVerb::Dump, {{"FILE", Kind::Text}}},
        {"advance-clock", ScriptVerb::AdvanceClock, {{"SECONDS", Kind::Number, Range::NonNegative}}},
        {"focus", ScriptVerb::Focus, {{"lost|gained", Kind::Text}}},
        {"quit", ScriptVerb::Quit, {}},
    };
    return usages;
}

// Rebuilds the usage from the table for error messages, so the two cannot drift apart: the row of
// tap gives `tap X Y`.
std::string UsageLine(const Usage& usage) {
    std::string line = usage.verbName;
    for (const auto& p : usage.parameters)
        line.append(" ").append(p.name);
    return line;
}

constexpr const char* kWaitForUsage = "wait-for state|text|screen NAME [timeout SECONDS]";

// The carriage return counts as blank, so lines ending in CR LF come out clean. For two spaces,
// `tap 1 2` and a CR, first is 2 and last is 8, which keeps 7 characters.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

/// Splits a line into words and quoted texts; a `#` outside quotes ends it.
/// False, with `reason` set, for a quote left open.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& reason) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // An unquoted word stops at this character too, without a space in front: `tap 5 6#note`
        // gives the words tap, 5 and 6.
        if (c == '#') break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // Just the quote and the backslash can be escaped. A backslash before any other
                // character stays in the text, so `\n` remains two characters and does not become
                // a line break.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token.text.push_back(line[i++]);
                    continue;
                }
                token.text.push_back(d);
            }
            if (!closed) {
                reason = "the quoted text is not closed (a \" is missing)";
                return false;
            }
            // Refuses `"OK"5`, which would otherwise fall apart into two arguments without a
            // visible gap. A comment may follow the closing quote directly.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                reason = "a space must follow the closing \"";
                return false;
            }
        } else {
            // The first character here is neither blank, `#` nor a quote, so at least one is taken
            // and the outer loop moves on. A quote further inside the word is an ordinary
            // character.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#') {
                token.text.push_back(line[i++]);
            }
        }
        // An empty quoted text is stored as well. That is how `compose ""` differs from a compose
        // with its argument missing.
        tokens.push_back(std::move(token));
    }
    return true;
}

// Takes the token only if all of it is one finite number; the caller checks the range. Unlike the
// strtod family, from_chars ignores the locale, so the decimal sign is a point everywhere.
std::optional<double> ReadNumber(const Token& token) {
    if (token.quoted || token.text.empty()) return std::nullopt;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    if (*begin == '+') ++begin; // from_chars takes no plus sign
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Each test stops a different input: `1e999` sets ec as out of range, `12px` leaves ptr before
    // the end, and `inf` or `nan` parse without error but are not finite.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Walks the text one character at a time: the lead byte tells how many bytes follow and holds the
// top bits of the code. TypeText in the runner relies on this check when it cuts text between
// characters.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The sum is the index of the character's last byte, so it has to lie inside the text
        // before the loop below reads that far.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false; // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. For the bytes C3 A9 the lead leaves 3, and 3 * 64
            // + 0x29 gives 0xE9.
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr std::array<std::uint32_t, 4> smallest{0, 0x80, 0x800, 0x10000};
        // The number of following bytes picks the smallest code that needs that length. C0 80
        // decodes to 0, below the 0x80 of a two-byte form, and is refused.
        if (code < smallest[static_cast<std::size_t>(extra)] || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// For messages only: quotes inside the text are not escaped.
std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

/// Checks what only some commands need beyond their arguments' form.
bool CheckCommand(ScriptCommand& command, std::string& reason) {
    switch (command.verb) {
    case ScriptVerb::TapText:
        if (command.argument.empty()) {
            reason = "tap-text: the text is empty";
            return false;
        }
        break;
    // An empty text passes as valid, which compose needs, since an empty composition drops the
    // current one.
    case ScriptVerb::Type:
    case ScriptVerb::Compose:
    case ScriptVerb::Clipboard:
        if (!IsValidUtf8(command.argument)) {
            reason = std::string(command.verb == ScriptVerb::Type      ? "type"
                                 : command.verb == ScriptVerb::Compose ? "compose"
                                                                       : "clipboard") +
                     ": the text is not valid UTF-8";
            return false;
        }
        break;
    case ScriptVerb::Key: {
        // Modifiers go in front, each with a '+': Ctrl+V, Ctrl+Shift+Left.
        // What is left is the key's SDL name (which may itself be "+").
        static constexpr std::pair<std::string_view, SDL_Keycode> kModifiers[] = {
            {"ctrl+", SDLK_LCTRL}, {"control+", SDLK_LCTRL}, {"shift+", SDLK_LSHIFT}, {"alt+", SDLK_LALT}};
        std::string_view name = command.argument;
        // Strips prefixes until a whole pass finds none, so the modifiers may come in any order.
        // `Shift+Ctrl+V` loses shift+ in the first pass and ctrl+ in the second, because ctrl+
        // stands earlier in the table; a third pass ends the loop.
        for (bool found = true; found;) {
            found = false;
            for (const auto& [prefix, code] : kModifiers) {
                // The name must be longer than the prefix. That keeps the comparison inside the
                // name and leaves at least one character for the key: `Ctrl++` becomes Ctrl with
                // the key `+`. Only the script's side is lowered, so the table has to be in lower
                // case.
                if (name.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
                        return a == std::tolower(static_cast<unsigned char>(b));
                    })) {
                    // A modifier written twice, as in `Ctrl+Control+V`, is held once; otherwise
                    // the runner would send its press and release twice.
                    if (std::find(command.modifierKeys.begin(), command.modifierKeys.end(), code) ==
                        command.modifierKeys.end())
                        command.modifierKeys.push_back(code);
                    name.remove_prefix(prefix.size());
                    found = true;
                }
            }
        }
        const SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
        if (code == SDLK_UNKNOWN) {
            reason = "key: unknown key " + Quote(name) +
                     " (SDL key names, such as Escape, Return, Backspace, Tab, Space, Left)";
            return false;
        }
        command.keyCode = code;
        break;
    }
    case ScriptVerb::Focus:
        if (command.argument != "lost" && command.argument != "gained") {
            reason = "focus: " + Quote(command.argument) + " is neither lost nor gained";
            return false;
        }
        break;
    case ScriptVerb::Screenshot:
    case ScriptVerb::Dump:
        if (command.argument.empty()) {
            reason = std::string(command.verb == ScriptVerb::Dump ? "dump" : "screenshot") +
                     ": the file name is empty";
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

// The words are wait-for, KIND and NAME at 0 to 2, then optionally the word timeout and its
// SECONDS at 3 and 4. Whatever follows is an error.
bool ParseWaitFor(const std::vector<Token>& tokens, const WaitConditions& conditions, ScriptCommand& command,
                  std::string& reason) {
    if (tokens.size() < 2) {
        reason = std::string("wait-for: missing KIND (") + kWaitForUsage + ")";
        return false;
    }
    command.kind = tokens[1].text;
    // Two kinds are the engine's own: a text on show and a file on disk.
    const bool isText = command.kind == "text" || command.kind == "file";
    // Stays null for the two built-in kinds, so the code below tests the pointer before using it.
    // Past the next check, a null here means text or file.
    const WaitConditions::Condition* condition = isText ? nullptr : conditions.Find(command.kind);
    if (!isText && !condition) {
        if (command.kind == "screen") {
            // Screens exist once a screen manager has registered them.
            reason = "wait-for screen: unknown screen" +
                     (tokens.size() > 2 ? " " + Quote(tokens[2].text) : std::string()) +
                     " (no screen manager has registered its screens)";
        } else {
            reason = "wait-for: unknown kind " + Quote(command.kind) + " (" + kWaitForUsage + ")";
        }
        return false;
    }
    if (tokens.size() < 3) {
        reason = "wait-for " + command.kind + ": missing " + (command.kind == "text" ? "\"TEXT\"" : command.kind == "file" ? "FILE" : "NAME") + " (" +
                 kWaitForUsage + ")";
        return false;
    }
    command.argument = tokens[2].text;
    if (isText && command.argument.empty()) {
        reason = "wait-for " + command.kind + ": the " + (command.kind == "file" ? "file name" : "text") + " is empty";
        return false;
    }
    // The check belongs to the registered kind and answers with what is wrong with the name; an
    // empty answer accepts it. A kind without a check takes any name.
    if (condition && condition->check) {
        if (std::string bad = condition->check(command.argument); !bad.empty()) {
            reason = "wait-for " + command.kind + ": " + bad;
            return false;
        }
    }
    std::size_t next = 3;
    if (next < tokens.size()) {
        if (tokens[next].quoted || tokens[next].text != "timeout") {
            reason = "wait-for: unexpected " + Quote(tokens[next].text) + " (" + kWaitForUsage + ")";
            return false;
        }
        if (next + 1 >= tokens.size()) {
            reason = std::string("wait-for: missing SECONDS after timeout (") + kWaitForUsage + ")";
            return false;
        }
        const auto seconds = ReadNumber(tokens[next + 1]);
        if (!seconds) {
            reason = "wait-for: " + Quote(tokens[next + 1].text) + " is not a number (SECONDS)";
            return false;
        }
        // The runner fails a wait once the elapsed time reaches the timeout, so with 0 it would
        // fail at the first look unless the condition already held.
        if (*seconds <= 0) {
            reason = "wait-for: the timeout must be above 0 seconds";
            return false;
        }
        // Without this part of the line the command keeps the default timeout it was created with.
        command.timeout = *seconds;
        next += 2;
    }
    if (next < tokens.size()) {
        reason = "wait-for: unexpected " + Quote(tokens[next].text) + " (" + kWaitForUsage + ")";
        return false;
    }
    return true;
}

// Needs at least one token, which ParseScript ensures by skipping blank lines. On failure the
// command may be half filled, and the caller drops it.
bool ParseLine(const std::vector<Token>& tokens, const WaitConditions& conditions, ScriptCommand& command,
               std::string& reason) {
    const Token& head = tokens.front();
    if (!head.quoted && head.text == "wait-for") {
        command.verb = ScriptVerb::WaitFor;
        return ParseWaitFor(tokens, conditions, command, reason);
    }
    const Usage* usage = nullptr;
    // The names in the table differ, so at most one row matches and the loop can run to its end.
    for (const auto& u : Usages()) {
        if (!head.quoted && head.text == u.verbName) usage = &u;
    }
    if (!usage) {
        reason = "unknown command " + Quote(head.text);
        return false;
    }
    command.verb = usage->verb;
    const auto& params = usage->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Parameter& p = params[i];
        // Token 0 is the verb, so parameter i is token i + 1.
        if (i + 1 >= tokens.size()) {
            reason = std::string(usage->verbName) + ": missing " + p.name + " (" + UsageLine(*usage) + ")";
            return false;
        }
        const Token& t = tokens[i + 1];
        if (p.kind == Kind::Text) {
            // A text is accepted with or without quotes; quotes are needed for one that holds
            // blanks or a `#`.
            command.argument = t.text;
            continue;
        }
        const auto value = ReadNumber(t);
        if (!value) {
            reason =
                std::string(usage->verbName) + ": " + Quote(t.text) + " is not a number (" + p.name + ")";
            return false;
        }
        if ((p.range == Range::NonNegative && *value < 0) || (p.range == Range::Positive && *value <= 0)) {
            reason = std::string(usage->verbName) + ": " + p.name + " must be " +
                     (p.range == Range::Positive ? "above 0" : "0 or more");
            return false;
        }
        // Texts leave no gap in the numbers. For `drag-object NAME DX DY SECONDS`, DX is
        // numbers[0] and SECONDS is numbers[2], which is how the runner reads them.
        command.numbers.push_back(*value);
    }
    // `tap 1 2 3` has four tokens where the verb and two parameters make three, so the message
    // names tokens[3].
    if (tokens.size() > params.size() + 1) {
        reason = std::string(usage->verbName) + ": unexpected " + Quote(tokens[params.size() + 1].text) +
                 " (" + UsageLine(*usage) + ")";
        return false;
    }
    return CheckCommand(command, reason);
}

} // namespace

bool ParseScript(std::string_view text, const std::string& file, const WaitConditions& conditions,
                 Script& script, ScriptError& error) {
    // Filled apart and moved out at the end, so an error on a late line leaves the caller's script
    // untouched.
    Script parsed;
    parsed.file = file;
    // Some editors begin a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    std::size_t start = 0;
    // The start may equal the size: a text that ends in a line break has one last empty line
    // there, which gives no tokens, and the search then finds no further break and ends the loop.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        ++lineNumber;
        std::vector<Token> tokens;
        std::string reason;
        if (!Tokenize(line, tokens, reason)) {
            error = {file, lineNumber, reason};
            return false;
        }
        if (!tokens.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            // The whole line is kept, a comment at its end included. The runner also takes the
            // command's name from its start.
            command.source = std::string(Trim(line));
            if (!ParseLine(tokens, conditions, command, reason)) {
                error = {file, lineNumber, reason};
                return false;
            }
            parsed.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    script = std::move(parsed);
    return true;
}

bool LoadScript(const std::filesystem::path& file, const WaitConditions& conditions, Script& script,
                ScriptError& error) {
    const std::string name = file.string();
    std::error_code ec;
    // Tested first because on some platforms a folder opens like a file and fails only when read.
    // An error of the test itself counts as "no folder" and is left to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = {name, 0, "cannot read the script: it is a folder"};
        return false;
    }
    // Binary mode leaves the line ends as they are; the tokenizer and Trim treat a CR as blank.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Saved before the message is built, since the string work could change errno. If the
        // library left it at 0, the message says that there is no such file.
        const int code = errno;
        error = {name, 0, std::string("cannot read the script: ") + std::strerror(code ? code : ENOENT)};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = {name, 0, "cannot read the script: read error"};
        return false;
    }
    // An empty file arrives as empty text and becomes a script without commands, not an error.
    return ParseScript(text.str(), name, conditions, script, error);
}

} // namespace atl::engine
