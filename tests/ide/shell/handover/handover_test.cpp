// A running copy (the program block in-process, started in folder A) and second copies started
// as the built program in folder B: the hand-over, "+FORCE_NEW", dead copies, damaged messages,
// the instance folder's rights, and SIGTERM closing the first copy the way its close button does.
#include <csignal>
#include <filesystem>
#include <string>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ide/shell/core/instancefolder.h"
#include "ide/shell/core/instancemessage.h"
#include "ide/shell/instancechannel.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Runs one ZdwProgram inside the test process, brings other copies against it and checks what
// reached the first copy's editor files. The other side is the built program as a child process, a
// second ZdwProgram in the same process, or plain bytes written to the socket. The first copy
// shares the test's thread, so it can take a message only while events are pumped, which is why
// the waits go through pumpUntil. The usual order is to start the first copy, bring the other
// side, pump until the result shows and close the main window.
mode_t modeOf(const std::string &path)
{
    // lstat looks at the path itself, so a symbolic link would show as a link and not as the
    // folder or socket it leads to.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

struct Finished {
    int exitCode = -1;
    bool normalExit = false;
    // Counted from just before the process is started until the pump sees it ended, so the
    // program's own start-up time is included.
    qint64 milliseconds = 0;
    std::string errors;
};

class HandOverTest : public ::testing::Test {
protected:
    HandOverTest() { test::testApplication(); }

    void startFirstCopy()
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        options.Parts = [this] { return world.parts(); };
        first = std::make_unique<ZdwProgram>(std::vector<std::string>{}, std::move(options));
        ASSERT_TRUE(first->Start());
    }
    Tfzdwmain &main() { return *first->MainWindow(); }

    // The built program in folder B; the first copy's events run while it does.
    Finished runSecondCopy(const QStringList &arguments, const std::string &home = {})
    {
        // A copy of this process's environment, so the child sees the same variables as the first
        // copy except for those set here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QVX_INSTALL_DIR"), QString::fromStdString(world.install));
        if (!home.empty())
            environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(QString::fromStdString(world.folderB));
        QElapsedTimer timer;
        timer.start();
        copy.start(QString::fromStdString(std::string(QVX_STAGE_DIR) + "/zdw"), arguments);
        Finished finished;
        // The limit only keeps a hang from blocking the suite.
        if (!test::pumpUntil([&] { return copy.state() == QProcess::NotRunning; }, 20000)) {
            // Killed and waited for, so that the fields below are read from a process that has
            // ended and the QProcess is not destroyed while it runs.
            copy.kill();
            copy.waitForFinished(2000);
            ADD_FAILURE() << "the second copy still runs";
        }
        finished.milliseconds = timer.elapsed();
        // The exit code means something only after a normal exit, so normalExit is kept beside it.
        finished.exitCode = copy.exitCode();
        finished.normalExit = copy.exitStatus() == QProcess::NormalExit;
        finished.errors = copy.readAllStandardError().toStdString();
        return finished;
    }

    // Members are destroyed in reverse order: the first copy goes before the scripted dialogs and
    // the folders it uses.
    test::ShellWorld world;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> first;
};

TEST_F(HandOverTest, SecondCopyHandsItsFileToTheFirstAndEndsHavingWrittenNothing)
{
    world.writeSettings("first-run.ini");
    startFirstCopy();
    QSignalSpy front(&main(), &Tfzdwmain::frontRequested);
    const std::string settings = test::readFile(world.settingsFile());

    // The name is relative and the child's working folder is B, so the first copy can only find
    // the right file if the name was made absolute before it was sent.
    const Finished copy = runSecondCopy({QStringLiteral("main.c")});
    EXPECT_TRUE(copy.normalExit);
    EXPECT_EQ(copy.exitCode, 0) << copy.errors;
    EXPECT_EQ(test::readFile(world.settingsFile()), settings) << "the second copy wrote nothing";
    RecordProperty("SecondCopyMilliseconds", std::to_string(copy.milliseconds));

    // The second copy may end before the first has opened the file, so its exit alone proves
    // nothing here.
    ASSERT_TRUE(test::pumpUntil([&] { return main().EditorFiles().Count() == 1; }));
    EXPECT_EQ(main().EditorFiles().GetFile(0)->FullName, world.folderB + "main.c")
        << "B's main.c by its absolute name, not A's";
    EXPECT_EQ(front.count(), 1) << "asked to come to the front";

    // Nobody else may open the folder or the socket.
    const std::string folder = world.runtime + "/qvx";
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    const std::string socket = first->Channel()->SocketPath();
    ASSERT_FALSE(socket.empty());
    EXPECT_TRUE(S_ISSOCK(modeOf(socket)));
    // The mask keeps the rights of group and others: mode 0600 gives 0, while 0755 would give 055
    // and fail.
    EXPECT_EQ(modeOf(socket) & 077, 0u);
    main().close();
}

TEST_F(HandOverTest, ForcedCopyHandsNothingOverAndRunsItsOwnStart)
{
    world.writeSettings("first-run.ini");
    startFirstCopy();
    fs::create_directories(world.folderB + "home");
    const Finished copy = runSecondCopy({QStringLiteral("+FORCE_NEW"), QStringLiteral("x.c")},
                                        world.folderB + "home");
    EXPECT_EQ(copy.exitCode, 0) << copy.errors;
    // It started, opened x.c itself and saved its own settings when the headless rule closed it.
    const std::string own = test::readFile(world.install + "zdw.ini");
    EXPECT_NE(own.find("f1=" + world.folderB + "x.c"), std::string::npos) << own;
    // The condition never holds, so this is a plain wait of 200 ms with events running. A file
    // handed over by mistake gets time to arrive before the count is checked.
    test::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(main().EditorFiles().Count(), 0) << "the first copy opened nothing";
    main().close();
}

