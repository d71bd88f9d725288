/*
 * Runs the real CMake on throwaway projects and judges it by its exit status and by what it
 * prints. A ScratchProject owns one folder: a test writes headers into it, then Configure adds a
 * CMakeLists.txt, runs the command and hands back a Configured. The table of cases tries one
 * configure each, its output flattened by OneLine before the search; the last test configures the
 * same folder twice to see what the second run clears away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// The configure's side of the include folders (cmake/AtollModule.cmake): a
// small project of its own, made in a scratch folder, with the tree's
// atoll_headers and atoll_check_headers.

namespace atl::test {
namespace {

namespace fs = std::filesystem;

struct Configured {
    // Stays -1 if the command could not be started; otherwise it is what pclose returned, which is
    // a wait status and not a plain exit code. Compare it with 0 only.
    int status = -1;
    std::string output;
};

class ScratchProject {
public:
    // The process id and the name keep tests running side by side out of each other's folders.
    // Anything an earlier run left under the same name is removed first.
    explicit ScratchProject(const std::string& name)
        : root_(fs::temp_directory_path() / ("atoll-header-owners-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~ScratchProject() {
        // The overload taking an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // CMake reads it.
        std::ofstream(root_ / path) << text;
    }

    // Writes the project's CMakeLists.txt around `body` and configures it.
    Configured Configure(const std::string& body) const {
        // ATOLL_ROOT is set before the include and points at the scratch folder, so the module
        // works on this small tree. NONE enables no language, which spares the search for a
        // compiler.
        Write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(owners NONE)\n"
                                "set(ATOLL_ROOT ${CMAKE_SOURCE_DIR})\ninclude(" ATOLL_SOURCE_DIR
                                "/cmake/AtollModule.cmake)\n" +
                                    body);
        Configured result;
        // The quotes keep paths with spaces whole, and 2>&1 brings in stderr, where CMake writes
        // its errors.
        const std::string command = std::string("'") + ATOLL_CMAKE + "' -S '" + root_.string() + "' -B '" +
                                    (root_ / "build").string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        // Reads until the command closes its output, and only then calls pclose; closing earlier
        // could cut CMake off in mid-message.
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        result.status = pclose(pipe);
        return result;
    }

    [[nodiscard]] const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// A file that cannot be opened gives an empty string, so a later search in it fails instead of
// throwing.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// CMake wraps its messages at any space: compare with every run of spaces
// and line breaks as one space.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool space = ch == ' ' || ch == '\n' || ch == '\t';
        // Skips a space at the start or after another one: "no\n  header" becomes "no header". One
        // at the very end is kept.
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : ch;
    }
    return out;
}

struct Case {
    const char* name;
    const char* body;
    bool configures;
    std::vector<const char*> said;  // what the configure's output must name
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HeaderOwners : public ::testing::TestWithParam<Case> {};

TEST_P(HeaderOwners, EveryHeaderBelongsToExactlyOneTarget) {
    const Case& c = GetParam();
    const ScratchProject project(c.name);
    project.Write("lib/A.hpp", "#pragma once\n");
    project.Write("lib/B.hpp", "#pragma once\n");
    project.Write("other/C.hpp", "#pragma once\n");
    const Configured configured = project.Configure(c.body);
    EXPECT_EQ(configured.status == 0, c.configures) << configured.output;
    const std::string said = OneLine(configured.output);
    for (const char* text : c.said) {
        EXPECT_NE(said.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << configured.output;
    }
}

// Each name becomes part of a test name, so it may hold only letters and digits, and it names the
// scratch folder too. AHeaderOfTwoTargets has no atoll_check_headers call: atoll_headers must
// refuse the second owner by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderOwners,
    ::testing::Values(
        Case{"AllOwned",
             "add_library(lib INTERFACE)\natoll_headers(lib HEADERS lib/A.hpp lib/B.hpp)\n"
             "add_library(other INTERFACE)\natoll_headers(other HEADERS other/C.hpp)\n"
             "atoll_check_headers(lib other)\n",
             true,
             {}},
        Case{"AHeaderOfNoTarget",
             "add_library(lib INTERFACE)\natoll_headers(lib HEADERS lib/A.hpp other/C.hpp)\n"
             "atoll_check_headers(lib other)\n",
             false,
             {"belong to no target", "lib/B.hpp"}},
        Case{"AHeaderOfTwoTargets",
             "add_library(lib INTERFACE)\natoll_headers(lib HEADERS lib/A.hpp lib/B.hpp)\n"
             "add_library(other INTERFACE)\natoll_headers(other HEADERS other/C.hpp lib/B.hpp)\n",
             false,
             {"lib/B.hpp is already lib's header"}},
        Case{"AHeaderThatIsNotThere", "add_library(lib INTERFACE)\natoll_headers(lib HEADERS lib/Gone.hpp)\n", false,
             {"no header", "lib/Gone.hpp"}},
        Case{"AHeaderOutsideTheTree", "add_library(lib INTERFACE)\natoll_headers(lib HEADERS " ATOLL_SOURCE_DIR
                                      "/tests/layers/planted/Broken.hpp)\n",
             false, {"is not a header of the tree"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HeaderOwners, AFolderHoldsForwardersToTheRealFilesAndNothingStale) {
    const ScratchProject project("Stale");
    project.Write("lib/A.hpp", "#pragma once\n");
    project.Write("lib/B.hpp", "#pragma once\n");
    // The glob is evaluated anew at each configure, so the same body lists one header fewer after
    // B.hpp is removed.
    const std::string body = "add_library(lib INTERFACE)\nfile(GLOB headers ${CMAKE_SOURCE_DIR}/lib/*.hpp)\n"
                             "atoll_headers(lib HEADERS ${headers})\n";
    const Configured first = project.Configure(body);
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path folder = project.root() / "build" / "include" / "lib" / "lib";
    const std::string forwarder = Read(folder / "A.hpp");
    EXPECT_NE(forwarder.find("#include \"" + (project.root() / "lib" / "A.hpp").string() + "\""), std::string::npos)
        << forwarder;
    // Without this, the final check would also pass if B.hpp had never had a forwarder.
    ASSERT_TRUE(fs::exists(folder / "B.hpp"));

    fs::remove(project.root() / "lib" / "B.hpp");
    // Uses the same build folder as the first run, so the old forwarder is still there for this
    // configure to remove.
    const Configured second = project.Configure(body);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(fs::exists(folder / "A.hpp"));
    EXPECT_FALSE(fs::exists(folder / "B.hpp")) << "the forwarder of a removed header is still found";
}

} // namespace
} // namespace atl::test
