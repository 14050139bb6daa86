/*
 * Lays out a temporary file tree, points the process at it through environment variables, the
 * install folder and the settings file, and undoes this on destruction. The parts it hands out
 * carry recording fakes, which the main window's parts own and tests watch through raw pointers.
 * The settings can be written from a template and read back as a flat map. A separate helper runs
 * the Qt event loop until a condition holds.
 */
#include "tests/ide/support/shellworld.h"

#include <filesystem>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "common/zk_dirs.h"
#include "ide/build/outputform.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx::test {

namespace {

namespace fs = std::filesystem;

tsoftware_information compiler(const char *id, const char *description, std::uint8_t status)
{
    tsoftware_information entry;
    entry.Id = id;
    entry.Description = description;
    entry.Status = status;
    entry.Listed = 1;
    return entry;
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = asciiLower(c);
    return text;
}

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text cannot loop for ever.
void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// Entry 3 is not filled in and keeps its default state.
FakeBuildServices::FakeBuildServices()
{
    table[0] = compiler("ZKA", "Microchip PIC12 compiler", kEngineUsable);
    table[1] = compiler("ZKE", "Microchip 14 bit compiler", kEngineUsable);
    table[2] = compiler("ZKI", "PIC18 compiler", kEngineUsable);
    table[4] = compiler("ZKR", "SX compiler", kEngineNotUsable);
}

TOutputForm *FakeBuildServices::CreateOutputWindow(QWidget *parent)
{
    auto *form = new TOutputForm(parent);
    form->setObjectName(QStringLiteral("OutputForm"));
    return form;
}

ShellWorld::ShellWorld() : m_startFolder(currentFolder())
{
    const fs::path root = m_scratch.path();
    install = m_scratch.dir() + "install/";
    project = m_scratch.dir() + "proj/";
    folderA = m_scratch.dir() + "A/";
    folderB = m_scratch.dir() + "B/";
    runtime = m_scratch.dir() + "run";
    argvLog = m_scratch.dir() + "argv.log";
    makeTree(root, {"install/dll/", "install/zdwwiz.exe", "A/", "run/",
                    "proj/main.c=void main(void) {}\n", "proj/src/a.c=int a;\n",
                    "proj/b.txt=notes\n", "proj/inc/", "proj/my folder/x.c=int x;\n",
                    "proj/main.pjt=[Units]\r\nCount=1\r\n1=src\\a.c\r\nLink=1\r\n",
                    "B/main.c=int b;\n", "B/x.c=int x;\n"});
    // This overload throws when the device database has not been built, so the fixture fails here
    // rather than later in a test.
    fs::copy_file(
        std::string(QVX_BUILD_DIR) + "/testing/devdb/devices4.dat", root / "install/devices4.dat");
    // The XDG runtime folder has to be accessible to its owner alone, which owner_all (0700)
    // gives.
    fs::permissions(runtime, fs::perms::owner_all);
    m_runtimeEnv = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime.c_str());
    m_logEnv = std::make_unique<ScopedEnv>("QVX_ARGV_LOG", argvLog.c_str());
    SetInstallDirForTesting(install);
}

ShellWorld::~ShellWorld()
{
    (void)setCurrentFolder(m_startFolder);
    // The error_code overload keeps a failed removal from throwing out of the destructor; an
    // absent settings file is no error. The file is named from the home folder, not from the
    // scratch folder, so it is removed explicitly.
    std::error_code ignored;
    fs::remove(settingsFile(), ignored);
    SetInstallDirForTesting("");
}

MainWindowParts ShellWorld::parts(ObservedParts *observed) const
{
    MainWindowParts parts = DefaultMainWindowParts();
    auto build = std::make_unique<FakeBuildServices>();
    auto desktops = std::make_unique<RecordingDesktops>();
    // The raw pointers are taken before the moves below empty the local owners. They stay valid
    // only as long as the fakes that parts now owns.
    if (observed) {
        observed->build = build.get();
        observed->desktops = desktops.get();
    }
    parts.Build = std::move(build);
    parts.Seams.Desktops = std::move(desktops);
    return parts;
}

std::string ShellWorld::settingsFile() const
{
    return homeFolder() + "zdw.ini";
}

void ShellWorld::writeSettings(const std::string &dataFile) const
{
    std::string text = readFile(fs::path(QVX_SHELL_DATA_DIR) / dataFile);
    replaceAll(text, "@PROJECT@", project);
    replaceAll(text, "@INSTALL@", install);
    replaceAll(text, "@FOLDER_A@", folderA);
    writeFile(settingsFile(), text);
    SetInstallDirForTesting(install); // the settings file is chosen anew
}

// A key Left in section Main is stored as "main|left". Names that differ only in case share one
// entry, and the one read last wins.
std::map<std::string, std::string> ShellWorld::settingsValues() const
{
    const IniFile settings(settingsFile());
    std::map<std::string, std::string> values;
    for (const std::string &section : settings.ReadSections()) {
        for (const std::string &key : settings.ReadSection(section))
            values[lower(section) + "|" + lower(key)] = settings.ReadString(section, key, "");
    }
    return values;
}

// The condition is tested before the time, so one that already holds returns true without running
// any events. A wait can overrun the limit by about one round of the loop.
bool pumpUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending, so the pause keeps the loop from
        // spinning.
        QThread::msleep(5);
    }
    return true;
}

} // namespace qvx::test
