#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class WaitConditions;

/// What one line of a script does.
enum class ScriptVerb {
    Wait,       ///< wait SECONDS
    WaitFor,    ///< wait-for KIND NAME [timeout SECONDS]
    Tap,        ///< tap X Y
    TapText,    ///< tap-text "TEXT"
    TapWorld,   ///< tap-world X Y
    TapObject,  ///< tap-object NAME
    Press,      ///< press X Y
    Move,       ///< move X Y
    Release,    ///< release X Y
    Drag,       ///< drag X1 Y1 X2 Y2 SECONDS
    DragObject, ///< drag-object NAME DX DY SECONDS
    DragObjectTo, ///< drag-object-to NAME X Y SECONDS
    Pinch,      ///< pinch X Y FACTOR SECONDS
    Wheel,      ///< wheel X Y STEPS
    Key,        ///< key NAME (with modifiers in front: Ctrl+V, Shift+Home)
    Type,       ///< type "TEXT"
    Compose,    ///< compose "TEXT": an input method's composition ("" drops it)
    Clipboard,  ///< clipboard "TEXT": puts TEXT on the clipboard
    Screenshot, ///< screenshot FILE
    Dump,       ///< dump FILE
    AdvanceClock, ///< advance-clock SECONDS
    Focus,      ///< focus lost|gained: the window loses or regains the input focus
    Quit,       ///< quit
};

/// One command of a script, checked when the script was read.
struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Quit;
    /// 1-based line in the file.
    int line = 0;
    /// The line as written (trimmed), for the log.
    std::string source;
    /// The numbers, in the order of the usage line (X Y, X1 Y1 X2 Y2 SECONDS, ...).
    std::vector<double> numbers;
    /// TEXT, NAME or FILE; for wait-for, the NAME (or TEXT) waited for.
    std::string argument;
    /// wait-for: the kind ("state", "text", "screen").
    std::string kind;
    /// wait-for: game seconds before the wait fails.
    double timeout = 30;
    /// key: the SDL key code of NAME.
    std::int32_t keyCode = 0;
    /// key: the SDL key codes of the modifiers held with it (left Ctrl,
    /// Shift, Alt), in the order written.
    std::vector<std::int32_t> modifierKeys;
};

/// A script: its file name (as given, for messages) and its commands in order.
struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

/// Why a script cannot run: the file, the line (0 when the file itself
/// cannot be read) and the reason.
struct ScriptError {
    std::string file;
    int line = 0;
    std::string reason;
    /// "FILE:LINE: reason".
    [[nodiscard]] std::string Message() const { return file + ":" + std::to_string(line) + ": " + reason; }
};

/// Game seconds a `wait-for` waits when the line names no timeout.
inline constexpr double kDefaultWaitForTimeout = 30;

/// Reads a script's text: one command per line, `#` starts a comment (outside
/// quotes), blank lines are skipped; texts in double quotes may hold `\"` and
/// `\\`. `wait-for` kinds other than "text" must be in `conditions`, whose
/// check sees the NAME. False, with `error` set to the first bad line, when a
/// line cannot run; `script` is then left as it was.
bool ParseScript(std::string_view text, const std::string& file, const WaitConditions& conditions,
                 Script& script, ScriptError& error);

/// The same for a file; a file that cannot be read is an error at line 0.
bool LoadScript(const std::filesystem::path& file, const WaitConditions& conditions, Script& script,
                ScriptError& error);

} // namespace atl::engine
