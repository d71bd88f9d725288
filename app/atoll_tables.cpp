// atoll-tables: checks a folder of CSV design tables and prints them as the
// JSON answer that the game server sends for the table calls.

#include "app/ProgramOptions.hpp"
#include "engine/json/JsonWriter.hpp"
#include "records/tables/DesignTables.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Checks the CSV design tables of a folder and prints them as the table answer JSON."};
    std::filesystem::path folder;
    std::filesystem::path output;
    bool checkOnly = false;
    app.add_option("folder", folder, "folder holding constanttile.csv … constanttrash.csv and constantlocalization.csv")
        ->required();
    app.add_option("-o,--output", output, "write the JSON to this file instead of the standard output");
    app.add_flag("--check", checkOnly, "only check the tables; print nothing on success");
    atl::app::AddProgramOptions(app, "atoll-tables");
    CLI11_PARSE(app, argc, argv);

    atl::game::DesignTablesResult result = atl::game::DesignTables::Load(folder);
    for (const std::string& warning : result.warnings) std::cerr << "warning: " << warning << '\n';
    if (!result.ok()) {
        std::cerr << result.error << '\n';
        return 1;
    }
    if (checkOnly) return 0;

    const std::string text = atl::json::Write(*result.respond);
    if (output.empty()) {
        std::cout << text << '\n';
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Written beside the target and renamed over it, so a failed write never
    // leaves a half-written answer where the server would read it.
    std::filesystem::path temp = output;
    temp += ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(temp, output, ec);
    if (!out || ec) {
        std::filesystem::remove(temp, ec);
        std::cerr << output.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}
