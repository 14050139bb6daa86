// Starting programs: by path, with an argument list, never through a shell. A Process reports
// whether the program started (and why not), polls or waits for its end and gives its exit code;
// it can capture the program's standard output in memory or send it to a file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/clock.h"
#include "platform/result.h"

namespace qvx {

struct StartOptions {
    // The program's current folder; empty: ours.
    std::string workingFolder;
    // Keep what the program writes to its standard output (see Process::output).
    bool captureOutput = false;
    // Send the program's standard output to this file, created anew (this wins over
    // captureOutput); empty and no capture: the program shares ours.
    std::string outputFile;
    // Send the program's standard error to /dev/null; else it shares ours.
    bool discardErrors = false;
};

class Process {
public:
    Process() = default; // not started
    // A program still running when its Process goes is left to run; it is reaped at a later
    // start once it has ended. Programs nobody waits for are better begun with startDetached.
    ~Process();
    Process(Process &&other) noexcept;
    Process &operator=(Process &&other) noexcept;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Starts program with arguments (not counting the program itself). A program given with a
    // '/' is taken as that file; a bare name is searched for in PATH. Standard input is empty.
    static Process start(const std::string &program, const std::vector<std::string> &arguments,
                         const StartOptions &options = {});

    bool started() const { return m_pid > 0; }
    // Why the program did not start: the program (or file) and the system's reason.
    const std::string &startError() const { return m_startError; }
    pid_t id() const { return m_pid; }

    // Whether the program has ended; never blocks. A program that did not start has ended.
    bool ended();
    // The exit code once ended (128 + the signal's number when a signal ended it); -1 before.
    int exitCode() const { return m_exitCode; }
    // Blocks until the program ends; returns its exit code.
    int wait();
    // Until the program ends: calls poll, then sleeps interval on the process-wide clock.
    // Returns the exit code.
    int wait(Milliseconds interval, const std::function<void()> &poll);

    // What the program wrote to its standard output so far (with captureOutput).
    const std::string &output();

private:
    void drainOutput();
    void closeOutput();
    void takeStatus(int status);

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
    int m_outputFd = -1;
    std::string m_output;
    std::string m_startError;
};

// Starts a program without waiting for it; it is reaped when it ends, so no zombie stays.
Result<void> startDetached(const std::string &program, const std::vector<std::string> &arguments,
                           const StartOptions &options = {});

} // namespace qvx
