// Reading scripts: what each line becomes, and the message of the first bad line.

#include "engine/script/Script.hpp"
#include "engine/script/WaitConditions.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace atl::engine;

namespace {

// Gives the parser one named kind, "state", to check against. An empty string from check accepts
// the name, and anything else is the reason for refusing it: "Playing" yields unknown state
// "Playing", which ParseScript puts behind "wait-for state: ". These tests only parse and never
// wait, so holds can answer false at all times.
WaitConditions StateConditions() {
    WaitConditions conditions;
    conditions.Register("state", {.check = [](std::string_view name) -> std::string {
                                      return name == "Gameplay" || name == "LoginAccount"
                                                 ? std::string()
                                                 : "unknown state \"" + std::string(name) + "\"";
                                  },
                                  .holds = [](std::string_view) { return false; },
                                  .describe = {}});
    return conditions;
}

// Reads one script of 23 lines into 21 commands and compares them by index, so adding or removing
// a line in the text shifts the expectations below it.
TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    // The lines also carry the awkward spellings: a # after a command and one inside quotes,
    // escaped quotes, an exponent, a plus sign, names with spaces, non-ASCII text, and a last line
    // with a tab in front and a carriage return behind.
    const std::string text = "# a comment line\n"
                             "\n"
                             "wait 1.5   # trailing comment\n"
                             "wait-for state Gameplay\n"
                             "wait-for text \"Say \\\"hi\\\" # not a comment\" timeout 2.5\n"
                             "tap 640 -3e1\n"
                             "tap-text \"Sign in with Google\"\n"
                             "tap-world 1.25 +2\n"
                             "press 1 2\n"
                             "move 3 4\n"
                             "release 5 6\n"
                             "drag 10 20 30 40 0.5\n"
                             "drag-object animal:6 -400 25 0.75\n"
                             "pinch 640 360 1.5 0.25\n"
                             "wheel 100 200 -2\n"
                             "key Escape\n"
                             "key \"Left Shift\"\n"
                             "type \"héllo wörld\"\n"
                             "screenshot shot.png\n"
                             "dump \"out dir/state.json\"\n"
                             "focus lost\n"
                             "focus gained\n"
                             "\tquit\r\n";
    Script script;
    ScriptError error;
    // An ASSERT, since everything below indexes the commands, and after a failed parse there might
    // be none to index.
    ASSERT_TRUE(ParseScript(text, "s.txt", StateConditions(), script, error)) << error.Message();
    // Of the 23 lines, the comment line and the blank line make no command, which leaves 21.
    ASSERT_EQ(script.commands.size(), 21u);
    const auto& c = script.commands;

