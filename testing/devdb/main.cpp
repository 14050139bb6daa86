// make-test-devdb <folder>: writes the standard test database "devices4.dat" and the SX
// wizard's "devices.dat" into the folder.
#include <cstdio>
#include <exception>

#include "testing/devdb/standarddb.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-test-devdb <folder>\n");
        return 2;
    }
    try {
        qvx::devdb::writeStandardDatabases(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make-test-devdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
