/*
 * Forks, has the child replace itself with the staged program, and turns its wait status and the
 * captured file into one RunResult; a child that can't be set up exits with 127.
 */
#include "stagedqvxc.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx::test {

RunResult runStagedQvxc(const std::vector<std::string> &arguments,
                        const std::filesystem::path &folder,
                        const std::filesystem::path &outputFile)
{
    const std::string program = std::string(QVX_STAGE_DIR) + "/qvxc";
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before the chdir, so a relative outputFile is taken from the caller's folder,
        // which is also where the parent's readFile looks for it.
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.output = readFile(outputFile);
    return result;
}

} // namespace qvx::test