    EXPECT_EQ(c[0].verb, ScriptVerb::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].numbers, std::vector<double>{1.5});
    // The source keeps the line as written, trailing comment included, although the comment had no
    // part in the arguments.
    EXPECT_EQ(c[0].source, "wait 1.5   # trailing comment");

    EXPECT_EQ(c[1].verb, ScriptVerb::WaitFor);
    EXPECT_EQ(c[1].kind, "state");
    EXPECT_EQ(c[1].argument, "Gameplay");
    // With no timeout on the line the parser fills in the default itself, so a WaitFor command has
    // its limit once it is parsed.
    EXPECT_DOUBLE_EQ(c[1].timeout, kDefaultWaitForTimeout);

    EXPECT_EQ(c[2].kind, "text");
    // Each \" in the script becomes a plain quote, and the # stays because it stands inside the
    // quoted text.
    EXPECT_EQ(c[2].argument, "Say \"hi\" # not a comment");
    EXPECT_DOUBLE_EQ(c[2].timeout, 2.5);

    EXPECT_EQ(c[3].verb, ScriptVerb::Tap);
    // Numbers may have a sign and an exponent: -3e1 is -3 × 10, so -30.
    EXPECT_EQ(c[3].numbers, (std::vector<double>{640, -30}));
    EXPECT_EQ(c[4].verb, ScriptVerb::TapText);
    EXPECT_EQ(c[4].argument, "Sign in with Google");
    EXPECT_EQ(c[5].verb, ScriptVerb::TapWorld);
    // The leading plus sign of "+2" is accepted and dropped.
    EXPECT_EQ(c[5].numbers, (std::vector<double>{1.25, 2}));
    EXPECT_EQ(c[6].verb, ScriptVerb::Press);
    EXPECT_EQ(c[7].verb, ScriptVerb::Move);
    EXPECT_EQ(c[8].verb, ScriptVerb::Release);
    EXPECT_EQ(c[8].numbers, (std::vector<double>{5, 6}));
    EXPECT_EQ(c[9].verb, ScriptVerb::Drag);
    EXPECT_EQ(c[9].numbers, (std::vector<double>{10, 20, 30, 40, 0.5}));
    EXPECT_EQ(c[10].verb, ScriptVerb::DragObject);
    EXPECT_EQ(c[10].argument, "animal:6");
    // The object's name goes to argument and not into numbers, so index 0 is DX here, while for a
    // plain drag index 0 is the start's X.
    EXPECT_EQ(c[10].numbers, (std::vector<double>{-400, 25, 0.75}));
    EXPECT_EQ(c[11].verb, ScriptVerb::Pinch);
    EXPECT_EQ(c[11].numbers, (std::vector<double>{640, 360, 1.5, 0.25}));
    EXPECT_EQ(c[12].verb, ScriptVerb::Wheel);
    EXPECT_EQ(c[12].numbers, (std::vector<double>{100, 200, -2}));
    EXPECT_EQ(c[13].verb, ScriptVerb::Key);
    // The key name is turned into SDL's key code while parsing, which is why a misspelt key can
    // fail as a bad line before anything is played.
    EXPECT_EQ(c[13].keyCode, 27); // SDLK_ESCAPE
    EXPECT_EQ(c[14].argument, "Left Shift");
    // The name has a space and so needs its quotes. SDL answers 0 for a name it doesn't know, so
    // any other value shows it was found.
    EXPECT_NE(c[14].keyCode, 0);
    EXPECT_EQ(c[15].verb, ScriptVerb::Type);
    EXPECT_EQ(c[15].argument, "héllo wörld");
    EXPECT_EQ(c[16].verb, ScriptVerb::Screenshot);
    EXPECT_EQ(c[16].argument, "shot.png");
    EXPECT_EQ(c[17].verb, ScriptVerb::Dump);
    EXPECT_EQ(c[17].argument, "out dir/state.json");
    EXPECT_EQ(c[18].verb, ScriptVerb::Focus);
    EXPECT_EQ(c[18].argument, "lost");
    EXPECT_EQ(c[19].verb, ScriptVerb::Focus);
    EXPECT_EQ(c[19].argument, "gained");
    EXPECT_EQ(c[20].verb, ScriptVerb::Quit);
    // The tab in front and the \r behind are no part of the word, or the verb would not be
    // recognised.
    EXPECT_EQ(c[20].line, 23);
}

// An editor may put the three bytes EF BB BF at the start of a UTF-8 file. If they stayed, the
// first word would be those bytes plus "wait", an unknown command.
TEST(ScriptParser, AByteOrderMarkIsNoPartOfTheFirstCommand) {
    Script script;
    ScriptError error;
    // The escape \xBF ends before the w because w is no hexadecimal digit. A command beginning
    // with a to f would be swallowed into the escape and need a split string.
    ASSERT_TRUE(ParseScript("\xEF\xBB\xBFwait 2\r\nquit\r\n", "bom.script", WaitConditions{}, script, error))
        << error.Message();
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].verb, ScriptVerb::Wait);
    // The kept source has neither the mark in front nor the \r of the line end.
    EXPECT_EQ(script.commands[0].source, "wait 2");
    EXPECT_EQ(script.commands[1].verb, ScriptVerb::Quit);
}

