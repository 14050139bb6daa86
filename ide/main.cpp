// zdw: the IDE.
#include <exception>
#include <iostream>

#include "ide/shell/programblock.h"

// Catches what RunZdw throws, so that a failure ends in a message on stderr and exit code 1.
int main(int argc, char **argv)
{
    try {
        return qvx::RunZdw(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "zdw: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "zdw: unknown failure" << std::endl;
    }
    return 1;
}
