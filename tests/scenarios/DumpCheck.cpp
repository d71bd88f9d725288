// atoll_dump_check DUMP EXPECT: checks a state dump against expected values.
//
// EXPECT is a JSON object whose keys are JSON pointers into the dump and whose
// values are what the dump must hold there ("/gameState": "LoginAccount").
// The text "$absent" means that nothing may be there. Numbers compare by
// value (1 matches 1.0). Every mismatch is printed; the exit status is 0 when
// all match, 1 when one does not, 2 when a file cannot be read.

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <string>

namespace {

bool Load(const char* file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot be read\n";
        return false;
    }
    out = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        std::cerr << file << ": is not JSON\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: atoll_dump_check DUMP EXPECT\n";
        return 2;
    }
    nlohmann::json dump;
    nlohmann::json expect;
    if (!Load(argv[1], dump) || !Load(argv[2], expect)) return 2;
    if (!expect.is_object() || expect.empty()) {
        std::cerr << argv[2] << ": must be a JSON object of pointers and values\n";
        return 2;
    }
    int mismatches = 0;
    for (const auto& [pointerText, wanted] : expect.items()) {
        nlohmann::json::json_pointer pointer;
        try {
            pointer = nlohmann::json::json_pointer(pointerText);
        } catch (const nlohmann::json::exception&) {
            std::cerr << argv[2] << ": " << pointerText << " is not a JSON pointer\n";
            return 2;
        }
        const bool present = dump.contains(pointer);
        if (wanted == "$absent") {
            if (present) {
                std::cerr << pointerText << ": expected nothing, found " << dump.at(pointer).dump() << "\n";
                ++mismatches;
            }
            continue;
        }
        if (!present) {
            std::cerr << pointerText << ": expected " << wanted.dump() << ", found nothing\n";
            ++mismatches;
        } else if (dump.at(pointer) != wanted) {
            std::cerr << pointerText << ": expected " << wanted.dump() << ", found "
                      << dump.at(pointer).dump() << "\n";
            ++mismatches;
        }
    }
    if (mismatches == 0) std::cout << expect.size() << " values as expected\n";
    return mismatches == 0 ? 0 : 1;
}
