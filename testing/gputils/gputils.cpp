/*
 * Runs the gputils programs as child processes and turns their output into results. assemble and
 * disassemble both go through runTool, which spawns the program with its two output streams on
 * pipes, drains them to their ends and only then waits for the exit. A nonzero exit code is no
 * error to runTool; its callers judge it. disassemble then cuts the collected output into lines
 * for parseListingLine.
 */
#include "testing/gputils/gputils.h"

#include "platform/textkit.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; the child gets the parent's environment through
// it.
extern char **environ;

namespace qvx::gputils {

namespace {

// Owns both ends of a pipe and closes whatever is still open on destruction. Copying is off
// because two owners would close the same descriptors.
class Pipe {
public:
    Pipe()
    {
        // With -1 in both places ok() reports the failure and the closing calls do nothing.
        if (::pipe(m_fds) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    bool ok() const { return m_fds[0] >= 0; }
    int read() const { return m_fds[0]; }
    int write() const { return m_fds[1]; }
    void closeRead() { closeFd(m_fds[0]); }
    void closeWrite() { closeFd(m_fds[1]); }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        // Marks the end as closed, so the destructor does not close the number again after it may
        // have been reused for another file.
        fd = -1;
    }
    int m_fds[2];
};

// Reads both pipes to their ends without letting either fill up and stall the child.
void drain(Pipe &outPipe, Pipe &errPipe, ToolOutput &output)
{
    pollfd fds[2] = {{outPipe.read(), POLLIN, 0}, {errPipe.read(), POLLIN, 0}};
    std::string *sinks[2] = {&output.out, &output.err};
    // Counts the streams that have not ended yet; the loop runs until both have.
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors and reports no events for them, so an ended stream
            // stays out of the way.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // Any event leads here, a hang-up included: read then returns what is left in the pipe
            // and finally 0 for its end.
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                // Only takes the stream out of the poll set; the Pipe still owns the descriptor
                // and closes it.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// A run of up to eight hex digits at pos, moved past; false when there is none.
bool readHex(const std::string &line, std::size_t &pos, std::uint32_t &value)
{
    const std::size_t start = pos;
    value = 0;
    // Eight digits fill the 32 bits of value; a ninth is left at pos for the caller to trip over.
    while (pos < line.size() && pos - start < 8 && hexDigitValue(line[pos]) >= 0)
        value = value * 16 + std::uint32_t(hexDigitValue(line[pos++]));
    return pos > start;
}

} // namespace

Result<ToolOutput> runTool(const std::string &program, const std::vector<std::string> &args)
{
    Pipe outPipe;
    Pipe errPipe;
    if (!outPipe.ok() || !errPipe.ok())
        return Error(program + ": cannot make pipes: " + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe.write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe.write(), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe.read());
    posix_spawn_file_actions_addclose(&actions, errPipe.read());

    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers go into argStrings, so they are collected only once it is complete, and it must
    // not change before the spawn.
    for (std::string &arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    const int spawnError =
        ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        return Error(program + ": cannot start: " + std::strerror(spawnError));

    // The parent's copies of the write ends must go first: while one is open the pipes never
    // report their end, and drain would wait forever.
    outPipe.closeWrite();
    errPipe.closeWrite();
    ToolOutput output;
    drain(outPipe, errPipe, output);

    int status = 0;
    // Comes after draining, since a child blocked on a full pipe would never exit.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return Error(program + ": cannot wait: " + std::strerror(errno));
    }
    if (!WIFEXITED(status))
        return Error(program + ": ended by signal " + std::to_string(WTERMSIG(status)));
    output.exitCode = WEXITSTATUS(status);
    return output;
}

Result<void> assemble(const std::string &source, const std::string &processor,
                      const std::string &hexFile)
{
    auto run = runTool("gpasm", {"-p", processor, source, "-o", hexFile});
    if (!run)
        return run.error();
    if (run->exitCode != 0)
        return Error("gpasm " + source + " failed (exit code " + std::to_string(run->exitCode) +
                     "): " + run->out + run->err);
    return {};
}

Result<ListingLine> parseListingLine(const std::string &line)
{
    // address ":" two blanks, word, then (for a decoded word) two blanks and the text
    ListingLine entry;
    std::size_t pos = 0;
    // In "0004:  0064  clrwdt" the address ends at position 4, the word starts at 7 and the text
    // at 13.
    if (!readHex(line, pos, entry.address) || line.compare(pos, 3, ":  ") != 0)
        return Error("not a gpdasm listing line: \"" + line + "\"");
    pos += 3;
    if (!readHex(line, pos, entry.word))
        return Error("no word in gpdasm listing line: \"" + line + "\"");
    const std::size_t text = line.find_first_not_of(' ', pos);
    if (text != std::string::npos)
        entry.text = line.substr(text);
    return entry;
}

Result<std::vector<ListingLine>> disassemble(const std::string &hexFile,
                                             const std::string &processor)
{
    auto run = runTool("gpdasm", {"-p", processor, hexFile});
    if (!run)
        return run.error();
    if (run->exitCode != 0)
        return Error("gpdasm " + hexFile + " failed (exit code " + std::to_string(run->exitCode) +
                     "): " + run->err);
    std::vector<ListingLine> lines;
    std::size_t start = 0;
    while (start < run->out.size()) {
        std::size_t end = run->out.find('\n', start);
        // A last line without a line break still counts; start then lands past the end and stops
        // the loop.
        if (end == std::string::npos)
            end = run->out.size();
        std::string line = run->out.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        auto entry = parseListingLine(line);
        // One line that does not parse fails the whole listing.
        if (!entry)
            return entry.error();
        lines.push_back(std::move(*entry));
    }
    return lines;
}

} // namespace qvx::gputils