// Each case is a whole script with one bad line. The test checks the line number, the bare reason,
// the full message, and that the caller's script is left as it was.
TEST(ScriptParser, TheFirstBadLineStopsTheReadingWithItsReason) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        // The reason alone, without the file name and line that Message() puts in front.
        const char* reason;
    };
    // A missing argument is reported with its placeholder and the command's usage, an unreadable
    // one with the word found and the placeholder: in "drag 1 2 3 x4 1" the fourth argument is x4,
    // hence (Y2). In the UTF-8 case the byte C3 announces a second byte in the range 80 to BF, and
    // 28 is outside it.
    const Case cases[] = {
        {"unknown command", "wait 1\njump 3\n", 2, "unknown command \"jump\""},
        {"quoted command", "\"tap\" 1 2\n", 1, "unknown command \"tap\""},
        {"missing argument", "tap 10\n", 1, "tap: missing Y (tap X Y)"},
        {"missing text", "tap-text\n", 1, "tap-text: missing \"TEXT\" (tap-text \"TEXT\")"},
        {"missing object", "tap-object\n", 1, "tap-object: missing NAME (tap-object NAME)"},
        {"drag-object without its time", "drag-object bubble:1 100 0\n", 1,
         "drag-object: missing SECONDS (drag-object NAME DX DY SECONDS)"},
        {"drag-object by words", "drag-object bubble:1 far 0 1\n", 1,
         "drag-object: \"far\" is not a number (DX)"},
        {"unreadable number", "\n\ndrag 1 2 3 x4 1\n", 3, "drag: \"x4\" is not a number (Y2)"},
        {"number in quotes", "tap \"1\" 2\n", 1, "tap: \"1\" is not a number (X)"},
        {"not finite", "wait inf\n", 1, "wait: \"inf\" is not a number (SECONDS)"},
        {"negative wait", "wait -1\n", 1, "wait: SECONDS must be 0 or more"},
        {"clock moved back", "advance-clock -60\n", 1, "advance-clock: SECONDS must be 0 or more"},
        {"zero pinch", "pinch 1 2 0 1\n", 1, "pinch: FACTOR must be above 0"},
        {"too many arguments", "quit now\n", 1, "quit: unexpected \"now\" (quit)"},
        {"open quote", "type \"abc\n", 1, "the quoted text is not closed (a \" is missing)"},
        {"glued quote", "tap-text \"a\"b\n", 1, "a space must follow the closing \""},
        {"empty tap text", "tap-text \"\"\n", 1, "tap-text: the text is empty"},
        {"unknown key", "key Escpe\n", 1,
         "key: unknown key \"Escpe\" (SDL key names, such as Escape, Return, Backspace, Tab, Space, Left)"},
        {"bad UTF-8", "type \"\xC3\x28\"\n", 1, "type: the text is not valid UTF-8"},
        {"focus without its way", "focus\n", 1, "focus: missing lost|gained (focus lost|gained)"},
        {"focus neither way", "focus regained\n", 1, "focus: \"regained\" is neither lost nor gained"},
        {"focus in capitals", "focus LOST\n", 1, "focus: \"LOST\" is neither lost nor gained"},
        {"wait-for without kind", "wait-for\n", 1,
         "wait-for: missing KIND (wait-for state|text|screen NAME [timeout SECONDS])"},
        {"wait-for unknown kind", "wait-for colour red\n", 1,
         "wait-for: unknown kind \"colour\" (wait-for state|text|screen NAME [timeout SECONDS])"},
        {"wait-for unknown state", "wait-for state Playing\n", 1,
         "wait-for state: unknown state \"Playing\""},
        {"wait-for screen before a screen manager", "wait-for screen UIMain\n", 1,
         "wait-for screen: unknown screen \"UIMain\" (no screen manager has registered its screens)"},
        {"wait-for bad timeout", "wait-for text \"a\" timeout soon\n", 1,
         "wait-for: \"soon\" is not a number (SECONDS)"},
        {"wait-for zero timeout", "wait-for text \"a\" timeout 0\n", 1,
         "wait-for: the timeout must be above 0 seconds"},
        {"wait-for stray word", "wait-for state Gameplay after 3\n", 1,
         "wait-for: unexpected \"after\" (wait-for state|text|screen NAME [timeout SECONDS])"},
    };
    // Only "state" is registered, so the screen case gets the message about no screen manager,
    // while the text cases get past the kind and fail on their timeouts.
    const WaitConditions conditions = StateConditions();
    for (const Case& c : cases) {
        Script script;
        // A marker that a successful parse would replace with "bad.script". Finding it afterwards
        // shows the failed parse did not write to the script.
        script.file = "untouched";
        ScriptError error;
        // EXPECT and not ASSERT, so one wrong case doesn't hide the ones after it; the case's name
        // tells which one failed.
        EXPECT_FALSE(ParseScript(c.text, "bad.script", conditions, script, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.reason, c.reason) << c.name;
        // The message is file, line and reason joined by colons, for example: bad.script:2:
        // unknown command "jump".
        EXPECT_EQ(error.Message(), "bad.script:" + std::to_string(c.line) + ": " + c.reason) << c.name;
        EXPECT_EQ(script.file, "untouched") << c.name << ": a bad script changes nothing";
    }
}

