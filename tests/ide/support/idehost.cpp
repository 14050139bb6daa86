/*
 * Builds a program block from a ShellWorld's fakes, starts it and hands tests the running main
 * window. Everything else is reached through main(), which is valid only between a successful
 * start() and stop(). The world must outlive the program, because the parts factory refers to it.
 */
#include "tests/ide/support/idehost.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/shell/editorarea.h"
#include "tests/support/qtapp.h"

namespace qvx::test {

std::unique_ptr<ZdwProgram> startProgram(const ShellWorld &world, ObservedParts &observed,
                                         StartOptions options)
{
    ProgramOptions program;
    program.StartFolder = options.startFolder.empty() ? world.folderA : options.startFolder;
    program.HeadlessRule = false;
    // The world and observed are captured by reference, while adjust is moved in and runs last, so
    // it can override the fakes.
    program.Parts = [&world, &observed, adjust = std::move(options.adjust)] {
        MainWindowParts parts = world.parts(&observed);
        if (adjust)
            adjust(parts);
        return parts;
    };
    auto started = std::make_unique<ZdwProgram>(std::move(options.parameters), std::move(program));
    if (!started->Start()) {
        ADD_FAILURE() << "the IDE did not start";
        return nullptr;
    }
    return started;
}

IdeHost::IdeHost()
{
    testApplication();
}

IdeHost::~IdeHost()
{
    stop();
}

// On a second call the new program starts before the assignment destroys the old one; a stop() in
// between reverses that.
Tfzdwmain &IdeHost::start(StartOptions options)
{
    m_program = startProgram(world, observed, std::move(options));
    // A reference cannot stand for "not started", so a failed start ends the test by exception.
    if (!m_program || !m_program->MainWindow())
        throw std::runtime_error("the IDE did not start");
    return main();
}

void IdeHost::stop()
{
    m_program.reset();
}

Tfzdwmain &IdeHost::main() const
{
    return *m_program->MainWindow();
}

TeditorFileList &IdeHost::files() const
{
    return main().EditorFiles();
}

TeditorFileMemo &IdeHost::openText(const std::string &name) const
{
    const int index = main().doopenfile(world.project + name);
    // The cast also gives null for a null document, so both cases reach the throw.
    auto *document = dynamic_cast<TeditorFileMemo *>(files().GetFile(index));
    if (!document)
        throw std::runtime_error("no text document for " + name);
    return *document;
}

QTabBar &IdeHost::fileTabs() const
{
    return main().FileTabs();
}

EditorArea &IdeHost::editorArea() const
{
    return main().MemoPanel();
}

} // namespace qvx::test
