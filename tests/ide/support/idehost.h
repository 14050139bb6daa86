// The IDE started in-process on the offscreen platform over a ShellWorld: the program block with
// the world's fakes, and what tests reach through it (the main window, its document list, file
// tabs and editor area). The shell's and the documents' tests start the IDE here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/shell/programblock.h"
#include "tests/ide/support/shellworld.h"

class QTabBar;

namespace qvx {
class EditorArea;
class TeditorFileMemo;
}

namespace qvx::test {

struct StartOptions {
    std::vector<std::string> parameters;
    std::string startFolder;                         // empty: the world's folder A
    std::function<void(MainWindowParts &)> adjust;   // changes to the world's parts
};

// The program block made with the world's parts (observed learns where the fakes are) and
// started, the window left to the test (no headless close). Null when Start failed (the test
// has failed then).
std::unique_ptr<ZdwProgram> startProgram(const ShellWorld &world, ObservedParts &observed,
                                         StartOptions options = {});

class IdeHost {
public:
    IdeHost(); // the test application
    ~IdeHost();
    IdeHost(const IdeHost &) = delete;
    IdeHost &operator=(const IdeHost &) = delete;

    Tfzdwmain &start(StartOptions options = {});
    // Ends the program as its destruction does (no close query); the world stays.
    void stop();

    Tfzdwmain &main() const;
    TeditorFileList &files() const;
    QTabBar &fileTabs() const;
    EditorArea &editorArea() const;
    // The project file `name` opened through the main window as a text document; throws when
    // it opens as anything else.
    TeditorFileMemo &openText(const std::string &name) const;
    ZdwProgram &program() const { return *m_program; }

    ShellWorld world;
    ObservedParts observed;

private:
    std::unique_ptr<ZdwProgram> m_program; // after the world: goes first
};

} // namespace qvx::test