TEST(ScriptParser, AFileThatCannotBeReadIsAnErrorAtLineZero) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("atoll_script_parser_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Script script;
    ScriptError error;
    const auto missing = dir / "missing.script";
    EXPECT_FALSE(LoadScript(missing, WaitConditions{}, script, error));
    EXPECT_EQ(error.Message(), missing.string() + ":0: cannot read the script: No such file or directory");

    // A folder exists and on Linux can even be opened for reading, so it needs a check and a
    // reason of its own instead of passing for an empty script.
    EXPECT_FALSE(LoadScript(dir, WaitConditions{}, script, error));
    EXPECT_EQ(error.Message(), dir.string() + ":0: cannot read the script: it is a folder");

    const auto good = dir / "good.script";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before LoadScript opens it.
    std::ofstream(good) << "wait 1\nquit"; // no newline at the end
    // The script and error objects are the ones from the two failed loads; a load that succeeds
    // must not be disturbed by what they hold.
    ASSERT_TRUE(LoadScript(good, WaitConditions{}, script, error)) << error.Message();
    EXPECT_EQ(script.file, good.string());
    ASSERT_EQ(script.commands.size(), 2u);
    // The last line counts although no newline ends it.
    EXPECT_EQ(script.commands[1].line, 2);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// Modifiers are split off the front of a key's name one at a time, as long as something is left to
// be the key. The second half covers compose, clipboard and wait-for file.
TEST(ScriptParser, KeysTakeTheirModifiersInFrontAndTheTextVerbsTheirText) {
    struct Case {
        const char* line;
        const char* key;                      // the SDL name of the key itself
        std::vector<const char*> modifiers;  // SDL names of the modifiers held, in order
    };
    // In "Ctrl++" the first plus joins and the second is what remains, so it is the key. Modifier
    // names are read in any case, and Ctrl or Shift alone stands for the left key.
    const Case cases[] = {
        {"key Ctrl+V", "V", {"Left Ctrl"}},
        {"key ctrl+shift+Left", "Left", {"Left Ctrl", "Left Shift"}},
        {"key \"Shift+Home\"", "Home", {"Left Shift"}},
        {"key Control+a", "A", {"Left Ctrl"}},
        {"key Ctrl++", "+", {"Left Ctrl"}},
        // A modifier said twice is held once; a key named like a modifier is the key.
        {"key Ctrl+Ctrl+X", "X", {"Left Ctrl"}},
        {"key \"Left Shift\"", "Left Shift", {}},
        {"key Alt+Return", "Return", {"Left Alt"}},
    };
    for (const Case& c : cases) {
        Script script;
        ScriptError error;
        ASSERT_TRUE(ParseScript(c.line, "k.script", WaitConditions{}, script, error)) << c.line << ": " << error.Message();
        ASSERT_EQ(script.commands.size(), 1u);
        const ScriptCommand& command = script.commands[0];
        // SDL gives a letter the same code in either case, so "a" in the script matches "A" in the
        // table.
        EXPECT_EQ(command.keyCode, SDL_GetKeyFromName(c.key)) << c.line;
        std::vector<std::int32_t> expected;
        for (const char* m : c.modifiers) expected.push_back(SDL_GetKeyFromName(m));
        // Compares the order as well as the content: ctrl+shift must give Left Ctrl first, then
        // Left Shift.
        EXPECT_EQ(command.modifierKeys, expected) << c.line;
    }

    Script script;
    ScriptError error;
    // An empty text is allowed for compose, unlike tap-text, where it is an error. The file kind
    // parses with an empty WaitConditions, so it needs no registration.
    ASSERT_TRUE(ParseScript("compose \"にほん\"\ncompose \"\"\nclipboard \"0xAB\\\"cd\"\nwait-for file done.flag timeout 5\n",
                            "t.script", WaitConditions{}, script, error))
        << error.Message();
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[0].verb, ScriptVerb::Compose);
    EXPECT_EQ(script.commands[0].argument, "にほん");
    EXPECT_EQ(script.commands[1].argument, "") << "an empty composition drops it";
    EXPECT_EQ(script.commands[2].verb, ScriptVerb::Clipboard);
    EXPECT_EQ(script.commands[2].argument, "0xAB\"cd");
    EXPECT_EQ(script.commands[3].kind, "file");
    EXPECT_EQ(script.commands[3].argument, "done.flag");
    EXPECT_DOUBLE_EQ(script.commands[3].timeout, 5);

    // "Ctrl+" has nothing after its plus, so it isn't split and the whole of it is reported as the
    // unknown key; in "Ctrl+Nothing" the modifier is taken off first and only "Nothing" is
    // reported.
    const std::pair<const char*, const char*> bad[] = {
        {"key Ctrl+Nothing", "key: unknown key \"Nothing\" (SDL key names, such as Escape, Return, Backspace, Tab, Space, Left)"},
        {"key Ctrl+", "key: unknown key \"Ctrl+\" (SDL key names, such as Escape, Return, Backspace, Tab, Space, Left)"},
        {"compose \"\xC3\x28\"", "compose: the text is not valid UTF-8"},
        {"clipboard", "clipboard: missing \"TEXT\" (clipboard \"TEXT\")"},
        {"wait-for file \"\"", "wait-for file: the file name is empty"},
        {"wait-for file", "wait-for file: missing FILE (wait-for state|text|screen NAME [timeout SECONDS])"},
    };
    for (const auto& [line, reason] : bad) {
        Script untouched;
        // These lines have no newline at their end, so each is also read as an unfinished last
        // line.
        EXPECT_FALSE(ParseScript(line, "b.script", WaitConditions{}, untouched, error)) << line;
        EXPECT_EQ(error.reason, reason) << line;
    }
}

} // namespace
