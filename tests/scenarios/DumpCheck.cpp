// atoll_dump_check DUMP EXPECT: checks a state dump (and the dumps a script
// wrote beside it) against expected values; the forms of EXPECT are in
// DumpCheck.hpp. Every mismatch is printed; the exit status is 0 when all
// match, 1 when one does not, 2 when a file cannot be read or EXPECT is
// malformed.

#include "DumpCheck.hpp"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: atoll_dump_check DUMP EXPECT\n";
        return 2;
    }
    return static_cast<int>(atl::scenarios::CheckDumpFiles(argv[1], argv[2], std::cout, std::cerr));
}
