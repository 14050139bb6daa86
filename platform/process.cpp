#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/textkit.h"

extern char **environ;

namespace qvx {

namespace {

// A file descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

std::string reason(const std::string &what, int error)
{
    return what + ": " + std::strerror(error);
}

bool isExecutableFile(const std::string &path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The file a bare program name stands for, searched in PATH. Empty PATH entries (the current
// folder) are skipped, so a file dropped into the current folder is never started by name.
std::string searchPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (const std::string_view folder : splitAt(folders, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = std::string(folder) + "/" + program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

// Everything a start needs, made before any process is created.
struct Launch {
    std::string file;                // the program file to execute
    std::vector<std::string> argv;   // argv[0] is the program as given
    Fd input;                        // /dev/null
    Fd output;                       // the output file or the pipe's writing end; none: ours
    Fd captured;                     // the pipe's reading end (captureOutput)
    std::string workingFolder;
    bool discardErrors = false;
};

Result<Launch> prepareLaunch(const std::string &program, const std::vector<std::string> &arguments,
                             const StartOptions &options)
{
    Launch launch;
    if (program.empty())
        return Error("no program given");
    launch.file = program.find('/') == std::string::npos ? searchPath(program) : program;
    if (launch.file.empty())
        return Error(reason(program, ENOENT));
    if (!options.workingFolder.empty() && !folderExists(options.workingFolder))
        return Error(reason(options.workingFolder,
                            fileExists(options.workingFolder) ? ENOTDIR : ENOENT));
    launch.workingFolder = options.workingFolder;
    launch.discardErrors = options.discardErrors;

    launch.argv.reserve(arguments.size() + 1);
    launch.argv.push_back(program);
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());

    launch.input.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (launch.input.get() < 0)
        return Error(reason("/dev/null", errno));
    if (!options.outputFile.empty()) {
        launch.output.reset(
            ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (launch.output.get() < 0)
            return Error(reason(options.outputFile, errno));
    } else if (options.captureOutput) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return Error(reason("pipe", errno));
        launch.captured.reset(ends[0]);
        launch.output.reset(ends[1]);
    }
    return launch;
}

// argv as exec takes it: null-terminated, pointing into launch (made before any fork).
std::vector<char *> argvPointers(Launch &launch)
{
    std::vector<char *> pointers;
    for (std::string &argument : launch.argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Processes whose Process went while they still ran; reaped at the next chance.
std::mutex g_orphansMutex;
std::vector<pid_t> g_orphans;

void reapOrphans()
{
    std::lock_guard lock(g_orphansMutex);
    std::erase_if(g_orphans, [](pid_t pid) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

void adoptOrphan(pid_t pid)
{
    std::lock_guard lock(g_orphansMutex);
    g_orphans.push_back(pid);
}

// Spawn attributes: the program starts with no signal blocked and every signal at its default,
// whatever this (threaded, GUI) process has set up.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&m_attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&m_attr, &none);
        ::posix_spawnattr_setsigdefault(&m_attr, &all);
        ::posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&m_attr); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    const posix_spawnattr_t *get() const { return &m_attr; }

private:
    posix_spawnattr_t m_attr;
};

class SpawnActions {
public:
    explicit SpawnActions(const Launch &launch)
    {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawn_file_actions_adddup2(&m_actions, launch.input.get(), STDIN_FILENO);
        if (launch.output.get() >= 0)
            ::posix_spawn_file_actions_adddup2(&m_actions, launch.output.get(), STDOUT_FILENO);
        if (launch.discardErrors)
            ::posix_spawn_file_actions_addopen(&m_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (!launch.workingFolder.empty())
            ::posix_spawn_file_actions_addchdir_np(&m_actions, launch.workingFolder.c_str());
    }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    const posix_spawn_file_actions_t *get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Starts the launch; the error is the system's reason, told by the spawn itself when the
// program cannot be executed.
Result<pid_t> spawn(Launch &launch)
{
    const std::vector<char *> argv = argvPointers(launch);
    const SpawnAttributes attributes;
    const SpawnActions actions(launch);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, launch.file.c_str(), actions.get(), attributes.get(),
                                    argv.data(), environ);
    if (error != 0)
        return Error(reason(launch.file, error));
    return pid;
}

// After fork only async-signal-safe calls: write the reason to the error pipe and leave.
[[noreturn]] void failInChild(int errorFd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

bool redirect(int fd, int target)
{
    if (fd == target) // already in place: only keep it open across exec
        return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) >= 0;
}

// Runs in the grandchild: the same set-up as SpawnActions and SpawnAttributes, then exec.
[[noreturn]] void execInChild(const Launch &launch, char *const *argv, int errorFd)
{
    if (!redirect(launch.input.get(), STDIN_FILENO))
        failInChild(errorFd);
    if (launch.output.get() >= 0 && !redirect(launch.output.get(), STDOUT_FILENO))
        failInChild(errorFd);
    if (!launch.workingFolder.empty() && ::chdir(launch.workingFolder.c_str()) != 0)
        failInChild(errorFd);
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr); // fails harmlessly for KILL, STOP and reserved
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(launch.file.c_str(), argv);
    failInChild(errorFd);
}

// Starts the launch as a grandchild whose parent exits at once, so the system reaps it and no
// zombie of ours is ever left. An exec failure comes back through a pipe closed on exec.
Result<void> spawnDetached(Launch &launch)
{
    const std::vector<char *> argv = argvPointers(launch);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Error(reason("pipe", errno));
    Fd errorRead(ends[0]);
    Fd errorWrite(ends[1]);
    const pid_t middle = ::fork();
    if (middle < 0)
        return Error(reason("fork", errno));
    if (middle == 0) {
        const pid_t program = ::fork();
        if (program < 0)
            failInChild(errorWrite.get());
        if (program > 0)
            ::_exit(0);
        execInChild(launch, argv.data(), errorWrite.get());
    }
    errorWrite.reset();
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do
        got = ::read(errorRead.get(), &error, sizeof error);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error))
        return Error(reason(launch.file, error));
    return {};
}

} // namespace

Process::~Process()
{
    if (started() && !ended())
        adoptOrphan(m_pid);
    closeOutput();
}

Process::Process(Process &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_ended(other.m_ended), m_exitCode(other.m_exitCode),
      m_outputFd(std::exchange(other.m_outputFd, -1)), m_output(std::move(other.m_output)),
      m_startError(std::move(other.m_startError))
{
}

Process &Process::operator=(Process &&other) noexcept
{
    if (this != &other) {
        if (started() && !ended())
            adoptOrphan(m_pid);
        closeOutput();
        m_pid = std::exchange(other.m_pid, -1);
        m_ended = other.m_ended;
        m_exitCode = other.m_exitCode;
        m_outputFd = std::exchange(other.m_outputFd, -1);
        m_output = std::move(other.m_output);
        m_startError = std::move(other.m_startError);
    }
    return *this;
}

Process Process::start(const std::string &program, const std::vector<std::string> &arguments,
                       const StartOptions &options)
{
    reapOrphans();
    Process process;
    Result<Launch> launch = prepareLaunch(program, arguments, options);
    if (!launch) {
        process.m_startError = launch.error().text();
        return process;
    }
    const Result<pid_t> pid = spawn(*launch);
    if (!pid) {
        process.m_startError = pid.error().text();
        return process;
    }
    process.m_pid = *pid;
    if (launch->captured.get() >= 0) {
        process.m_outputFd = launch->captured.release();
        ::fcntl(process.m_outputFd, F_SETFL, ::fcntl(process.m_outputFd, F_GETFL) | O_NONBLOCK);
    }
    return process;
}

void Process::takeStatus(int status)
{
    m_ended = true;
    if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_exitCode = 128 + WTERMSIG(status);
    drainOutput();
    closeOutput();
}

bool Process::ended()
{
    if (!started() || m_ended)
        return true;
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(m_pid, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == m_pid) {
        takeStatus(status);
        return true;
    }
    if (done < 0) {
        // Reaped elsewhere (SIGCHLD ignored by someone): ended, its code lost.
        m_ended = true;
        closeOutput();
        return true;
    }
    drainOutput(); // a full pipe would stop the program
    return false;
}

int Process::wait()
{
    while (!ended()) {
        if (m_outputFd >= 0) {
            pollfd ready{m_outputFd, POLLIN, 0};
            ::poll(&ready, 1, 20); // the pipe may outlive the program (a grandchild holds it)
            continue;
        }
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, 0);
        if (done == m_pid)
            takeStatus(status);
        else if (done < 0 && errno != EINTR)
            m_ended = true;
    }
    return m_exitCode;
}

int Process::wait(Milliseconds interval, const std::function<void()> &poll)
{
    while (!ended()) {
        if (poll)
            poll();
        processClock().sleep(interval);
    }
    return m_exitCode;
}

const std::string &Process::output()
{
    drainOutput();
    return m_output;
}

void Process::drainOutput()
{
    if (m_outputFd < 0)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_outputFd, buffer, sizeof buffer);
        if (got > 0) {
            m_output.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            closeOutput(); // every writer has gone
        return;
    }
}

void Process::closeOutput()
{
    if (m_outputFd >= 0)
        ::close(std::exchange(m_outputFd, -1));
}

Result<void> startDetached(const std::string &program, const std::vector<std::string> &arguments,
                           const StartOptions &options)
{
    StartOptions detached = options;
    detached.captureOutput = false; // nobody would read it
    Result<Launch> launch = prepareLaunch(program, arguments, detached);
    if (!launch)
        return launch.error();
    return spawnDetached(*launch);
}

} // namespace qvx