TEST_F(HandOverTest, DeadCopysSocketIsRemovedAndThisCopyRuns)
{
    world.writeSettings("first-run.ini");
    const std::string folder = world.runtime + "/qvx/";
    // The folder has to be private already, or the start would refuse it and never look at the
    // dead socket.
    ASSERT_TRUE(PreparePrivateFolder(folder, ::getuid()));
    const std::string dead = folder + InstanceSocketName(1, 999999);
    // An ordinary empty file under a socket's name: nobody listens there, just as after a copy
    // that died.
    test::writeFile(dead, "");
    startFirstCopy();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(first->HandedOver());
    EXPECT_FALSE(first->Channel()->SocketPath().empty());
    main().close();
}

TEST_F(HandOverTest, FolderOthersMayEnterIsNotUsed)
{
    world.writeSettings("first-run.ini");
    fs::create_directories(world.runtime + "/qvx");
    // Gives mode 0705: everything for the owner, and reading and entering for others, which is
    // enough for the folder to be refused.
    fs::permissions(world.runtime + "/qvx", fs::perms::owner_all | fs::perms::others_read |
                                                 fs::perms::others_exec);
    startFirstCopy();
    EXPECT_TRUE(first->Channel()->SocketPath().empty()) << "runs as with +FORCE_NEW";
    EXPECT_TRUE(ListInstanceSockets(world.runtime + "/qvx/").empty());
    main().close();
}

// Sends bytes as a second copy would and waits until the first copy has dealt with them.
void sendRaw(const std::string &socketPath, const std::string &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.flush();
    // The receiver runs on this same thread, so pumping lets both ends move while the bytes leave.
    test::pumpUntil([&] { return socket.bytesToWrite() == 0; }, 2000);
    socket.disconnectFromServer();
    test::pumpUntil([] { return false; }, 100);
}

TEST_F(HandOverTest, DamagedOrOversizedMessagesAreDropped)
{
    world.writeSettings("first-run.ini");
    startFirstCopy();
    const std::string socket = first->Channel()->SocketPath();
    std::string oversized = *EncodeHandOver({false, {world.folderB + "x.c"}});
    // Only this byte changes and no more bytes are sent than before, so the promised length alone
    // has to get the message dropped.
    oversized[14] = 0x20; // the head promises more than a megabyte
    sendRaw(socket, oversized);
    std::string cut = *EncodeHandOver({false, {world.folderB + "x.c"}});
    cut.resize(cut.size() - 3); // the sender went before its last bytes
    sendRaw(socket, cut);
    sendRaw(socket, "not a hand-over message at all");
    std::string trailing = *EncodeHandOver({false, {world.folderB + "x.c"}}) + "more";
    sendRaw(socket, trailing);
    EXPECT_EQ(main().EditorFiles().Count(), 0);

    // A good message after the damaged ones. The count stays at 1 because "+DEBUG" is an option
    // and must not be opened as a file.
    sendRaw(socket, *EncodeHandOver({false, {world.folderB + "x.c", "+DEBUG"}}));
    ASSERT_TRUE(test::pumpUntil([&] { return main().EditorFiles().Count() == 1; }))
        << "the channel still works";
    EXPECT_EQ(main().EditorFiles().GetFile(0)->FullName, world.folderB + "x.c");
    main().close();
}

TEST_F(HandOverTest, SigtermClosesTheWindowAndTheHandedFileIsSaved)
{
    world.writeSettings("first-run.ini");
    startFirstCopy();
    EXPECT_EQ(runSecondCopy({QStringLiteral("main.c")}).exitCode, 0);
    ASSERT_TRUE(test::pumpUntil([&] { return main().EditorFiles().Count() == 1; }));
    // The signal goes to the test process itself. The first copy must have its handler in place by
    // now, or the default action would end the whole test run.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return !main().isVisible(); }));
    const auto values = world.settingsValues();
    EXPECT_EQ(values.at("openfiles|count"), "1");
    EXPECT_EQ(values.at("openfiles|f1"), world.folderB + "main.c");
}

// A copy that only hands over creates no form, so no start tool runs and nothing is copied or
// written: its parts are never even made.
TEST_F(HandOverTest, HandingOverCopyMakesNoWindow)
{
    world.writeSettings("first-run.ini");
    startFirstCopy();
    bool partsMade = false;
    ProgramOptions options;
    options.StartFolder = world.folderB;
    options.HeadlessRule = false;
    options.Parts = [&] {
        partsMade = true;
        return world.parts();
    };
    // Both copies share one process and so one current folder; "x.c" becomes B's file through
    // StartFolder.
    ZdwProgram second({"x.c"}, std::move(options));
    // False is no error here: HandedOver tells a finished hand-over from a failed start.
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.HandedOver());
    EXPECT_EQ(second.MainWindow(), nullptr);
    EXPECT_FALSE(partsMade);
    EXPECT_EQ(second.Exec(), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return main().EditorFiles().Count() == 1; }));
    EXPECT_EQ(main().EditorFiles().GetFile(0)->FullName, world.folderB + "x.c");
    main().close();
}

} // namespace
} // namespace qvx
