/*
 * Passes the arguments after the program name to run() and returns its exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "testing/watchprobe/watchprobe.h"

int main(int argc, char **argv)
{
    return qvx::watchprobe::run(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
